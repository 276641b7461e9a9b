// Menus in the manner of Win32: integer HMENU handles over a process-wide table of menus, each an
// ordered list of items with type, state, command id, sub-menu, item data and caption. Items are
// addressed by position or by command id (MF_BYPOSITION / MF_BYCOMMAND); a command id is also
// looked for in sub-menus. Captions are Unicode text. Used on the GUI thread only.
#pragma once

#include "win/wndproc.h"

#include <QString>
#include <cstdint>

using HMENU = int32_t; // 0 is none

// AppendMenu / InsertMenu / EnableMenuItem / CheckMenuItem / RemoveMenu / DeleteMenu flags.
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_BITMAP = 0x0004;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_HILITE = 0x0080;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_DEFAULT = 0x1000;
constexpr UINT MF_RIGHTJUSTIFY = 0x4000;

// MENUITEMINFO::fType.
constexpr UINT MFT_STRING = 0x0000;
constexpr UINT MFT_BITMAP = 0x0004;
constexpr UINT MFT_MENUBARBREAK = 0x0020;
constexpr UINT MFT_MENUBREAK = 0x0040;
constexpr UINT MFT_OWNERDRAW = 0x0100;
constexpr UINT MFT_RADIOCHECK = 0x0200;
constexpr UINT MFT_SEPARATOR = 0x0800;
constexpr UINT MFT_RIGHTORDER = 0x2000;
constexpr UINT MFT_RIGHTJUSTIFY = 0x4000;

// MENUITEMINFO::fState.
constexpr UINT MFS_ENABLED = 0x0000;
constexpr UINT MFS_UNCHECKED = 0x0000;
constexpr UINT MFS_GRAYED = 0x0003;
constexpr UINT MFS_DISABLED = 0x0003;
constexpr UINT MFS_CHECKED = 0x0008;
constexpr UINT MFS_HILITE = 0x0080; // set on the highlighted item while a pop-up is tracked
constexpr UINT MFS_DEFAULT = 0x1000;

// MENUITEMINFO::fMask.
constexpr UINT MIIM_STATE = 0x0001;
constexpr UINT MIIM_ID = 0x0002;
constexpr UINT MIIM_SUBMENU = 0x0004;
constexpr UINT MIIM_CHECKMARKS = 0x0008;
constexpr UINT MIIM_TYPE = 0x0010; // fType and, for a string item, the caption
constexpr UINT MIIM_DATA = 0x0020;
constexpr UINT MIIM_STRING = 0x0040;
constexpr UINT MIIM_BITMAP = 0x0080;
constexpr UINT MIIM_FTYPE = 0x0100;

// The fields a mask names are read or written; the others are left as they are. Bitmap handles
// are stored and returned only (items show no bitmaps). dwTypeData holds the whole caption; on
// reading, cch is set to its length.
struct MENUITEMINFO {
    UINT cbSize = sizeof(MENUITEMINFO); // anything else makes the call fail
    UINT fMask = 0;
    UINT fType = 0;
    UINT fState = 0;
    UINT wID = 0;
    HMENU hSubMenu = 0;
    int32_t hbmpChecked = 0;
    int32_t hbmpUnchecked = 0;
    uintptr_t dwItemData = 0;
    QString dwTypeData;
    UINT cch = 0;
    int32_t hbmpItem = 0;
};

HMENU CreateMenu();      // a menu bar
HMENU CreatePopupMenu(); // a pop-up menu
// Destroys the menu and, with it, its sub-menus; a window whose bar it was has no bar after.
bool DestroyMenu(HMENU menu);

// MIIM_TYPE writes fType and, when the new type is a plain string (neither separator, bitmap nor
// owner-drawn), the caption from dwTypeData; otherwise the item keeps its caption. Reading an
// item with MIIM_TYPE gives its caption unless it is a separator or a bitmap. MIIM_TYPE together
// with MIIM_FTYPE, MIIM_STRING or MIIM_BITMAP fails, as does a sub-menu that is not a menu or
// would contain itself.
bool GetMenuItemInfo(HMENU menu, UINT item, bool byPosition, MENUITEMINFO* info);
bool SetMenuItemInfo(HMENU menu, UINT item, bool byPosition, const MENUITEMINFO& info);
// Inserts before the item; by position, a position at or past the end appends.
bool InsertMenuItem(HMENU menu, UINT item, bool byPosition, const MENUITEMINFO& info);

// With MF_POPUP, idOrSubMenu is the sub-menu's handle. An MF_OWNERDRAW item keeps the text as
// its caption (item data starts at 0 and is set through SetMenuItemInfo).
bool AppendMenu(HMENU menu, UINT flags, uintptr_t idOrSubMenu, const QString& text = {});
// Inserts before the item named by position (MF_BYPOSITION; at or past the end appends) or by
// command, in the menu that holds that command.
bool InsertMenu(HMENU menu, UINT item, UINT flags, uintptr_t idOrSubMenu, const QString& text = {});
bool RemoveMenu(HMENU menu, UINT item, UINT flags); // the item's sub-menu is kept
bool DeleteMenu(HMENU menu, UINT item, UINT flags); // the item's sub-menu is destroyed

int GetMenuItemCount(HMENU menu);          // -1 for a handle that is not a menu
UINT GetMenuItemID(HMENU menu, int position); // 0xFFFFFFFF for a sub-menu item or no item
HMENU GetSubMenu(HMENU menu, int position);  // 0 when the item has none
// Previous MF_GRAYED / MF_DISABLED bits, or -1 when there is no such item.
int EnableMenuItem(HMENU menu, UINT item, UINT flags);
// Previous MF_CHECKED bit, or -1 when there is no such item.
int CheckMenuItem(HMENU menu, UINT item, UINT flags);
// The caption's length (0 for none or no item); the caption goes to text when given.
int GetMenuString(HMENU menu, UINT item, QString* text, UINT flags);

// A window's menu bar. SetMenu fails for a window that does not exist or a handle that is not a
// menu (0 takes the bar away).
bool SetMenu(HWND window, HMENU menu);
HMENU GetMenu(HWND window);
