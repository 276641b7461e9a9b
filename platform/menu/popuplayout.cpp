/*
 * Stacks menu items into rectangles inside a frame and finds where the resulting pop-up goes on
 * the screen. LayoutItems and PopupSize share the rule that items follow one another without gaps,
 * so summed heights give the pop-up's height. PlacePopup prepares two candidate starts per axis
 * from the alignment flags and leaves the choice to Fit.
 */
#include "menu/popuplayout.h"

#include "gdi/system.h"
#include "menu/menumetrics.h"
#include "menu/trackpopup.h"

#include <algorithm>

int OwnerDrawnItemWidth(int measuredWidth) { return measuredWidth + GetSystemMetrics(SM_CXMENUCHECK) - 1; }

QList<QRect> LayoutItems(const QList<QSize>& itemSizes)
{
    int width = 0;
    for (const QSize& size : itemSizes)
        width = std::max(width, size.width());
    QList<QRect> rects;
    int top = kPopupFrameWidth;
    for (const QSize& size : itemSizes) {
        const int height = std::max(0, size.height());
        rects.append(QRect(kPopupFrameWidth, top, width, height));
        top += height;
    }
    return rects;
}

QSize PopupSize(const QList<QRect>& itemRects)
{
    int width = 0;
    int height = 0;
    for (const QRect& rect : itemRects) {
        width = std::max(width, rect.width());
        height += rect.height();
    }
    return {width + 2 * kPopupFrameWidth, height + 2 * kPopupFrameWidth};
}

namespace {

// One axis: start is where the aligned pop-up begins, flipped where it begins on the other side
// of the anchor.
int Fit(int start, int flipped, int length, int low, int high)
{
    // The flipped start is taken only when it fits entirely: with anchor 40 and length 100, the
    // right-aligned start -60 flips to 40.
    if (start + length > high || start < low) {
        if (flipped >= low && flipped + length <= high)
            return flipped;
    }
    if (start + length > high)
        start = high - length;
    // Clamping to low comes last, so an oversized pop-up keeps its left or top edge on the screen.
    return std::max(start, low);
}

} // namespace

QPoint PlacePopup(QPoint anchor, QSize size, UINT flags, const QRect& screen)
{
    const int w = size.width();
    const int h = size.height();
    int x = anchor.x();
    int flippedX = anchor.x() - w;
    if (flags & TPM_RIGHTALIGN) {
        x = anchor.x() - w;
        flippedX = anchor.x();
    } else if (flags & TPM_CENTERALIGN) {
        x = flippedX = anchor.x() - w / 2;
    }
    int y = anchor.y();
    int flippedY = anchor.y() - h;
    if (flags & TPM_BOTTOMALIGN) {
        y = anchor.y() - h;
        flippedY = anchor.y();
    } else if (flags & TPM_VCENTERALIGN) {
        y = flippedY = anchor.y() - h / 2;
    }
    // Exclusive edges; QRect::right() and bottom() would be one pixel less.
    const int right = screen.x() + screen.width();
    const int bottom = screen.y() + screen.height();
    return {Fit(x, flippedX, w, screen.x(), right), Fit(y, flippedY, h, screen.y(), bottom)};
}
