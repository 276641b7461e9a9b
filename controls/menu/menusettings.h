// The fifteen appearance settings of the owner-drawn menus: held by the control, copied into
// the engine by Convert and read there by the measuring and painting.
#pragma once

#include "activex/dispatchref.h"
#include "gdi/dc.h"

#include <cstdint>

namespace qnmenu {

struct MenuSettings {
    int16_t BitmapWidth = 16;
    int16_t ItemHeight = 24;
    COLORREF ColorLeft = 0xFF8080;
    COLORREF ColorLeftSel = 0xE0E0E0;
    COLORREF ColorRight = 0xE0E0E0;
    COLORREF ColorRightSel = 0x8080FF;
    COLORREF ColorFore = 0x000000;
    COLORREF ColorForeSel = 0xC00000;
    COLORREF BorderColor = 0x800000;
    int32_t BorderSytleSel = 1;
    int32_t ColSytleSel = 0;
    COLORREF ColorShadow = 0x808080;
    COLORREF Colorjb = 0xFFFFFF;
    bool SetFont = false;
    DispatchRef SelIcon; // a shared picture object; Nothing when none
};

} // namespace qnmenu
