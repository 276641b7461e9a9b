// The state behind a DC handle, for the drawing functions of this folder only.
#pragma once

#include "gdi/dc.h"

#include <QPoint>
#include <memory>

class QPainter;

namespace gdi_internal {

struct DcState {
    QPainter* painter = nullptr;
    std::unique_ptr<QPainter> ownPainter; // a memory DC's painter
    QFont font;
    COLORREF textColor = 0x000000;
    int bkMode = OPAQUE;
    COLORREF bkColor = 0xFFFFFF;
    COLORREF penColor = 0x000000;
    int penWidth = 1;
    COLORREF brushColor = 0xFFFFFF;
    QPoint position;
};

// Null for an unknown handle. Valid until the handle is released; DCs belong to the GUI thread.
DcState* StateOf(HDC hdc);
// The same, but null too when the painter is not active: drawing calls then fail.
DcState* PaintingStateOf(HDC hdc);

// Fills [x, x + w) x [y, y + h) with the colour, leaving the painter's state as it was.
void FillPixels(QPainter* painter, int x, int y, int w, int h, const QColor& color);

} // namespace gdi_internal
