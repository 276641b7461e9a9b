// Hot keys taken inside the process (offscreen): a report window registers its keys, the keys
// are typed into a line edit of another top-level window of the process.
#include "win/hotkey.h"
#include "hotkeyrecorder.h"
#include "win/wndproc.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QShortcut>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>
#include <stdexcept>

namespace {

// One hot key as it is passed to RegisterHotKey. Ids start at 1, which leaves 0 free to mean that
// the line edit gets the key.
struct Key {
    int id;
    UINT modifiers;
    UINT vk;
};

// The report window's keys.
constexpr Key kReportKeys[] = {
    {1, 0, VK_ESCAPE}, {2, 0, VK_F1 + 1}, {3, 0, VK_F1 + 2}, {4, 0, VK_F1 + 3}, {5, 0, VK_F1 + 4},
    {6, 0, VK_F1 + 7}, {7, 0, VK_F1 + 8}, {8, 0, VK_F1 + 9}, {9, 0, VK_F1 + 11}, {10, 0, VK_DELETE},
    {11, MOD_ALT, 'R'}, {12, MOD_ALT, 'S'}, {13, MOD_ALT, 'M'}, {14, MOD_ALT, 'F'}, {15, MOD_ALT, 'D'},
    {16, MOD_CONTROL, VK_F1}, {17, MOD_CONTROL, 'U'}, {18, MOD_CONTROL, 'K'}, {19, MOD_CONTROL, 'J'},
    {20, MOD_CONTROL, 'P'}, {21, MOD_CONTROL, 'B'}, {22, MOD_CONTROL, 'L'}, {23, MOD_CONTROL, 'H'},
    {24, MOD_CONTROL, 'E'}, {25, MOD_CONTROL, 'D'}, {26, MOD_CONTROL, 'M'},
};

// Null for an id that is not in the table, which includes the 0 used for "not taken".
const Key* ReportKey(int id)
{
    for (const Key& key : kReportKeys) {
        if (key.id == id)
            return &key;
    }
    return nullptr;
}

// Fails on WM_HOTKEY alone; other messages get the default handling, so the window otherwise works
// as usual.
LRESULT ThrowOnHotkey(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_HOTKEY)
        throw std::runtime_error("broken handler");
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Counts the key presses that reach a widget, leaving out those of the modifier keys.
class KeyPressCounter : public QObject {
public:
    int presses = 0;

protected:
    // Installed on the line edit itself. Filters on the application object run earlier, so a press
    // taken there is never counted here. Returning false lets the line edit handle the key as
    // usual.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        // QTest::keyClick sends separate presses for the modifiers: Ctrl+Shift+U arrives as three
        // presses, of which only U may count.
        if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt && key != Qt::Key_Meta)
            ++presses;
        return false;
    }
};

// The window a failing registration is tried on: the one that holds the keys, one without keys, a
// handle never given out, or the handle of a window already destroyed.
enum class Target { Report, Other, Missing, Destroyed };

} // namespace

// Lets test data columns carry the enum. The macro has to stand at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Target)

class HotkeyTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QWidget> report_;
    std::unique_ptr<QWidget> other_; // a second window that registers nothing of its own
    std::unique_ptr<QWidget> editor_;
    // Owned by editor_ through its layout parent; valid only between init and cleanup.
    QLineEdit* edit_ = nullptr;
    // Outlives each line edit it is installed on; Press sets the count back to 0.
    KeyPressCounter editPresses_;
    int shortcutHits_ = 0;
    QTemporaryDir registry_;

    // Asked anew on each call because init creates a new window for each test. Needs report_ to be
    // set, so tests that destroy the window keep the handle beforehand or do without it.
    HWND Report() const { return HwndOf(report_.get()); }

    // Presses the key in the editor's line edit, which holds "abc" with the cursor at the start.
    // Nothing may be delivered inside the call.
    void Press(int key, Qt::KeyboardModifiers modifiers)
    {
        // With the cursor before "abc", a Delete that slipped through would leave "bc", so the
        // text shows a leak as well as the press count does.
        edit_->setText(QStringLiteral("abc"));
        edit_->setCursorPosition(0);
        editPresses_.presses = 0;
        shortcutHits_ = 0;
        g_messages.clear();
        QTest::keyClick(edit_, Qt::Key(key), modifiers);
        // keyClick dispatches synchronously, so a message recorded by now was sent from inside the
        // key event. The queued one is delivered by processEvents below.
        QVERIFY2(g_messages.isEmpty(), "delivered inside the key event");
        QCoreApplication::processEvents();
    }

    // The key went to the hot key with this id (0: to the line edit instead).
    void VerifyTakenBy(HWND hwnd, int id, UINT modifiers = 0, UINT vk = 0)
    {
        // Exactly one press must have reached the line edit; the window, modifiers and key
        // arguments play no part in this case.
        if (id == 0) {
            QCOMPARE(g_messages.size(), 0);
            QCOMPARE(editPresses_.presses, 1);
            return;
        }
        QCOMPARE(g_messages.size(), 1);
        QCOMPARE(g_messages[0].hwnd, hwnd);
        QCOMPARE(g_messages[0].wParam, WPARAM(id));
        // The key sits in the high word and the modifiers in the low one: Ctrl+U is 0x55 and 2,
        // giving 0x00550002.
        QCOMPARE(g_messages[0].lParam, MakeHotkeyLParam(modifiers, vk));
        QCOMPARE(editPresses_.presses, 0);
        QCOMPARE(edit_->text(), QStringLiteral("abc"));
        QCOMPARE(shortcutHits_, 0);
    }

    void VerifyTakenByReport(int id)
    {
        const Key* key = ReportKey(id);
        // For id 0 there is no table entry; the zeros passed instead are not looked at.
        VerifyTakenBy(Report(), id, key ? key->modifiers : 0, key ? key->vk : 0);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(registry_.isValid());
        // Set before the first window is created, so the tests use a temporary directory that goes
        // away with the test object.
        qputenv("REPCORE_REGISTRY", registry_.path().toLocal8Bit());
    }

    void init()
    {
        // Runs before each test and each data row. The report window is registered but not shown,
        // so its keys have to work while another window has the focus.
        report_ = std::make_unique<QWidget>();
        report_->setWindowTitle(QStringLiteral("Report"));
        other_ = std::make_unique<QWidget>();
        other_->setWindowTitle(QStringLiteral("Other"));
        SetWindowProc(Report(), &RecordHotkeys);
        SetWindowProc(HwndOf(other_.get()), &RecordHotkeys);
        // Succeeds only if the windows of the previous test took their registrations with them;
        // the id in the failure text tells which key was still held.
        for (const Key& key : kReportKeys)
            QVERIFY2(RegisterHotKey(Report(), key.id, key.modifiers, key.vk), qPrintable(QString::number(key.id)));

        editor_ = std::make_unique<QWidget>();
        editor_->setWindowTitle(QStringLiteral("Editor"));
        edit_ = new QLineEdit(editor_.get());
        edit_->installEventFilter(&editPresses_);
        auto* layout = new QVBoxLayout(editor_.get());
        layout->addWidget(edit_);
        // A shortcut of the focused window on a hot key: the hot key comes first.
        auto* save = new QShortcut(QKeySequence(Qt::Key_F5), editor_.get());
        // VerifyTakenBy expects this count to stay 0: for F5 the hot key must also win the
        // ShortcutOverride step, before the shortcut can fire.
        connect(save, &QShortcut::activated, this, [this] { ++shortcutHits_; });
        editor_->show();
        editor_->activateWindow();
        // The line edit gets keyboard focus only in an active window, and the window's shortcut
        // needs that too.
        QVERIFY(QTest::qWaitForWindowActive(editor_.get()));
        edit_->setFocus();
    }

    // Destroying the windows ends their registrations: the next init registers the same keys.
    void cleanup()
    {
        report_.reset();
        other_.reset();
        editor_.reset();
        // The line edit was deleted together with editor_.
        edit_ = nullptr;
        g_messages.clear();
    }

    // The other tests depend on this: QTest hands key events straight to Qt, so they pass the
    // application's event filter but would never reach a grab on the X server.
    void backendIsInProcess() { QCOMPARE(HotkeyBackendName(), QStringLiteral("application")); }

    void pressIsTakenByExactCombination_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("id"); // 0: the line edit gets the key

        QTest::newRow("Esc") << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << 1;
        QTest::newRow("F2") << int(Qt::Key_F2) << Qt::KeyboardModifiers() << 2;
        QTest::newRow("F12") << int(Qt::Key_F12) << Qt::KeyboardModifiers() << 9;
        QTest::newRow("F5 over the window's shortcut") << int(Qt::Key_F5) << Qt::KeyboardModifiers() << 5;
        QTest::newRow("Delete") << int(Qt::Key_Delete) << Qt::KeyboardModifiers() << 10;
        // The keypad flag is dropped before the combinations are compared, so this is the same hot
        // key as the plain Delete.
        QTest::newRow("Delete on the keypad") << int(Qt::Key_Delete) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 10;
        QTest::newRow("Alt+R") << int(Qt::Key_R) << Qt::KeyboardModifiers(Qt::AltModifier) << 11;
        // The same letter under Alt and Ctrl has two ids, 15 and 25, so a match on the key alone
        // would show up here.
        QTest::newRow("Alt+D") << int(Qt::Key_D) << Qt::KeyboardModifiers(Qt::AltModifier) << 15;
        QTest::newRow("Ctrl+D") << int(Qt::Key_D) << Qt::KeyboardModifiers(Qt::ControlModifier) << 25;
        QTest::newRow("Alt+M") << int(Qt::Key_M) << Qt::KeyboardModifiers(Qt::AltModifier) << 13;
        QTest::newRow("Ctrl+M") << int(Qt::Key_M) << Qt::KeyboardModifiers(Qt::ControlModifier) << 26;
        QTest::newRow("Ctrl+F1") << int(Qt::Key_F1) << Qt::KeyboardModifiers(Qt::ControlModifier) << 16;
        QTest::newRow("Ctrl+U") << int(Qt::Key_U) << Qt::KeyboardModifiers(Qt::ControlModifier) << 17;
        // Modifiers must match exactly: Ctrl+Shift is 2 | 4 = 6, which differs from the 2
        // registered with U, so the line edit gets the key.
        QTest::newRow("Ctrl+Shift+U") << int(Qt::Key_U) << (Qt::ControlModifier | Qt::ShiftModifier) << 0;
        QTest::newRow("Ctrl+Alt+D") << int(Qt::Key_D) << (Qt::ControlModifier | Qt::AltModifier) << 0;
        QTest::newRow("Shift+F2") << int(Qt::Key_F2) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 0;
        // Meta has no MOD_ flag here. The press is turned down outright instead of being read as a
        // plain F2, which is registered.
        QTest::newRow("Meta+F2") << int(Qt::Key_F2) << Qt::KeyboardModifiers(Qt::MetaModifier) << 0;
        QTest::newRow("U without Ctrl") << int(Qt::Key_U) << Qt::KeyboardModifiers() << 0;
        QTest::newRow("F1 without Ctrl") << int(Qt::Key_F1) << Qt::KeyboardModifiers() << 0;
        QTest::newRow("F6, not registered") << int(Qt::Key_F6) << Qt::KeyboardModifiers() << 0;
    }

    void pressIsTakenByExactCombination()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, id);
        Press(key, modifiers);
        VerifyTakenByReport(id);
    }

    void failedRegistrationChangesNothing_data()
    {
        QTest::addColumn<Target>("target");
        QTest::addColumn<int>("id");
        QTest::addColumn<uint>("modifiers");
        QTest::addColumn<uint>("vk");
        QTest::addColumn<int>("key"); // pressed afterwards, without modifiers
        QTest::addColumn<int>("takenBy"); // report id that gets it, 0 for the line edit

        // VK_F1 + 5 is F6, which the report window leaves free, so the window is the only reason
        // for this refusal.
        QTest::newRow("window that does not exist") << Target::Missing << 40 << 0u << VK_F1 + 5 << int(Qt::Key_F6) << 0;
        QTest::newRow("destroyed window") << Target::Destroyed << 40 << 0u << VK_F1 + 5 << int(Qt::Key_F6) << 0;
        QTest::newRow("id in use by the window") << Target::Report << 2 << 0u << VK_F1 + 5 << int(Qt::Key_F6) << 0;
        QTest::newRow("combination held under another id") << Target::Report << 40 << 0u << VK_F1 + 1 << int(Qt::Key_F2) << 2;
        // Ids count per window, so 2 is free in the other window; the refusal comes from F2, which
        // the report window holds.
        QTest::newRow("combination held by another window") << Target::Other << 2 << 0u << VK_F1 + 1 << int(Qt::Key_F2) << 2;
        // VK_F1 + 12 is the first code past F12, the edge of the range of known function keys.
        QTest::newRow("no such key (F13)") << Target::Report << 40 << 0u << VK_F1 + 12 << int(Qt::Key_F6) << 0;
        QTest::newRow("no such key (Tab)") << Target::Report << 40 << 0u << 0x09u << int(Qt::Key_Tab) << 0;
        // The bit lies outside Alt, Control and Shift. The plain F6 pressed afterwards must not
        // have been taken with the bit dropped.
        QTest::newRow("unknown modifier") << Target::Report << 40 << 0x0008u << VK_F1 + 5 << int(Qt::Key_F6) << 0;
    }

    void failedRegistrationChangesNothing()
    {
        QFETCH(Target, target);
        QFETCH(int, id);
        QFETCH(uint, modifiers);
        QFETCH(uint, vk);
        QFETCH(int, key);
        QFETCH(int, takenBy);

        HWND hwnd = 0;
        switch (target) {
        case Target::Report:
            hwnd = Report();
            break;
        case Target::Other:
            hwnd = HwndOf(other_.get());
            break;
        case Target::Missing:
            hwnd = Report() + 1000;
            // Makes sure that the made-up handle does not belong to a window by chance.
            QVERIFY(!WidgetOf(hwnd));
            break;
        case Target::Destroyed: {
            // The widget dies at the end of this block, so the handle is already stale when it is
            // registered below.
            auto gone = std::make_unique<QWidget>();
            hwnd = HwndOf(gone.get());
            break;
        }
        }
        QVERIFY(!RegisterHotKey(hwnd, id, modifiers, vk));
        Press(key, Qt::NoModifier);
        VerifyTakenByReport(takenBy);
        // In the excluded row, id 2 is the report window's own F2 registration, so unregistering
        // it would rightly succeed.
        if (!(target == Target::Report && id == 2))
            QVERIFY(!UnregisterHotKey(hwnd, id)); // nothing of the attempt was kept
    }

    void unregisterEndsOneKey()
    {
        QVERIFY(UnregisterHotKey(Report(), 2));
        Press(Qt::Key_F2, Qt::NoModifier);
        VerifyTakenByReport(0);
        // The neighbouring key still works, so only the one registration was removed.
        Press(Qt::Key_F3, Qt::NoModifier);
        VerifyTakenByReport(3);
        QVERIFY(!UnregisterHotKey(Report(), 2));
        QVERIFY(!UnregisterHotKey(Report(), 99));

        // The combination and the id are free again.
        const HWND other = HwndOf(other_.get());
        QVERIFY(RegisterHotKey(other, 2, 0, VK_F1 + 1));
        Press(Qt::Key_F2, Qt::NoModifier);
        VerifyTakenBy(other, 2, 0, VK_F1 + 1);
        // Id 2 is now used by both windows, for F2 in one and Ctrl+F2 in the other; the message
        // must name the right window each time.
        QVERIFY(RegisterHotKey(Report(), 2, MOD_CONTROL, VK_F1 + 1));
        Press(Qt::Key_F2, Qt::ControlModifier);
        VerifyTakenBy(Report(), 2, MOD_CONTROL, VK_F1 + 1);
    }

    void destroyingWindowEndsItsKeys()
    {
        const HWND other = HwndOf(other_.get());
        // Shares id 1 with the report window's Esc, so ending the report window's keys by id alone
        // would take this one as well.
        QVERIFY(RegisterHotKey(other, 1, 0, VK_F1 + 5));
        report_.reset();
        Press(Qt::Key_F2, Qt::NoModifier);
        VerifyTakenBy(0, 0);
        Press(Qt::Key_F6, Qt::NoModifier);
        VerifyTakenBy(other, 1, 0, VK_F1 + 5);
        // F2 can be registered anew, so the destroyed window no longer holds the combination.
        QVERIFY(RegisterHotKey(other, 2, 0, VK_F1 + 1));
    }

    // A press waits in the event queue; what happens meanwhile decides whether it is delivered.
    void queuedPressAfterChange_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("delivered");

        QTest::newRow("nothing") << QStringLiteral("nothing") << true;
        QTest::newRow("unregistered") << QStringLiteral("unregister") << false;
        QTest::newRow("id registered again for another key") << QStringLiteral("reuse") << false;
        QTest::newRow("window destroyed") << QStringLiteral("destroy") << false;
    }

    void queuedPressAfterChange()
    {
        QFETCH(QString, change);
        QFETCH(bool, delivered);
        // Kept now because Report() cannot be asked once the window has been destroyed.
        const HWND report = Report();
        g_messages.clear();
        editPresses_.presses = 0;
        // Not done through Press, which would deliver the message before the change could be made.
        QTest::keyClick(edit_, Qt::Key_F2);
        QVERIFY(g_messages.isEmpty());
        if (change == QLatin1String("unregister")) {
            QVERIFY(UnregisterHotKey(report, 2));
        } else if (change == QLatin1String("reuse")) {
            QVERIFY(UnregisterHotKey(report, 2));
            // The waiting press was for F2, while id 2 now means F6. Window and id still match, so
            // they are not enough to decide on delivery.
            QVERIFY(RegisterHotKey(report, 2, 0, VK_F1 + 5));
        } else if (change == QLatin1String("destroy")) {
            report_.reset();
        }
        QCoreApplication::processEvents();
        QCOMPARE(g_messages.size(), delivered ? 1 : 0);
        QCOMPARE(editPresses_.presses, 0); // taken, whatever happened afterwards
    }

    void failingProcedureLeavesKeysWorking()
    {
        SetWindowProc(Report(), &ThrowOnHotkey);
        // Has to be announced before the press; the test fails if the warning does not appear.
        QTest::ignoreMessage(QtWarningMsg, "window procedure failed on WM_HOTKEY: broken handler");
        // The events are processed inside this call, so the exception must be caught on the way
        // and not reach the test.
        Press(Qt::Key_F2, Qt::NoModifier);
        QCOMPARE(editPresses_.presses, 0);
        SetWindowProc(Report(), &RecordHotkeys);
        Press(Qt::Key_F3, Qt::NoModifier);
        VerifyTakenByReport(3);
    }

    void foregroundWindowIsTheFocusedOne()
    {
        QCOMPARE(GetForegroundWindow(), HwndOf(editor_.get()));
        QCOMPARE(GetWindowText(GetForegroundWindow()), QStringLiteral("Editor"));

        // A dialog of the process gets its handle when asked.
        QDialog dialog(editor_.get());
        dialog.setWindowTitle(QStringLiteral("Options"));
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // Nothing has asked for this dialog's handle before, so the call itself has to provide one
        // that leads back to the dialog.
        QTRY_COMPARE(WidgetOf(GetForegroundWindow()), &dialog);
        const HWND foreground = GetForegroundWindow();
        QCOMPARE(GetWindowText(foreground), QStringLiteral("Options"));
        dialog.hide();

        report_->show();
        report_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(report_.get()));
        QCOMPARE(GetForegroundWindow(), Report());
        QCOMPARE(GetWindowText(Report()), QStringLiteral("Report"));

        report_->hide();
        editor_->hide();

        // Polled because the loss of focus may arrive only with later events. With all three
        // windows hidden, no window of the process has the focus.
        QTRY_COMPARE(GetForegroundWindow(), HWND(0));
        QCOMPARE(GetWindowText(0), QString());
    }
};

QTEST_MAIN(HotkeyTest)
#include "hotkey_test.moc"
