// The button and shift arguments of VB's mouse events from a Qt event.
#pragma once

#include <Qt>
#include <cstdint>

namespace vb {

// 1 left, 2 right, 4 middle; 0 for any other button.
inline int16_t MouseButtonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

// 1 Shift, 2 Ctrl, 4 Alt, added up.
inline int16_t ShiftOf(Qt::KeyboardModifiers modifiers)
{
    return int16_t((modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
                   (modifiers & Qt::AltModifier ? 4 : 0));
}

} // namespace vb
