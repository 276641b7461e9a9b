// The HMENU model: building menus, addressing items, item info masks, states, sub-menus and a
// window's menu bar.
#include "menu/hmenu.h"

#include <QTest>
#include <QWidget>

namespace {

// A pop-up of three commands, a separator and a sub-menu with two commands.
struct SampleMenu {
    // Both handles are created before the constructor body fills them. The tests rely on the
    // resulting positions: 101 at 0, 102 at 1, 103 at 2, the separator at 3 and the sub-menu at 4.
    HMENU menu = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    SampleMenu()
    {
        AppendMenu(menu, MF_STRING, 101, QStringLiteral("新建报告\tF2"));
        AppendMenu(menu, MF_STRING | MF_GRAYED, 102, QStringLiteral("&Modify"));
        AppendMenu(menu, MF_STRING | MF_CHECKED, 103, QStringLiteral("Save"));
        AppendMenu(menu, MF_SEPARATOR, 0);
        AppendMenu(sub, MF_STRING, 201, QStringLiteral("Inner one"));
        AppendMenu(sub, MF_STRING, 202, QStringLiteral("Inner two"));
        // With MF_POPUP the id argument carries the sub-menu's handle instead of a command.
        AppendMenu(menu, MF_POPUP, uintptr_t(sub), QStringLiteral("More"));
    }
    // Destroying the top menu also destroys the attached sub-menu, so sub needs no call of its
    // own.
    ~SampleMenu() { DestroyMenu(menu); }
};

// Reads one item through a fresh structure. cbSize keeps its default, which has to be the size
// GetMenuItemInfo accepts; fields outside the mask come back with their defaults.
MENUITEMINFO Read(HMENU menu, UINT item, bool byPosition, UINT mask)
{
    MENUITEMINFO info;
    info.fMask = mask;
    if (!GetMenuItemInfo(menu, item, byPosition, &info))
        info.cbSize = 0; // marks a failed read
    return info;
}

} // namespace

// Qt Test runs the private slots as test functions and repeats a function for each row of its
// _data partner. The item tests build their own SampleMenu, so a change made in one row cannot
// leak into the next.
class HmenuTest : public QObject
{
    Q_OBJECT

private slots:
    void appendedItemsReadBack();
    void addressing_data();
    void addressing();
    void insertPlacesBeforeItem_data();
    void insertPlacesBeforeItem();
    void infoMasks_data();
    void infoMasks();
    void ownerDrawRoundTripKeepsCaption();
    void invalidInfoIsRefused_data();
    void invalidInfoIsRefused();
    void enableAndCheckReturnPreviousState();
    void removeKeepsSubMenuDeleteDestroysIt();
    void destroyedHandlesStayInvalid();
    void windowMenuBar();
};

void HmenuTest::appendedItemsReadBack()
{
    SampleMenu m;
    QCOMPARE(GetMenuItemCount(m.menu), 5);
    QCOMPARE(GetMenuItemID(m.menu, 0), 101u);
    // The sub-menu item answers 0xFFFFFFFF, which tells it apart from the separator appended with
    // id 0.
    QCOMPARE(GetMenuItemID(m.menu, 4), 0xFFFFFFFFu); // a sub-menu item has no command
    QCOMPARE(GetSubMenu(m.menu, 4), m.sub);
    QCOMPARE(GetSubMenu(m.menu, 0), 0);

    const MENUITEMINFO first = Read(m.menu, 0, true, MIIM_TYPE | MIIM_STATE | MIIM_ID | MIIM_DATA);
    QCOMPARE(first.fType, MFT_STRING);
    QCOMPARE(first.fState, MFS_ENABLED);
    QCOMPARE(first.dwTypeData, QStringLiteral("新建报告\tF2"));
    // cch counts characters, not bytes: four Chinese characters, the tab, "F" and "2" make 7.
    QCOMPARE(first.cch, 7u);
    QCOMPARE(first.dwItemData, uintptr_t(0));
    // The MF_ flags given to AppendMenu come back as the item's state.
    QCOMPARE(Read(m.menu, 1, true, MIIM_STATE).fState, UINT(MF_GRAYED));
    QCOMPARE(Read(m.menu, 2, true, MIIM_STATE).fState, MFS_CHECKED);

    const MENUITEMINFO separator = Read(m.menu, 3, true, MIIM_TYPE);
    QCOMPARE(separator.fType, MFT_SEPARATOR);
    QVERIFY(separator.dwTypeData.isEmpty());

    QString text;
    // GetMenuString returns the caption's length, so "More" gives 4. A separator and a position
    // past the end both give 0.
    QCOMPARE(GetMenuString(m.menu, 4, &text, MF_BYPOSITION), 4);
    QCOMPARE(text, QStringLiteral("More"));
    QCOMPARE(GetMenuString(m.menu, 3, &text, MF_BYPOSITION), 0);
    QCOMPARE(GetMenuString(m.menu, 9, &text, MF_BYPOSITION), 0);
}

// Positions count only the items of the menu itself, here 0 to 4, while a command is also searched
// for in sub-menus: 202 is found although the call names the top menu.
void HmenuTest::addressing_data()
{
    QTest::addColumn<UINT>("item");
    QTest::addColumn<bool>("byPosition");
    QTest::addColumn<QString>("caption"); // empty: no such item

    QTest::newRow("position 0") << 0u << true << "新建报告\tF2";
    QTest::newRow("last position") << 4u << true << "More";
    QTest::newRow("position past the end") << 5u << true << "";
    QTest::newRow("command") << 103u << false << "Save";
    QTest::newRow("command in a sub-menu") << 202u << false << "Inner two";
    QTest::newRow("unknown command") << 999u << false << "";
}

void HmenuTest::addressing()
{
    QFETCH(UINT, item);
    QFETCH(bool, byPosition);
    QFETCH(QString, caption);
    SampleMenu m;
    // Starts empty, so the comparison for a missing item holds as long as the failed call puts no
    // text into it. The same goes for info.dwTypeData below.
    QString text;
    GetMenuString(m.menu, item, &text, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    QCOMPARE(text, caption);
    MENUITEMINFO info;
    info.fMask = MIIM_STRING;
    // The caption column doubles as the expected success: an empty one means the read must fail.
    QCOMPARE(GetMenuItemInfo(m.menu, item, byPosition, &info), !caption.isEmpty());
    QCOMPARE(info.dwTypeData, caption);
}

// The expected position is the one the addressed item had before the call, as the new item takes
// its place. Command 103 stands at 2, so the new item lands at 2 and 103 moves to 3. Appending to
// the five top items gives position 5.
void HmenuTest::insertPlacesBeforeItem_data()
{
    QTest::addColumn<UINT>("item");
    QTest::addColumn<UINT>("flags");
    QTest::addColumn<bool>("useItemInfo");
    QTest::addColumn<int>("expectedIn"); // 1: the top menu, 2: the sub-menu
    QTest::addColumn<int>("expectedPosition");

    QTest::newRow("InsertMenu at position 1") << 1u << MF_BYPOSITION << false << 1 << 1;
    QTest::newRow("InsertMenu past the end appends") << 50u << MF_BYPOSITION << false << 1 << 5;
    QTest::newRow("InsertMenu before a command") << 103u << MF_BYCOMMAND << false << 1 << 2;
    QTest::newRow("InsertMenu before a sub-menu command") << 202u << MF_BYCOMMAND << false << 2 << 1;
    QTest::newRow("InsertMenuItem at position 0") << 0u << MF_BYPOSITION << true << 1 << 0;
    QTest::newRow("InsertMenuItem at 0xFFFFFFFF appends") << 0xFFFFFFFFu << MF_BYPOSITION << true << 1 << 5;
    QTest::newRow("InsertMenuItem before a sub-menu command") << 201u << MF_BYCOMMAND << true << 2 << 0;
}

void HmenuTest::insertPlacesBeforeItem()
{
    QFETCH(UINT, item);
    QFETCH(UINT, flags);
    QFETCH(bool, useItemInfo);
    QFETCH(int, expectedIn);
    QFETCH(int, expectedPosition);
    SampleMenu m;
    // The calls below pass the top menu in every row; only the place where the item should turn up
    // differs.
    const HMENU target = expectedIn == 1 ? m.menu : m.sub;
    const int before = GetMenuItemCount(target);
    if (useItemInfo) {
        MENUITEMINFO info;
        info.fMask = MIIM_ID | MIIM_STRING;
        info.wID = 500;
        info.dwTypeData = QStringLiteral("Inserted");
        // InsertMenuItem takes a bool where InsertMenu takes flags. MF_BYCOMMAND is zero, so
        // masking with MF_BYPOSITION gives false for it and true for a position.
        QVERIFY(InsertMenuItem(m.menu, item, flags & MF_BYPOSITION, info));
    } else {
        QVERIFY(InsertMenu(m.menu, item, flags, 500, QStringLiteral("Inserted")));
    }
    QCOMPARE(GetMenuItemCount(target), before + 1);
    QCOMPARE(GetMenuItemID(target, expectedPosition), 500u);
    QString text;
    // Searching from the top menu must find the new command even when it went into the sub-menu.
    GetMenuString(m.menu, 500, &text, MF_BYCOMMAND);
    QCOMPARE(text, QStringLiteral("Inserted"));
}

// The first nine rows set a single mask bit, so a field written or read under the wrong bit shows
// up alone. The last two combine bits: 0x32 is 0x02 | 0x10 | 0x20, and 0x31 has the state bit 0x01
// in place of the id bit.
void HmenuTest::infoMasks_data()
{
    QTest::addColumn<UINT>("mask");

    QTest::newRow("MIIM_STATE") << MIIM_STATE;
    QTest::newRow("MIIM_ID") << MIIM_ID;
    QTest::newRow("MIIM_SUBMENU") << MIIM_SUBMENU;
    QTest::newRow("MIIM_CHECKMARKS") << MIIM_CHECKMARKS;
    QTest::newRow("MIIM_TYPE") << MIIM_TYPE;
    QTest::newRow("MIIM_DATA") << MIIM_DATA;
    QTest::newRow("MIIM_STRING") << MIIM_STRING;
    QTest::newRow("MIIM_BITMAP") << MIIM_BITMAP;
    QTest::newRow("MIIM_FTYPE") << MIIM_FTYPE;
    QTest::newRow("engine read 0x32") << (MIIM_ID | MIIM_TYPE | MIIM_DATA);
    QTest::newRow("engine read 0x31") << (MIIM_STATE | MIIM_TYPE | MIIM_DATA);
}

// Writing with a mask changes exactly the fields it names, and reading with it gives them back
// while leaving the caller's other fields alone.
void HmenuTest::infoMasks()
{
    QFETCH(UINT, mask);
    SampleMenu m;
    // It has to be a live menu, since a destroyed handle is refused as a sub-menu.
    const HMENU other = CreatePopupMenu();

    // Every field gets a value that differs from the sample item's, whatever the mask, so a field
    // written without its bit is noticed in the full read below.
    MENUITEMINFO written;
    written.fMask = mask;
    written.fType = MFT_RADIOCHECK;
    written.fState = MFS_CHECKED | MFS_DEFAULT;
    written.wID = 777;
    written.hSubMenu = other;
    written.hbmpChecked = 11;
    written.hbmpUnchecked = 12;
    written.dwItemData = 0x12345678;
    written.dwTypeData = QStringLiteral("Written");
    written.hbmpItem = 13;
    QVERIFY(SetMenuItemInfo(m.menu, 0, true, written));

    MENUITEMINFO all;
    // Names the type, caption and bitmap by their separate bits because MIIM_TYPE may not be
    // combined with them.
    all.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_CHECKMARKS | MIIM_DATA | MIIM_STRING | MIIM_BITMAP | MIIM_FTYPE;
    QVERIFY(GetMenuItemInfo(m.menu, 0, true, &all));
    // MIIM_TYPE covers both the type and the caption, while MIIM_FTYPE covers the type alone and
    // MIIM_STRING the caption alone. A MIIM_STRING write therefore leaves fType at MFT_STRING.
    const bool typed = mask & (MIIM_TYPE | MIIM_FTYPE);
    const bool captioned = mask & (MIIM_TYPE | MIIM_STRING); // a radio-check item is a string item
    QCOMPARE(all.fType, typed ? MFT_RADIOCHECK : MFT_STRING);
    QCOMPARE(all.fState, (mask & MIIM_STATE) ? MFS_CHECKED | MFS_DEFAULT : MFS_ENABLED);
    QCOMPARE(all.wID, (mask & MIIM_ID) ? 777u : 101u);
    QCOMPARE(all.hSubMenu, (mask & MIIM_SUBMENU) ? other : 0);
    QCOMPARE(all.hbmpChecked, (mask & MIIM_CHECKMARKS) ? 11 : 0);
    QCOMPARE(all.hbmpUnchecked, (mask & MIIM_CHECKMARKS) ? 12 : 0);
    QCOMPARE(all.dwItemData, (mask & MIIM_DATA) ? uintptr_t(0x12345678) : uintptr_t(0));
    QCOMPARE(all.dwTypeData, captioned ? QStringLiteral("Written") : QStringLiteral("新建报告\tF2"));
    QCOMPARE(all.hbmpItem, (mask & MIIM_BITMAP) ? 13 : 0);

    MENUITEMINFO untouched;
    untouched.fMask = mask;
    // A marker that no item field holds here: where it survives the read, the field was left
    // alone.
    untouched.fType = untouched.fState = untouched.wID = 0xDEAD;
    untouched.hSubMenu = untouched.hbmpChecked = untouched.hbmpUnchecked = untouched.hbmpItem = 0xDEAD;
    untouched.dwItemData = 0xDEAD;
    untouched.dwTypeData = QStringLiteral("caller's");
    QVERIFY(GetMenuItemInfo(m.menu, 0, true, &untouched));
    QCOMPARE(untouched.fState, (mask & MIIM_STATE) ? all.fState : 0xDEADu);
    QCOMPARE(untouched.wID, (mask & MIIM_ID) ? all.wID : 0xDEADu);
    QCOMPARE(untouched.hSubMenu, (mask & MIIM_SUBMENU) ? all.hSubMenu : 0xDEAD);
    QCOMPARE(untouched.hbmpChecked, (mask & MIIM_CHECKMARKS) ? all.hbmpChecked : 0xDEAD);
    QCOMPARE(untouched.hbmpItem, (mask & MIIM_BITMAP) ? all.hbmpItem : 0xDEAD);
    QCOMPARE(untouched.dwItemData, (mask & MIIM_DATA) ? all.dwItemData : uintptr_t(0xDEAD));
    QCOMPARE(untouched.fType, typed ? all.fType : 0xDEADu);
    QCOMPARE(untouched.dwTypeData, captioned ? all.dwTypeData : QStringLiteral("caller's"));
    // cch starts at 0 and is filled only together with the caption, giving 7 for "Written".
    QCOMPARE(untouched.cch, captioned ? UINT(all.dwTypeData.size()) : 0u);
    // In most rows the menu was not attached to the sample, so the sample's destructor would not
    // destroy it.
    DestroyMenu(other);
}

// The menu engine's conversion: read with 0x32, write the type with the owner-draw flag and the
// item data; later restore the type with the caption and clear the data.
void HmenuTest::ownerDrawRoundTripKeepsCaption()
{
    SampleMenu m;
    MENUITEMINFO read = Read(m.menu, 0, true, MIIM_ID | MIIM_TYPE | MIIM_DATA);
    QCOMPARE(read.dwTypeData, QStringLiteral("新建报告\tF2"));

    MENUITEMINFO convert = read;
    convert.fMask = MIIM_TYPE | MIIM_DATA;
    convert.fType = read.fType | MFT_OWNERDRAW;
    convert.dwTypeData.clear(); // an owner-drawn type does not take the buffer's text
    convert.dwItemData = 3;
    // Only the type and the data are in the mask, so the id 101 must survive, as checked below.
    QVERIFY(SetMenuItemInfo(m.menu, 0, true, convert));
    const MENUITEMINFO converted = Read(m.menu, 0, true, MIIM_ID | MIIM_TYPE | MIIM_DATA);
    QCOMPARE(converted.fType, MFT_OWNERDRAW);
    QCOMPARE(converted.dwItemData, uintptr_t(3));
    QCOMPARE(converted.wID, 101u);
    // The buffer was empty when the type was written, yet the old caption is still there: an
    // owner-drawn type leaves the stored text untouched.
    QCOMPARE(converted.dwTypeData, QStringLiteral("新建报告\tF2"));

    MENUITEMINFO restore;
    restore.fMask = MIIM_TYPE | MIIM_DATA;
    restore.fType = converted.fType & ~MFT_OWNERDRAW;
    // Without the owner-draw flag, writing MIIM_TYPE sets the caption from the buffer, so the text
    // has to be supplied again here.
    restore.dwTypeData = QStringLiteral("新建报告\tF2");
    restore.dwItemData = 0;
    QVERIFY(SetMenuItemInfo(m.menu, 0, true, restore));
    const MENUITEMINFO restored = Read(m.menu, 0, true, MIIM_ID | MIIM_TYPE | MIIM_DATA);
    QCOMPARE(restored.fType, MFT_STRING);
    QCOMPARE(restored.dwItemData, uintptr_t(0));
    QCOMPARE(restored.dwTypeData, QStringLiteral("新建报告\tF2"));

    // A separator made owner-drawn stays a separator without a caption.
    MENUITEMINFO separator;
    // Position 3 is the sample's separator. Both type flags must read back together.
    separator.fMask = MIIM_TYPE;
    separator.fType = MFT_SEPARATOR | MFT_OWNERDRAW;
    QVERIFY(SetMenuItemInfo(m.menu, 3, true, separator));
    QCOMPARE(Read(m.menu, 3, true, MIIM_TYPE).fType, MFT_SEPARATOR | MFT_OWNERDRAW);
}

// Three kinds of refusal: a wrong structure size, MIIM_TYPE mixed with one of the bits that
// replace it, and a sub-menu handle that is dead or would close a loop.
void HmenuTest::invalidInfoIsRefused_data()
{
    QTest::addColumn<UINT>("cbSize");
    QTest::addColumn<UINT>("mask");
    QTest::addColumn<int>("subMenu"); // 0 none, 1 the menu itself, 2 a destroyed menu, 3 the sub-menu's parent

    QTest::newRow("wrong cbSize") << 12u << MIIM_ID << 0;
    QTest::newRow("MIIM_TYPE with MIIM_STRING") << UINT(sizeof(MENUITEMINFO)) << (MIIM_TYPE | MIIM_STRING) << 0;
    QTest::newRow("MIIM_TYPE with MIIM_FTYPE") << UINT(sizeof(MENUITEMINFO)) << (MIIM_TYPE | MIIM_FTYPE) << 0;
    QTest::newRow("MIIM_TYPE with MIIM_BITMAP") << UINT(sizeof(MENUITEMINFO)) << (MIIM_TYPE | MIIM_BITMAP) << 0;
    QTest::newRow("sub-menu is the menu itself") << UINT(sizeof(MENUITEMINFO)) << MIIM_SUBMENU << 1;
    QTest::newRow("sub-menu destroyed") << UINT(sizeof(MENUITEMINFO)) << MIIM_SUBMENU << 2;
    QTest::newRow("sub-menu holds the menu") << UINT(sizeof(MENUITEMINFO)) << MIIM_SUBMENU << 3;
}

// Refused calls change nothing; GetMenuItemInfo refuses a wrong size too.
void HmenuTest::invalidInfoIsRefused()
{
    QFETCH(UINT, cbSize);
    QFETCH(UINT, mask);
    QFETCH(int, subMenu);
    SampleMenu m;
    const HMENU destroyed = CreatePopupMenu();
    // The handle value is kept after the menu is gone, to be offered as a sub-menu in the row with
    // subMenu 2.
    DestroyMenu(destroyed);
    MENUITEMINFO info;
    info.cbSize = cbSize;
    // MIIM_ID is added so that a partly applied call would be visible: command 201 would turn into
    // 999.
    info.fMask = mask | MIIM_ID;
    info.wID = 999;
    // The menu being changed is m.sub, so 1 offers the sub-menu to itself and 3 offers the parent
    // that already holds it.
    info.hSubMenu = subMenu == 1 ? m.sub : subMenu == 2 ? destroyed : subMenu == 3 ? m.menu : 0;
    // Items of the sub-menu: attaching the sub-menu (or its parent) to them would be a cycle.
    QVERIFY(!SetMenuItemInfo(m.menu, 201, false, info));
    QVERIFY(!InsertMenuItem(m.sub, 0, true, info));
    // Still 201 at position 0, so the write did not alter the item and the insertion put nothing
    // in front of it.
    QCOMPARE(GetMenuItemID(m.sub, 0), 201u);
    QCOMPARE(GetMenuItemCount(m.sub), 2);
    if (cbSize != sizeof(MENUITEMINFO))
        QVERIFY(!GetMenuItemInfo(m.menu, 0, true, &info));
    // AppendMenu must apply the same handle checks. The step through uint32_t keeps the widened
    // handle free of sign bits.
    if (subMenu)
        QVERIFY(!AppendMenu(m.sub, MF_POPUP, uintptr_t(uint32_t(info.hSubMenu)), QStringLiteral("x")));
}

void HmenuTest::enableAndCheckReturnPreviousState()
{
    SampleMenu m;
    // The return value is the state before the call, so 102 answers MF_GRAYED first. The next line
    // addresses the same item by position and finds it enabled.
    QCOMPARE(EnableMenuItem(m.menu, 102, MF_BYCOMMAND | MF_ENABLED), int(MF_GRAYED));
    QCOMPARE(EnableMenuItem(m.menu, 1, MF_BYPOSITION | MF_DISABLED), int(MF_ENABLED));
    // MF_DISABLED is stored as a state of its own and is not turned into MF_GRAYED.
    QCOMPARE(Read(m.menu, 1, true, MIIM_STATE).fState, UINT(MF_DISABLED));
    // -1 means that there is no such item; 0 would be the valid previous state MF_ENABLED.
    QCOMPARE(EnableMenuItem(m.menu, 999, MF_BYCOMMAND | MF_GRAYED), -1);

    QCOMPARE(CheckMenuItem(m.menu, 103, MF_BYCOMMAND | MF_UNCHECKED), int(MF_CHECKED));
    // Command 201 is reached through the top menu but lies in the sub-menu. The two reads below
    // make sure that the mark went there and that 103 stayed unchecked.
    QCOMPARE(CheckMenuItem(m.menu, 201, MF_BYCOMMAND | MF_CHECKED), int(MF_UNCHECKED));
    QCOMPARE(Read(m.sub, 0, true, MIIM_STATE).fState, MFS_CHECKED);
    QCOMPARE(Read(m.menu, 2, true, MIIM_STATE).fState, MFS_ENABLED);
    QCOMPARE(CheckMenuItem(m.menu, 9, MF_BYPOSITION | MF_CHECKED), -1);

    // Checking leaves the enabled state alone and the other way round.
    EnableMenuItem(m.sub, 0, MF_BYPOSITION | MF_GRAYED);
    QCOMPARE(Read(m.sub, 0, true, MIIM_STATE).fState, MFS_CHECKED | MF_GRAYED);
}

void HmenuTest::removeKeepsSubMenuDeleteDestroysIt()
{
    SampleMenu m;
    // RemoveMenu only detaches: the sub-menu's handle still answers with its two items afterwards.
    QVERIFY(RemoveMenu(m.menu, 4, MF_BYPOSITION));
    QCOMPARE(GetMenuItemCount(m.menu), 4);
    QCOMPARE(GetMenuItemCount(m.sub), 2);

    // Attached again so that DeleteMenu, in contrast, can be seen to destroy the sub-menu along
    // with the item. A count of -1 marks the dead handle.
    QVERIFY(AppendMenu(m.menu, MF_POPUP, uintptr_t(m.sub), QStringLiteral("More")));
    QVERIFY(DeleteMenu(m.menu, 4, MF_BYPOSITION));
    QCOMPARE(GetMenuItemCount(m.sub), -1);

    QVERIFY(DeleteMenu(m.menu, 102, MF_BYCOMMAND));
    // The items behind a deleted one move up, so 103 goes from position 2 to 1.
    QCOMPARE(GetMenuItemID(m.menu, 1), 103u);
    QVERIFY(!RemoveMenu(m.menu, 102, MF_BYCOMMAND));
    QVERIFY(!DeleteMenu(m.menu, 7, MF_BYPOSITION));
}

void HmenuTest::destroyedHandlesStayInvalid()
{
    // Copies of the handles outlive the inner block, whose end runs SampleMenu's destructor.
    HMENU menu = 0;
    HMENU sub = 0;
    {
        SampleMenu m;
        menu = m.menu;
        sub = m.sub;
    }
    QCOMPARE(GetMenuItemCount(menu), -1);
    QCOMPARE(GetMenuItemCount(sub), -1); // destroyed with its parent
    QVERIFY(!DestroyMenu(menu));
    QVERIFY(!AppendMenu(menu, MF_STRING, 1, QStringLiteral("x")));
    MENUITEMINFO info;
    info.fMask = MIIM_ID;
    QVERIFY(!GetMenuItemInfo(menu, 0, true, &info));
    // The null handle is answered like a destroyed one, with -1 and not with an empty menu's 0.
    QCOMPARE(GetMenuItemCount(0), -1);
    const HMENU fresh = CreatePopupMenu();
    // A new menu must not get a dead handle's value, or a stale copy of that handle would suddenly
    // address the wrong menu.
    QVERIFY(fresh != menu && fresh != sub && fresh != 0);
    QCOMPARE(GetMenuItemCount(fresh), 0);
    DestroyMenu(fresh);
}

void HmenuTest::windowMenuBar()
{
    QWidget window;
    const HWND hwnd = HwndOf(&window);
    QCOMPARE(GetMenu(hwnd), 0);
    const HMENU bar = CreateMenu();
    QVERIFY(SetMenu(hwnd, bar));
    QCOMPARE(GetMenu(hwnd), bar);
    // An unknown handle is refused and the window keeps the bar it had.
    QVERIFY(!SetMenu(hwnd, 0x7FFFFFFF));
    QCOMPARE(GetMenu(hwnd), bar);
    QVERIFY(!SetMenu(0, bar));
    DestroyMenu(bar);
    // The window was not told to drop the bar; GetMenu itself must stop reporting a destroyed one.
    QCOMPARE(GetMenu(hwnd), 0);
    // Null is accepted as a menu and means no bar, unlike the null window refused above.
    QVERIFY(SetMenu(hwnd, 0));
}

QTEST_MAIN(HmenuTest)
#include "hmenu_test.moc"
