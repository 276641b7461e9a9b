// The highlight's gradient fills, the mask effects on item images and the check picture.
#include "cqnmenu.h"

#include "gdi/blit.h"
#include "gdi/imagelist.h"
#include "gdi/nearest.h"
#include "gdi/system.h"
#include "pictureobject.h"

#include <QImage>

namespace qnmenu {

// Red is the lowest byte: 0xFF8040 gives red 64, green 128 and blue 255.
Rgb16 SplitRGB(COLORREF colour)
{
    const uint32_t c = colour & 0xFFFFFFu; // a system-colour reference is taken by its low bytes
    return {int16_t(c & 0xFF), int16_t((c & 0xFFFF) / 256), int16_t(c / 65536)};
}

// Step i of n from ColorRightSel towards Colorjb, each component rounded halves to even.
COLORREF Cqnmenu::GradientStep(int i, int n) const
{
    const Rgb16 start = SplitRGB(settings.ColorRightSel);
    const Rgb16 end = SplitRGB(settings.Colorjb);
    // n must not be 0, which the callers ensure by their loop condition or an early return. Step 0
    // is ColorRightSel and step n is Colorjb; red from 100 to 200 gives 125 at step 1 of 4. A
    // falling component works too, as the difference is signed.
    const double ratio = double(i) / double(n);
    return RGB(start.red + vb::Nearest(ratio * (end.red - start.red)),
               start.green + vb::Nearest(ratio * (end.green - start.green)),
               start.blue + vb::Nearest(ratio * (end.blue - start.blue)));
}

namespace {
// LineTo leaves out its end point, as in GDI, so callers pass r.right or r.bottom, the edge just
// outside, as the end.
void Line(HDC hdc, COLORREF colour, int x0, int y0, int x1, int y1)
{
    SelectPen(hdc, colour, 1);
    MoveToEx(hdc, x0, y0, nullptr);
    LineTo(hdc, x1, y1);
}
} // namespace

void Cqnmenu::GradientLeftRight(HDC hdc, const RECT& r) const
{
    // The last step is n - 1, so the last column stops one step short of Colorjb; an empty or
    // inverted rectangle draws nothing.
    const int n = r.right - r.left;
    for (int i = 0; i < n; ++i)
        Line(hdc, GradientStep(i, n), r.left + i, r.top, r.left + i, r.bottom);
}

void Cqnmenu::GradientTopBottom(HDC hdc, const RECT& r) const
{
    const int n = r.bottom - r.top;
    for (int i = 0; i < n; ++i)
        Line(hdc, GradientStep(i, n), r.left, r.top + i, r.right, r.top + i);
}

// A highlight too thin to grade (no steps) keeps the solid Colorjb drawn before.
void Cqnmenu::GradientToMiddleVertical(HDC hdc, const RECT& r) const
{
    // A height of 21 gives n = 9: rows 0 to 9 and, mirrored, 20 to 11 are drawn, and row 10 keeps
    // its colour.
    const int n = vb::Nearest(3.0 * (r.bottom - r.top) / 7.0);
    if (n <= 0)
        return;
    for (int i = 0; i <= n; ++i) {
        const COLORREF colour = GradientStep(i, n);
        Line(hdc, colour, r.left, r.top + i, r.right, r.top + i);
        Line(hdc, colour, r.left, r.bottom - 1 - i, r.right, r.bottom - 1 - i);
    }
}

void Cqnmenu::GradientToMiddleHorizontal(HDC hdc, const RECT& r) const
{
    // A width of 70 gives n = 30: columns 0 to 30 and 69 to 39 are drawn, and the 8 between keep
    // their colour.
    const int n = vb::Nearest(3.0 * (r.right - r.left) / 7.0);
    if (n <= 0)
        return;
    for (int i = 0; i <= n; ++i) {
        const COLORREF colour = GradientStep(i, n);
        Line(hdc, colour, r.left + i, r.top, r.left + i, r.bottom);
        Line(hdc, colour, r.right - 1 - i, r.top, r.right - 1 - i, r.bottom);
    }
}

namespace {

// The image of the list drawn on white: a colour copy, or (mono) its one-bit mask.
QImage ImageMask(HIMAGELIST list, int index, bool colour)
{
    IMAGEINFO info;
    if (!ImageList_GetImageInfo(list, index, &info))
        return {};
    const int w = info.rcImage.right - info.rcImage.left;
    const int h = info.rcImage.bottom - info.rcImage.top;
    if (w <= 0 || h <= 0)
        return {};
    QImage memory(w, h, QImage::Format_RGB32);
    // Pixels the image leaves transparent stay white, and BlitMask takes white as untouched.
    memory.fill(Qt::white);
    const HDC dc = CreateImageDc(&memory);
    ImageList_Draw(list, index, dc, 0, 0, ILD_TRANSPARENT);
    ReleasePainterDc(dc);
    return colour ? memory : MonoMask(memory);
}

// Where the mask is white the target stays; elsewhere the brush colour is painted.
void BlitMask(HDC hdc, const QImage& mask, int x, int y, int w, int h, COLORREF brush)
{
    const COLORREF oldBk = SetBkColor(hdc, RGB(255, 255, 255));
    const COLORREF oldBrush = SetDCBrushColor(hdc, brush);
    // The operation computes P ^ (S & (D ^ P)) bit by bit, with brush P, mask S and target D: set
    // bits of S give D, clear ones P. In-between colours of a colour mask therefore mix the two.
    BitBlt(hdc, x, y, w, h, mask, 0, 0, ROP_PSDPxax);
    SetDCBrushColor(hdc, oldBrush);
    SetBkColor(hdc, oldBk);
}

} // namespace

void Cqnmenu::DrawEmbossedIcon(HDC hdc, HIMAGELIST list, int index, POINT at, bool colorEmbossed) const
{
    const QImage mask = ImageMask(list, index, colorEmbossed);
    if (mask.isNull())
        return;
    // The highlight goes first, one pixel right and down; the shadow drawn over it leaves only its
    // lower right edges showing.
    BlitMask(hdc, mask, at.x + 1, at.y + 1, mask.width(), mask.height(), GetSysColor(COLOR_BTNHIGHLIGHT));
    BlitMask(hdc, mask, at.x, at.y, mask.width(), mask.height(), GetSysColor(COLOR_BTNSHADOW));
}

void Cqnmenu::DrawIconShadow(HDC hdc, HIMAGELIST list, int index, POINT at, bool colorEmbossed) const
{
    const QImage mask = ImageMask(list, index, colorEmbossed);
    if (mask.isNull())
        return;
    BlitMask(hdc, mask, at.x, at.y, mask.width(), mask.height(), settings.ColorShadow);
}

void Cqnmenu::DrawPic(HDC hdcmb, const DispatchRef& pic, int lTop, int lLeft, int lwidth, int lheight, int Picx,
                      int Picy) const
{
    const int type = PictureTypeOf(pic);
    if (type != vb::vbPicTypeBitmap && type != vb::vbPicTypeIcon)
        return;
    const QImage image = vb::PictureImageOfHandle(PictureHandleOf(pic));
    if (image.isNull())
        return;
    if (type == vb::vbPicTypeBitmap)
        StretchBlt(hdcmb, lLeft, lTop, lwidth, lheight, image, 0, 0, Picx, Picy, SRCCOPY);
    else
        DrawIconEx(hdcmb, lLeft, lTop, image, Picx, Picy, DI_NORMAL);
}

void Cqnmenu::DrawICOshadow(HDC hdcmb, const DispatchRef& pic, int lTop, int lLeft, int lwidth, int lheight) const
{
    if (lwidth <= 0 || lheight <= 0)
        return;
    const int type = PictureTypeOf(pic);
    const QImage image = vb::PictureImageOfHandle(PictureHandleOf(pic));
    QImage source;
    int w = lwidth, h = lheight;
    if (type == vb::vbPicTypeBitmap && !image.isNull()) {
        source = image; // the bitmap itself stands in the memory context
        // Nothing is stretched: a 48 x 48 bitmap for a 32 x 32 area gives its top-left 32 x 32
        // pixels, a 16 x 16 one only 16 x 16.
        w = std::min(w, image.width());
        h = std::min(h, image.height());
    } else {
        source = QImage(lwidth, lheight, QImage::Format_RGB32);
        // With no usable picture the source stays all white, and BlitMask then leaves the target
        // unchanged.
        source.fill(Qt::white);
        if (type == vb::vbPicTypeIcon && !image.isNull()) {
            const HDC memory = CreateImageDc(&source);
            DrawIconEx(memory, 0, 0, image, lwidth, lheight, DI_NORMAL);
            ReleasePainterDc(memory);
        }
    }
    BlitMask(hdcmb, source, lLeft, lTop, w, h, settings.ColorShadow);
}

} // namespace qnmenu
