// What the emulated menus fix beyond the system metrics (gdi/system.h): the pop-up's frame and
// its font.
#pragma once

class QFont;

constexpr int kPopupFrameWidth = 3; // the pop-up's raised border on every side, in pixels

// The font a pop-up draws with and selects into the DC of owner-drawn items ("宋体" 9 pt).
QFont MenuFont();
