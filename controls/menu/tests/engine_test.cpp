// The menu engine on a form's procedure chain: converting and restoring pop-ups and the bar,
// record keys, image lookup by tag, mnemonic answers, and uninstalling after an error.
#include "menutestsupport.h"

#include <QApplication>
#include <QtTest>

using namespace menutest;
using qnmenu::Cqnmenu;

namespace {

// The procedure below the engine: records what reaches it and may rename an item while a
// pop-up opens.
struct Below {
    // Static because a window procedure is a plain function without an object. The list therefore
    // outlives a test, and init has to clear it.
    static inline QList<UINT> seen;
    // The pop-up whose first item is renamed when it opens. 0 switches the renaming off, and init
    // sets it back to that.
    static inline HMENU renameMenu = 0;
    static inline QString renameTo;
    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        seen.append(message);
        if (message == WM_INITMENUPOPUP && HMENU(wParam) == renameMenu) {
            MENUITEMINFO info;
            info.fMask = MIIM_TYPE;
            info.fType = MFT_STRING;
            info.dwTypeData = renameTo;
            SetMenuItemInfo(renameMenu, 0, true, info);
        }
        // A value of its own, so that mnemonicAnswers can tell an answer from down here from one
        // given by the engine.
        if (message == WM_MENUCHAR)
            return 0x7777;
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
};

// Builds a pop-up in which "-" stands for a separator. Ids start at 100 and count text items only:
// "a", "-", "b" get 100, 0, 101. The caller destroys the menu.
HMENU MakePopup(const QStringList& captions)
{
    const HMENU menu = CreatePopupMenu();
    UINT id = 100;
    for (const QString& caption : captions) {
        if (caption == QLatin1String("-"))
            AppendMenu(menu, MF_SEPARATOR, 0);
        else
            AppendMenu(menu, MF_STRING, id++, caption);
    }
    return menu;
}

// Sends what the system sends before a pop-up shows: the item's position in the low word and the
// system menu flag in the high word, so position 0 with sysMenu gives 0x10000.
LRESULT OpenPopup(HWND hwnd, HMENU menu, int index = 0, bool sysMenu = false)
{
    return SendMessage(hwnd, WM_INITMENUPOPUP, WPARAM(menu), LPARAM(uint32_t(index) | (sysMenu ? 1u << 16 : 0u)));
}

// Flags of 0xFFFF together with a menu handle of 0 are the system's sign that the menu loop has
// ended. With a handle the message has a different meaning, and the engine must not restore
// anything.
void CloseMenu(HWND hwnd, HMENU menu = 0)
{
    SendMessage(hwnd, WM_MENUSELECT, MakeWParam(0, 0xFFFF), LPARAM(menu));
}

} // namespace

// Each test gets a fresh form with Below as its window procedure and creates engines on top of it.
// Messages then pass through the engine first and reach Below only if the engine lets them go on.
class EngineTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Form> form_;
    WNDPROC original_ = nullptr;

private slots:
    void init()
    {
        form_ = std::make_unique<Form>();
        Below::seen.clear();
        Below::renameMenu = 0;
        // Has to happen before an engine is created, since the engine remembers the procedure it
        // finds as the one to call next.
        original_ = SetWindowProc(form_->hwnd, &Below::Procedure);
    }
    void cleanup()
    {
        qnmenu::SetMenuEngine(nullptr);
        form_.reset();
    }

    void wordsAreSigned_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::newRow("small") << 0x00020003 << 3 << 2;
        QTest::newRow("closed menu") << int(0xFFFF0000u) << 0 << -1;
        // The low word 0x8000 is -32768 when read as signed, while the high word stays 1.
        QTest::newRow("negative low") << 0x00018000 << -32768 << 1;
        QTest::newRow("all ones") << -1 << -1 << -1;
    }
    void wordsAreSigned()
    {
        QFETCH(int, value);
        QFETCH(int, low);
        QFETCH(int, high);
        QCOMPARE(int(qnmenu::LoWord(value)), low);
        QCOMPARE(int(qnmenu::HiWord(value)), high);
        // Putting the words together must mask the low one. If -32768 were sign-extended, it would
        // overwrite the high word and 0x00018000 would not come back.
        QCOMPARE(qnmenu::MakeLong(int16_t(low), int16_t(high)), value);
    }

    void installSubclassesAndUninstallPutsBack()
    {
        Engine e(form_->hwnd);
        QVERIFY(GetWindowProc(form_->hwnd) == &qnmenu::MenuWindowProc);
        QVERIFY(e.engine->PrevWndProc() == &Below::Procedure);
        QVERIFY(e.engine->Records());
        // The list of pop-ups ends with a 0 entry, which is there even when no pop-up has been
        // opened; new handles go in front of it.
        QCOMPARE(e.engine->PopupList(), QVector<HMENU>{0});
        SendMessage(form_->hwnd, WM_NULL, 0, 0);
        QCOMPARE(Below::seen.back(), WM_NULL); // other messages pass on
        // A window handle of 0 means uninstall: the previous procedure is put back and the records
        // are dropped, while Host still names the window.
        e.engine->Install(0, 0, true, false);
        QVERIFY(GetWindowProc(form_->hwnd) == &Below::Procedure);
        QVERIFY(!e.engine->Records());
        QCOMPARE(e.engine->Host(), form_->hwnd); // kept
    }

    void popupConvertsOnceAndRestoresOnClose()
    {
        const HMENU bar = CreateMenu();
        AppendMenu(bar, MF_STRING, 1, QStringLiteral("报告"));
        AppendMenu(bar, MF_STRING, 2, QStringLiteral("设置"));
        SetMenu(form_->hwnd, bar);
        // With true as the last argument the bar is converted at once, not when a message arrives.
        Engine e(form_->hwnd, 0, true);
        QCOMPARE(e.engine->Records()->Count(), 2); // the bar: keys 1 and 2, for good
        QVERIFY(e.engine->Records()->Item(QStringLiteral("1")).bMainMenu);
        // The item data of a converted item is its record's key as a number; the records are
        // looked up by the same number as text.
        QCOMPARE(ItemInfo(bar, 1).dwItemData, uintptr_t(2));

        const HMENU a = MakePopup({QStringLiteral("用户设置\tCtrl+U"), QStringLiteral("-"), QStringLiteral("修改密码")});
        const HMENU b = MakePopup({QStringLiteral("关于本软件")});
        QCOMPARE(OpenPopup(form_->hwnd, a), LRESULT(0));
        QCOMPARE(Below::seen.back(), WM_INITMENUPOPUP); // the window's own handling ran
        OpenPopup(form_->hwnd, a); // again while open: nothing new
        // 2 records for the bar, 3 for the first pop-up, and none for opening it a second time.
        QCOMPARE(e.engine->Records()->Count(), 5);
        QCOMPARE(e.engine->PopupList(), (QVector<HMENU>{a, 0}));
        for (int i = 0; i < 3; ++i) {
            const MENUITEMINFO info = ItemInfo(a, i);
            QVERIFY(info.fType & MFT_OWNERDRAW);
            // Keys continue from the number of records: the bar has 1 and 2, so these items get 3,
            // 4 and 5.
            QCOMPARE(info.dwItemData, uintptr_t(3 + i));
            const qnmenu::CItemData& record = e.engine->Records()->Item(QString::number(3 + i));
            QCOMPARE(record.fType, info.fType);
            QVERIFY(!record.bMainMenu);
        }
        QCOMPARE(e.engine->Records()->Item(QStringLiteral("3")).sMenuText, QStringLiteral("用户设置\tCtrl+U"));
        QVERIFY(e.engine->Records()->Item(QStringLiteral("4")).fType & MFT_SEPARATOR);
        OpenPopup(form_->hwnd, b);
        QCOMPARE(e.engine->PopupList(), (QVector<HMENU>{a, b, 0}));

        CloseMenu(form_->hwnd, a); // not the end of the menu loop
        QVERIFY(ItemInfo(a, 0).fType & MFT_OWNERDRAW);
        // The end of the menu loop restores both pop-ups together, not just the last one opened.
        CloseMenu(form_->hwnd);
        QCOMPARE(Below::seen.back(), WM_MENUSELECT);
        for (HMENU menu : {a, b}) {
            for (int i = 0; i < GetMenuItemCount(menu); ++i) {
                const MENUITEMINFO info = ItemInfo(menu, i);
                QVERIFY(!(info.fType & MFT_OWNERDRAW));
                QCOMPARE(info.dwItemData, uintptr_t(0));
            }
        }
        // The whole caption comes back, including the tab and the shortcut text after it.
        QCOMPARE(ItemInfo(a, 0).dwTypeData, QStringLiteral("用户设置\tCtrl+U"));
        QVERIFY(ItemInfo(a, 1).fType & MFT_SEPARATOR);
        QCOMPARE(e.engine->Records()->Count(), 2); // the bar's remain
        QVERIFY(ItemInfo(bar, 0).fType & MFT_OWNERDRAW);
        QCOMPARE(e.engine->PopupList(), (QVector<HMENU>{a, b, 0})); // kept for the next opening

        // The pop-up is still in the list from its first opening but its records are gone, so it
        // must be converted again. With 2 records left, the next key is 3.
        OpenPopup(form_->hwnd, b); // keys follow the bar's again
        QCOMPARE(ItemInfo(b, 0).dwItemData, uintptr_t(3));
        DestroyMenu(a);
        DestroyMenu(b);
        // Taken off the window before it is destroyed, because a window destroys the bar it still
        // has.
        SetMenu(form_->hwnd, 0);
        DestroyMenu(bar);
    }

    // Asking for the bar to be converted on a window that has none is no error; it just creates no
    // records.
    void windowWithoutBarConvertsNothing()
    {
        Engine e(form_->hwnd, 0, true);
        QCOMPARE(e.engine->Records()->Count(), 0);
    }

    void systemMenuIsLeftAlone()
    {
        Engine e(form_->hwnd);
        const HMENU menu = MakePopup({QStringLiteral("还原"), QStringLiteral("关闭")});
        // The system menu flag alone decides this: the pop-up is an ordinary one, yet it is
        // neither converted nor added to the list.
        OpenPopup(form_->hwnd, menu, 0, true);
        QCOMPARE(e.engine->Records()->Count(), 0);
        QVERIFY(!(ItemInfo(menu, 0).fType & MFT_OWNERDRAW));
        QCOMPARE(e.engine->PopupList(), QVector<HMENU>{0});
        DestroyMenu(menu);
    }

    void captionChangedByTheWindowIsRead()
    {
        Engine e(form_->hwnd);
        const HMENU menu = MakePopup({QStringLiteral("旧名称")});
        // Below changes the caption while it handles the opening message. The record can hold the
        // new name only if the engine passes the message down first and reads the items
        // afterwards.
        Below::renameMenu = menu;
        Below::renameTo = QStringLiteral("新名称");
        OpenPopup(form_->hwnd, menu);
        QCOMPARE(e.engine->Records()->Item(QStringLiteral("1")).sMenuText, QStringLiteral("新名称"));
        DestroyMenu(menu);
    }

    void keyInUseEndsTheConversion()
    {
        Engine e(form_->hwnd);
        const HMENU first = MakePopup({QStringLiteral("一"), QStringLiteral("二")});
        OpenPopup(form_->hwnd, first); // keys 1 and 2
        e.engine->Records()->Remove(QStringLiteral("1")); // Count 1: the next key, 2, is in use
        const HMENU second = MakePopup({QStringLiteral("三"), QStringLiteral("四")});
        OpenPopup(form_->hwnd, second);
        // The first new item already fails, so the second pop-up stays as it was and is not
        // listed. Unlike the errors in errorUninstallsAndRestores, this one leaves the engine
        // installed.
        for (int i = 0; i < 2; ++i) {
            QVERIFY(!(ItemInfo(second, i).fType & MFT_OWNERDRAW));
            QCOMPARE(ItemInfo(second, i).dwItemData, uintptr_t(0));
        }
        QCOMPARE(e.engine->Records()->Count(), 1);
        QCOMPARE(e.engine->PopupList(), (QVector<HMENU>{first, 0}));
        QVERIFY(GetWindowProc(form_->hwnd) == &qnmenu::MenuWindowProc); // still installed
        DestroyMenu(first);
        DestroyMenu(second);
    }

    // A caption and a tag match when either begins with the other, in any letter case, and the
    // first matching image wins. So "ab" beats the longer "abc" for "abcd", and an empty tag,
    // which begins every caption, hides the images after it.
    void imageByTag_data()
    {
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("index");
        const QStringList report{QStringLiteral("新建报告"), QStringLiteral("修改报告"), QStringLiteral("用户")};
        QTest::newRow("tag begins caption") << report << QStringLiteral("新建报告\tF2") << 0;
        QTest::newRow("second image") << report << QStringLiteral("修改报告\tF3") << 1;
        QTest::newRow("caption begins tag") << report << QStringLiteral("用") << 2;
        QTest::newRow("no match") << report << QStringLiteral("删除报告") << -1;
        QTest::newRow("letter case") << QStringList{QStringLiteral("Save")} << QStringLiteral("SAVE all") << 0;
        QTest::newRow("earlier wins") << QStringList{QStringLiteral("ab"), QStringLiteral("abc")} << QStringLiteral("abcd") << 0;
        QTest::newRow("empty tag takes all after it") << QStringList{QStringLiteral("x"), QString(), QStringLiteral("abc")}
                                                      << QStringLiteral("abc") << 1;
        QTest::newRow("no images") << QStringList{} << QStringLiteral("abc") << -1;
    }
    void imageByTag()
    {
        QFETCH(QStringList, tags);
        QFETCH(QString, caption);
        QFETCH(int, index);
        // Declared before the engine, so the image list is destroyed after the engine that uses
        // its handle.
        const auto list = MakeImageList(tags);
        Engine e(form_->hwnd, list->hImageList());
        QCOMPARE(int(e.engine->GetButtonIndex(caption)), index);
    }

    void noImageListGivesNoImages()
    {
        Engine e(form_->hwnd);
        QCOMPARE(int(e.engine->GetButtonIndex(QStringLiteral("新建报告"))), -1);
        const HMENU menu = MakePopup({QStringLiteral("新建报告")});
        OpenPopup(form_->hwnd, menu);
        // -1 in a record means that the item has no image.
        QCOMPARE(int(e.engine->Records()->Item(QStringLiteral("1")).iButton), -1);
        DestroyMenu(menu);
    }

    void barItemsGetNoImages()
    {
        const auto list = MakeImageList({QStringLiteral("报告")});
        const HMENU bar = CreateMenu();
        AppendMenu(bar, MF_STRING, 1, QStringLiteral("报告"));
        SetMenu(form_->hwnd, bar);
        Engine e(form_->hwnd, list->hImageList(), true);
        // The caption equals the tag, so only the item's place on the bar can be the reason for
        // -1. The pop-up item below merely begins with the tag and does get image 0.
        QCOMPARE(int(e.engine->Records()->Item(QStringLiteral("1")).iButton), -1);
        const HMENU menu = MakePopup({QStringLiteral("报告打印设置")});
        OpenPopup(form_->hwnd, menu);
        QCOMPARE(int(e.engine->Records()->Item(QStringLiteral("2")).iButton), 0);
        DestroyMenu(menu);
        SetMenu(form_->hwnd, 0);
        DestroyMenu(bar);
    }

    // The high word of an answer tells the system what to do, 2 to execute and 3 to select, and
    // the low word is the item's position. Separators count: O&ptions is at 3 and &open recent at
    // 4. So "P" gives 0x00020003, while "o" matches 1 and 4 and can only select.
    void mnemonicAnswers_data()
    {
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<int>("highlighted");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("answer");
        const QStringList items{QStringLiteral("&New"), QStringLiteral("&Open"), QStringLiteral("-"),
                                QStringLiteral("O&ptions"), QStringLiteral("&open recent")};
        QTest::newRow("one match executes") << items << -1 << QStringLiteral("n") << qint64(0x00020000);
        QTest::newRow("one match, other case") << items << -1 << QStringLiteral("P") << qint64(0x00020003);
        QTest::newRow("two, none highlighted: first") << items << -1 << QStringLiteral("o") << qint64(0x00030001);
        // Item 4 is highlighted and matches, so it is selected again; the search does not move on
        // to the other match.
        QTest::newRow("two, highlighted one kept") << items << 4 << QStringLiteral("O") << qint64(0x00030004);
        QTest::newRow("two, other highlighted: first") << items << 0 << QStringLiteral("o") << qint64(0x00030001);
        QTest::newRow("none: the window's answer") << items << -1 << QStringLiteral("z") << qint64(0x7777);
        QTest::newRow("no ampersand") << QStringList{QStringLiteral("用户设置")} << -1 << QStringLiteral("u") << qint64(0x7777);
    }
    void mnemonicAnswers()
    {
        QFETCH(QStringList, captions);
        QFETCH(int, highlighted);
        QFETCH(QString, typed);
        QFETCH(qint64, answer);
        Engine e(form_->hwnd);
        const HMENU menu = MakePopup(captions);
        OpenPopup(form_->hwnd, menu);
        // -1 stands for no highlighted item. The state is set after the pop-up was opened, and
        // only MIIM_STATE is written, so the type and key given by the conversion stay in place.
        if (highlighted >= 0) {
            MENUITEMINFO info;
            info.fMask = MIIM_STATE;
            info.fState = MFS_HILITE;
            SetMenuItemInfo(menu, UINT(highlighted), true, info);
        }
        // The typed character goes in the low word and the kind of menu in the high word.
        const LRESULT result = SendMessage(form_->hwnd, WM_MENUCHAR, MakeWParam(typed.at(0).unicode(), MF_POPUP), LPARAM(menu));
        QCOMPARE(qint64(result), answer);
        DestroyMenu(menu);
    }

    void messagesNotForTheEngineGoOn()
    {
        Engine e(form_->hwnd);
        MEASUREITEMSTRUCT measure;
        // Keys start at 1, so 0 cannot belong to a record. The engine must pass the message on
        // instead of treating the missing record as an error.
        measure.itemData = 0; // no record
        QCOMPARE(SendMessage(form_->hwnd, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure)), LRESULT(0));
        QCOMPARE(Below::seen.back(), WM_MEASUREITEM);
        DRAWITEMSTRUCT draw;
        draw.CtlType = 4; // a button, not a menu
        // There are no records here, so looking up key 1 would fail and uninstall the engine. That
        // it is still installed shows the control type is checked before the lookup.
        draw.itemData = 1;
        SendMessage(form_->hwnd, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
        QCOMPARE(Below::seen.back(), WM_DRAWITEM);
        QVERIFY(GetWindowProc(form_->hwnd) == &qnmenu::MenuWindowProc);
    }

    // An error in a handler: the engine uninstalls itself, the message returns 0 without going
    // on, and every converted pop-up and bar item is a plain item again.
    void errorUninstallsAndRestores_data()
    {
        QTest::addColumn<UINT>("message");
        QTest::newRow("measure") << WM_MEASUREITEM;
        QTest::newRow("draw") << WM_DRAWITEM;
        QTest::newRow("menu char") << WM_MENUCHAR;
    }
    void errorUninstallsAndRestores()
    {
        QFETCH(UINT, message);
        const HMENU bar = CreateMenu();
        AppendMenu(bar, MF_STRING, 1, QStringLiteral("报告"));
        SetMenu(form_->hwnd, bar);
        Engine e(form_->hwnd, 0, true);
        const HMENU menu = MakePopup({QStringLiteral("&Alpha\tF2"), QStringLiteral("-")});
        OpenPopup(form_->hwnd, menu);
        // The bar has key 1 and the pop-up 2 and 3. With 2 gone, each of the three messages runs
        // into the missing record, while the item itself still carries the key.
        e.engine->Records()->Remove(QStringLiteral("2")); // the record of the pop-up's first item
        // Cleared after the pop-up was opened, so an empty list later proves that the failing
        // message did not go on to Below.
        Below::seen.clear();

        MEASUREITEMSTRUCT measure;
        measure.itemData = 2;
        QImage image(50, 30, QImage::Format_RGB32);
        // The device context draws through this painter, and the painter on the image, so both
        // have to last until the message has been handled.
        QPainter painter(&image);
        DRAWITEMSTRUCT draw;
        draw.itemData = 2;
        draw.hDC = CreatePainterDc(&painter);
        draw.rcItem = {0, 0, 50, 26};
        LPARAM lParam = message == WM_MEASUREITEM ? reinterpret_cast<LPARAM>(&measure)
                        : message == WM_DRAWITEM  ? reinterpret_cast<LPARAM>(&draw)
                                                  : LPARAM(menu);
        const WPARAM wParam = message == WM_MENUCHAR ? MakeWParam('a', MF_POPUP) : 0;
        // Below would have answered WM_MENUCHAR with 0x7777, so 0 shows that the engine ended the
        // message itself.
        QCOMPARE(SendMessage(form_->hwnd, message, wParam, lParam), LRESULT(0));
        ReleasePainterDc(draw.hDC);
        QVERIFY(Below::seen.isEmpty());
        QVERIFY(GetWindowProc(form_->hwnd) == &Below::Procedure);
        QVERIFY(!e.engine->Records());
        for (HMENU m : {menu, bar}) {
            for (int i = 0; i < GetMenuItemCount(m); ++i) {
                QVERIFY(!(ItemInfo(m, i).fType & MFT_OWNERDRAW));
                QCOMPARE(ItemInfo(m, i).dwItemData, uintptr_t(0));
            }
        }
        // The caption is restored although its record was removed, so restoring must not rely on
        // finding a record for each converted item.
        QCOMPARE(ItemInfo(menu, 0).dwTypeData, QStringLiteral("&Alpha\tF2"));
        QCOMPARE(ItemInfo(bar, 0).dwTypeData, QStringLiteral("报告"));
        DestroyMenu(menu);
        SetMenu(form_->hwnd, 0);
        DestroyMenu(bar);
    }

    void uninstallRestoresTheBar()
    {
        const HMENU bar = CreateMenu();
        AppendMenu(bar, MF_STRING, 1, QStringLiteral("报告"));
        SetMenu(form_->hwnd, bar);
        {
            // The inner block ends the engine's life, and the checks after it show that destroying
            // an engine uninstalls it and restores the bar.
            Engine e(form_->hwnd, 0, true);
            QVERIFY(ItemInfo(bar, 0).fType & MFT_OWNERDRAW);
        }
        QVERIFY(!(ItemInfo(bar, 0).fType & MFT_OWNERDRAW));
        QCOMPARE(ItemInfo(bar, 0).dwItemData, uintptr_t(0));
        SetMenu(form_->hwnd, 0);
        DestroyMenu(bar);
    }

    // Each converted window keeps its own engine and previous procedure; converting a window
    // again replaces its engine without looping through itself.
    void windowsKeepTheirEngines()
    {
        // Declared before the engines, so that its window is destroyed after the engine installed
        // on it.
        Form other;
        Engine first(form_->hwnd);
        first.engine->settings.ItemHeight = 30;
        Engine second(other.hwnd);
        QCOMPARE(qnmenu::InstalledEngine(form_->hwnd), first.engine);
        QCOMPARE(qnmenu::InstalledEngine(other.hwnd), second.engine);
        const HMENU menu = MakePopup({QStringLiteral("一")});
        OpenPopup(form_->hwnd, menu);
        QCOMPARE(first.engine->Records()->Count(), 1);
        QCOMPARE(second.engine->Records()->Count(), 0);
        CloseMenu(form_->hwnd);

        // Converts the window again while the first engine still exists. The new engine must take
        // over the first one's previous procedure: if it remembered MenuWindowProc, which is
        // current at that moment, each message would come back to itself without end.
        Engine again(form_->hwnd);
        QVERIFY(again.engine->PrevWndProc() == &Below::Procedure);
        QCOMPARE(qnmenu::InstalledEngine(form_->hwnd), again.engine);
        Below::seen.clear();
        SendMessage(form_->hwnd, WM_NULL, 0, 0);
        // Exactly one WM_NULL: the message passed through one engine and reached the window once.
        QCOMPARE(Below::seen, QList<UINT>{WM_NULL});
        DestroyMenu(menu);
    }
};

QTEST_MAIN(EngineTest)
#include "engine_test.moc"
