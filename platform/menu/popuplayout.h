// Geometry of a tracked pop-up: item rectangles under the Windows width rule and the pop-up's
// place on the screen.
#pragma once

#include "win/wndproc.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// The width an owner-drawn item takes: Windows adds the check-mark column less one pixel to the
// width the owner answered.
int OwnerDrawnItemWidth(int measuredWidth);

// Item rectangles, stacked from the top inside the frame, all as wide as the widest item.
QList<QRect> LayoutItems(const QList<QSize>& itemSizes);
// The pop-up's size around those rectangles.
QSize PopupSize(const QList<QRect>& itemRects);

// The top-left corner for a pop-up anchored at `anchor` with the TPM alignment flags, kept on
// `screen`: a side that would leave the screen flips to the other side of the anchor, and what
// still does not fit is shifted in (to the screen's left or top edge when it is too large).
QPoint PlacePopup(QPoint anchor, QSize size, UINT flags, const QRect& screen);
