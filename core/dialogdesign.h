// What the component's small fixed dialogs (login, password, parameters, about) build alike: the
// design's twips in pixels, the 宋体 font, their controls, the look of their colour buttons, the
// place on the screen, and their skinned base class that finds the skin in the component's folder.
#pragma once

#include "activex/controlcontainer.h"
#include "controls/button/huebtnproxy.h"
#include "controls/skin/skinneddialog.h"
#include "controls/titlebar/titlebarproxy.h"

#include <QFont>
#include <QList>
#include <QRect>
#include <QStringList>

class QWidget;

// A rectangle of the design (twips) on the screen (pixels).
QRect TwipsToPixels(const QRect& twips);

// 宋体 with the families that stand in for it where it is missing. Without a weight the font
// leaves the weight to the widget it is set on; with one it fixes it (bold or normal).
QFont SongTiFont(double points);
QFont SongTiFont(double points, bool bold);

// The control, added to controls and loaded from its design data (without data: from an empty
// store, so every property has its stored default); a failure throws vb::Error (internal error)
// with the container's text.
ControlSite* AddDesignedControl(ControlContainer& controls, const QString& progId, const QString& name,
                                const QRect& twips);
ControlSite* AddDesignedControl(ControlContainer& controls, const ControlDesign& design);

// A colour button of controls (the form's), made at twips and moved into panel, where twips
// are its place.
HueButtonProxy AddButtonInPanel(ControlContainer& controls, QWidget* panel, const QString& name, const QRect& twips);

// Whether a dialog's button gets its own 宋体 10.5 (GB2312) or keeps the one it took from the form.
enum class ButtonFont { FromForm, SongTi };

// The dialogs' button look: light grey faces, a darker grey under the mouse and when pressed, a
// teal border, 32-pixel images, with the button's Persent as given (the login has its own). The
// caption is the tool tip as well.
void DesignDialogButton(const HueButtonProxy& button, const QString& caption, int persent, ButtonFont font);

// Places the window in the middle of the primary screen's free area.
void CentreOnScreen(QWidget* window);

// A skinned fixed dialog of the component: its skin and icon come from the component's folder.
class SkinnedDialog : public SkinnedForm {
    Q_OBJECT
protected:
    explicit SkinnedDialog(QWidget* parent);
    QString SkinFolder() const override;
};
