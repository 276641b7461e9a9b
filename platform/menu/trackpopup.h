// Shows a pop-up menu and tracks it until it closes, in the manner of Win32 TrackPopupMenu. The
// owner window's procedure chain receives, in order: WM_INITMENUPOPUP(menu, 0); WM_MEASUREITEM
// for each owner-drawn item; WM_DRAWITEM for each owner-drawn item on every paint of it;
// WM_MENUCHAR for typed characters; after the pop-up has closed, WM_MENUSELECT(MAKEWPARAM(0,
// 0xFFFF), 0); then WM_COMMAND(chosen id) unless TPM_RETURNCMD or TPM_NONOTIFY. Blocks in a
// nested event loop until then. Sub-menus are not opened (their items cannot be chosen).
#pragma once

#include "menu/hmenu.h"

constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002; // the right button chooses too
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

// Answers to WM_MENUCHAR, in the high word; the low word names an item by position.
constexpr LRESULT MNC_IGNORE = 0;
constexpr LRESULT MNC_CLOSE = 1;
constexpr LRESULT MNC_EXECUTE = 2;
constexpr LRESULT MNC_SELECT = 3;

// x, y: screen pixels of the anchor point. With TPM_RETURNCMD the chosen item's id (0 for
// none); otherwise nonzero once the menu has been shown. 0 for a failure: the owner or the menu
// does not exist, the menu has no items, or another pop-up is being tracked.
int TrackPopupMenu(HMENU menu, UINT flags, int x, int y, HWND owner);
