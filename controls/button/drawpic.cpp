/*
 * Paints a picture object in one of three ways, called directly or by dispatch id. Dispatch
 * unpacks the variants and ends in the same public methods that C++ callers use. The plain form
 * draws by itself, while the disabled and shadow forms share DrawState and differ only in effect
 * and brush. Type and handle are read from the picture at each call, so nothing is cached between
 * calls. The methods take top before left, but the GDI calls take left first.
 */
#include "drawpic.h"

#include "huebtnids.h"
#include "stdpicture.h"

#include "gdi/blit.h"
#include "gdi/picture.h"

using namespace huebtn;

const TypeTable& DrawPicTable()
{
    // Built at the first call and then shared by all DrawPic objects.
    static const TypeTable table = [] {
        const ParamInfo ref{ParamType::Long, true};
        const ParamInfo pic{ParamType::Object, true};
        // The order here is the order in which Dispatch indexes args: context, picture, top, left,
        // width, height, picx, picy. The shadow method adds its colour as a ninth, args[8].
        const QList<ParamInfo> common = {ref, pic, ref, ref, ref, ref, ref, ref};
        QList<ParamInfo> shadow = common;
        shadow.append(ref);
        return TypeTable(QStringLiteral("huebtn.DrawPic"), {
            {kDrawPic, QStringLiteral("DrawPic"), MemberKind::Method, common, {}},
            {kDrawDisabledPic, QStringLiteral("DrawDisabledPic"), MemberKind::Method, common, {}},
            {kDrawShadowPic, QStringLiteral("DrawShadowPic"), MemberKind::Method, shadow, {}},
        });
    }();
    return table;
}

DrawPic::DrawPic()
    : DispatchImpl(DrawPicTable(), IID__DrawPic)
{
}

void DrawPic::Draw(HDC hdc, const DispatchRef& pic, int top, int left, int width, int height, int picx, int picy)
{
    const int type = stdole::PictureType(pic);
    const vb::OLE_HANDLE handle = stdole::PictureHandle(pic);
    // With picx and picy 32 and a 16 x 16 target, a bitmap shrinks to half its size, while an icon
    // still covers 32 x 32, since width and height play no part for it.
    if (type == vb::vbPicTypeBitmap)
        StretchBlt(hdc, left, top, width, height, vb::PictureImageOfHandle(handle), 0, 0, picx, picy, SRCCOPY);
    else if (type == vb::vbPicTypeIcon)
        DrawIconEx(hdc, left, top, vb::PictureImageOfHandle(handle), picx, picy, DI_NORMAL);
}

void DrawPic::DrawDisabled(HDC hdc, const DispatchRef& pic, int top, int left, int width, int height, int picx,
                           int picy)
{
    // The disabled effect needs no colour, hence no brush; the shadow passes its colour as the
    // brush of the mono effect.
    DrawState(hdc, pic, top, left, width, height, picx, picy, DSS_DISABLED, std::nullopt);
}

void DrawPic::DrawShadow(HDC hdc, const DispatchRef& pic, int top, int left, int width, int height, int picx, int picy,
                         COLORREF shadowColor)
{
    DrawState(hdc, pic, top, left, width, height, picx, picy, DSS_MONO, shadowColor);
}

// A bitmap is first stretched to width x height in a temporary bitmap, whose mask is then
// drawn; an icon's own mask is drawn, cut to width x height.
void DrawPic::DrawState(HDC hdc, const DispatchRef& pic, int top, int left, int width, int height, int picx, int picy,
                        uint32_t effect, std::optional<COLORREF> brush)
{
    const int type = stdole::PictureType(pic);
    const vb::OLE_HANDLE handle = stdole::PictureHandle(pic);
    if (type == vb::vbPicTypeBitmap) {
        // A QImage without a positive width and height is null and cannot be painted on.
        if (width <= 0 || height <= 0)
            return;
        QImage stretched(width, height, QImage::Format_RGB32);
        stretched.fill(Qt::black); // a new compatible bitmap is black
        const HDC memory = CreateImageDc(&stretched);
        StretchBlt(memory, 0, 0, width, height, vb::PictureImageOfHandle(handle), 0, 0, picx, picy, SRCCOPY);
        // The context paints into stretched, so it is given up before the image serves as a
        // source.
        ReleasePainterDc(memory);
        ::DrawState(hdc, brush, stretched, left, top, width, height, DST_BITMAP | effect);
    } else if (type == vb::vbPicTypeIcon) {
        ::DrawState(hdc, brush, vb::PictureImageOfHandle(handle), left, top, width, height, DST_ICON | effect);
    }
}

void DrawPic::Dispatch(DISPID id, MemberKind, std::span<VbVariant> args, VbVariant*)
{
    // The eight common arguments are converted before the id is looked at, so a value that cannot
    // be converted raises its error first. They are ByRef, but nothing is written back to them.
    const HDC hdc = vb::CLng(args[0]);
    const DispatchRef pic = DispatchRef::FromVariant(args[1]);
    const int top = vb::CLng(args[2]), left = vb::CLng(args[3]), width = vb::CLng(args[4]),
              height = vb::CLng(args[5]), picx = vb::CLng(args[6]), picy = vb::CLng(args[7]);
    switch (id) {
    case kDrawPic: Draw(hdc, pic, top, left, width, height, picx, picy); return;
    case kDrawDisabledPic: DrawDisabled(hdc, pic, top, left, width, height, picx, picy); return;
    case kDrawShadowPic:
        DrawShadow(hdc, pic, top, left, width, height, picx, picy, COLORREF(vb::CLng(args[8])));
        return;
    }
    // Reached only by an id outside the three cases, since each of those returns.
    throw vb::MakeError(vb::kErrNoSuchMember);
}
