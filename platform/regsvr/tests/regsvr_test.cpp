/*
 * Runs the built regsvr program as a separate process and judges it by its exit code, its two
 * output streams and the class entries it leaves in the registry. Each test gets a fresh temporary
 * folder from init(); the child finds it through REPCORE_REGISTRY, and the test process reads the
 * same files through the reg functions. Regsvr() does the start and the wait for most tests,
 * against two libraries whose paths the build supplies: one that can register itself and one
 * without the exports.
 */
#include "com/tests/comtestserver.h"
#include "registry/registry.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString kServer = QStringLiteral(COMTESTSERVER_PATH);
const QString kNoExport = QStringLiteral(COMTESTNOEXPORT_PATH);

QString ClassKey()
{
    return QStringLiteral("CLSID\\") + GuidToString(CLSID_ComTestObject) + QStringLiteral("\\InprocServer32");
}
} // namespace

class RegsvrTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir_;

    // exitCode is -1 when the program did not start, crashed or took over 30 seconds; err then
    // begins with "did not run".
    struct Run {
        int exitCode;
        QString out;
        QString err;
    };
    // Runs regsvr to its end with args. A registry argument that is not empty takes the place of
    // the test's folder, in the child's environment only.
    Run Regsvr(const QStringList& args, const QString& registry = QString())
    {
        QProcess p;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("REPCORE_REGISTRY"), registry.isEmpty() ? dir_->path() : registry);
        p.setProcessEnvironment(env);
        p.start(qEnvironmentVariable("BUILD_DIR") + QStringLiteral("/bin/regsvr"), args);
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
            return {-1, {}, QStringLiteral("did not run: ") + p.errorString()};
        return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
                QString::fromLocal8Bit(p.readAllStandardError())};
    }

private slots:
    void init()
    {
        QVERIFY(qEnvironmentVariableIsSet("BUILD_DIR"));
        // Assigning the new folder destroys the previous one with its files, so each data row also
        // starts with nothing registered.
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        qputenv("REPCORE_REGISTRY", dir_->path().toUtf8());
    }

    void registersAndUnregisters()
    {
        Run r = Regsvr({kServer});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, kServer + QStringLiteral(": registered\n"));
        // Here the test's own process reads what the child wrote. The server is expected to have
        // stored its path with links resolved, hence canonicalFilePath().
        QCOMPARE(reg::GetString(Hive::ClassesRoot, ClassKey(), QString()), QFileInfo(kServer).canonicalFilePath());

        r = Regsvr({QStringLiteral("-u"), kServer});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, kServer + QStringLiteral(": unregistered\n"));
        QVERIFY(!reg::KeyExists(Hive::ClassesRoot, QStringLiteral("repcore.comtest")));
        QVERIFY(!reg::KeyExists(Hive::ClassesRoot, ClassKey()));
    }

    // A bare file name is the file in the current folder.
    void registersByRelativeName()
    {
        // Set up by hand because Regsvr() has no way to choose the working folder.
        QProcess p;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("REPCORE_REGISTRY"), dir_->path());
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(QFileInfo(kServer).absolutePath());
        p.start(qEnvironmentVariable("BUILD_DIR") + QStringLiteral("/bin/regsvr"), {QStringLiteral("-s"), QFileInfo(kServer).fileName()});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(reg::GetString(Hive::ClassesRoot, ClassKey(), QString()), QFileInfo(kServer).canonicalFilePath());
    }

    void reportsEachLibrary_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err"); // a part of standard error
        const QString missing = QStringLiteral("/nonexistent/libnothing.so");
        QTest::newRow("silent") << QStringList{QStringLiteral("-s"), kServer} << 0 << QString() << QString();
        QTest::newRow("silent unregister") << QStringList{QStringLiteral("-us"), kServer} << 0 << QString() << QString();
        QTest::newRow("missing library") << QStringList{missing} << 1 << QString()
                                         << missing + QStringLiteral(": cannot load: ");
        // err is a single substring, so the message and the code of the same failure get a row
        // each.
        QTest::newRow("missing library code") << QStringList{missing} << 1 << QString() << QStringLiteral("(0x800401F8)");
        QTest::newRow("no export") << QStringList{kNoExport} << 1 << QString()
                                   << QStringLiteral("no DllRegisterServer export (0x800401F9)");
        QTest::newRow("no unregister export") << QStringList{QStringLiteral("-u"), kNoExport} << 1 << QString()
                                              << QStringLiteral("no DllUnregisterServer export (0x800401F9)");
        // The failing library stands first, to show that regsvr goes on to the next one and still
        // exits with 1.
        QTest::newRow("one of two fails") << QStringList{missing, kServer} << 1 << kServer + QStringLiteral(": registered\n")
                                          << missing;
        QTest::newRow("silent still reports errors") << QStringList{QStringLiteral("-s"), kNoExport} << 1 << QString()
                                                     << kNoExport;
        QTest::newRow("no library") << QStringList{} << 2 << QString() << QStringLiteral("usage");
        QTest::newRow("unknown option") << QStringList{QStringLiteral("-x"), kServer} << 2 << QString() << QStringLiteral("usage");
    }
    void reportsEachLibrary()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const Run r = Regsvr(args);
        QCOMPARE(r.exitCode, exitCode);
        QCOMPARE(r.out, out);
        QVERIFY2(r.err.contains(err), qPrintable(r.err));
        // Every string contains the empty one, so the check above proves nothing for the success
        // rows.
        if (exitCode == 0)
            QVERIFY(r.err.isEmpty());
    }

    void reportsRegistryFailure()
    {
        // A regular file stands where the parent of the registry folder would have to be, so that
        // folder cannot be created, whatever rights the test runs with.
        QFile blocker(dir_->path() + QStringLiteral("/file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const Run r = Regsvr({kServer}, dir_->path() + QStringLiteral("/file/registry"));
        QCOMPARE(r.exitCode, 1);
        // The code is the server's own result, which RunSelfRegistration() passes on unchanged.
        QVERIFY2(r.err.contains(QStringLiteral("DllRegisterServer failed (0x80040201)")), qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(RegsvrTest)
#include "regsvr_test.moc"
