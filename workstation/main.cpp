// workstation: stands in for the DICOM workstation that loads the reporting plug-in.
//   workstation make-demo <home>
//   workstation connect <home> --plugin <libhostbridge.so> --component <component folder>
//   workstation [run] <home> [--study UID] [--user ID] [--answer-boxes] [--screenshot FILE] [--preview-screenshot FILE]
//                            [--close-report-after MS] [--quit]
#include "boxanswerer.h"
#include "connectworkstation.h"
#include "mainwindow.h"
#include "makedemo.h"
#include "output.h"
#include "pluginhost.h"
#include "reportwindowwatcher.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

namespace {

// Returned for bad arguments. The make-demo and connect commands also return 1 when their work
// fails, while the run command keeps 2 to 4 for that (MainWindow::ExitCode).
constexpr int kUsageError = 1;

const char kUsage[] =
    "usage:\n"
    "  workstation make-demo <home>\n"
    "  workstation connect <home> --plugin <path-to-libhostbridge.so> --component <component-folder>\n"
    "  workstation [run] <home> [--study UID] [--user ID] [--answer-boxes] [--screenshot FILE] [--preview-screenshot FILE]\n"
    "                           [--close-report-after MS] [--quit]\n";

// Goes to stderr and returns the exit code, so that a caller can write return Usage(...). An empty
// problem prints the usage text alone.
int Usage(const QString& problem = {})
{
    if (!problem.isEmpty())
        PrintErrorLine(QStringLiteral("workstation: %1").arg(problem));
    PrintErrorLine(QString::fromLatin1(kUsage).trimmed());
    return kUsageError;
}

// Parses the arguments after the command word; false (after printing the reason) on an error or
// when the number of positional arguments is not `positionals`.
bool Parse(QCommandLineParser& parser, QStringList args, int positionals)
{
    // A word after a single dash counts as one long option: -quit means --quit, not the letters q,
    // u, i and t.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // QCommandLineParser::parse takes the first entry for the program name and skips it. Without
    // this entry the first real argument, often the home folder, would be lost.
    args.prepend(QStringLiteral("workstation"));
    if (!parser.parse(args)) {
        Usage(parser.errorText());
        return false;
    }
    if (parser.positionalArguments().size() != positionals) {
        Usage(QStringLiteral("expected %1 folder argument").arg(positionals));
        return false;
    }
    return true;
}

int MakeDemoCommand(int argc, char** argv, const QStringList& rest)
{
    // A core application needs no display, so demo data can be made on a machine without a screen.
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    if (!Parse(parser, rest, 1))
        return kUsageError;
    QString error;
    if (!demo::MakeDemo(parser.positionalArguments().at(0), PrintLine, &error)) {
        PrintErrorLine(QStringLiteral("make-demo failed: %1").arg(error));
        return 1;
    }
    return 0;
}

int ConnectCommand(int argc, char** argv, const QStringList& rest)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption plugin(QStringLiteral("plugin"), QString(), QStringLiteral("path"));
    const QCommandLineOption component(QStringLiteral("component"), QString(), QStringLiteral("folder"));
    parser.addOptions({plugin, component});
    if (!Parse(parser, rest, 1))
        return kUsageError;
    if (!parser.isSet(plugin) || !parser.isSet(component))
        return Usage(QStringLiteral("connect needs --plugin and --component"));
    QString error;
    if (!ConnectWorkstation(parser.positionalArguments().at(0), parser.value(plugin), parser.value(component),
                            PrintLine, &error)) {
        PrintErrorLine(QStringLiteral("connect failed: %1").arg(error));
        return 1;
    }
    return 0;
}

int RunCommand(QApplication& app, const QStringList& rest)
{
    QCommandLineParser parser;
    const QCommandLineOption study(QStringLiteral("study"), QString(), QStringLiteral("uid"));
    const QCommandLineOption user(QStringLiteral("user"), QString(), QStringLiteral("id"));
    const QCommandLineOption answerBoxes(QStringLiteral("answer-boxes"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"), QString(), QStringLiteral("file"));
    const QCommandLineOption previewShot(QStringLiteral("preview-screenshot"), QString(), QStringLiteral("file"));
    const QCommandLineOption closeAfter(QStringLiteral("close-report-after"), QString(), QStringLiteral("ms"));
    const QCommandLineOption quit(QStringLiteral("quit"));
    parser.addOptions({study, user, answerBoxes, screenshot, previewShot, closeAfter, quit});
    if (!Parse(parser, rest, 1))
        return kUsageError;
    // -1 means that the option was not given. It cannot come from the command line, since a
    // negative number is refused below.
    int closeAfterMs = -1;
    if (parser.isSet(closeAfter)) {
        bool ok = false;
        closeAfterMs = parser.value(closeAfter).toInt(&ok);
        if (!ok || closeAfterMs < 0)
            return Usage(QStringLiteral("--close-report-after needs a number of milliseconds"));
    }

    if (parser.isSet(answerBoxes))
        InstallBoxAnswerer(PrintLine);
    // The window keeps references to host and watcher, so both are declared before it and
    // destroyed after it.
    PluginHost host(PrintLine);
    ReportWindowWatcher watcher(PrintLine);
    watcher.SetScreenshotFile(parser.value(screenshot));
    watcher.SetPreviewScreenshotFile(parser.value(previewShot));
    watcher.SetCloseAfter(closeAfterMs);

    MainWindow window(parser.positionalArguments().at(0), host, watcher);
    QString error;
    // An unreadable study list is only a warning: the window opens anyway, and --study still works
    // because RunReport takes the UID directly and not from the table.
    if (!window.LoadStudies(&error))
        PrintErrorLine(QStringLiteral("warning: %1").arg(error));
    if (parser.isSet(user))
        window.SetUserId(parser.value(user));
    window.show();

    const bool quitAfter = parser.isSet(quit);
    // Delayed until the event loop runs, since quitting through window.close() has no effect
    // before app.exec(). The lambda may capture locals by reference because exec() returns before
    // they go out of scope. The close comes after RunReport has returned.
    QTimer::singleShot(0, &window, [&] {
        if (parser.isSet(study))
            window.RunReport(parser.value(study));
        if (quitAfter)
            window.close();
    });
    app.exec();
    // Asked before ExitCode is read, because an unexpected answer from CanExit counts toward the
    // exit code too.
    if (host.IsLoaded())
        host.CanExit();
    return window.ExitCode();
}

} // namespace

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (args.isEmpty())
        return Usage();
    const QString command = args.first();
    if (command == QLatin1String("-h") || command == QLatin1String("--help") || command == QLatin1String("help")) {
        PrintLine(QString::fromLatin1(kUsage).trimmed());
        return 0;
    }
    if (command == QLatin1String("make-demo"))
        return MakeDemoCommand(argc, argv, args.mid(1));
    if (command == QLatin1String("connect"))
        return ConnectCommand(argc, argv, args.mid(1));

    // Created only here, as a process can have just one application object and the two commands
    // above make their own.
    QApplication app(argc, argv);
    // Qt has taken its own options (-platform ...) out of the arguments by now.
    QStringList rest = app.arguments().mid(1);
    // The word run is optional: "run /tmp/w --quit" and "/tmp/w --quit" both leave /tmp/w and
    // --quit. A home folder that is itself called run has to be given as "run run" or "./run".
    if (!rest.isEmpty() && rest.first() == QLatin1String("run"))
        rest.removeFirst();
    return RunCommand(app, rest);
}
