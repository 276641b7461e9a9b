// Device contexts over QPainter, with integer handles that can cross dispatch interfaces.
// A DC carries the drawing state of a Win32 device context (font, text and background colours,
// background mode, pen, brush colour, current position); the painter's own state is left as it
// was after every call. Coordinates are the painter's logical pixels.
#pragma once

#include <QColor>
#include <QFont>
#include <cstdint>

class QImage;
class QPainter;

using HDC = int32_t; // 0 is none
using COLORREF = uint32_t; // 0x00BBGGRR

struct RECT {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct POINT {
    int x = 0;
    int y = 0;
};

struct SIZE {
    int cx = 0;
    int cy = 0;
};

// A handle for drawing with the painter until ReleasePainterDc; the painter stays the caller's.
HDC CreatePainterDc(QPainter* painter);
void ReleasePainterDc(HDC hdc);
QPainter* PainterOf(HDC hdc); // null for an unknown handle

// A memory DC: a handle with its own painter on the image, which must outlive the handle.
// ReleasePainterDc ends that painter.
HDC CreateImageDc(QImage* image);

// ---- Colours -------------------------------------------------------------------------------
constexpr COLORREF RGB(int r, int g, int b)
{
    return COLORREF(r & 0xFF) | COLORREF(g & 0xFF) << 8 | COLORREF(b & 0xFF) << 16;
}
constexpr int GetRValue(COLORREF c) { return int(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return int(c >> 8 & 0xFF); }
constexpr int GetBValue(COLORREF c) { return int(c >> 16 & 0xFF); }
// The one conversion of a COLORREF for Qt: the low three bytes, red first. The top byte is
// ignored (a value with it set is not translated as a system colour here; see vb::ToQColor).
QColor ColorRefToQColor(COLORREF color);

// ---- DC state (Win32 defaults: black text on an opaque white background, black 1-px pen,
// white DC brush, the painter's font) ------------------------------------------------------
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Each returns the previous value; an unknown handle gives 0 (or a default font) and changes nothing.
QFont SelectFont(HDC hdc, const QFont& font);
QFont GetCurrentFont(HDC hdc);
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
// A solid pen (CreatePen(PS_SOLID, width, color) selected into the DC).
void SelectPen(HDC hdc, COLORREF color, int width = 1);
COLORREF SetDCPenColor(HDC hdc, COLORREF color);
// The brush of PatBlt PATCOPY and of the mask blits (ROP_PSDPxax, DrawState DSS_MONO).
COLORREF SetDCBrushColor(HDC hdc, COLORREF color);
COLORREF GetDCBrushColor(HDC hdc);

// ---- Lines and rectangles ------------------------------------------------------------------
// previous may be null.
bool MoveToEx(HDC hdc, int x, int y, POINT* previous);
// A line from the current position to (x, y), which becomes the current position; the end point
// itself is not painted, so a line to the current position paints nothing.
bool LineTo(HDC hdc, int x, int y);
// Covers [left, right) x [top, bottom); an empty or inverted rectangle paints nothing.
bool FillRect(HDC hdc, const RECT& rect, COLORREF brush);
// A one-pixel frame inside the rectangle: columns left and right - 1, rows top and bottom - 1.
bool FrameRect(HDC hdc, const RECT& rect, COLORREF brush);
