#include "dialogdesign.h"

#include "com/vberror.h"
#include "controls/skin/skinsequence.h"
#include "activex/stdfontobject.h"
#include "forms/vbcolor.h"
#include "mmain.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

constexpr int32_t kButtonFace = 0xE0E0E0, kButtonActive = 0xDFDFDF, kButtonBorder = 0x808000;

ControlSite* Checked(ControlSite* site, const QString& error)
{
    if (!site)
        throw vb::Error{vb::kErrInternal, error};
    return site;
}

} // namespace

QRect TwipsToPixels(const QRect& twips)
{
    return QRect(vb::TwipsToPixels(twips.x()), vb::TwipsToPixels(twips.y()), vb::TwipsToPixels(twips.width()),
                 vb::TwipsToPixels(twips.height()));
}

QFont SongTiFont(double points)
{
    QFont font;
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("AR PL UMing CN")});
    font.setPointSizeF(points);
    return font;
}

QFont SongTiFont(double points, bool bold)
{
    QFont font = SongTiFont(points);
    font.setBold(bold);
    return font;
}

ControlSite* AddDesignedControl(ControlContainer& controls, const QString& progId, const QString& name,
                                const QRect& twips)
{
    // A control of a running window is always made from stored data: here none is stored, so
    // the load takes every property's stored default (and a button starts its tool tip).
    return AddDesignedControl(controls, ControlDesign{progId, name, twips, PropertyBag{}});
}

ControlSite* AddDesignedControl(ControlContainer& controls, const ControlDesign& design)
{
    QString error;
    ControlSite* site = controls.Add(design, &error);
    return Checked(site, error);
}

void DesignDialogButton(const HueButtonProxy& button, const QString& caption, int persent, ButtonFont font)
{
    button.SetPersent(persent);
    button.SetImageSize(32);
    button.SetColorPnormal(kButtonFace);
    button.SetColorTnormal(kButtonFace);
    button.SetColorPmove(kButtonActive);
    button.SetColorPdown(kButtonActive);
    button.SetColorTmove(kButtonActive);
    button.SetColorTdown(kButtonActive);
    button.SetBordercolor(kButtonBorder);
    button.SetBorderStyleOut(1);
    if (font == ButtonFont::SongTi) {
        vb::StdFont songTi;
        songTi.SetName(QStringLiteral("宋体"));
        songTi.SetSize(10.5);
        songTi.SetCharset(134); // GB2312
        button.SetFont(stdole::MakeFontObject(songTi));
    }
    button.SetCaption(caption);
    button.SetTipText(caption);
}

void CentreOnScreen(QWidget* window)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect place(QPoint(0, 0), window->size());
        place.moveCenter(screen->availableGeometry().center());
        window->move(place.topLeft());
    }
}

SkinnedDialog::SkinnedDialog(QWidget* parent) : FormBase(parent) {}

void SkinnedDialog::LoadDialogSkin(const QString& caption, const QList<QWidget*>& widgets, const QStringList& sites)
{
    const int barHeight = LoadSkinBar(this, bar_, caption, QString::fromLatin1(kSkinIconCT), AppFolder());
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

void SkinnedDialog::Form_Paint()
{
    PaintSkin(this, bar_, AppFolder());
}

void SkinnedDialog::Form_Resize()
{
    ResizeSkin(this, bar_);
}

void SkinnedDialog::Form_Unload()
{
    if (!framed_)
        return; // a load stopped before the frame
    framed_ = false;
    UnloadSkin(this, bar_);
}
