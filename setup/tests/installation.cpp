#include "installation.h"

#include "regsvr/selfregister.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {
QString BuildComponent()
{
    return qEnvironmentVariable("BUILD_DIR") + QStringLiteral("/component");
}

// The data files of a component folder; the libraries stay in the build.
void CopyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (entry.isDir())
            CopyFolder(entry.filePath(), to + u'/' + entry.fileName());
        else if (!entry.fileName().endsWith(u".so") && !entry.fileName().startsWith(u".instance"))
            QFile::copy(entry.filePath(), to + u'/' + entry.fileName());
    }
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
    CopyFolder(BuildComponent(), Component());
    QFile::setPermissions(Component() + QStringLiteral("/data.mdb"), QFile::ReadOwner | QFile::WriteOwner);
    QDir().mkpath(Registry());
    qputenv("REPCORE_REGISTRY", Registry().toUtf8());
    qputenv("REPCORE_COMPONENT_DIR", Component().toUtf8());
    for (const char* library : {"librepcore.so", "libqntitlebar.so", "libhuebtn.so", "libqnmenu.so"})
        if (FAILED(RunSelfRegistration(BuildComponent() + u'/' + QLatin1String(library), false, error)))
            return false;
    const ProgramRun demo = Run(QStringLiteral("workstation"), {QStringLiteral("make-demo"), Home()}, QStringLiteral("offscreen"));
    if (demo.exitCode != 0) {
        *error = QStringLiteral("make-demo failed: ") + demo.err;
        return false;
    }
    return true;
}

QProcessEnvironment Installation::Environment(const QString& platform) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("REPCORE_REGISTRY"), Registry());
    env.insert(QStringLiteral("REPCORE_COMPONENT_DIR"), Component());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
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
        process.waitForFinished();
        run.err = QStringLiteral("timed out");
    } else if (process.exitStatus() == QProcess::NormalExit) {
        run.exitCode = process.exitCode();
    }
    run.out = QString::fromUtf8(process.readAllStandardOutput());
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
