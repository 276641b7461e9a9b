/*
 * Gives a window a skinned title bar, making room for it by moving the designed contents down once
 * at load, then repainting, resizing and finally releasing the skin through the same bar_.
 */
#include "skinneddialog.h"

#include "controls/skin/skinsequence.h"
#include "controls/titlebar/titlebarids.h"
#include "forms/vbcolor.h"

#include <QWidget>

ControlDesign SkinBarDesign(int formWidth, bool maxButton, const QString& name)
{
    constexpr int kGb2312 = 134;
    ControlDesign bar{QString::fromUtf16(kTitlebarProgId), name, QRect(0, 0, formWidth, kSkinBarHeight), {}};
    bar.bag.WriteFont(QStringLiteral("Font"), StoredFont{QStringLiteral("宋体"), 10.5, false, false, false, false, kGb2312}, {});
    if (!maxButton)
        (void)bar.bag.Write(QStringLiteral("bMax"), false, true);
    return bar;
}

// Only the pointer is kept, so iconPath must outlive the form.
SkinnedForm::SkinnedForm(QWidget* parent, const char* iconPath) : FormBase(parent), iconPath_(iconPath) {}

void SkinnedForm::LoadDialogSkin(const QString& caption, const QList<QWidget*>& widgets, const QStringList& sites)
{
    const int barHeight = LoadSkinBar(this, bar_, caption, QString::fromLatin1(iconPath_), SkinFolder());
    // The bar's height is in twips: widgets move by its pixel value, control sites by the twips
    // themselves.
    const int down = vb::TwipsToPixels(barHeight);
    for (QWidget* w : widgets)
        if (w)
            w->move(w->x(), w->y() + down);
    for (const QString& name : sites) {
        ControlSite* site = controls_.Site(name);
        site->Move(site->Left(), site->Top() + barHeight, site->Width(), site->Height());
    }
    DrawSkinFrame(this, bar_);
    framed_ = true;
}

void SkinnedForm::Form_Paint()
{
    PaintSkin(this, bar_, SkinFolder());
}

void SkinnedForm::Form_Resize()
{
    ResizeSkin(this, bar_);
}

void SkinnedForm::Form_Unload()
{
    if (!framed_)
        return; // a load stopped before the frame
    // Cleared before the release, so a repeated unload returns early.
    framed_ = false;
    UnloadSkin(this, bar_);
}
