// System colours and metrics, fixed so that every machine draws the controls alike.
#pragma once

#include "gdi/dc.h"

// System colour indices (the classic scheme of platform/forms/vbcolor.cpp; a VB system colour
// 0x800000nn names the same entry nn).
constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_ACTIVECAPTION = 2;
constexpr int COLOR_INACTIVECAPTION = 3;
constexpr int COLOR_MENU = 4;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_MENUTEXT = 7;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_CAPTIONTEXT = 9;
constexpr int COLOR_ACTIVEBORDER = 10;
constexpr int COLOR_INACTIVEBORDER = 11;
constexpr int COLOR_APPWORKSPACE = 12;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_3DFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_3DSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DHILIGHT = 20;
constexpr int COLOR_3DHIGHLIGHT = 20;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;
constexpr int COLOR_HOTLIGHT = 26;
constexpr int COLOR_GRADIENTACTIVECAPTION = 27;
constexpr int COLOR_GRADIENTINACTIVECAPTION = 28;
constexpr int COLOR_MENUHILIGHT = 29;
constexpr int COLOR_MENUBAR = 30;

// The colour of a system colour index; an index outside the table gives black (0).
COLORREF GetSysColor(int index);
// Brushes here are their colours: the same value as GetSysColor.
COLORREF GetSysColorBrush(int index);

// System metrics. All fixed (the Windows 2000 classic values at 96 dpi) except the screen size,
// which is the primary screen's in logical pixels (1024 x 768 without a GUI application).
// An index not in the table gives 0.
constexpr int SM_CXSCREEN = 0;       // primary screen
constexpr int SM_CYSCREEN = 1;       // primary screen
constexpr int SM_CXVSCROLL = 2;      // 16
constexpr int SM_CYHSCROLL = 3;      // 16
constexpr int SM_CYCAPTION = 4;      // 19
constexpr int SM_CXBORDER = 5;       // 1
constexpr int SM_CYBORDER = 6;       // 1
constexpr int SM_CXDLGFRAME = 7;     // 3
constexpr int SM_CXFIXEDFRAME = 7;   // 3
constexpr int SM_CYDLGFRAME = 8;     // 3
constexpr int SM_CYFIXEDFRAME = 8;   // 3
constexpr int SM_CXICON = 11;        // 32
constexpr int SM_CYICON = 12;        // 32
constexpr int SM_CYMENU = 15;        // 19
constexpr int SM_CXFRAME = 32;       // 4
constexpr int SM_CYFRAME = 33;       // 4
constexpr int SM_CXEDGE = 45;        // 2
constexpr int SM_CYEDGE = 46;        // 2
constexpr int SM_CXSMICON = 49;      // 16
constexpr int SM_CYSMICON = 50;      // 16
constexpr int SM_CXMENUCHECK = 71;   // 13
constexpr int SM_CYMENUCHECK = 72;   // 13

int GetSystemMetrics(int index);
