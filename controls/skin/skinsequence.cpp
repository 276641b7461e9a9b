/*
 * Runs a skin's steps on a form through its title bar control, from loading to release.
 * LoadSkinBar dresses the bar and attaches it; the frame is drawn separately, so a window can move
 * its controls in between, while LoadSkin does both at once. PaintSkin and ResizeSkin serve the
 * later events, and UnloadSkin releases the frame.
 */
#include "controls/skin/skinsequence.h"

#include "controls/titlebar/formobject.h"
#include "controls/titlebar/pictureobject.h"
#include "fs/apppath.h"

using titlebar::LoadPictureObject;
using titlebar::MakeFormObject;

namespace {

DispatchRef Picture(const QString& folder, const QString& relative)
{
    return LoadPictureObject(AppPath(folder, relative));
}

} // namespace

int LoadSkin(FormBase* form, const TitleBarProxy& bar, const QString& caption, const QString& iconPath,
             const QString& folder)
{
    const int height = LoadSkinBar(form, bar, caption, iconPath, folder);
    DrawSkinFrame(form, bar);
    return height;
}

// Size, pictures and caption are set before Convert, so the bar is complete when it takes over the
// form.
int LoadSkinBar(FormBase* form, const TitleBarProxy& bar, const QString& caption, const QString& iconPath,
                const QString& folder)
{
    bar.SetBtnsize(kSkinButtonSize);
    bar.SetHeight(kSkinBarHeight);
    bar.SetBackColor(kSkinBarBackColor);
    bar.SetImageTitleN(Picture(folder, iconPath));
    bar.SetImageCloseN(Picture(folder, QStringLiteral("\\skin\\close.bmp")));
    bar.SetImageMinN(Picture(folder, QStringLiteral("\\skin\\min.bmp")));
    bar.SetImageMaxN(Picture(folder, QStringLiteral("\\skin\\max.bmp")));
    bar.SetImageRestoreN(Picture(folder, QStringLiteral("\\skin\\restore.bmp")));
    bar.SetImageCloseD(Picture(folder, QStringLiteral("\\skin\\closedown.bmp")));
    bar.SetImageMinD(Picture(folder, QStringLiteral("\\skin\\mindown.bmp")));
    bar.SetImageMaxD(Picture(folder, QStringLiteral("\\skin\\maxdown.bmp")));
    bar.SetImageRestoreD(Picture(folder, QStringLiteral("\\skin\\restoredown.bmp")));
    bar.SetBGpic(Picture(folder, QStringLiteral("\\skin\\Caption.bmp")));
    bar.SetCaption(caption);
    bar.Convert(MakeFormObject(form));
    // Read back from the bar after Convert, so the caller moves its contents by the height the bar
    // really has.
    return bar.Height(); // the window moves its controls by this
}

void DrawSkinFrame(FormBase* form, const TitleBarProxy& bar)
{
    const uint32_t color1 = kSkinBorderColor1;
    const uint32_t color2 = kSkinBorderColor2;
    bar.DrawFrmBorder(MakeFormObject(form), color1, color2);
}

void PaintSkin(FormBase* form, const TitleBarProxy& bar, const QString& folder)
{
    bar.DrawBG(MakeFormObject(form), AppPath(folder, QStringLiteral("\\skin\\Bkground.BMP")));
}

void ResizeSkin(FormBase* form, const TitleBarProxy& bar)
{
    // Border style 2 is VB's sizable window; with other styles the bar keeps its width.
    if (form->BorderStyle() == 2)
        bar.SetWidth(form->ScaleWidth());
}

void UnloadSkin(FormBase* form, const TitleBarProxy& bar)
{
    bar.FreeFrmBorder(MakeFormObject(form));
}
