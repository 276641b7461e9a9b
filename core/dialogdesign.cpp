/*
 * Builds the shared parts of the small dialogs on top of the general form helpers. Controls go
 * through one path: a design is added to the form's container, a failed add becomes an exception,
 * and the site that comes back gives access to the widget and its dispatch object. The button
 * helpers then place and style what that path made.
 */
#include "dialogdesign.h"

#include "com/vberror.h"
#include "controls/skin/skinsequence.h"
#include "activex/stdfontobject.h"
#include "forms/fonts.h"
#include "forms/vbcolor.h"
#include "mmain.h"

#include <QWidget>

namespace {

constexpr int32_t kButtonFace = 0xE0E0E0, kButtonActive = 0xDFDFDF, kButtonBorder = 0x808000;

// Turns the container's null result into an exception carrying its error text, so callers can use
// the returned site without a null test.
ControlSite* Checked(ControlSite* site, const QString& error)
{
    if (!site)
        throw vb::Error{vb::kErrInternal, error};
    return site;
}

} // namespace

QRect TwipsToPixels(const QRect& twips)
{
    return vb::TwipsToPixels(twips);
}

QFont SongTiFont(double points)
{
    return vb::SongTiFont(points);
}

QFont SongTiFont(double points, bool bold)
{
    // The one-argument overload supplies the families and size; setBold then sets a weight
    // explicitly, even when bold is false.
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
    // The error text is filled by Add, so it must be read after that call and not passed along
    // within the same expression.
    return Checked(site, error);
}

HueButtonProxy AddButtonInPanel(ControlContainer& controls, QWidget* panel, const QString& name, const QRect& twips)
{
    ControlSite* site = AddDesignedControl(controls, QString::fromUtf16(kHuebtnProgId), name, twips);
    if (QWidget* widget = site->Control().Widget()) {
        // Qt's setParent hides a widget, so it has to be shown again once it is in the panel.
        widget->setParent(panel);
        widget->show();
    }
    // The move comes after the change of parent because a child's position counts from its
    // parent's corner: the same twips now mean a place in the panel.
    site->Move(twips.x(), twips.y(), twips.width(), twips.height());
    return HueButtonProxy(site->Control().Dispatch());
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
    // With FromForm no font is set here at all, so the one the button already has stays in place.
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
    vb::CentreOnScreen(window);
}

SkinnedDialog::SkinnedDialog(QWidget* parent) : SkinnedForm(parent, kSkinIconCT) {}

// Virtual hook of the skinned base class; every dialog derived from this one gets the component's
// folder through it.
QString SkinnedDialog::SkinFolder() const
{
    return AppFolder();
}
