// Moving a window with the mouse, as the system's move loop does when its caption is dragged.
// Internal to platform/win.
#pragma once

#include <QPoint>

class QWidget;

namespace win {
// Moves the top-level window with the pointer until every mouse button is up, then returns.
// startGlobal is where the pointer was when the press began. The window holds the mouse while it
// moves; the moves and the release are not seen by its widgets.
void RunWindowDrag(QWidget* window, QPoint startGlobal);
} // namespace win
