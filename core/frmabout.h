// The about box "关于本软件": the program's title and version.
#pragma once

#include "activex/controlcontainer.h"
#include "controls/button/huebtnproxy.h"
#include "controls/titlebar/titlebarproxy.h"
#include "forms/formbase.h"

#include <functional>

class FrmAbout : public FormBase {
    Q_OBJECT
public:
    explicit FrmAbout(QWidget* parent = nullptr);
    ~FrmAbout() override;

    ControlContainer& Controls() { return controls_; }

protected:
    void Form_Load() override;
    void Form_Paint() override;
    void Form_Resize() override;
    void Form_Unload() override;

private:
    void BuildControls();
    // Runs an event handler; an error it raises becomes a critical box instead of leaving it.
    static void Guarded(const std::function<void()>& handler);

    ControlContainer controls_{this};
    TitleBarProxy bar_;
    HueButtonProxy buttonSave_;
    bool framed_ = false; // the load framed the window; the unload releases the frame
};
