/*
 * Draws a 3-D border as up to two nested one-pixel rings. The edge bits and the soft flag select a
 * pair of system colours for each ring; the ring is drawn on the flagged sides, and the working
 * rectangle then shrinks on those sides so that the next ring lies inside it.
 */
#include "gdi/edge.h"
#include "gdi/dcstate.h"
#include "gdi/system.h"

namespace {

struct RingColors {
    int topLeft = -1; // system colour indices; -1 when the ring is not drawn
    int bottomRight = -1;
};

RingColors OuterRing(uint32_t edge, bool soft)
{
    switch (edge & BDR_OUTER) {
    case BDR_RAISEDOUTER: return {soft ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT, COLOR_3DDKSHADOW};
    case BDR_SUNKENOUTER: return {soft ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT};
    default: return {};
    }
}

RingColors InnerRing(uint32_t edge, bool soft)
{
    switch (edge & BDR_INNER) {
    case BDR_RAISEDINNER: return {soft ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW};
    case BDR_SUNKENINNER: return {soft ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW, COLOR_3DLIGHT};
    default: return {};
    }
}

// Both colour indices must be real ones here; DrawEdge skips rings marked -1 before calling.
void DrawRing(QPainter* p, const RECT& r, const RingColors& colors, uint32_t flags)
{
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return;
    const QColor lt = ColorRefToQColor(GetSysColor(colors.topLeft));
    const QColor rb = ColorRefToQColor(GetSysColor(colors.bottomRight));
    using gdi_internal::FillPixels;
    if (flags & BF_TOP) FillPixels(p, r.left, r.top, w, 1, lt);
    if (flags & BF_LEFT) FillPixels(p, r.left, r.top, 1, h, lt);
    if (flags & BF_BOTTOM) FillPixels(p, r.left, r.bottom - 1, w, 1, rb);
    if (flags & BF_RIGHT) FillPixels(p, r.right - 1, r.top, 1, h, rb);
}

// Unflagged sides stay put: with BF_TOPLEFT, (0, 0, 10, 10) becomes (1, 1, 10, 10).
void Shrink(RECT* r, uint32_t flags)
{
    if (flags & BF_LEFT) ++r->left;
    if (flags & BF_TOP) ++r->top;
    if (flags & BF_RIGHT) --r->right;
    if (flags & BF_BOTTOM) --r->bottom;
}

} // namespace

bool DrawEdge(HDC hdc, RECT* rect, uint32_t edge, uint32_t flags)
{
    gdi_internal::DcState* s = gdi_internal::PaintingStateOf(hdc);
    if (!s || !rect) return false;
    const bool soft = flags & BF_SOFT;
    RECT r = *rect;
    for (const RingColors& ring : {OuterRing(edge, soft), InnerRing(edge, soft)}) {
        // A skipped ring does not shrink the rectangle either, so an inner ring drawn alone lies
        // on the outermost pixels.
        if (ring.topLeft < 0) continue;
        DrawRing(s->painter, r, ring, flags);
        Shrink(&r, flags);
    }
    if (flags & BF_ADJUST) *rect = r;
    return true;
}
