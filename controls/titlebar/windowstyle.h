// The style word of a window, as far as the frame services use it: the caption bits. A window
// here has no system caption of its own unless its style has both caption bits; without them it
// is frameless (the window draws its caption with the title bar).
#pragma once

#include "win/wndproc.h"

#include <cstdint>

constexpr uint32_t WS_BORDER = 0x00800000;
constexpr uint32_t WS_DLGFRAME = 0x00400000;
constexpr uint32_t WS_CAPTION = 0x00C00000; // WS_BORDER | WS_DLGFRAME

// A window never given a style has the caption bits unless its border style is 0 (none).
// 0 for an unknown window.
uint32_t GetWindowStyle(HWND hwnd);
// Keeps the style and shows or hides the window manager's caption by it (a shown window is shown
// again, as a change of window flags hides it). Nothing for an unknown window.
void SetWindowStyle(HWND hwnd, uint32_t style);
