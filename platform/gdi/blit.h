// Bit-block transfers from images onto a DC, icons, the mono mask and DrawState.
// Sources are QImages (a bitmap's or an icon's pixels); scaling never smooths.
#pragma once

#include "gdi/dc.h"

#include <QImage>
#include <optional>

constexpr uint32_t SRCCOPY = 0x00CC0020;   // source, opaque
constexpr uint32_t SRCPAINT = 0x00EE0086;  // source OR destination
constexpr uint32_t SRCAND = 0x008800C6;    // source AND destination
constexpr uint32_t SRCINVERT = 0x00660046; // source XOR destination
constexpr uint32_t PATCOPY = 0x00F00021;   // the DC brush
constexpr uint32_t BLACKNESS = 0x00000042;
constexpr uint32_t WHITENESS = 0x00FF0062;
// "PSDPxax": where the source is white the destination stays, elsewhere the DC brush is painted.
// The source goes through the mono mask first (see MonoMask), so colour sources work as well.
constexpr uint32_t ROP_PSDPxax = 0x00B8074A;

// The rectangle (sx, sy, sw, sh) of src onto (x, y, w, h). The source's alpha is ignored (a
// bitmap is opaque), except through the mono mask of ROP_PSDPxax. Sizes <= 0 draw nothing; a
// raster operation not listed above draws nothing and returns false. SRCAND, SRCPAINT and
// SRCINVERT need a raster paint engine (QImage, widgets).
bool StretchBlt(HDC hdc, int x, int y, int w, int h, const QImage& src, int sx, int sy, int sw, int sh, uint32_t rop);
bool BitBlt(HDC hdc, int x, int y, int w, int h, const QImage& src, int sx, int sy, uint32_t rop);
// WHITENESS, BLACKNESS or PATCOPY over [x, x + w) x [y, y + h).
bool PatBlt(HDC hdc, int x, int y, int w, int h, uint32_t rop);

constexpr uint32_t DI_MASK = 0x0001;
constexpr uint32_t DI_IMAGE = 0x0002;
constexpr uint32_t DI_NORMAL = 0x0003;
// An icon at (x, y) in cx x cy (0 takes the icon's own size), blended by its alpha (which holds
// the icon's mask). DI_MASK alone ANDs the mask: black where the icon is opaque.
bool DrawIconEx(HDC hdc, int x, int y, const QImage& icon, int cx, int cy, uint32_t flags);

// The one-bit mask of an image: 0 (black, "ink") for every pixel that is neither pure white nor
// fully transparent, 1 (white) for the others. Format_Mono, colour 0 black, colour 1 white.
QImage MonoMask(const QImage& image);

constexpr uint32_t DST_ICON = 0x0003;
constexpr uint32_t DST_BITMAP = 0x0004;
constexpr uint32_t DSS_NORMAL = 0x0000;
constexpr uint32_t DSS_DISABLED = 0x0020;
constexpr uint32_t DSS_MONO = 0x0080;
// Draws an icon (DST_ICON: blended) or a bitmap (DST_BITMAP: opaque) at its own size at (x, y),
// cut to cx x cy (0 takes the image's size):
//   DSS_NORMAL   the image itself;
//   DSS_DISABLED the mono mask in COLOR_3DHILIGHT at (x + 1, y + 1), then in COLOR_3DSHADOW at (x, y);
//   DSS_MONO     the mono mask in the brush (the DC brush when none is given) at (x, y).
bool DrawState(HDC hdc, std::optional<COLORREF> brush, const QImage& image, int x, int y, int cx, int cy,
               uint32_t flags);
