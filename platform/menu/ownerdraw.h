// The structures handed with WM_MEASUREITEM and WM_DRAWITEM (lParam points at them) for
// owner-drawn menu items.
#pragma once

#include "gdi/dc.h"
#include "menu/hmenu.h"

constexpr UINT ODT_MENU = 1;

constexpr UINT ODA_DRAWENTIRE = 0x0001; // the whole item is to be drawn
constexpr UINT ODA_SELECT = 0x0002;     // the highlight of the item changed

constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_GRAYED = 0x0002;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_CHECKED = 0x0008;
constexpr UINT ODS_DEFAULT = 0x0020;

struct MEASUREITEMSTRUCT {
    UINT CtlType = ODT_MENU;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemWidth = 0;  // answered by the owner
    UINT itemHeight = 0; // answered by the owner
    uintptr_t itemData = 0;
};

struct DRAWITEMSTRUCT {
    UINT CtlType = ODT_MENU;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemAction = ODA_DRAWENTIRE;
    UINT itemState = 0;
    HWND hwndItem = 0; // for a menu item, the menu's handle
    HDC hDC = 0;       // valid while the message is handled
    RECT rcItem;       // in the pop-up's pixels
    uintptr_t itemData = 0;
};
