// A fixed window whose skinned title bar "UCtitlebar1" stands at 0,0, above its designed
// controls: the bar's design, and the skin's steps run from the window's own handlers.
#pragma once

#include "activex/controlcontainer.h"
#include "activex/formdesign.h"
#include "controls/titlebar/titlebarproxy.h"
#include "forms/formbase.h"

#include <QList>
#include <QString>
#include <QStringList>

// The bar's design across a window formWidth twips wide: 宋体 10.5 (GB2312), with or without
// its maximise button.
ControlDesign SkinBarDesign(int formWidth, bool maxButton, const QString& name = QStringLiteral("UCtitlebar1"));

// The window builds controls_ and sets bar_; its Form_Load calls LoadDialogSkin; the paint, the
// resize and the unload run the skin's steps. The skin's pictures are looked up under
// SkinFolder(), the title icon at iconPath (kSkinIconCT, kSkinIconSetup).
class SkinnedForm : public FormBase {
    Q_OBJECT
public:
    ControlContainer& Controls() { return controls_; }

protected:
    SkinnedForm(QWidget* parent, const char* iconPath);

    // The program's folder, under which the skin's pictures and the icon lie.
    virtual QString SkinFolder() const = 0;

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
    const char* iconPath_;
    bool framed_ = false;
};
