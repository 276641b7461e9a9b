/*
 * Tests the registry functions against real hive files in a temporary folder, within one process
 * and between several. The folder reaches the registry through REPCORE_REGISTRY, which init() sets
 * before each test and which child processes inherit, so parent and children work on the same
 * files. Tests write through the reg functions or lay down a hive file by hand, then check what
 * the functions or the raw text give back. The executable has two roles: main() runs the suite or,
 * when started by RunChildren(), only the writes that RunChild() is asked for.
 */
#include "registry/registry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// When started with REGISTRY_TEST_CHILD set, the executable is a second process writing to the
// registry: "count prefix" writes values prefix0..prefix<count-1> under HKCU\Shared.
static int RunChild(const QString& command)
{
    // value() gives an empty string for an absent part and toInt() gives 0 for text that is no
    // number, so such a command means zero writes.
    const QStringList args = command.split(QLatin1Char(' '));
    const int count = args.value(0).toInt();
    for (int i = 0; i < count; ++i)
        if (!reg::SetString(Hive::CurrentUser, QStringLiteral("Shared"), args.value(1) + QString::number(i),
                            QString::number(i)))
            return 1;
    return 0;
}

class RegistryTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // Gives the raw text of a hive file, for checks on its spelling on disk; a file that cannot be
    // opened gives an empty string.
    QString HiveText(const QString& file) const
    {
        QFile f(dir_.path() + QLatin1Char('/') + file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Starts one copy of this executable per command and returns true only if each exits normally
    // with code 0. All are started before the first wait, so that their writes can overlap.
    static bool RunChildren(const QStringList& commands)
    {
        QList<QProcess*> children;
        for (const QString& command : commands) {
            auto* p = new QProcess;
            auto env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("REGISTRY_TEST_CHILD"), command);
            p->setProcessEnvironment(env);
            p->start(QCoreApplication::applicationFilePath(), {});
            children.append(p);
        }
        bool ok = true;
        for (QProcess* p : children) {
            // ok stands last so that waitForFinished() runs for each child even after an earlier
            // one failed; put first, it would short-circuit and the remaining processes would be
            // deleted without a wait.
            ok = p->waitForFinished(30000) && p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0 && ok;
            delete p;
        }
        return ok;
    }

private slots:
    // Qt Test calls this before each test function and each data row, so every row starts without
    // hive files although dir_ lives for the whole run.
    void init()
    {
        QVERIFY(dir_.isValid());
        qputenv("REPCORE_REGISTRY", dir_.path().toUtf8());
        for (const char* f : {"HKCR.reg", "HKCU.reg", "HKLM.reg"})
            QFile::remove(dir_.path() + QLatin1Char('/') + QLatin1String(f));
    }

    void rootFolder_data()
    {
        QTest::addColumn<QByteArray>("registry");
        QTest::addColumn<QByteArray>("xdg");
        QTest::addColumn<QString>("expected");
        const QString home = QDir::homePath();
        // An explicit folder wins over XDG_CONFIG_HOME and loses its trailing slash. An empty
        // array in a row means that the variable is unset.
        QTest::newRow("explicit") << QByteArray("/tmp/r/") << QByteArray("/x") << QStringLiteral("/tmp/r");
        QTest::newRow("xdg") << QByteArray() << QByteArray("/x") << QStringLiteral("/x/repcore/registry");
        QTest::newRow("default") << QByteArray() << QByteArray() << home + QStringLiteral("/.config/repcore/registry");
        QTest::newRow("relative xdg ignored") << QByteArray() << QByteArray("rel")
                                              << home + QStringLiteral("/.config/repcore/registry");
    }
    void rootFolder()
    {
        QFETCH(QByteArray, registry);
        QFETCH(QByteArray, xdg);
        QFETCH(QString, expected);
        const QByteArray oldXdg = qgetenv("XDG_CONFIG_HOME");
        const bool hadXdg = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        registry.isEmpty() ? qunsetenv("REPCORE_REGISTRY") : qputenv("REPCORE_REGISTRY", registry);
        xdg.isEmpty() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", xdg);
        // The result is taken here and compared last: QCOMPARE returns from the function on
        // failure, and by then the variables must be back in place for the tests that follow.
        const QString root = reg::RootFolder();
        hadXdg ? qputenv("XDG_CONFIG_HOME", oldXdg) : qunsetenv("XDG_CONFIG_HOME");
        qputenv("REPCORE_REGISTRY", dir_.path().toUtf8());
        QCOMPARE(root, expected);
    }

    // Every value survives writing, a read through another spelling of the path, and a parse of
    // the file by a reader that has never seen it (a copy of the folder).
    void roundTrip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << QStringLiteral("Path") << QStringLiteral("/opt/repcore/librepcore.so");
        QTest::newRow("default value") << QString() << QStringLiteral("Report component");
        QTest::newRow("empty value") << QStringLiteral("Empty") << QString();
        // Written raw, this value would break into several lines, two of them looking like a key
        // header and a default value.
        QTest::newRow("newlines") << QStringLiteral("Text") << QStringLiteral("line 1\nline 2\r\n[Fake\\Key]\n@=\"x\"");
        QTest::newRow("quotes and equals") << QStringLiteral("a=\"b\"") << QStringLiteral("k=\"v\" = '\\\"'");
        // The final backslash comes right before the closing quote in the file and, left
        // unescaped, would read as an escaped quote.
        QTest::newRow("backslashes") << QStringLiteral("Dir") << QStringLiteral("C:\\Program Files\\\\x\\");
        QTest::newRow("escape look-alikes") << QStringLiteral("\\u0041") << QStringLiteral("\\n %41 \\u0041 %u0041");
        QTest::newRow("control characters") << QStringLiteral("Ctl") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") + QChar(1) + QChar(0x1f) + QChar(0x7f) + QStringLiteral("\tc");
        QTest::newRow("chinese and emoji") << QStringLiteral("名称") << QStringLiteral("宋体 😀");
        // A lone high surrogate has no valid UTF-8 form, so writing it out as plain UTF-8 would
        // lose it.
        QTest::newRow("unpaired surrogate") << QStringLiteral("Odd") << QString(QChar(0xD800)) + QStringLiteral("x");
        QTest::newRow("name with newline") << QStringLiteral("two\nlines") << QStringLiteral("v");
        QTest::newRow("comment and key look-alike") << QStringLiteral("; not a comment") << QStringLiteral("[x]");
    }
    void roundTrip()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        const QString key = QStringLiteral("Software\\Repcore\\Settings");
        QVERIFY(reg::SetString(Hive::CurrentUser, key, name, value));
        QCOMPARE(reg::GetString(Hive::CurrentUser, QStringLiteral("SOFTWARE\\repcore\\settings"), name), value);
        // Exactly one name shows that no part of the name or value was parsed as a further entry;
        // for the default value the list holds one empty string.
        QCOMPARE(reg::ValueNames(Hive::CurrentUser, key), QStringList{name});

        QTemporaryDir copy;
        QVERIFY(QFile::copy(dir_.path() + QStringLiteral("/HKCU.reg"), copy.path() + QStringLiteral("/HKCU.reg")));
        qputenv("REPCORE_REGISTRY", copy.path().toUtf8());
        const auto reread = reg::GetString(Hive::CurrentUser, key, name);
        const QStringList names = reg::ValueNames(Hive::CurrentUser, key);
        qputenv("REPCORE_REGISTRY", dir_.path().toUtf8());
        QCOMPARE(reread, value);
        QCOMPARE(names, QStringList{name});
    }

    void keysMatchWithoutCaseAndKeepFirstSpelling()
    {
        // All three writes meet in the same MyApp key: the first fixes the spellings Software,
        // MyApp and Name, the second adds Sub with a NAME of its own, and the third replaces the 1
        // under Name with 3.
        QVERIFY(reg::SetString(Hive::LocalMachine, QStringLiteral("Software\\MyApp"), QStringLiteral("Name"), QStringLiteral("1")));
        QVERIFY(reg::SetString(Hive::LocalMachine, QStringLiteral("SOFTWARE\\myapp\\Sub"), QStringLiteral("NAME"), QStringLiteral("2")));
        QVERIFY(reg::SetString(Hive::LocalMachine, QStringLiteral("software\\MYAPP"), QStringLiteral("name"), QStringLiteral("3")));
        QCOMPARE(reg::SubKeys(Hive::LocalMachine, QString()), QStringList{QStringLiteral("Software")});
        QCOMPARE(reg::SubKeys(Hive::LocalMachine, QStringLiteral("software")), QStringList{QStringLiteral("MyApp")});
        QCOMPARE(reg::SubKeys(Hive::LocalMachine, QStringLiteral("\\Software\\MyApp\\")), QStringList{QStringLiteral("Sub")});
        QCOMPARE(reg::ValueNames(Hive::LocalMachine, QStringLiteral("Software\\MyApp")), QStringList{QStringLiteral("Name")});
        QCOMPARE(reg::GetString(Hive::LocalMachine, QStringLiteral("Software\\MyApp"), QStringLiteral("nAmE")), QStringLiteral("3"));
        // Sub was written through SOFTWARE\myapp, yet its header in the file takes the first
        // spelling of its parents.
        QVERIFY(HiveText(QStringLiteral("HKLM.reg")).contains(QStringLiteral("[Software\\MyApp\\Sub]")));
        // No value was set directly in Software; a key below it is enough for it to exist.
        QVERIFY(reg::KeyExists(Hive::LocalMachine, QStringLiteral("SOFTWARE")));
        QVERIFY(!reg::KeyExists(Hive::LocalMachine, QStringLiteral("Software\\Other")));
        QVERIFY(!reg::GetString(Hive::LocalMachine, QStringLiteral("Software\\MyApp"), QStringLiteral("Missing")));
        QVERIFY(!reg::GetString(Hive::LocalMachine, QStringLiteral("Software\\MyApp"), QString())); // no default value set
        // The hives are separate.
        QVERIFY(!reg::KeyExists(Hive::CurrentUser, QStringLiteral("Software")));
    }

    void deleteTreeAndValue()
    {
        const Hive h = Hive::ClassesRoot;
        // A\BC and A\B C begin with the same letters as A\B but are its siblings, so a delete that
        // compared bare prefixes, without the separator, would take them too.
        QVERIFY(reg::SetString(h, QStringLiteral("A\\B\\C"), QString(), QStringLiteral("c")));
        QVERIFY(reg::SetString(h, QStringLiteral("A\\B"), QStringLiteral("v"), QStringLiteral("b")));
        QVERIFY(reg::SetString(h, QStringLiteral("A\\BC"), QString(), QStringLiteral("sibling")));
        QVERIFY(reg::SetString(h, QStringLiteral("A\\B C"), QString(), QStringLiteral("sibling 2")));
        QVERIFY(reg::DeleteTree(h, QStringLiteral("a\\b")));
        QVERIFY(!reg::KeyExists(h, QStringLiteral("A\\B")));
        QVERIFY(!reg::KeyExists(h, QStringLiteral("A\\B\\C")));
        QCOMPARE(reg::GetString(h, QStringLiteral("A\\BC"), QString()), QStringLiteral("sibling"));
        // The names come back sorted, the space before the letter C, although BC was written
        // first.
        QCOMPARE(reg::SubKeys(h, QStringLiteral("A")), (QStringList{QStringLiteral("B C"), QStringLiteral("BC")}));
        QVERIFY(reg::DeleteTree(h, QStringLiteral("A\\B"))); // already gone
        QVERIFY(reg::DeleteTree(h, QStringLiteral("Nothing\\Here")));

        QVERIFY(reg::SetString(h, QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1")));
        QVERIFY(reg::SetString(h, QStringLiteral("A"), QStringLiteral("y"), QStringLiteral("2")));
        QVERIFY(reg::DeleteValue(h, QStringLiteral("a"), QStringLiteral("X")));
        QCOMPARE(reg::ValueNames(h, QStringLiteral("A")), QStringList{QStringLiteral("y")});
        QVERIFY(reg::DeleteValue(h, QStringLiteral("A"), QStringLiteral("x")));
        QVERIFY(reg::DeleteValue(h, QStringLiteral("No\\Key"), QStringLiteral("x")));
        QVERIFY(!reg::KeyExists(h, QStringLiteral("No\\Key")));
    }

    // A hive written by hand, with CR LF line ends, comments and a broken line.
    void readsHandWrittenFile()
    {
        QFile f(dir_.path() + QStringLiteral("/HKCU.reg"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("; written by hand\r\n\r\n[Software\\ODBC\\ODBC.INI\\qnyx]\r\n"
                "\"Driver\"=\"Microsoft Access Driver (*.mdb)\"\r\n"
                "this line is broken\r\n"
                "\"DBQ\"=\"/opt/repcore/data.mdb\"\r\n"
                "@=\"\\u00e9\"\r\n"
                "[Key%25With%0Apercent]\r\n\"v\"=\"1\"\r\n");
        f.close();
        QCOMPARE(reg::GetString(Hive::CurrentUser, QStringLiteral("software\\odbc\\odbc.ini\\QNYX"), QStringLiteral("DBQ")),
                 QStringLiteral("/opt/repcore/data.mdb"));
        QCOMPARE(reg::GetString(Hive::CurrentUser, QStringLiteral("software\\odbc\\odbc.ini\\QNYX"), QString()),
                 QStringLiteral("é"));
        // Value names keep the order of the file, not an alphabetical one, and the default value
        // is listed under an empty name.
        QCOMPARE(reg::ValueNames(Hive::CurrentUser, QStringLiteral("Software\\ODBC\\ODBC.INI\\qnyx")),
                 (QStringList{QStringLiteral("Driver"), QStringLiteral("DBQ"), QString()}));
        QCOMPARE(reg::GetString(Hive::CurrentUser, QStringLiteral("Key%With\npercent"), QStringLiteral("v")), QStringLiteral("1"));
    }

    // A value keeps its type through the file; a string read of another type finds nothing, and
    // writing a string over it changes its type.
    void valueTypes()
    {
        const Hive h = Hive::LocalMachine;
        const QString key = QStringLiteral("Software\\Typed");
        // The largest 32-bit value shows that the number stays unsigned: eight hex digits in the
        // file and 4294967295, not -1, as decimal text in data.
        QVERIFY(reg::SetDword(h, key, QStringLiteral("Count"), 0xFFFFFFFFu));
        QVERIFY(HiveText(QStringLiteral("HKLM.reg")).contains(QStringLiteral("\"Count\"=dword:FFFFFFFF")));
        const auto dword = reg::QueryValue(h, key, QStringLiteral("count"));
        QVERIFY(dword);
        QCOMPARE(dword->type, ValueType::DWord);
        QCOMPARE(dword->data, QStringLiteral("4294967295"));
        QVERIFY(!reg::GetString(h, key, QStringLiteral("Count")));

        QVERIFY(reg::SetString(h, key, QStringLiteral("Count"), QStringLiteral("4294967295")));
        QCOMPARE(reg::QueryValue(h, key, QStringLiteral("Count"))->type, ValueType::String);
        QCOMPARE(reg::GetString(h, key, QStringLiteral("Count")), QStringLiteral("4294967295"));
        QVERIFY(!reg::QueryValue(h, key, QStringLiteral("Missing")));

        // A broken number is skipped like any broken line.
        QFile f(dir_.path() + QStringLiteral("/HKLM.reg"));
        // WriteOnly truncates the file, so the values written above are gone. This process has
        // already read the hive and must notice the change.
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A is 2 * 16 + 10 = 42. B has two digits instead of eight and C ends in a character that
        // is not hexadecimal, so both are dropped.
        f.write("[Software\\Typed]\n\"A\"=dword:0000002a\n\"B\"=dword:2a\n\"C\"=dword:0000002x\n");
        f.close();
        QCOMPARE(reg::QueryValue(h, key, QStringLiteral("A"))->data, QStringLiteral("42"));
        QCOMPARE(reg::ValueNames(h, key), QStringList{QStringLiteral("A")});
    }

    // Another process changes the hive after this one has read (and cached) it.
    void seesWritesOfAnotherProcess()
    {
        QVERIFY(reg::SetString(Hive::CurrentUser, QStringLiteral("Shared"), QStringLiteral("p0"), QStringLiteral("old")));
        QCOMPARE(reg::GetString(Hive::CurrentUser, QStringLiteral("Shared"), QStringLiteral("p0")), QStringLiteral("old"));
        QVERIFY(RunChildren({QStringLiteral("1 p")}));
        QCOMPARE(reg::GetString(Hive::CurrentUser, QStringLiteral("Shared"), QStringLiteral("p0")), QStringLiteral("0"));
    }

    // Writers in several processes at once lose none of each other's values.
    void concurrentWritersKeepEveryValue()
    {
        // Each child has its own prefix, so no names collide and 4 * 100 = 400 values must remain;
        // a writer saving a stale copy of the hive would lower the count.
        QVERIFY(RunChildren({QStringLiteral("100 a"), QStringLiteral("100 b"), QStringLiteral("100 c"), QStringLiteral("100 d")}));
        QCOMPARE(reg::ValueNames(Hive::CurrentUser, QStringLiteral("Shared")).size(), 400);
        for (const char* prefix : {"a", "b", "c", "d"})
            QCOMPARE(reg::GetString(Hive::CurrentUser, QStringLiteral("Shared"), QLatin1String(prefix) + QStringLiteral("99")),
                     QStringLiteral("99"));
        QVERIFY(!QDir(dir_.path()).entryList({QStringLiteral("*.tmp-*")}, QDir::Files | QDir::Hidden).size());
    }

    void lookupIsFast()
    {
        for (int i = 0; i < 50; ++i)
            QVERIFY(reg::SetString(Hive::ClassesRoot, QStringLiteral("CLSID\\{%1}\\InprocServer32").arg(i), QString(),
                                   QStringLiteral("/lib/%1.so").arg(i)));
        const QString key = QStringLiteral("clsid\\{25}\\inprocserver32");
        // This read comes before the timer starts, so that loading the file is not measured, and
        // it checks that the differently cased path finds the right entry.
        QCOMPARE(reg::GetString(Hive::ClassesRoot, key, QString()), QStringLiteral("/lib/25.so"));
        constexpr int kRounds = 2000;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kRounds; ++i)
            QVERIFY(reg::GetString(Hive::ClassesRoot, key, QString()));
        // Nanoseconds to microseconds, then per lookup. The limit of 100 us allows the 2000 rounds
        // 0.2 s in total, the cost of QVERIFY included.
        const double microseconds = double(timer.nsecsElapsed()) / 1000.0 / kRounds;
        qInfo("lookup: %.2f us", microseconds);
        QVERIFY2(microseconds < 100.0, qPrintable(QString::number(microseconds)));
    }
};

int main(int argc, char** argv)
{
    // This must come before the suite starts: a child that ran the tests would start children of
    // its own, without end.
    if (qEnvironmentVariableIsSet("REGISTRY_TEST_CHILD"))
        return RunChild(qEnvironmentVariable("REGISTRY_TEST_CHILD"));
    QCoreApplication app(argc, argv);
    RegistryTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "registry_test.moc"
