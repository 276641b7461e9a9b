/*
 * Tests the per-folder instance lock across real processes: the program starts itself again, and
 * main hands a first argument beginning with "--" to Child instead of running the slots. Child
 * calls PrevInstance and prints the answer as 0 or 1, which the parent reads from standard output.
 * The slots that expect a lock to be taken work on fresh temporary folders, so no slot sees
 * another's lock. The last two slots check that ModuleFolder maps an address to the folder of the
 * library or program that contains it.
 */
#include "forms/instance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>

namespace {

int Child(const QStringList& args)
{
    if (args.value(1) == "--ask") {
        std::printf("%d\n", int(PrevInstance(args.value(2))));
        return 0;
    }
    if (args.value(1) == "--hold-and-spawn") {
        // Takes the lock, leaves a long-running process behind and ends.
        const bool previous = PrevInstance(args.value(2));
        qint64 pid = 0;
        // The sleeper outlives this process, so the parent can ask for the folder while a
        // descendant of the former holder is still running.
        QProcess::startDetached("sleep", {"30"}, QString(), &pid);
        std::printf("%d %lld\n", int(previous), pid);
        return 0;
    }
    return 2;
}

QByteArray AskInChild(const QString& folder)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {"--ask", folder});
    // The word "failed" equals neither "0" nor "1", so a timeout or a bad exit code shows up in
    // the caller's comparison.
    if (!child.waitForFinished(10000) || child.exitCode() != 0)
        return "failed";
    return child.readAllStandardOutput().trimmed();
}

} // namespace

class InstanceTest : public QObject {
    Q_OBJECT
private slots:
    void sameProcessAskingAgainFindsNone_data()
    {
        QTest::addColumn<QString>("spelling");
        QTest::newRow("same path") << "";
        QTest::newRow("trailing slash") << "/";
        QTest::newRow("dot segments") << "/./";
        QTest::newRow("through a link") << "link";
    }
    void sameProcessAskingAgainFindsNone()
    {
        QFETCH(QString, spelling);
        QTemporaryDir root;
        const QString folder = root.filePath("component");
        QVERIFY(QDir().mkpath(folder));
        QString again = folder + spelling;
        // The link row is a marker, not a suffix: the appended path is replaced by a link beside
        // the folder.
        if (spelling == "link") {
            again = root.filePath("link");
            QVERIFY(QFile::link(folder, again));
        }
        QCOMPARE(PrevInstance(folder), false);
        QVERIFY(QFile::exists(folder + "/.instance.lock"));
        QCOMPARE(PrevInstance(again), false);
        QCOMPARE(PrevInstance(folder), false);
    }

    void anotherProcessFindsTheHolder()
    {
        QTemporaryDir held, free;
        QCOMPARE(PrevInstance(held.path()), false);
        QCOMPARE(AskInChild(held.path()), QByteArray("1"));
        // Asked twice, because the end of the first child must not release the lock that this
        // process holds.
        QCOMPARE(AskInChild(held.path()), QByteArray("1"));
        // A folder nobody holds: each child takes the lock and drops it when it ends.
        QCOMPARE(AskInChild(free.path()), QByteArray("0"));
        QCOMPARE(AskInChild(free.path()), QByteArray("0"));
    }

    void theLockEndsWithItsProcessNotWithItsChildren()
    {
        QTemporaryDir dir;
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {"--hold-and-spawn", dir.path()});
        QVERIFY(child.waitForFinished(10000));
        const QList<QByteArray> out = child.readAllStandardOutput().trimmed().split(' ');
        QCOMPARE(out.size(), 2);
        const qint64 sleeper = out[1].toLongLong();
        QVERIFY(sleeper > 0);
        // Asked while the sleeper still runs, and stored rather than compared at once: a failing
        // QCOMPARE leaves the function, which would skip the kill below.
        const bool previous = PrevInstance(dir.path());
        ::kill(pid_t(sleeper), SIGTERM);
        QCOMPARE(out[0], QByteArray("0"));
        QCOMPARE(previous, false);
    }

    void nothingKnowableMeansNoPreviousInstance_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("missing folder") << "/nonexistent/component";
        QTest::newRow("empty name") << "";
        QTest::newRow("folder not writable") << "/proc";
    }
    void nothingKnowableMeansNoPreviousInstance()
    {
        QFETCH(QString, folder);
        QCOMPARE(PrevInstance(folder), false);
        // The second call shows that a failed first attempt is not taken for a previous instance.
        QCOMPARE(PrevInstance(folder), false);
    }

    void moduleFolderIsTheLibrarysCanonicalFolder()
    {
        const QString folder = ModuleFolder(reinterpret_cast<const void*>(&PrevInstance));
        QVERIFY(QFileInfo(folder).isAbsolute());
        QVERIFY(!folder.endsWith('/'));
        QCOMPARE(folder, QFileInfo(folder).canonicalFilePath());
        QVERIFY(QFileInfo::exists(folder + "/libplatform.so"));
        const QByteArray build = qgetenv("BUILD_DIR");
        if (!build.isEmpty())
            QCOMPARE(folder, QFileInfo(QString::fromLocal8Bit(build) + "/component").canonicalFilePath());
    }

    void moduleFolderOfTheProgram()
    {
        // A static variable lies in the program's own image, so its address leads to the
        // executable's folder, not the library's.
        static int inProgram = 0;
        QCOMPARE(ModuleFolder(&inProgram), QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath());
        QCOMPARE(ModuleFolder(nullptr), QString());
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && argv[1][0] == '-' && argv[1][1] == '-')
        return Child(app.arguments());
    InstanceTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "instance_test.moc"
