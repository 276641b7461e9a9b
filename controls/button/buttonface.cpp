/*
 * Paints the colour button in two steps. ComposeLook draws the fills, the image and the border of
 * one look into an off-screen frame, and PaintButtonFace later copies that frame to the window and
 * writes the caption over it. ButtonFace carries all that the second step needs, so a repaint
 * neither reads the properties nor composes again. A look must be composed anew for a changed
 * property or layout to show.
 */
#include "buttonface.h"

#include "drawpic.h"

#include "gdi/edge.h"
#include "gdi/text.h"

#include <QPainter>

LookColours ColoursOfLook(const ButtonProperties& p, int look)
{
    switch (look) {
    case 0:
    case 3: return {COLORREF(p.colorPnormal), COLORREF(p.colorTnormal), COLORREF(p.colorFnormal)};
    case 1: return {COLORREF(p.colorPmove), COLORREF(p.colorTmove), COLORREF(p.colorFmove)};
    case 2: return {COLORREF(p.colorPdown), COLORREF(p.colorTdown), COLORREF(p.colorFdown)};
    }
    return {};
}

void DrawButtonBorder(HDC hdc, const ButtonRects& rects, int style, COLORREF bordercolor)
{
    // DrawEdge takes a writable RECT, so it gets a copy and the layout stays untouched.
    RECT r;
    switch (style) {
    case 1: FrameRect(hdc, rects.whole, bordercolor); break;
    case 2:
        r = rects.whole;
        DrawEdge(hdc, &r, BDR_RAISEDOUTER, BF_RECT | BF_SOFT);
        break;
    case 3:
        r = rects.whole;
        DrawEdge(hdc, &r, BDR_SUNKENOUTER, BF_RECT | BF_SOFT);
        break;
    case 4:
    // Both styles put a flat line round the text part; the picture part gets a raised edge for 4
    // and a sunken one for 5.
    case 5:
        FrameRect(hdc, rects.text, bordercolor);
        r = rects.picture;
        DrawEdge(hdc, &r, style == 4 ? BDR_RAISEDOUTER : BDR_SUNKENOUTER, BF_RECT | BF_SOFT);
        break;
    default: break;
    }
}

ButtonFace ComposeLook(const ButtonProperties& p, const ButtonRects& rects, const LayoutPicture& picture, int look,
                       int borderStyle, const std::function<DrawPic&()>& drawPic)
{
    ButtonFace face;
    // The text fields are filled before the size test. A button without an area therefore returns
    // them with a null frame, which PaintButtonFace takes as nothing to paint.
    face.caption = p.caption;
    face.font = vb::ToQFont(p.font);
    face.textRect = rects.text;
    const int w = rects.whole.right, h = rects.whole.bottom;
    if (w <= 0 || h <= 0)
        return face;

    const LookColours colours = ColoursOfLook(p, look);
    face.captionColor = colours.caption;
    QImage frame(w, h, QImage::Format_RGB32);
    frame.fill(Qt::black); // a new compatible bitmap is black
    {
        const HDC memory = CreateImageDc(&frame);
        // Releases the DC when the block ends, also when drawPic throws, so no painter is still
        // open on frame when it is copied or destroyed.
        struct Release {
            HDC hdc;
            ~Release() { ReleasePainterDc(hdc); }
        } release{memory};

        SetBkColor(memory, colours.text);
        FillRect(memory, rects.picture, colours.picture);
        FillRect(memory, rects.text, colours.text);

        if (picture.present) {
            const RECT& im = rects.image;
            const int iw = im.right - im.left, ih = im.bottom - im.top;
            switch (look) {
            case 0:
            case 2: drawPic().Draw(memory, p.image, im.top, im.left, iw, ih, picture.width, picture.height); break;
            case 1:
                // The shadow lies at the layout position and the image goes over it one pixel up
                // and left. With the image rectangle at (10, 10), the shadow starts there and the
                // image at (9, 9). Drawn the other way round, the shadow would cover the image.
                drawPic().DrawShadow(memory, p.image, im.top, im.left, iw, ih, picture.width, picture.height,
                                     COLORREF(p.shadowColor));
                drawPic().Draw(memory, p.image, im.top - 1, im.left - 1, iw, ih, picture.width, picture.height);
                break;
            case 3:
                drawPic().DrawDisabled(memory, p.image, im.top - 1, im.left - 1, iw, ih, picture.width, picture.height);
                break;
            default: break;
            }
        }
        // Comes last, so that the fills and the image do not paint over the border.
        DrawButtonBorder(memory, rects, borderStyle, COLORREF(p.bordercolor));
    } // the memory DC's painter ends here
    face.frame = frame;
    return face;
}

void PaintButtonFace(QPainter* painter, const ButtonFace& face)
{
    if (face.frame.isNull())
        return;
    painter->drawImage(0, 0, face.frame);
    const HDC hdc = CreatePainterDc(painter);
    SelectFont(hdc, face.font);
    SetTextColor(hdc, face.captionColor);
    SetBkMode(hdc, TRANSPARENT);
    // A copy, because DrawText takes a writable RECT and face is const. DT_VCENTER has an effect
    // only together with DT_SINGLELINE.
    RECT rc = face.textRect;
    DrawText(hdc, face.caption, &rc, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    ReleasePainterDc(hdc);
}
