// The lock's balance and the override cursor, on the offscreen platform.
#include "forms/cursorlock.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QtTest>

#include <cstdio>

namespace {

// Runs in the child process, before any QApplication exists. It prints the state while locked, the
// state after unlocking and the two counters. Two locks and two unlocks must count as one of each,
// hence the "1 0 1 1" the parent expects.
int ChildWithoutApplication()
{
    cursor::Lock();
    cursor::Lock();
    const bool locked = cursor::IsLocked();
    cursor::Unlock();
    cursor::Unlock();
    std::printf("%d %d %d %d\n", int(locked), int(cursor::IsLocked()), cursor::LockCount(), cursor::UnlockCount());
    return 0;
}

} // namespace

class CursorLockTest : public QObject {
    Q_OBJECT
private slots:
    // The lock belongs to the process, not to a test, so one left behind by an earlier test is
    // caught here.
    void init() { QVERIFY(!cursor::IsLocked()); }

    void repeatedLocksAndUnlocksTakeEffectOnce()
    {
        // The counters run on through the whole process, so the tests compare differences, not
        // totals.
        const int locks = cursor::LockCount();
        const int unlocks = cursor::UnlockCount();
        cursor::Lock();
        cursor::Lock();
        QVERIFY(cursor::IsLocked());
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
        cursor::Unlock();
        cursor::Unlock();
        cursor::Unlock();
        QVERIFY(!cursor::IsLocked());
        QCOMPARE(cursor::LockCount() - locks, 1);
        QCOMPARE(cursor::UnlockCount() - unlocks, 1);
        // Qt stacks override cursors: had the second Lock pushed another, one would still be left
        // here.
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void unlockWithoutLockDoesNothing()
    {
        // A foreign cursor on the stack is what a stray restore in Unlock would pop by mistake.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const int unlocks = cursor::UnlockCount();
        cursor::Unlock();
        QCOMPARE(cursor::UnlockCount(), unlocks);
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);

        // A lock over someone else's override cursor gives that cursor back.
        cursor::Lock();
        cursor::Unlock();
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        QGuiApplication::restoreOverrideCursor();
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void lockMovesThePointerToTheBottomRightCorner()
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        // Starts far from the corner, so that only Lock can have brought the pointer there.
        QCursor::setPos(screen, 5, 5);
        cursor::Lock();
        // QRect's bottomRight is the last pixel inside: (799, 599) for an 800 x 600 screen at the
        // origin.
        QCOMPARE(QCursor::pos(screen), screen->virtualGeometry().bottomRight());
        cursor::Unlock();
    }

    void lockAgainAfterUnlock()
    {
        const int locks = cursor::LockCount();
        const int unlocks = cursor::UnlockCount();
        for (int i = 0; i < 2; ++i) {
            cursor::Lock();
            cursor::Unlock();
        }
        QCOMPARE(cursor::LockCount() - locks, 2);
        QCOMPARE(cursor::UnlockCount() - unlocks, 2);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void withoutApplicationOnlyTheStateChanges()
    {
        // This process already has its QApplication, so the test starts its own program again with
        // the switch that main() looks for.
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {"--no-application"});
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(child.readAllStandardOutput().trimmed(), QByteArray("1 0 1 1"));
    }
};

int main(int argc, char** argv)
{
    // Has to come before the QApplication is built, or the child would have one too.
    if (argc > 1 && qstrcmp(argv[1], "--no-application") == 0)
        return ChildWithoutApplication();
    QApplication app(argc, argv);
    CursorLockTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "cursorlock_test.moc"
