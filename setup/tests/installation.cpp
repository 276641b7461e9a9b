/*
 * Runs the built programs as child processes against the temporary installation and collects their
 * exit code and output. RunWorkstation goes through Run, which finds the binary under BUILD_DIR
 * and takes its variables from Environment, so a child works on the installation's registry and
 * component folder.
 */
#include "installation.h"

#include <QProcess>

namespace {
QString BuildComponent()
{
    return qEnvironmentVariable("BUILD_DIR") + QStringLiteral("/component");
}
} // namespace

QString Installation::Plugin()
{
    return BuildComponent() + QStringLiteral("/libhostbridge.so");
}

QString Installation::Bin(const QString& program)
{
    return qEnvironmentVariable("BUILD_DIR") + QStringLiteral("/bin/") + program;
}

bool Installation::SetUp(QString* error)
{
    return installed_.SetUp(error, false);
}

QProcessEnvironment Installation::Environment(const QString& platform) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("REPCORE_REGISTRY"), Registry());
    env.insert(QStringLiteral("REPCORE_COMPONENT_DIR"), Component());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    // A password set in the tester's own shell would otherwise be inherited and could change the
    // outcome.
    env.remove(QStringLiteral("REPCORE_DB_PASSWORD"));
    return env;
}

ProgramRun Installation::Run(const QString& program, const QStringList& args, const QString& platform, int timeoutMs) const
{
    QProcess process;
    process.setProcessEnvironment(Environment(platform));
    process.start(Bin(program), args);
    ProgramRun run;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // Waits for the killed process to end, so that what it wrote until then can still be read
        // below.
        process.waitForFinished();
        run.err = QStringLiteral("timed out");
    } else if (process.exitStatus() == QProcess::NormalExit) {
        run.exitCode = process.exitCode();
    }
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    // Appended, so that after a timeout the error text starts with "timed out" and the program's
    // own messages follow.
    run.err += QString::fromUtf8(process.readAllStandardError());
    return run;
}

ProgramRun Installation::RunWorkstation(const QString& study, const QString& shot, const QString& platform) const
{
    return Run(QStringLiteral("workstation"),
               {QStringLiteral("run"), Home(), QStringLiteral("--study"), study, QStringLiteral("--user"), QStringLiteral("1"),
                QStringLiteral("--answer-boxes"), QStringLiteral("--screenshot"), shot,
                QStringLiteral("--close-report-after"), QStringLiteral("1500"), QStringLiteral("--quit")},
               platform);
}
