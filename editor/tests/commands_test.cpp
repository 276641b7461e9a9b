// The report window's commands: the 26 hot keys (as messages and as real key presses), the
// caption test, the menus with their items and shortcut texts, the menu buttons, the tool strip,
// help and the release of the hot keys when the window closes.
#include "editorfixture.h"
#include "forms/filedialog.h"

#include "com/com.h"
#include "core/frmjcpz.h"
#include "core/mmain.h"
#include "core/modcreatedns.h"
#include "core/modini.h"
#include "editor/mhotkey.h"
#include "forms/shell.h"
#include "menu/hmenu.h"
#include "win/hotkey.h"
#include "win/wndproc.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <optional>

namespace {

// CheckEffect derives its baseline from this choice: Text1 is enabled in a New window and disabled
// in a Shown one, and a command that should change nothing must leave it so.
enum class Opening { New, Shown }; // a new report; a saved report shown (inputs disabled)

// Expected outcome of a command, which CheckEffect turns into assertions. Three values need the
// row's detail as well: Box the text, Popup the zero-based menu index, Opens the form name.
enum class Effect {
    Nothing,       // no box, no menu, no help, the window open and its inputs as they were
    Closes,        // the window unloads
    InputsEnabled, // the record's inputs become editable
    Box,           // one message box with the text
    Popup,         // the menu pops up below its button
    Help,          // help.txt is opened through the shell
    Opens,         // the window of that name is shown modal, nothing else happens
};

// Records the pop-ups that open on the window (WM_INITMENUPOPUP) on top of its procedure chain.
WNDPROC gSpyNext = nullptr;
// Menu handles in the order the pop-ups opened. It is file-wide because a window procedure is a
// plain function with no object behind it; OpenWindow clears it so that no row sees the menus of
// the one before.
QList<HMENU> gOpenedMenus;

// Passes each message on to the procedure that was installed before, so the window behaves as it
// would without the spy. There is one gSpyNext, hence one spied window at a time.
LRESULT MenuSpy(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // For this message wParam carries the handle of the menu about to open.
    if (message == WM_INITMENUPOPUP)
        gOpenedMenus << HMENU(wParam);
    return CallWindowProc(gSpyNext, hwnd, message, wParam, lParam);
}

// Closes every pop-up that opens, after noting where its top-left corner was.
class PopupCloser : public QObject {
public:
    PopupCloser()
    {
        // hotkeys() reads the corners directly after SendMessage returns, so the pop-up has to be
        // closed while the command is still running. A timer can do that because it also fires
        // inside the event loop that the open menu runs.
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                // The position is read before close(), while the pop-up is still where the user
                // would see it.
                corners << popup->geometry().topLeft();
                popup->close();
            }
        });
        timer_.start(5);
    }
    // One entry per closing, so a size of 1 in CheckEffect means that exactly one pop-up appeared.
    QList<QPoint> corners;

private:
    QTimer timer_;
};

// Where the menu of menubutton index + 1 should pop up on the screen: 10 twips left of the
// button's left edge, directly below it.
QPointF ExpectedCorner(DataRecord& window, int index)
{
    // The index counts from 0 and the control names from 1: index 0 looks up menubutton1.
    ControlSite* site = window.Controls().Site(QStringLiteral("menubutton%1").arg(index + 1));
    // A missing button gives a point far off the screen, so the position check fails with a
    // readable message instead of a null access here.
    if (!site || !site->Control().Widget())
        return QPointF(-10000, -10000);
    QWidget* button = site->Control().Widget();
    // At 15 twips to the pixel, 10 twips are two thirds of a pixel. A button at screen position
    // 100,50 with height 20 gives 99.33,70. The result stays fractional, and CheckEffect allows
    // for the rounding.
    return QPointF(button->mapToGlobal(QPoint(0, button->height()))) - QPointF(10.0 / 15.0, 0);
}

// Returns null when the control or its widget is missing, so callers must test the result before
// they send mouse events to it.
QWidget* MenuButton(DataRecord& window, int index)
{
    ControlSite* site = window.Controls().Site(QStringLiteral("menubutton%1").arg(index + 1));
    return site ? site->Control().Widget() : nullptr;
}

// QTest's key events are Qt events: they meet the hot keys of the application-wide filter
// (offscreen), not the grabs of the X server.
bool KeysReachHotkeys()
{
    // With any other backend the tests that press real keys skip themselves; those that send
    // WM_HOTKEY directly still run.
    return HotkeyBackendName() == QLatin1String("application");
}

// Whether another window could take each of the report window's 26 combinations now.
bool HotkeysFree()
{
    // Same combinations and same order as the rows of hotkeys_data, so a changed hot key has to be
    // changed in both. The letters work as key codes because a letter's virtual key code is its
    // capital ASCII code: 'R' is 0x52.
    const struct {
        UINT modifiers, vk;
    } keys[] = {{0, 0x1B},           {0, 0x71},           {0, 0x72},           {0, 0x73},           {0, 0x74},
                {0, 0x77},           {0, 0x78},           {0, 0x79},           {0, 0x7B},           {0, 0x2E},
                {MOD_ALT, 'R'},      {MOD_ALT, 'S'},      {MOD_ALT, 'M'},      {MOD_ALT, 'F'},      {MOD_ALT, 'D'},
                {MOD_CONTROL, 0x70}, {MOD_CONTROL, 'U'},  {MOD_CONTROL, 'K'},  {MOD_CONTROL, 'J'},  {MOD_CONTROL, 'P'},
                {MOD_CONTROL, 'B'},  {MOD_CONTROL, 'L'},  {MOD_CONTROL, 'H'},  {MOD_CONTROL, 'E'},  {MOD_CONTROL, 'D'},
                {MOD_CONTROL, 'M'}};
    // The probe is never shown; it only supplies a second window handle to register with.
    QWidget probe;
    const HWND other = HwndOf(&probe);
    bool free = true;
    int id = 100;
    for (const auto& key : keys) {
        // Each combination that can be taken is given back at once, so the probe leaves nothing
        // registered. The loop goes on after a failure. False means that at least one combination
        // is held; hotkeys() checks them one by one.
        if (RegisterHotKey(other, ++id, key.modifiers, key.vk))
            UnregisterHotKey(other, id);
        else
            free = false;
    }
    return free;
}

} // namespace

// Needed so that the test tables can carry the enums as columns. The macro specialises a Qt
// template, so it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Opening)
Q_DECLARE_METATYPE(Effect)

class CommandsTest : public QObject {
    Q_OBJECT

private:
    // Made anew in init() and destroyed in cleanup(), which QtTest calls around each data row, so
    // rows do not share reports or boxes.
    std::unique_ptr<EditorFixture> fixture_;
    // Filled by the hook set in init() in place of real shell calls; the Help and Nothing effects
    // are judged by it.
    QList<ShellRequest> shellRequests_;

    // The caller owns the window. Tests keep it in a local variable, so it is gone before
    // cleanup() destroys the fixture.
    std::unique_ptr<DataRecord> OpenWindow(Opening opening)
    {
        std::unique_ptr<DataRecord> window;
        if (opening == Opening::New) {
            window = fixture_->Open(QStringLiteral("CR"), QStringLiteral("insert"));
        } else {
            // A saved report is needed before the window can show one; the id returned by the
            // insert tells the window which record to load.
            const qint64 ctid = fixture_->InsertReport({{"obligate5", "P0001"}, {"brname", "王某"}, {"sex", "男"},
                                                        {"Modality", "CR"}, {"rpdate", QDate::currentDate().toString("yyyy-MM-dd")}});
            // The argument is the id with a space in front: id 42 is passed as " 42".
            window = fixture_->Open(QStringLiteral("CR"), QStringLiteral("update"), QStringLiteral(" %1").arg(ctid));
        }
        // Boxes raised during opening are dropped, so the counts in CheckEffect cover the command
        // alone.
        fixture_->TakeBoxes();
        gOpenedMenus.clear();
        // Installed after opening and after the list is cleared, so only menus opened by the
        // command are recorded. The returned procedure must be kept, because MenuSpy forwards to
        // it.
        gSpyNext = SetWindowProc(window->hWnd(), MenuSpy);
        return window;
    }

    // Checks the effect of a command run on the window, which was opened as opening.
    void CheckEffect(DataRecord& window, Opening opening, Effect effect, const QVariant& detail,
                     const PopupCloser& closer)
    {
        // A failing check returns from this function only, not from the test that called it.
        // QtTest still counts the test as failed, and the callers make this call their last step.
        const QList<MsgBoxRecord> boxes = fixture_->TakeBoxes();
        const QStringList shown = fixture_->TakeShownForms();
        // For each effect but Opens, a form shown on the side is a failure, whatever else the
        // command did right.
        if (effect != Effect::Opens)
            QVERIFY2(shown.isEmpty(), qPrintable(shown.join(u' ')));
        const bool startedEnabled = opening == Opening::New;
        switch (effect) {
        // The strictest case: each trace a command could leave is checked, so a command run by
        // mistake shows up as a box, a hidden window, changed inputs, a menu or a shell request.
        case Effect::Nothing:
            // value(0) yields a default record when the list is empty, where boxes[0] would be out
            // of range.
            QVERIFY2(boxes.isEmpty(), qPrintable(boxes.value(0).prompt));
            QVERIFY(window.isVisible());
            QCOMPARE(window.Ui().Text1->isEnabled(), startedEnabled);
            QVERIFY(gOpenedMenus.isEmpty());
            QVERIFY(shellRequests_.isEmpty());
            break;
        // The DataRecord still exists at this point and is only hidden, so the hot keys must have
        // been released by the closing itself and not by the destructor.
        case Effect::Closes:
            QVERIFY(boxes.isEmpty());
            QVERIFY(!window.isVisible());
            QVERIFY(HotkeysFree());
            break;
        // This proves something only for a window opened as Shown, whose inputs start disabled.
        // The rows that expect it all open that way.
        case Effect::InputsEnabled:
            QVERIFY2(boxes.isEmpty(), qPrintable(boxes.value(0).prompt));
            QVERIFY(window.Ui().Text1->isEnabled());
            break;
        case Effect::Box:
            // The size is compared first: a mismatch returns here, so boxes[0] below is valid.
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes[0].prompt, detail.toString());
            QVERIFY(window.isVisible());
            break;
        case Effect::Popup: {
            const int index = detail.toInt();
            // Comparing the whole list demands both the right menu and no second one.
            QCOMPARE(gOpenedMenus, QList<HMENU>{window.PopupMenu(index)});
            QCOMPARE(closer.corners.size(), 1);
            const QPointF expected = ExpectedCorner(window, index);
            // One pixel of tolerance each way, since the expected x is fractional while a widget
            // sits on whole pixels: 99.33 accepts 99 and 100.
            QVERIFY2(qAbs(closer.corners[0].x() - expected.x()) <= 1.0 && qAbs(closer.corners[0].y() - expected.y()) <= 1.0,
                     qPrintable(QStringLiteral("pop-up at %1,%2, expected %3,%4")
                                    .arg(closer.corners[0].x())
                                    .arg(closer.corners[0].y())
                                    .arg(expected.x())
                                    .arg(expected.y())));
            QVERIFY(boxes.isEmpty());
            break;
        }
        // The modal form must leave the report window as it was: still visible, its inputs neither
        // enabled nor disabled by the command.
        case Effect::Opens:
            QVERIFY2(boxes.isEmpty(), qPrintable(boxes.value(0).prompt));
            QCOMPARE(shown, QStringList{detail.toString()});
            QVERIFY(window.isVisible());
            QCOMPARE(window.Ui().Text1->isEnabled(), startedEnabled);
            break;
        // The request must carry the absolute path of help.txt and the report window as its owner.
        case Effect::Help:
            QVERIFY(boxes.isEmpty());
            QCOMPARE(shellRequests_.size(), 1);
            QCOMPARE(shellRequests_[0].verb, QStringLiteral("Open"));
            QCOMPARE(shellRequests_[0].file, QFileInfo(AppFolder() + QStringLiteral("/help.txt")).absoluteFilePath());
            QCOMPARE(shellRequests_[0].hwnd, window.hWnd());
            break;
        }
    }

    // The help command asks the shell for nothing when the file is missing, as helpMissing()
    // shows, so tests with a Help row call this first.
    void WriteHelp()
    {
        QFile help(AppFolder() + QStringLiteral("/help.txt"));
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.write("help\r\n");
    }

    // A real key press on the focused widget; the hot key's action runs queued, so wait for it.
    static void Press(DataRecord& window, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        // Keys go to the focused widget, as they would for a user; the window itself is used when
        // nothing has the focus.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
        QTest::keyClick(target, key, modifiers);
        QTest::qWait(60);
    }

private slots:

    void init()
    {
        fixture_ = std::make_unique<EditorFixture>();
        shellRequests_.clear();
        // The hook only notes the request, so no program is started during the tests. It captures
        // this object, so cleanup() takes it out again after each row.
        SetShellExecuteHook([this](const ShellRequest& request) {
            shellRequests_ << request;
            return true;
        });
    }

    void cleanup()
    {
        SetShellExecuteHook(nullptr);
        fixture_.reset();
    }

    // The 26 hot keys: id, key, modifiers (as Qt gives them and as WM_HOTKEY carries them).
    void hotkeys_data()
    {
        // Each combination is given twice: key and qtModifiers for realKeyPresses, vk and
        // modifiers for hotkeys. Alt+R is Qt::Key_R with Qt::AltModifier in one form and 0x52 with
        // 1 (MOD_ALT) in the other.
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("qtModifiers");
        QTest::addColumn<uint>("vk");
        QTest::addColumn<uint>("modifiers");
        QTest::addColumn<Opening>("opening");
        QTest::addColumn<Effect>("effect");
        QTest::addColumn<QVariant>("detail");

        const auto none = int(Qt::NoModifier), alt = int(Qt::AltModifier), ctrl = int(Qt::ControlModifier);
        // Rows without a detail get an invalid QVariant, which the effects concerned never read.
        auto row = [](const char* name, int id, Qt::Key key, int qtModifiers, uint vk, uint modifiers, Opening opening,
                      Effect effect, const QVariant& detail = {}) {
            // The values must follow the order of the addColumn calls above; QtTest matches them
            // by position.
            QTest::newRow(name) << id << int(key) << qtModifiers << vk << modifiers << opening << effect << detail;
        };
        row("1 Esc closes", 1, Qt::Key_Escape, none, 0x1B, 0, Opening::Shown, Effect::Closes);
        // Opened as Shown so that the effect can be seen: the inputs go from disabled to enabled.
        row("2 F2 new", 2, Qt::Key_F2, none, 0x71, 0, Opening::Shown, Effect::InputsEnabled);
        // Opened as New because the command refuses when there is no saved report to modify.
        row("3 F3 modify without a report", 3, Qt::Key_F3, none, 0x72, 0, Opening::New, Effect::Box,
            QStringLiteral("请先选择需要修改的报告再进行保存操作"));
        row("4 F4 nothing", 4, Qt::Key_F4, none, 0x73, 0, Opening::Shown, Effect::Nothing);
        // The new report is still empty, so saving stops at the missing examination number and
        // stores nothing.
        row("5 F5 save checks the input", 5, Qt::Key_F5, none, 0x74, 0, Opening::New, Effect::Box,
            QStringLiteral("检查号不能为空"));
        row("6 F8 print", 6, Qt::Key_F8, none, 0x77, 0, Opening::Shown, Effect::Nothing);
        row("7 F9 statistics", 7, Qt::Key_F9, none, 0x78, 0, Opening::Shown, Effect::Nothing);
        row("8 F10 load a template", 8, Qt::Key_F10, none, 0x79, 0, Opening::New, Effect::Nothing);
        row("9 F12 statistics", 9, Qt::Key_F12, none, 0x7B, 0, Opening::Shown, Effect::Nothing);
        row("10 Del on a new report", 10, Qt::Key_Delete, none, 0x2E, 0, Opening::New, Effect::Box,
            QStringLiteral("新建状态下不能删除报告记录"));
        // The detail is the zero-based menu index, which for ids 11 to 15 is the id less 11.
        row("11 Alt+R baogao", 11, Qt::Key_R, alt, 0x52, 1, Opening::Shown, Effect::Popup, 0);
        row("12 Alt+S JCdata", 12, Qt::Key_S, alt, 0x53, 1, Opening::Shown, Effect::Popup, 1);
        row("13 Alt+M moban", 13, Qt::Key_M, alt, 0x4D, 1, Opening::Shown, Effect::Popup, 2);
        row("14 Alt+F weihu", 14, Qt::Key_F, alt, 0x46, 1, Opening::Shown, Effect::Popup, 3);
        row("15 Alt+D system", 15, Qt::Key_D, alt, 0x44, 1, Opening::Shown, Effect::Popup, 4);
        row("16 Ctrl+F1 help", 16, Qt::Key_F1, ctrl, 0x70, 2, Opening::Shown, Effect::Help);
        row("17 Ctrl+U users", 17, Qt::Key_U, ctrl, 0x55, 2, Opening::Shown, Effect::Opens, QStringLiteral("FrmJCdoctor"));
        row("18 Ctrl+K departments", 18, Qt::Key_K, ctrl, 0x4B, 2, Opening::Shown, Effect::Opens,
            QStringLiteral("FrmJCsection"));
        row("19 Ctrl+J methods", 19, Qt::Key_J, ctrl, 0x4A, 2, Opening::Shown, Effect::Opens, QStringLiteral("FrmJCsmjs"));
        row("20 Ctrl+P password", 20, Qt::Key_P, ctrl, 0x50, 2, Opening::Shown, Effect::Opens,
            QStringLiteral("FrmPassword"));
        row("21 Ctrl+B body parts", 21, Qt::Key_B, ctrl, 0x42, 2, Opening::Shown, Effect::Opens, QStringLiteral("FrmMBpart"));
        row("22 Ctrl+L categories", 22, Qt::Key_L, ctrl, 0x4C, 2, Opening::Shown, Effect::Opens,
            QStringLiteral("FrmMBassort"));
        row("23 Ctrl+H about", 23, Qt::Key_H, ctrl, 0x48, 2, Opening::Shown, Effect::Opens, QStringLiteral("FrmAbout"));
        // Esc closes a shown report and this row a new one, so closing is covered from both
        // starting states.
        row("24 Ctrl+E closes", 24, Qt::Key_E, ctrl, 0x45, 2, Opening::New, Effect::Closes);
        // Shares key code 0x44 with id 15, and id 26 shares 0x4D with id 13. Only the modifier, 2
        // for Ctrl against 1 for Alt, tells these pairs apart.
        row("25 Ctrl+D physicians", 25, Qt::Key_D, ctrl, 0x44, 2, Opening::Shown, Effect::Opens,
            QStringLiteral("FrmJCbgdc"));
        row("26 Ctrl+M template manager", 26, Qt::Key_M, ctrl, 0x4D, 2, Opening::Shown, Effect::Nothing);
    }

    // The window procedure on its own: WM_HOTKEY as the platform delivers it.
    void hotkeys()
    {
        QFETCH(int, id);
        QFETCH(uint, vk);
        QFETCH(uint, modifiers);
        QFETCH(Opening, opening);
        QFETCH(Effect, effect);
        QFETCH(QVariant, detail);
        WriteHelp();
        auto window = OpenWindow(opening);
        {
            // The window holds the combination: another window cannot take it.
            QWidget probe;
            // Registration must fail for this row's combination. Over the whole table this shows
            // that each of the hot keys is held, which HotkeysFree() cannot tell singly.
            QVERIFY(!RegisterHotKey(HwndOf(&probe), 1, modifiers, vk));
        }
        // Must exist before the message is sent, because the command does not return until its
        // menu has been closed.
        PopupCloser closer;
        // The message goes straight to the window procedure, and no events are processed
        // afterwards, so the effect has to be complete when the call returns. The result 0 is part
        // of what is tested.
        QCOMPARE(SendMessage(window->hWnd(), WM_HOTKEY, id, MakeHotkeyLParam(modifiers, vk)), LRESULT(0));
        CheckEffect(*window, opening, effect, detail, closer);
    }

    // Sharing the table holds both routes to the same effects. The columns id, vk and modifiers
    // are not read by the key press test.
    void realKeyPresses_data() { hotkeys_data(); }

    // The same keys pressed in the window, through the platform's hot keys.
    void realKeyPresses()
    {
        if (!KeysReachHotkeys())
            QSKIP("synthesised key events do not pass the X server's grabs");
        QFETCH(int, key);
        QFETCH(int, qtModifiers);
        QFETCH(Opening, opening);
        QFETCH(Effect, effect);
        QFETCH(QVariant, detail);
        WriteHelp();
        auto window = OpenWindow(opening);
        PopupCloser closer;
        Press(*window, Qt::Key(key), Qt::KeyboardModifiers::fromInt(qtModifiers));
        CheckEffect(*window, opening, effect, detail, closer);
    }

    // A hot key message whose key or modifiers are not those of its id does nothing.
    void wrongCombination_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<uint>("vk");
        QTest::addColumn<uint>("modifiers");
        // Id 2 stands for plain F2. The first three rows keep its key and add a modifier; the
        // fourth keeps the modifiers and changes the key to F3.
        QTest::newRow("Ctrl+F2 as id 2") << 2 << 0x71u << uint(MOD_CONTROL);
        QTest::newRow("Alt+F2 as id 2") << 2 << 0x71u << uint(MOD_ALT);
        QTest::newRow("Shift+F2 as id 2") << 2 << 0x71u << uint(MOD_SHIFT);
        QTest::newRow("F3 as id 2") << 2 << 0x72u << 0u;
        // Ctrl+D is a valid hot key, but of id 25, while id 15 is Alt+D. Neither command may run.
        QTest::newRow("Ctrl+D as id 15") << 15 << 0x44u << uint(MOD_CONTROL);
        QTest::newRow("Alt+E as id 24") << 24 << 0x45u << uint(MOD_ALT);
        // Esc and id 24 would each close the window in their proper pairing, so a window that
        // stays open shows that id and combination are checked together.
        QTest::newRow("Esc as id 24") << 24 << 0x1Bu << 0u;
    }

    void wrongCombination()
    {
        QFETCH(int, id);
        QFETCH(uint, vk);
        QFETCH(uint, modifiers);
        auto window = OpenWindow(Opening::Shown);
        PopupCloser closer;
        QCOMPARE(SendMessage(window->hWnd(), WM_HOTKEY, id, MakeHotkeyLParam(modifiers, vk)), LRESULT(0));
        // Gives work that a command might have queued the time to run, so that a late effect is
        // caught as well.
        QTest::qWait(20);
        CheckEffect(*window, Opening::Shown, Effect::Nothing, {}, closer);
    }

    // Combinations that are not hot keys do not reach the commands.
    void otherKeysPressed_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("qtModifiers");
        // These rows add a modifier to a hot key or swap it for another. Ctrl+Alt+R contains
        // Alt+R, so it would open the first menu if extra modifiers were ignored.
        QTest::newRow("Ctrl+F2") << int(Qt::Key_F2) << int(Qt::ControlModifier);
        QTest::newRow("Shift+F2") << int(Qt::Key_F2) << int(Qt::ShiftModifier);
        QTest::newRow("Ctrl+Alt+R") << int(Qt::Key_R) << int(Qt::ControlModifier | Qt::AltModifier);
    }

    void otherKeysPressed()
    {
        if (!KeysReachHotkeys())
            QSKIP("synthesised key events do not pass the X server's grabs");
        QFETCH(int, key);
        QFETCH(int, qtModifiers);
        auto window = OpenWindow(Opening::Shown);
        PopupCloser closer;
        Press(*window, Qt::Key(key), Qt::KeyboardModifiers::fromInt(qtModifiers));
        CheckEffect(*window, Opening::Shown, Effect::Nothing, {}, closer);
    }

    // Another window in front (a message box, another top-level window, a caption that differs
    // only in case): the hot key does nothing.
    void otherWindowInFront_data()
    {
        QTest::addColumn<bool>("messageBox");
        QTest::addColumn<QString>("title");
        QTest::newRow("message box") << true << QStringLiteral("提示");
        QTest::newRow("another window") << false << QStringLiteral("其他窗口");
        QTest::newRow("caption in other case") << false << QStringLiteral("lumora report");
    }

    void otherWindowInFront()
    {
        QFETCH(bool, messageBox);
        QFETCH(QString, title);
        auto window = OpenWindow(Opening::Shown);
        std::unique_ptr<QWidget> front;
        if (messageBox)
            front = std::make_unique<QMessageBox>(QMessageBox::Information, title, QStringLiteral("文本"));
        else
            front = std::make_unique<QWidget>();
        front->setWindowTitle(title);
        front->show();
        front->activateWindow();
        QApplication::setActiveWindow(front.get());
        QApplication::processEvents();
        // Activation may take a while. Going on before the front window's title is reported would
        // test the command with the report window still in front.
        QTRY_COMPARE_WITH_TIMEOUT(GetForegroundTitle(), title, 2000);

        PopupCloser closer;
        // Three commands with different traces: id 2 would enable the inputs, id 11 would open a
        // menu and id 24 would close the window. The single Nothing check below covers all three.
        for (const auto& [id, vk, modifiers] : {std::tuple{2, 0x71u, 0u}, std::tuple{11, 0x52u, uint(MOD_ALT)},
                                                std::tuple{24, 0x45u, uint(MOD_CONTROL)}})
            SendMessage(window->hWnd(), WM_HOTKEY, id, MakeHotkeyLParam(modifiers, vk));
        QTest::qWait(20);
        CheckEffect(*window, Opening::Shown, Effect::Nothing, {}, closer);
    }

    // Del while typing in the findings box runs Delete; the text stays as it was.
    void deleteKeyInFindings()
    {
        if (!KeysReachHotkeys())
            QSKIP("synthesised key events do not pass the X server's grabs");
        auto window = OpenWindow(Opening::New);
        QPlainTextEdit* findings = window->Ui().Text15;
        findings->setPlainText(QStringLiteral("两肺纹理清晰"));
        // With the cursor before the first character, a Del that reached the editor would remove
        // that character and change the text compared below.
        findings->moveCursor(QTextCursor::Start);
        // Press() sends the key to the focused widget, so the box must have the focus for this to
        // count as typing in it.
        findings->setFocus();
        QApplication::processEvents();
        Press(*window, Qt::Key_Delete, Qt::NoModifier);
        const QList<MsgBoxRecord> boxes = fixture_->TakeBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].prompt, QStringLiteral("新建状态下不能删除报告记录"));
        QCOMPARE(findings->toPlainText(), QStringLiteral("两肺纹理清晰"));
    }

    // The five menus: the window's (hidden) bar holds them by name; their items in order, with
    // separators ("-") and the shortcut text after a tab.
    void menuItems_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("baogao") << 0 << "baogao"
                                << QStringList{"新建报告\tF2", "修改报告\tF3", "删除报告\tDel", "保存报告\tF5", "-",
                                               "报告打印设置", "打印报告\tF8"};
        QTest::newRow("JCdata") << 1 << "JCdata"
                                << QStringList{"用户设置\tCtrl+U", "科室设置\tCtrl+K", "申请医师设置\tCtrl+D",
                                               "检查方法设置\tCtrl+J", "检查序列设置", "-", "医院名称设置", "机器名称设置",
                                               "项目设置", "-", "修改密码\tCtrl+P"};
        QTest::newRow("moban") << 2 << "moban"
                               << QStringList{"载入模板", "设为模板", "-", "检查部位设置\tCtrl+B", "部位分类设置\tCtrl+L",
                                              "模板设置\tCtrl+M", "-", "词库维护"};
        QTest::newRow("weihu") << 3 << "weihu" << QStringList{"统计查询\tF9", "-", "备份数据", "还原数据"};
        QTest::newRow("system") << 4 << "system" << QStringList{"关于本软件\tCtrl+H", "主题帮助\tCtrl+F1", "-", "退出\tCtrl+E"};
    }

    void menuItems()
    {
        QFETCH(int, index);
        QFETCH(QString, name);
        QFETCH(QStringList, items);
        auto window = OpenWindow(Opening::Shown);
        const HMENU bar = GetMenu(window->hWnd());
        QVERIFY(bar);
        QCOMPARE(GetMenuItemCount(bar), 5);
        QString barCaption;
        GetMenuString(bar, UINT(index), &barCaption, MF_BYPOSITION);
        QCOMPARE(barCaption, name);
        const HMENU popup = GetSubMenu(bar, index);
        QVERIFY(popup);
        // Both ways to the menu must give the same handle, since CheckEffect compares opened
        // pop-ups with PopupMenu(index).
        QCOMPARE(popup, window->PopupMenu(index));

        QStringList shown;
        for (int position = 0; position < GetMenuItemCount(popup); ++position) {
            MENUITEMINFO info;
            // The mask selects which fields are filled in: the type and text, and the id.
            info.fMask = MIIM_TYPE | MIIM_ID;
            // The true argument makes the second one a position, so separators are visited too and
            // the order is checked.
            QVERIFY(GetMenuItemInfo(popup, UINT(position), true, &info));
            if (info.fType & MFT_SEPARATOR) {
                shown << QStringLiteral("-");
            } else {
                // Each item that is not a separator must have an id other than 0.
                QVERIFY(info.wID != 0);
                shown << info.dwTypeData;
            }
        }
        QCOMPARE(shown, items);
    }

    // An item chosen in a pop-up runs its handler.
    void menuItemChosen_data()
    {
        QTest::addColumn<int>("menu");
        // Separators are not counted, as the highlight skips them. 打印报告 is the seventh entry of
        // its menu but needs 6 presses, because one separator stands before it.
        QTest::addColumn<int>("downs"); // Down presses from no highlight to the item
        QTest::addColumn<Opening>("opening");
        QTest::addColumn<Effect>("effect");
        QTest::addColumn<QVariant>("detail");
        QTest::newRow("新建报告") << 0 << 1 << Opening::Shown << Effect::InputsEnabled << QVariant();
        QTest::newRow("修改报告") << 0 << 2 << Opening::New << Effect::Box
                               << QVariant(QStringLiteral("请先选择需要修改的报告再进行保存操作"));
        QTest::newRow("删除报告") << 0 << 3 << Opening::New << Effect::Box
                               << QVariant(QStringLiteral("新建状态下不能删除报告记录"));
        QTest::newRow("保存报告") << 0 << 4 << Opening::New << Effect::Box << QVariant(QStringLiteral("检查号不能为空"));
        QTest::newRow("打印报告") << 0 << 6 << Opening::Shown << Effect::Nothing << QVariant();
        QTest::newRow("项目设置") << 1 << 8 << Opening::Shown << Effect::Opens << QVariant(QStringLiteral("Frmbgxm"));
        // This item and the next open the same form, so these rows cannot tell one from the other.
        QTest::newRow("医院名称设置") << 1 << 6 << Opening::Shown << Effect::Opens << QVariant(QStringLiteral("FrmJCpz"));
        QTest::newRow("机器名称设置") << 1 << 7 << Opening::Shown << Effect::Opens << QVariant(QStringLiteral("FrmJCpz"));
        QTest::newRow("修改密码") << 1 << 9 << Opening::New << Effect::Opens << QVariant(QStringLiteral("FrmPassword"));
        QTest::newRow("关于本软件") << 4 << 1 << Opening::Shown << Effect::Opens << QVariant(QStringLiteral("FrmAbout"));
        QTest::newRow("主题帮助") << 4 << 2 << Opening::Shown << Effect::Help << QVariant();
        QTest::newRow("退出") << 4 << 3 << Opening::New << Effect::Closes << QVariant();
    }

    void menuItemChosen()
    {
        QFETCH(int, menu);
        QFETCH(int, downs);
        QFETCH(Opening, opening);
        QFETCH(Effect, effect);
        QFETCH(QVariant, detail);
        WriteHelp();
        auto window = OpenWindow(opening);
        bool chose = false;
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&] {
            QWidget* popup = QApplication::activePopupWidget();
            if (!popup || chose)
                return;
            // Set before the keys are sent, so a further timer tick cannot choose a second time.
            // It also records that a menu opened at all, which is checked after the call.
            chose = true;
            for (int i = 0; i < downs; ++i)
                QTest::keyClick(popup, Qt::Key_Down);
            QTest::keyClick(popup, Qt::Key_Return);
        });
        timer.start(5);
        // The handlers take their arguments by reference, so they need variables. Button 1 is the
        // left mouse button.
        int16_t button = 1, shift = 0;
        float x = 0, y = 0;
        using MouseDown = void (DataRecord::*)(int16_t&, int16_t&, float&, float&);
        // Indexed by the menu column: menu 0 calls the handler of menubutton1, menu 4 that of
        // menubutton5.
        const MouseDown press[] = {&DataRecord::menubutton1_MouseDown, &DataRecord::menubutton2_MouseDown,
                                   &DataRecord::menubutton3_MouseDown, &DataRecord::menubutton4_MouseDown,
                                   &DataRecord::menubutton5_MouseDown};
        ((*window).*press[menu])(button, shift, x, y);
        QTest::qWait(20);
        timer.stop();
        QVERIFY(chose);
        // Without this the row 打印报告 would fail, as its Nothing effect demands an empty list.
        gOpenedMenus.clear(); // the pop-up was meant to open
        // Only the Popup effect reads the closer, and no row here expects it, so an unused one
        // satisfies the parameter.
        PopupCloser none;
        CheckEffect(*window, opening, effect, detail, none);
    }

    // A press on a menu button: the left button pops up its menu below it, the others nothing.
    void menuButtonPress_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("mouseButton");
        QTest::addColumn<bool>("pops");
        QTest::newRow("left on 设置(S)") << 1 << int(Qt::LeftButton) << true;
        QTest::newRow("left on 系统(D)") << 4 << int(Qt::LeftButton) << true;
        QTest::newRow("right on 设置(S)") << 1 << int(Qt::RightButton) << false;
        QTest::newRow("middle on 维护(F)") << 3 << int(Qt::MiddleButton) << false;
    }

    void menuButtonPress()
    {
        QFETCH(int, index);
        QFETCH(int, mouseButton);
        QFETCH(bool, pops);
        auto window = OpenWindow(Opening::Shown);
        QWidget* button = MenuButton(*window, index);
        QVERIFY2(button, "the menu button is missing");
        PopupCloser closer;
        // The click point lies away from the button's corner, yet the menu is expected at the
        // button's lower left edge: its place depends on the button and not on the mouse.
        QTest::mousePress(button, Qt::MouseButton(mouseButton), Qt::NoModifier, QPoint(10, 8));
        QTest::mouseRelease(button, Qt::MouseButton(mouseButton), Qt::NoModifier, QPoint(10, 8));
        QTest::qWait(20);
        if (pops) {
            CheckEffect(*window, Opening::Shown, Effect::Popup, index, closer);
        } else {
            // Checked besides gOpenedMenus because the two see different things: the closer
            // notices any active Qt pop-up, the spy only menus announced by WM_INITMENUPOPUP.
            QVERIFY(closer.corners.isEmpty());
            CheckEffect(*window, Opening::Shown, Effect::Nothing, {}, closer);
        }
    }

    // The tool strip's buttons run their commands.
    void toolStrip_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<Opening>("opening");
        QTest::addColumn<Effect>("effect");
        QTest::addColumn<QVariant>("detail");
        // The first column is the control's name, used to look up its widget. The starting states
        // follow the same reasoning as in hotkeys_data: ButtnNew needs disabled inputs to show its
        // effect, ButtnSave an empty new report.
        QTest::newRow("ButtnNew") << "ButtnNew" << Opening::Shown << Effect::InputsEnabled << QVariant();
        QTest::newRow("ButtnEnable") << "ButtnEnable" << Opening::New << Effect::Box
                                     << QVariant(QStringLiteral("请先选择需要修改的报告再进行保存操作"));
        QTest::newRow("ButtnSave") << "ButtnSave" << Opening::New << Effect::Box << QVariant(QStringLiteral("检查号不能为空"));
        QTest::newRow("ButtnDel") << "ButtnDel" << Opening::New << Effect::Box
                                  << QVariant(QStringLiteral("新建状态下不能删除报告记录"));
        QTest::newRow("ButtnPrint") << "ButtnPrint" << Opening::Shown << Effect::Nothing << QVariant();
        QTest::newRow("Buttnmbzr") << "Buttnmbzr" << Opening::New << Effect::Nothing << QVariant();
        QTest::newRow("ButtnSwmb") << "ButtnSwmb" << Opening::Shown << Effect::Nothing << QVariant();
        QTest::newRow("ButtnTJ") << "ButtnTJ" << Opening::Shown << Effect::Nothing << QVariant();
    }

    void toolStrip()
    {
        QFETCH(QString, button);
        QFETCH(Opening, opening);
        QFETCH(Effect, effect);
        QFETCH(QVariant, detail);
        auto window = OpenWindow(opening);
        ControlSite* site = window->Controls().Site(button);
        QVERIFY2(site && site->Control().Widget(), "the button is missing");
        PopupCloser closer;
        QTest::mouseClick(site->Control().Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QTest::qWait(20);
        CheckEffect(*window, opening, effect, detail, closer);
    }

    // Help without help.txt opens nothing and shows nothing.
    void helpMissing()
    {
        // Removed explicitly, so the result does not depend on a file already being in the folder.
        QFile::remove(AppFolder() + QStringLiteral("/help.txt"));
        auto window = OpenWindow(Opening::Shown);
        window->主题帮助_Click();
        QVERIFY(shellRequests_.isEmpty());
        QVERIFY(fixture_->TakeBoxes().isEmpty());
        QVERIFY(window->isVisible());
    }

    // While the window is open its combinations are taken; however it closes, they are free after.
    void hotkeysReleased_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("退出") << 0;
        QTest::newRow("Esc") << 1;
        QTest::newRow("window destroyed") << 2;
    }

    void hotkeysReleased()
    {
        QFETCH(int, how);
        auto window = OpenWindow(Opening::New);
        // Without this check the test would also pass if the window had never taken its
        // combinations.
        QVERIFY(!HotkeysFree());
        // The first two ways leave the DataRecord alive, so closing must release the keys. The
        // third destroys an open window, so destruction must release them too.
        if (how == 0)
            window->退出_Click();
        else if (how == 1)
            SendMessage(window->hWnd(), WM_HOTKEY, 1, MakeHotkeyLParam(0, 0x1B));
        else
            window.reset();
        QTest::qWait(20);
        QVERIFY(HotkeysFree());
    }

    // The parameter dialog gets the window's report type; the machine name is read again after it.
    void parametersReloadTheMachineName()
    {
        const QString options = AppFolder() + QStringLiteral("/option/options_CR.ini");
        // Written before the window opens and under the type CR that OpenWindow uses, so DR-1 is
        // the name in force when the dialog appears.
        QVERIFY(WriteIni(QStringLiteral("parameter"), QStringLiteral("machine"), QStringLiteral("DR-1"), options));
        auto window = OpenWindow(Opening::Shown);
        QString shownMachine;
        // Plays the user's part while the dialog is modal: it reads the name shown, changes the
        // file to DR-9 and closes the form.
        FormBase::SetModalHook([&](FormBase* form) {
            if (auto* parameters = qobject_cast<FrmJCpz*>(form))
                shownMachine = parameters->Text2()->text(); // the machine name of the type it was given
            WriteIni(QStringLiteral("parameter"), QStringLiteral("machine"), QStringLiteral("DR-9"), options);
            form->Unload();
            return 0;
        });
        window->机器名称设置_Click();
        // Removed before the comparisons, because a failing one returns at once and the hook
        // refers to local variables of this test.
        FormBase::SetModalHook(nullptr);
        // DR-1 in the dialog shows that it was given the report type CR; DR-9 in the window shows
        // that the name was read after the dialog closed, not before.
        QCOMPARE(shownMachine, QStringLiteral("DR-1"));
        QCOMPARE(window->MachineName(), QStringLiteral("DR-9"));
    }

    // Backup and restore through their file dialogs: a chosen file is written and read back;
    // Cancel ends the command without a box.
    void backupAndRestoreThroughTheirDialogs()
    {
        auto window = OpenWindow(Opening::Shown);
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("reports.BAK"));
        QList<FileDialogRequest> requests;
        // Captured by reference, so assigning it later changes what the same hook answers. Until
        // then the dialogs count as cancelled.
        QString answer;
        SetFileDialogHook([&](const FileDialogRequest& request) {
            requests << request;
            return answer;
        });
        window->备份数据_Click(); // Cancel
        window->还原数据_Click(); // Cancel
        QVERIFY(fixture_->TakeBoxes().isEmpty());
        // Each command must ask exactly once, backup first; the indexes below rely on that order.
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].title, QStringLiteral("备份数据库"));
        QCOMPARE(requests[0].acceptMode, QFileDialog::AcceptSave);
        QCOMPARE(requests[1].title, QStringLiteral("恢复数据库"));
        QCOMPARE(requests[1].acceptMode, QFileDialog::AcceptOpen);
        QCOMPARE(requests[0].nameFilter, QStringLiteral("自定义数据库文件(*.BAK) (*.BAK);;All Files (*.*) (*)"));
        QCOMPARE(requests[0].folder, AppFolder());

        answer = file;
        window->备份数据_Click();
        QVERIFY(QFileInfo(file).isFile());
        // Taken after the backup and before the restore, so the final comparison shows that the
        // restored database has the same number of reports.
        const qint64 before = fixture_->Count(QStringLiteral("select count(*) from reports"));
        window->还原数据_Click();
        // Removed before the checks that follow, since a failing one leaves the function and the
        // hook refers to its local variables.
        SetFileDialogHook(nullptr);
        const QList<MsgBoxRecord> boxes = fixture_->TakeBoxes();
        QCOMPARE(boxes.size(), 2); // each routine reports its outcome
        QCOMPARE(boxes[0].icon(), vb::vbInformation);
        QCOMPARE(boxes[1].icon(), vb::vbInformation);
        QCOMPARE(fixture_->Count(QStringLiteral("select count(*) from reports")), before);
    }
};

// Supplies main() with the application object that the widgets need. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(CommandsTest)
#include "commands_test.moc"
