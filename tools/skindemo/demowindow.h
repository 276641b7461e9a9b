// The demo window: a sizable skinned window (title bar "UCtitlebar1", two-colour frame, tiled
// background), a grid of colour buttons in every border style, layout and look, and a "设置(S)"
// button that opens the report window's settings menu, owner-drawn by the menu control.
#pragma once

#include "activex/controlcontainer.h"
#include "controls/skin/skinsequence.h"
#include "forms/formbase.h"
#include "gdi/imagelist.h"
#include "huebtnproxy.h"
#include "menu/hmenu.h"
#include "menuproxy.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class DemoWindow : public FormBase {
    Q_OBJECT
public:
    // folder: the component folder, with the skin pictures under skin\ and ico\.
    explicit DemoWindow(QString folder);
    ~DemoWindow() override;

    // Draws every grid button in its own look (a button shows its resting look until then).
    void ShowLooks();
    // Opens the settings menu below its button and returns when it closes; whileOpen, if given,
    // runs on the open pop-up widget, which is closed after it.
    void OpenSettingsMenu(const std::function<void(QWidget*)>& whileOpen = {});

protected:
    void Form_Load() override;
    void Form_Paint() override;
    void Form_Resize() override;
    void Form_Unload() override;

private:
    struct GridButton {
        HueButtonProxy button;
        int look;
        int borderStyle;
    };
    void AddGrid(int top);
    void AddSettingsButton(int top);
    void AddMenuControl();
    void AddLabel(const QString& text, const QRect& pixels);

    ControlContainer controls_{this};
    QString folder_;
    TitleBarProxy bar_;
    MenuProxy menu_;
    bool menuConverted_ = false;
    std::vector<GridButton> grid_;
    HueButtonProxy settings_;
    std::unique_ptr<vb::ImageList> icons_;
    HMENU settingsMenu_ = 0;
};
