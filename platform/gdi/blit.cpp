/*
 * Draws images and plain fills through the painter behind a DC handle. Each drawing call first
 * asks for the DC's state and fails when the handle is unknown or its painter is not active. An
 * image is then cut to the wanted part, turned into opaque pixels, premultiplied pixels or a
 * one-bit mask, resized where the call scales, and composed onto the target. Masks are never drawn
 * as images: their ink is painted in a colour taken from the DC brush, the caller or the system
 * colours.
 */
#include "gdi/blit.h"
#include "gdi/dcstate.h"
#include "gdi/system.h"

#include <QPainter>
#include <algorithm>

namespace {

constexpr QRgb kWhite = 0xFFFFFFu;

// The image's pixels with alpha forced opaque and the colour bits kept, as a bitmap copy does.
QImage Opaque(const QImage& image)
{
    // In ARGB32 the colour bits are not multiplied by alpha, so setting the top byte is enough:
    // 0x80FF0000 becomes 0xFFFF0000, and a fully transparent 0x00000000 becomes solid black.
    QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QImage out(argb.size(), QImage::Format_RGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* from = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        QRgb* to = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < argb.width(); ++x) to[x] = from[x] | 0xFF000000u;
    }
    return out;
}

// Fast scaling picks existing pixels and blends none, so a resized mask still holds only ink and
// blank, and no new colours appear along edges.
QImage Resized(const QImage& image, int w, int h)
{
    if (image.width() == w && image.height() == h) return image;
    return image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// Mode and hint are set between save and restore, so the caller's painter keeps its own settings.
void DrawImage(QPainter* p, int x, int y, const QImage& image, QPainter::CompositionMode mode)
{
    p->save();
    p->setRenderHint(QPainter::SmoothPixmapTransform, false);
    p->setCompositionMode(mode);
    p->drawImage(QPoint(x, y), image);
    p->restore();
}

// Paints the colour wherever the mono mask has ink (0); leaves the rest.
void PaintMask(QPainter* p, int x, int y, const QImage& mask, const QColor& color)
{
    QImage layer(mask.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    // The value goes unconverted into a premultiplied image, which holds for an opaque colour,
    // where both forms are the same.
    const QRgb ink = color.rgba();
    for (int row = 0; row < mask.height(); ++row) {
        QRgb* to = reinterpret_cast<QRgb*>(layer.scanLine(row));
        for (int col = 0; col < mask.width(); ++col)
            if (mask.pixelIndex(col, row) == 0) to[col] = ink;
    }
    DrawImage(p, x, y, layer, QPainter::CompositionMode_SourceOver);
}

// Writes *mode only when it returns true, so callers must check the result before using it.
bool CompositionOf(uint32_t rop, QPainter::CompositionMode* mode)
{
    switch (rop) {
    case SRCCOPY: *mode = QPainter::CompositionMode_SourceOver; return true; // the source is opaque
    case SRCAND: *mode = QPainter::RasterOp_SourceAndDestination; return true;
    case SRCPAINT: *mode = QPainter::RasterOp_SourceOrDestination; return true;
    case SRCINVERT: *mode = QPainter::RasterOp_SourceXorDestination; return true;
    default: return false;
    }
}

} // namespace

QImage MonoMask(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QImage mask(argb.size(), QImage::Format_Mono);
    mask.setColorCount(2);
    mask.setColor(0, qRgb(0, 0, 0));
    mask.setColor(1, qRgb(255, 255, 255));
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            // The index stored is what PaintMask reads: opaque blue 0xFF0000FF gives 0 (ink),
            // while white 0xFFFFFFFF, half-transparent white 0x80FFFFFF and transparent 0x00000000
            // all give 1.
            const bool ink = qAlpha(line[x]) != 0 && (line[x] & 0xFFFFFFu) != kWhite;
            mask.setPixel(x, y, ink ? 0 : 1);
        }
    }
    return mask;
}

bool StretchBlt(HDC hdc, int x, int y, int w, int h, const QImage& src, int sx, int sy, int sw, int sh, uint32_t rop)
{
    gdi_internal::DcState* s = gdi_internal::PaintingStateOf(hdc);
    if (!s || src.isNull()) return false;
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return false;
    // Where the rectangle reaches past the source, the copy holds zero pixels. For a source with
    // alpha these turn black through Opaque but count as blank in MonoMask.
    const QImage part = src.copy(sx, sy, sw, sh);
    // Handled apart from the other operations because it needs the brush colour as well as the
    // source. The mask is taken before resizing, so ink is decided on the source's own pixels.
    if (rop == ROP_PSDPxax) {
        PaintMask(s->painter, x, y, Resized(MonoMask(part), w, h), ColorRefToQColor(s->brushColor));
        return true;
    }
    QPainter::CompositionMode mode;
    if (!CompositionOf(rop, &mode)) return false;
    DrawImage(s->painter, x, y, Resized(Opaque(part), w, h), mode);
    return true;
}

bool BitBlt(HDC hdc, int x, int y, int w, int h, const QImage& src, int sx, int sy, uint32_t rop)
{
    // Equal source and target sizes make Resized return the cut part unchanged.
    return StretchBlt(hdc, x, y, w, h, src, sx, sy, w, h, rop);
}

bool PatBlt(HDC hdc, int x, int y, int w, int h, uint32_t rop)
{
    gdi_internal::DcState* s = gdi_internal::PaintingStateOf(hdc);
    if (!s) return false;
    QColor color;
    switch (rop) {
    case WHITENESS: color = Qt::white; break;
    case BLACKNESS: color = Qt::black; break;
    case PATCOPY: color = ColorRefToQColor(s->brushColor); break;
    default: return false;
    }
    // An empty or negative size paints nothing here but still returns true, whereas StretchBlt
    // returns false for it.
    gdi_internal::FillPixels(s->painter, x, y, w, h, color);
    return true;
}

bool DrawIconEx(HDC hdc, int x, int y, const QImage& icon, int cx, int cy, uint32_t flags)
{
    gdi_internal::DcState* s = gdi_internal::PaintingStateOf(hdc);
    if (!s || icon.isNull() || !(flags & DI_NORMAL)) return false;
    if (cx <= 0) cx = icon.width();
    if (cy <= 0) cy = icon.height();
    const QImage sized = Resized(icon.convertToFormat(QImage::Format_ARGB32_Premultiplied), cx, cy);
    // DI_NORMAL contains this bit, so DI_IMAGE alone and DI_NORMAL draw the same blended icon;
    // only DI_MASK alone goes on to the code below.
    if (flags & DI_IMAGE) {
        DrawImage(s->painter, x, y, sized, QPainter::CompositionMode_SourceOver);
        return true;
    }
    // ANDing with black clears the destination and ANDing with white keeps it. Any alpha above 0
    // counts as opaque, so even a faint edge pixel is cleared.
    QImage andMask(sized.size(), QImage::Format_RGB32);
    for (int row = 0; row < sized.height(); ++row)
        for (int col = 0; col < sized.width(); ++col)
            andMask.setPixel(col, row, qAlpha(sized.pixel(col, row)) ? 0xFF000000u : 0xFFFFFFFFu);
    DrawImage(s->painter, x, y, andMask, QPainter::RasterOp_SourceAndDestination);
    return true;
}

bool DrawState(HDC hdc, std::optional<COLORREF> brush, const QImage& image, int x, int y, int cx, int cy,
               uint32_t flags)
{
    gdi_internal::DcState* s = gdi_internal::PaintingStateOf(hdc);
    if (!s || image.isNull()) return false;
    // The type is a number in the low four bits, not a set of flags, so it is compared whole.
    const uint32_t type = flags & 0x000F;
    if (type != DST_ICON && type != DST_BITMAP) return false;
    if (cx <= 0) cx = image.width();
    if (cy <= 0) cy = image.height();
    // Drawn at its own size and cut to cx x cy; where the image does not reach nothing is drawn.
    const QImage part = image.copy(0, 0, std::min(cx, image.width()), std::min(cy, image.height()));
    // This also decides the mask below: a transparent black pixel becomes ink in a bitmap but
    // stays blank in an icon.
    const QImage pixels = type == DST_BITMAP ? Opaque(part) : part.convertToFormat(QImage::Format_ARGB32_Premultiplied);

    if (flags & DSS_DISABLED) {
        const QImage mask = MonoMask(pixels);
        // The highlight goes first so that the shadow covers it, leaving it visible only along the
        // lower right edges. It reaches one pixel beyond the cut size. DSS_DISABLED takes
        // precedence when DSS_MONO is set too.
        PaintMask(s->painter, x + 1, y + 1, mask, ColorRefToQColor(GetSysColor(COLOR_3DHILIGHT)));
        PaintMask(s->painter, x, y, mask, ColorRefToQColor(GetSysColor(COLOR_3DSHADOW)));
    } else if (flags & DSS_MONO) {
        PaintMask(s->painter, x, y, MonoMask(pixels), ColorRefToQColor(brush.value_or(s->brushColor)));
    } else {
        DrawImage(s->painter, x, y, pixels, QPainter::CompositionMode_SourceOver);
    }
    return true;
}
