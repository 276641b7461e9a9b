/*
 * Keeps menus as plain data in one table for the whole process: a list of items for each menu
 * handle, and a menu handle for each window that has a bar. The public functions first turn a
 * handle and a position or command id into a Location, then read or edit the item there. Sub-menus
 * are linked by handle only, and each new link is checked so that the menus never form a loop.
 * Calls that name an unknown menu or item fail without changing anything.
 */
#include "menu/hmenu.h"

#include <QList>
#include <QSet>

#include <unordered_map>

namespace {

struct MenuItem {
    UINT type = MFT_STRING;
    UINT state = MFS_ENABLED;
    UINT id = 0;
    HMENU subMenu = 0;
    int32_t checkedBitmap = 0;
    int32_t uncheckedBitmap = 0;
    uintptr_t data = 0;
    QString text;
    int32_t bitmap = 0;
};

// A menu bar and a pop-up menu are alike here: nothing draws a bar.
struct Menu {
    QList<MenuItem> items;
};

struct MenuTable {
    std::unordered_map<HMENU, Menu> menus;
    // Refers to a menu without owning it; destroying the menu removes the entry.
    std::unordered_map<HWND, HMENU> bars;
    HMENU next = 0x2001; // handles are never reused, so a stale handle stays invalid
};

// The table is built on first use, so it is ready even for calls made while other static objects
// are being set up.
MenuTable& Table()
{
    static MenuTable table;
    return table;
}

// The pointer stays valid while other menus are added or erased, since unordered_map does not move
// its elements, but not once this menu itself is erased.
Menu* Find(HMENU handle)
{
    auto& menus = Table().menus;
    const auto it = menus.find(handle);
    return it == menus.end() ? nullptr : &it->second;
}

// An item found by position or by command id (depth first through sub-menus, a sub-menu's own
// item counting after the items inside it).
struct Location {
    HMENU handle = 0;
    Menu* menu = nullptr;
    int index = -1;
    // Call only on a Location that was found. The pointer is good until the item list is next
    // changed.
    MenuItem* item() const { return &menu->items[index]; }
    explicit operator bool() const { return menu != nullptr; }
};

// `visited` is shared by the whole search, so a sub-menu attached in two places is searched once.
Location FindCommand(HMENU handle, UINT id, QSet<HMENU>& visited)
{
    Menu* menu = Find(handle);
    if (!menu || visited.contains(handle))
        return {};
    visited.insert(handle);
    for (int i = 0; i < menu->items.size(); ++i) {
        const MenuItem& item = menu->items[i];
        if (item.subMenu) {
            if (Location inner = FindCommand(item.subMenu, id, visited))
                return inner;
        }
        if (item.id == id)
            return {handle, menu, i};
    }
    return {};
}

// A position looks only at the given menu, while an id may lead into a sub-menu; the result then
// names that sub-menu as handle. Callers must therefore use at.handle and not the handle they
// passed.
Location Locate(HMENU handle, UINT item, bool byPosition)
{
    if (byPosition) {
        Menu* menu = Find(handle);
        if (!menu || item >= UINT(menu->items.size()))
            return {};
        return {handle, menu, int(item)};
    }
    QSet<HMENU> visited;
    return FindCommand(handle, item, visited);
}

// True when the menu `inner`, or one of its sub-menus, is `outer`.
bool Contains(HMENU inner, HMENU outer, QSet<HMENU>& visited)
{
    // Tested first, so a menu also counts as containing itself and cannot be attached to itself.
    if (inner == outer)
        return true;
    const Menu* menu = Find(inner);
    if (!menu || visited.contains(inner))
        return false;
    visited.insert(inner);
    for (const MenuItem& item : menu->items) {
        if (item.subMenu && Contains(item.subMenu, outer, visited))
            return true;
    }
    return false;
}

// A sub-menu may be attached to `owner` when it is a menu that does not lead back to it.
bool CanAttach(HMENU owner, HMENU subMenu)
{
    if (subMenu == 0)
        return true;
    if (!Find(subMenu))
        return false;
    // If A already holds B, attaching A to B asks whether A leads to B; it does, so the link is
    // refused.
    QSet<HMENU> visited;
    return !Contains(subMenu, owner, visited);
}

// Owner-drawn items differ between these two tests: they are not of string type, yet they have a
// caption. Setting one through MIIM_TYPE leaves its text alone, while reading it through MIIM_TYPE
// returns the text.
bool IsStringType(UINT type) { return (type & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW)) == 0; }

bool HasCaption(UINT type) { return (type & (MFT_SEPARATOR | MFT_BITMAP)) == 0; }

// Makes all checks before Apply changes a field, so a refused call leaves the item as it was.
// `owner` must be the menu that directly holds the item, or the loop check would start from the
// wrong place.
bool ValidInfo(HMENU owner, const MENUITEMINFO& info)
{
    if (info.cbSize != sizeof(MENUITEMINFO))
        return false;
    // MIIM_TYPE sets type and text together and may not be mixed with the flags that set them
    // singly.
    if ((info.fMask & MIIM_TYPE) && (info.fMask & (MIIM_FTYPE | MIIM_STRING | MIIM_BITMAP)))
        return false;
    if ((info.fMask & MIIM_SUBMENU) && !CanAttach(owner, info.hSubMenu))
        return false;
    return true;
}

// Fields outside the mask keep their value, which for a newly created item is the default from
// MenuItem.
void Apply(MenuItem& item, const MENUITEMINFO& info)
{
    const UINT mask = info.fMask;
    if (mask & MIIM_TYPE) {
        item.type = info.fType;
        if (IsStringType(info.fType))
            item.text = info.dwTypeData;
    }
    if (mask & MIIM_FTYPE)
        item.type = info.fType;
    if (mask & MIIM_STRING)
        item.text = info.dwTypeData;
    if (mask & MIIM_BITMAP)
        item.bitmap = info.hbmpItem;
    if (mask & MIIM_STATE)
        item.state = info.fState;
    if (mask & MIIM_ID)
        item.id = info.wID;
    if (mask & MIIM_SUBMENU)
        item.subMenu = info.hSubMenu;
    if (mask & MIIM_CHECKMARKS) {
        item.checkedBitmap = info.hbmpChecked;
        item.uncheckedBitmap = info.hbmpUnchecked;
    }
    if (mask & MIIM_DATA)
        item.data = info.dwItemData;
}

void DestroyTree(HMENU handle, QSet<HMENU>& visited)
{
    auto& table = Table();
    const auto it = table.menus.find(handle);
    if (it == table.menus.end() || visited.contains(handle))
        return;
    visited.insert(handle);
    // A copy, because erasing the menu destroys its list. The menu goes before its sub-menus are
    // visited, so a handle met again is simply not found.
    const QList<MenuItem> items = it->second.items;
    table.menus.erase(it);
    // Without this, GetMenu would go on returning the handle of a destroyed menu.
    for (auto bar = table.bars.begin(); bar != table.bars.end();) {
        if (bar->second == handle)
            bar = table.bars.erase(bar);
        else
            ++bar;
    }
    for (const MenuItem& item : items) {
        if (item.subMenu)
            DestroyTree(item.subMenu, visited);
    }
}

HMENU NewMenu()
{
    auto& table = Table();
    const HMENU handle = table.next++;
    table.menus[handle] = Menu();
    return handle;
}

// The item that AppendMenu / InsertMenu describe with their flags; false when a sub-menu given
// with MF_POPUP cannot be attached.
bool ItemFromFlags(HMENU owner, UINT flags, uintptr_t idOrSubMenu, const QString& text, MenuItem* item)
{
    // The flags mix type and state bits, which are stored apart here; bits in neither group, such
    // as MF_POPUP, are dropped.
    item->type = flags & (MF_BITMAP | MF_MENUBARBREAK | MF_MENUBREAK | MF_OWNERDRAW | MF_SEPARATOR | MF_RIGHTJUSTIFY);
    item->state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT);
    // For a pop-up the sub-menu's handle is stored as the id as well, so a search by that number
    // can find the item.
    item->id = UINT(idOrSubMenu);
    if (flags & MF_POPUP) {
        item->subMenu = HMENU(idOrSubMenu);
        if (item->subMenu == 0 || !CanAttach(owner, item->subMenu))
            return false;
    }
    if (HasCaption(item->type))
        item->text = text;
    return true;
}

// Where a new item goes: before the item named, or at the end for a position at or past it.
Location InsertionPoint(HMENU menu, UINT item, bool byPosition)
{
    Menu* target = Find(menu);
    if (!target)
        return {};
    if (!byPosition)
        return Locate(menu, item, false);
    // With 3 items, position 1 inserts before the second one and position 7 becomes 3, the end.
    return {menu, target, item < UINT(target->items.size()) ? int(item) : int(target->items.size())};
}

} // namespace

HMENU CreateMenu() { return NewMenu(); }

HMENU CreatePopupMenu() { return NewMenu(); }

bool DestroyMenu(HMENU menu)
{
    if (!Find(menu))
        return false;
    QSet<HMENU> visited;
    DestroyTree(menu, visited);
    return true;
}

bool GetMenuItemInfo(HMENU menu, UINT item, bool byPosition, MENUITEMINFO* info)
{
    if (!info || info->cbSize != sizeof(MENUITEMINFO))
        return false;
    const Location at = Locate(menu, item, byPosition);
    if (!at)
        return false;
    const MenuItem& source = *at.item();
    const UINT mask = info->fMask;
    if (mask & (MIIM_TYPE | MIIM_FTYPE))
        info->fType = source.type;
    // MIIM_STRING returns the stored text whatever the type; MIIM_TYPE returns it only for items
    // with a caption and otherwise clears it, so that no old text stays in the caller's structure.
    if ((mask & MIIM_STRING) || ((mask & MIIM_TYPE) && HasCaption(source.type))) {
        info->dwTypeData = source.text;
        info->cch = UINT(source.text.size());
    } else if (mask & MIIM_TYPE) {
        info->dwTypeData.clear();
        info->cch = 0;
    }
    if (mask & MIIM_BITMAP)
        info->hbmpItem = source.bitmap;
    if (mask & MIIM_STATE)
        info->fState = source.state;
    if (mask & MIIM_ID)
        info->wID = source.id;
    if (mask & MIIM_SUBMENU)
        info->hSubMenu = source.subMenu;
    if (mask & MIIM_CHECKMARKS) {
        info->hbmpChecked = source.checkedBitmap;
        info->hbmpUnchecked = source.uncheckedBitmap;
    }
    if (mask & MIIM_DATA)
        info->dwItemData = source.data;
    return true;
}

bool SetMenuItemInfo(HMENU menu, UINT item, bool byPosition, const MENUITEMINFO& info)
{
    const Location at = Locate(menu, item, byPosition);
    if (!at)
        return false;
    // The item is located first because the check needs the menu that really holds it, which may
    // be a sub-menu.
    if (!ValidInfo(at.handle, info))
        return false;
    Apply(*at.item(), info);
    return true;
}


bool InsertMenuItem(HMENU menu, UINT item, bool byPosition, const MENUITEMINFO& info)
{
    const Location at = InsertionPoint(menu, item, byPosition);
    if (!at || !ValidInfo(at.handle, info))
        return false;
    MenuItem created;
    Apply(created, info);
    at.menu->items.insert(at.index, created);
    return true;
}

bool AppendMenu(HMENU menu, UINT flags, uintptr_t idOrSubMenu, const QString& text)
{
    // The largest position is past the end of the list, which InsertionPoint turns into the end.
    return InsertMenu(menu, 0xFFFFFFFFu, flags | MF_BYPOSITION, idOrSubMenu, text);
}

bool InsertMenu(HMENU menu, UINT item, UINT flags, uintptr_t idOrSubMenu, const QString& text)
{
    const Location at = InsertionPoint(menu, item, flags & MF_BYPOSITION);
    MenuItem created;
    if (!at || !ItemFromFlags(at.handle, flags, idOrSubMenu, text, &created))
        return false;
    at.menu->items.insert(at.index, created);
    return true;
}

// Takes the item out but leaves its sub-menu in the table, so its handle can be attached again.
// DeleteMenu destroys the sub-menu too.
bool RemoveMenu(HMENU menu, UINT item, UINT flags)
{
    const Location at = Locate(menu, item, flags & MF_BYPOSITION);
    if (!at)
        return false;
    at.menu->items.removeAt(at.index);
    return true;
}

bool DeleteMenu(HMENU menu, UINT item, UINT flags)
{
    const Location at = Locate(menu, item, flags & MF_BYPOSITION);
    if (!at)
        return false;
    // Read before the removal, after which the item no longer exists.
    const HMENU subMenu = at.item()->subMenu;
    at.menu->items.removeAt(at.index);
    if (subMenu)
        DestroyMenu(subMenu);
    return true;
}

int GetMenuItemCount(HMENU menu)
{
    const Menu* found = Find(menu);
    // -1 tells an unknown handle from an empty menu, which gives 0.
    return found ? int(found->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position)
{
    const Location at = Locate(menu, UINT(position), true);
    // An item that opens a sub-menu has no command to report and gives the same value as a missing
    // one.
    if (!at || position < 0 || at.item()->subMenu)
        return 0xFFFFFFFFu;
    return at.item()->id;
}

HMENU GetSubMenu(HMENU menu, int position)
{
    // A negative position becomes a very large unsigned one and so fails the range check in
    // Locate.
    const Location at = Locate(menu, UINT(position), true);
    return at && position >= 0 ? at.item()->subMenu : 0;
}

int EnableMenuItem(HMENU menu, UINT item, UINT flags)
{
    const Location at = Locate(menu, item, flags & MF_BYPOSITION);
    if (!at)
        return -1;
    MenuItem& target = *at.item();
    const int previous = int(target.state & (MF_GRAYED | MF_DISABLED));
    // Both bits are cleared before the new ones go in, so flags with neither bit enable the item.
    // Checked, highlighted and default bits are kept.
    target.state = (target.state & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return previous;
}

int CheckMenuItem(HMENU menu, UINT item, UINT flags)
{
    const Location at = Locate(menu, item, flags & MF_BYPOSITION);
    if (!at)
        return -1;
    MenuItem& target = *at.item();
    const int previous = int(target.state & MF_CHECKED);
    // Flags without MF_CHECKED remove the check mark; the other state bits stay.
    target.state = (target.state & ~MF_CHECKED) | (flags & MF_CHECKED);
    return previous;
}

int GetMenuString(HMENU menu, UINT item, QString* text, UINT flags)
{
    const Location at = Locate(menu, item, flags & MF_BYPOSITION);
    // A missing item and one without a caption both give an empty text and the length 0.
    const QString caption = at && HasCaption(at.item()->type) ? at.item()->text : QString();
    if (text)
        *text = caption;
    return int(caption.size());
}

// Menu 0 takes the bar off the window. The menu that was there before is not destroyed and remains
// usable through its handle.
bool SetMenu(HWND window, HMENU menu)
{
    if (!WidgetOf(window) || (menu != 0 && !Find(menu)))
        return false;
    auto& bars = Table().bars;
    if (menu == 0)
        bars.erase(window);
    else
        bars[window] = menu;
    return true;
}

HMENU GetMenu(HWND window)
{
    const auto& bars = Table().bars;
    // find() is used so that asking about a window without a bar adds no entry for it.
    const auto it = bars.find(window);
    return it == bars.end() ? 0 : it->second;
}
