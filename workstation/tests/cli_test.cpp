// The workstation program end to end against the fake plug-in: make-demo, connect, and runs of
// the call sequence with their output lines and exit codes.
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What one run of the program left behind. exitCode stays -1 when the run timed out or crashed, a
// value that no row expects.
struct Run {
    int exitCode = -1;
    QString out, err;
};

// The demo study the rows ask for; initTestCase checks that make-demo prints it.
const QString kCtStudy = QStringLiteral("1.2.826.0.1.3680043.10.1043.1.2");

} // namespace

// Runs the real program as a child process, so registry and plug-in behaviour are set through
// environment variables and not through calls. initTestCase makes one demo folder that all rows
// share, while each report row gets a registry of its own from Registry.
class CliTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void usageErrors_data();
    void usageErrors();
    void report_data();
    void report();

private:
    Run Workstation(const QStringList& args, const QString& registry, const QStringList& env = {});
    QString Registry(const QString& plugin); // a registry folder connected to that plug-in
    QTemporaryDir tmp_;
    QString home_;
};

// Runs the program once and waits for it. The entries of env are "NAME=value" and are inserted
// last, so they win over the two settings made here.
Run CliTest::Workstation(const QStringList& args, const QString& registry, const QStringList& env)
{
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("REPCORE_REGISTRY", registry);
    e.insert("QT_QPA_PLATFORM", "offscreen");
    // Splits at the first "=" only: "FAKEPLUGIN_RESULTS=CreateReport=0" gives the name
    // FAKEPLUGIN_RESULTS and the value "CreateReport=0".
    for (const QString& kv : env)
        e.insert(kv.section('=', 0, 0), kv.section('=', 1));
    p.setProcessEnvironment(e);
    p.start(WORKSTATION_BIN, args);
    Run run;
    if (!p.waitForFinished(60000)) {
        // A program stuck in a modal window would otherwise outlive the test. The second wait lets
        // the killed process end before QProcess is destroyed.
        p.kill();
        p.waitForFinished();
        run.err = "timed out";
        return run;
    }
    // After a crash exitCode() means nothing, so a crash is reported as -1.
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

// With an empty plugin nothing is connected and the returned folder is never written to here,
// which gives the "not registered" case.
QString CliTest::Registry(const QString& plugin)
{
    // Counted up before use, so the first folder is registry1 and the registry0 of initTestCase is
    // not reused. No row sees what an earlier one registered.
    static int n = 0;
    const QString registry = tmp_.filePath(QStringLiteral("registry%1").arg(++n));
    if (!plugin.isEmpty()) {
        const QString component = tmp_.filePath(QStringLiteral("component%1").arg(n));
        QDir().mkpath(component);
        const Run run = Workstation({"connect", home_, "--plugin", plugin, "--component", component}, registry);
        // Only a warning: QVERIFY returns without a value and cannot be used in a function that
        // returns a string. The row then fails on its own checks.
        if (run.exitCode != 0)
            qWarning() << "connect failed" << run.out << run.err;
    }
    return registry;
}

// A failed check in here makes Qt Test skip all the other tests, which could not run without the
// demo folder.
void CliTest::initTestCase()
{
    QVERIFY(tmp_.isValid());
    home_ = tmp_.filePath("ws");
    const Run run = Workstation({"make-demo", home_}, tmp_.filePath("unused-registry"));
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY(run.out.contains(kCtStudy));

    const Run connect = Workstation({"connect", home_, "--plugin", FAKE_PLUGIN, "--component", tmp_.path()},
                                    tmp_.filePath("registry0"));
    QCOMPARE(connect.exitCode, 0);
    // One line for each of the three settings that connect writes.
    QCOMPARE(connect.out.count('\n'), 3);
    QVERIFY(connect.out.contains("eFilmStudyInterface\\Path = " FAKE_PLUGIN));
}

// Each argument list must be turned down with exit code 1 and the usage text on stderr. The
// folders x and y are not created by this test.
void CliTest::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("nothing") << QStringList{};
    QTest::newRow("make-demo without folder") << QStringList{"make-demo"};
    QTest::newRow("connect without plug-in") << QStringList{"connect", "x", "--component", "y"};
    QTest::newRow("unknown option") << QStringList{"run", "x", "--nope", "--quit"};
    // This list begins with the folder and has no command word, so the bad number is met in that
    // short form as well.
    QTest::newRow("bad milliseconds") << QStringList{"x", "--close-report-after", "soon", "--quit"};
    QTest::newRow("two folders") << QStringList{"run", "x", "y", "--quit"};
}

void CliTest::usageErrors()
{
    QFETCH(QStringList, args);
    const Run run = Workstation(args, tmp_.filePath("unused-registry"));
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.err.contains("usage:"));
}

// The rows pin down the exit codes: 0 when all went well, 2 when the plug-in could not be loaded,
// 3 when a result was unexpected or a text could not be encoded, 4 when a requested screenshot was
// not written. SHOT stands for the picture's path, which report() fills in.
void CliTest::report_data()
{
    QTest::addColumn<QString>("plugin"); // connected plug-in, empty for none
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("env");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("lines"); // regular expressions of lines, in this order

    const QStringList boxes{"--answer-boxes", "--quit"};
    // Four backslashes in the source are two in the pattern and match one in the output, where the
    // box text shows its line break as a backslash and an n.
    QTest::newRow("report") << FAKE_PLUGIN << (QStringList{"--study", kCtStudy, "--user", "张医生"} + boxes)
                            << QStringList{} << 0
                            << QStringList{"^plugin: ", "^box: title=fakeplugin icon=48 buttons=0 "
                                                        "text=HISRISInterface - SetProperties\\\\nWindow Handle: "
                                                        "-?\\d+\\\\n$",
                                           "^SetProperties -> 1$", "^OnActivateApp -> 1$", "^OnStudyOpen -> 1$",
                                           "^GetStudyStatus -> 1 studyStatus=\"Reported\" userStatus=\"NewUser\"$",
                                           "^CreateReport: study=" + QRegularExpression::escape(kCtStudy)
                                               + " user=张医生$",
                                           "^CreateReport -> 1$", "^OnStudyClose -> 1$", "^CanExit -> 1$"};
    // Without --user the plug-in gets the user "1". A study that is not in the list is passed on
    // all the same.
    QTest::newRow("study not in the list") << FAKE_PLUGIN << (QStringList{"--study", "9.9.9"} + boxes)
                                           << QStringList{} << 0
                                           << QStringList{"^CreateReport: study=9\\.9\\.9 user=1$",
                                                          "^CreateReport -> 1$"};
    // The window is closed at 800 ms, later than the 500 ms after which it is grabbed, so the
    // screenshot line has to come first.
    QTest::newRow("report window shot and closed")
        << FAKE_PLUGIN
        << (QStringList{"--study", kCtStudy, "--screenshot", "SHOT", "--close-report-after", "800"} + boxes)
        << QStringList{"FAKEPLUGIN_REPORT_WINDOW=1"} << 0
        << QStringList{"^CreateReport: ", "^screenshot: SHOT$", "^closing DataRecord after \\d+ ms$",
                       "^CreateReport -> 1$", "^CanExit -> 1$"};
    // A close time of 0 is due at the first poll that sees the window, well before the 500 ms.
    QTest::newRow("report window closed early") << FAKE_PLUGIN
                                                << (QStringList{"--study", kCtStudy, "--close-report-after", "0"} + boxes)
                                                << QStringList{"FAKEPLUGIN_REPORT_WINDOW=1"} << 0
                                                << QStringList{"^closing DataRecord", "^CreateReport -> 1$"};
    // The fake plug-in shows no window unless told to, so all calls succeed and only the absent
    // picture makes the exit code 4.
    QTest::newRow("screenshot without a window") << FAKE_PLUGIN
                                                 << (QStringList{"--study", kCtStudy, "--screenshot", "SHOT"} + boxes)
                                                 << QStringList{} << 4 << QStringList{"^CreateReport -> 1$"};
    // A wrong result does not break off the sequence: OnStudyClose must still follow.
    QTest::newRow("unexpected result") << FAKE_PLUGIN << (QStringList{"--study", kCtStudy} + boxes)
                                       << QStringList{"FAKEPLUGIN_RESULTS=CreateReport=0"} << 3
                                       << QStringList{"^CreateReport -> 0$", "^unexpected: CreateReport",
                                                      "^OnStudyClose -> 1$"};
    QTest::newRow("CanExit refuses") << FAKE_PLUGIN << (QStringList{"--study", kCtStudy} + boxes)
                                     << QStringList{"FAKEPLUGIN_RESULTS=CanExit=0"} << 3
                                     << QStringList{"^CanExit -> 0$"};
    QTest::newRow("not registered") << "" << (QStringList{"--study", kCtStudy} + boxes) << QStringList{} << 2
                                    << QStringList{"^box: title=eFilm Workstation \\(stand-in\\) icon=16 buttons=0 "
                                                   "text=The plug-in is not registered"};
    QTest::newRow("missing export") << FAKE_PLUGIN_NO_CANEXIT << (QStringList{"--study", kCtStudy} + boxes)
                                    << QStringList{} << 2 << QStringList{"^box: .* does not export CanExit\\.$"};
    // The emoji has no CP936 code, so the host refuses before it calls the plug-in.
    QTest::newRow("user not encodable") << FAKE_PLUGIN
                                        << (QStringList{"--study", kCtStudy, "--user", "doc😀"} + boxes)
                                        << QStringList{} << 3 << QStringList{"^box: .*user ID"};
    QTest::newRow("no study, quit") << FAKE_PLUGIN << boxes << QStringList{} << 0 << QStringList{};
}

void CliTest::report()
{
    QFETCH(QString, plugin);
    QFETCH(QStringList, args);
    QFETCH(QStringList, env);
    QFETCH(int, exitCode);
    QFETCH(QStringList, lines);

    // Named after the row, so a picture from another row cannot pass for this one.
    const QString shot = tmp_.filePath(QStringLiteral("shot-%1.png").arg(QTest::currentDataTag()).replace(' ', '_'));
    args.replaceInStrings(QRegularExpression("^SHOT$"), shot);
    // The path goes into a pattern here, where its dots would otherwise match any character.
    for (QString& l : lines)
        l.replace("SHOT", QRegularExpression::escape(shot));
    const Run run = Workstation(QStringList{"run", home_} + args, Registry(plugin), env);
    const QString both = run.out + "\n--- stderr:\n" + run.err;
    QVERIFY2(run.exitCode == exitCode, qPrintable(both));

    const QStringList out = run.out.split('\n');
    // Moves forward only. Lines between two matches are allowed, but a later pattern cannot match
    // an earlier line, and the step past each match keeps two patterns from sharing one line.
    int at = 0;
    for (const QString& pattern : lines) {
        const QRegularExpression re(pattern);
        while (at < out.size() && !re.match(out[at]).hasMatch())
            ++at;
        QVERIFY2(at < out.size(), qPrintable(pattern + " not found in order in:\n" + both));
        ++at;
    }
    // The row that expects exit code 4 also asks for a picture but gets none, hence the test of
    // the exit code. 320 x 200 is the size expected of the fake plug-in's window.
    if (args.contains(shot) && exitCode == 0) {
        const QImage image(shot);
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), QSize(320, 200));
    }
    // CanExit must not be called on a plug-in that did not load.
    if (plugin.isEmpty() || exitCode == 2)
        QVERIFY(!run.out.contains("CanExit -> "));
}

QTEST_GUILESS_MAIN(CliTest)
#include "cli_test.moc"
