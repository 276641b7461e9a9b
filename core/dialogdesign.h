// What the component's small fixed dialogs (login, password, parameters, about) build alike: the
// design's twips in pixels, the 宋体 font, their controls, the look of their colour buttons, the
// place on the screen and the skin of the title bar, with what they share as a base class.
#pragma once

#include "activex/controlcontainer.h"
#include "controls/button/huebtnproxy.h"
#include "controls/titlebar/titlebarproxy.h"
#include "forms/formbase.h"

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

// Whether a dialog's button gets its own 宋体 10.5 (GB2312) or keeps the one it took from the form.
enum class ButtonFont { FromForm, SongTi };

// The dialogs' button look: light grey faces, a darker grey under the mouse and when pressed, a
// teal border, 32-pixel images, with the button's Persent as given (the login has its own). The
// caption is the tool tip as well.
void DesignDialogButton(const HueButtonProxy& button, const QString& caption, int persent, ButtonFont font);

// Places the window in the middle of the primary screen's free area.
void CentreOnScreen(QWidget* window);

// A fixed dialog whose skinned title bar "UCtitlebar1" stands at 0,0, above the designed
// controls. The dialog builds controls_ and sets bar_; its Form_Load calls LoadDialogSkin; the
// paint, the resize and the unload run the skin's steps.
class SkinnedDialog : public FormBase {
    Q_OBJECT
public:
    ControlContainer& Controls() { return controls_; }

protected:
    explicit SkinnedDialog(QWidget* parent);

    // The bar becomes the window's caption; the widgets (null ones are passed over) and the
    // controls named in sites move down by the bar's height; then the window is framed. An error
    // before the frame leaves the window unframed.
    void LoadDialogSkin(const QString& caption, const QList<QWidget*>& widgets, const QStringList& sites);
    void Form_Paint() override;
    void Form_Resize() override;
    // Releases the frame if the load drew it, once.
    void Form_Unload() override;

    ControlContainer controls_{this};
    TitleBarProxy bar_;

private:
    bool framed_ = false;
};
