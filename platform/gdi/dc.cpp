// The DC handle table, the DC state and the pixel-exact line and rectangle primitives.
#include "gdi/dc.h"
#include "gdi/dcstate.h"
#include "forms/vbcolor.h"

#include <QImage>
#include <QMutex>
#include <QPainter>
#include <cstdlib>
#include <unordered_map>

namespace gdi_internal {
namespace {

// The mutex guards the map and the counter, not the states themselves. Each state sits behind its
// own pointer, so its address stays the same when the map grows.
struct Table {
    QMutex mutex;
    std::unordered_map<HDC, std::unique_ptr<DcState>> states;
    // Advanced before use, so the first handle given out is 0x101.
    HDC next = 0x100;
};

Table& table()
{
    // Built on first use, so a DC can be created even while other static objects are still being
    // set up.
    static Table t;
    return t;
}

HDC Register(std::unique_ptr<DcState> state)
{
    Table& t = table();
    QMutexLocker lock(&t.mutex);
    // Handles are not reused while the counter lasts, so a stale handle finds nothing.
    do {
        // The counter wraps before it could overflow, and the loop then skips handles still in
        // use. It never yields 0, which means no DC.
        t.next = t.next == INT32_MAX ? 0x100 : t.next + 1;
    } while (t.states.count(t.next));
    t.states.emplace(t.next, std::move(state));
    return t.next;
}

} // namespace

// The lock covers only the lookup. The pointer is used after it is dropped, so the handle must not
// be released while a caller still works with the state.
DcState* StateOf(HDC hdc)
{
    Table& t = table();
    QMutexLocker lock(&t.mutex);
    auto it = t.states.find(hdc);
    return it == t.states.end() ? nullptr : it->second.get();
}

DcState* PaintingStateOf(HDC hdc)
{
    DcState* s = StateOf(hdc);
    // The painter is dereferenced here, so a caller's painter has to exist until its handle is
    // released, even if it has finished painting.
    return s && s->painter->isActive() ? s : nullptr;
}

void FillPixels(QPainter* painter, int x, int y, int w, int h, const QColor& color)
{
    if (w <= 0 || h <= 0) return;
    // fillRect follows the painter's composition mode, so a mode left by the caller, such as XOR,
    // would change the colour. It is switched to source-over for the fill and put back afterwards.
    const QPainter::CompositionMode mode = painter->compositionMode();
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter->fillRect(QRect(x, y, w, h), color);
    painter->setCompositionMode(mode);
}

} // namespace gdi_internal

using gdi_internal::DcState;
using gdi_internal::FillPixels;
using gdi_internal::StateOf;

HDC CreatePainterDc(QPainter* painter)
{
    if (!painter) return 0;
    auto state = std::make_unique<DcState>();
    state->painter = painter;
    // Copied once: a later setFont on the painter does not reach the DC, and SelectFont changes
    // only this copy.
    state->font = painter->font();
    return gdi_internal::Register(std::move(state));
}

HDC CreateImageDc(QImage* image)
{
    if (!image || image->isNull()) return 0;
    auto state = std::make_unique<DcState>();
    state->ownPainter = std::make_unique<QPainter>(image);
    // A painter cannot start on an image that another painter is already drawing on, for example.
    // The new state is then dropped and no handle is given out.
    if (!state->ownPainter->isActive()) return 0;
    // Both kinds of DC are drawn through this pointer; ownPainter only decides who deletes the
    // painter.
    state->painter = state->ownPainter.get();
    state->font = state->painter->font();
    return gdi_internal::Register(std::move(state));
}

// Deletes the painter only for a memory DC; a caller's painter is left as it is. Releasing an
// unknown handle, or the same one twice, does nothing.
void ReleasePainterDc(HDC hdc)
{
    std::unique_ptr<DcState> released;
    {
        gdi_internal::Table& t = gdi_internal::table();
        QMutexLocker lock(&t.mutex);
        auto it = t.states.find(hdc);
        if (it == t.states.end()) return;
        released = std::move(it->second);
        t.states.erase(it);
    }
    // A memory DC's painter ends here, outside the lock.
}

// Also returns a painter that is not active, unlike the lookup used by the drawing calls.
QPainter* PainterOf(HDC hdc)
{
    DcState* s = StateOf(hdc);
    return s ? s->painter : nullptr;
}

// Clearing the top byte first keeps the value an ordinary colour: 0x8000000F becomes 0x0000000F, a
// very dark red.
QColor ColorRefToQColor(COLORREF color) { return vb::ToQColor(color & 0x00FFFFFFu); }

QFont SelectFont(HDC hdc, const QFont& font)
{
    DcState* s = StateOf(hdc);
    if (!s) return QFont();
    QFont previous = s->font;
    s->font = font;
    return previous;
}

QFont GetCurrentFont(HDC hdc)
{
    DcState* s = StateOf(hdc);
    return s ? s->font : QFont();
}

namespace {
// Shared by the setters. An unknown handle gives a zero value, which for a colour is also black,
// so the result alone does not tell the two apart. Colours are stored whole; the top byte is
// dropped only when they are converted for drawing.
template <typename T>
T Exchange(HDC hdc, T DcState::*member, T value)
{
    DcState* s = StateOf(hdc);
    if (!s) return T{};
    T previous = s->*member;
    s->*member = value;
    return previous;
}
template <typename T>
T Read(HDC hdc, T DcState::*member)
{
    DcState* s = StateOf(hdc);
    return s ? s->*member : T{};
}
} // namespace

COLORREF SetTextColor(HDC hdc, COLORREF color) { return Exchange(hdc, &DcState::textColor, color); }
COLORREF GetTextColor(HDC hdc) { return Read(hdc, &DcState::textColor); }
int SetBkMode(HDC hdc, int mode)
{
    // 0 is not a mode, so it clearly marks a refused value or an unknown handle.
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    return Exchange(hdc, &DcState::bkMode, mode);
}
int GetBkMode(HDC hdc) { return Read(hdc, &DcState::bkMode); }
COLORREF SetBkColor(HDC hdc, COLORREF color) { return Exchange(hdc, &DcState::bkColor, color); }
COLORREF GetBkColor(HDC hdc) { return Read(hdc, &DcState::bkColor); }
COLORREF SetDCPenColor(HDC hdc, COLORREF color) { return Exchange(hdc, &DcState::penColor, color); }
COLORREF SetDCBrushColor(HDC hdc, COLORREF color) { return Exchange(hdc, &DcState::brushColor, color); }
COLORREF GetDCBrushColor(HDC hdc) { return Read(hdc, &DcState::brushColor); }

void SelectPen(HDC hdc, COLORREF color, int width)
{
    DcState* s = StateOf(hdc);
    if (!s) return;
    // The same field that SetDCPenColor changes; that call keeps the width chosen here.
    s->penColor = color;
    s->penWidth = width < 1 ? 1 : width; // GDI draws a width-0 pen one pixel wide
}

bool MoveToEx(HDC hdc, int x, int y, POINT* previous)
{
    DcState* s = StateOf(hdc);
    if (!s) return false;
    if (previous) *previous = {s->position.x(), s->position.y()};
    s->position = QPoint(x, y);
    return true;
}

bool LineTo(HDC hdc, int x, int y)
{
    DcState* s = gdi_internal::PaintingStateOf(hdc);
    if (!s) return false;
    const QPoint from = s->position;
    const QPoint to(x, y);
    // Moved before any drawing, so every path below leaves the position at the end point and the
    // next LineTo carries on from there.
    s->position = to;
    if (from == to) return true;
    const QColor color = ColorRefToQColor(s->penColor);
    QPainter* p = s->painter;

    if (s->penWidth > 1) {
        // Wide pens: a flat-ended line of the pen's width, without antialiasing.
        p->save();
        p->setRenderHint(QPainter::Antialiasing, false);
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        p->setPen(QPen(color, s->penWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        p->drawLine(from, to);
        p->restore();
        return true;
    }
    if (from.y() == to.y()) {
        // Leftwards the span starts one pixel after the end point. From x = 5 to 2 it covers 3, 4
        // and 5; from 2 to 5 it covers 2, 3 and 4. Either way the start is painted and the end is
        // not.
        const int x0 = from.x() < to.x() ? from.x() : to.x() + 1;
        FillPixels(p, x0, from.y(), std::abs(to.x() - from.x()), 1, color);
        return true;
    }
    if (from.x() == to.x()) {
        // The same rule for columns: upwards, the span starts one row below the end point.
        const int y0 = from.y() < to.y() ? from.y() : to.y() + 1;
        FillPixels(p, from.x(), y0, 1, std::abs(to.y() - from.y()), color);
        return true;
    }
    // Bresenham from the start point; the end point is left out.
    int cx = from.x(), cy = from.y();
    // dy is kept negative so that one error value serves both axes. From (0, 0) to (3, 1), dx = 3,
    // dy = -1 and err starts at 2; the loop paints (0, 0), (1, 0) and (2, 1), then stops at (3,
    // 1).
    const int dx = std::abs(to.x() - cx), dy = -std::abs(to.y() - cy);
    const int sx = cx < to.x() ? 1 : -1, sy = cy < to.y() ? 1 : -1;
    int err = dx + dy;
    while (cx != to.x() || cy != to.y()) {
        FillPixels(p, cx, cy, 1, 1, color);
        // Taken once before both tests, because the first test changes err. When both hold, the
        // step is diagonal.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            cx += sx;
        }
        if (e2 <= dx) {
            err += dx;
            cy += sy;
        }
    }
    return true;
}

bool FillRect(HDC hdc, const RECT& rect, COLORREF brush)
{
    DcState* s = gdi_internal::PaintingStateOf(hdc);
    if (!s) return false;
    // An inverted rectangle gives a negative size, which FillPixels ignores; the call still
    // returns true.
    FillPixels(s->painter, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, ColorRefToQColor(brush));
    return true;
}

bool FrameRect(HDC hdc, const RECT& rect, COLORREF brush)
{
    DcState* s = gdi_internal::PaintingStateOf(hdc);
    if (!s) return false;
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    // Each side is filled one pixel thick whatever the other dimension is, so without this test a
    // rectangle 10 wide and 0 high would still get two rows.
    if (w <= 0 || h <= 0) return true;
    const QColor c = ColorRefToQColor(brush);
    QPainter* p = s->painter;
    FillPixels(p, rect.left, rect.top, w, 1, c);
    FillPixels(p, rect.left, rect.bottom - 1, w, 1, c);
    FillPixels(p, rect.left, rect.top, 1, h, c);
    FillPixels(p, rect.right - 1, rect.top, 1, h, c);
    return true;
}
