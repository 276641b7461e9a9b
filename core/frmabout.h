// The about box "关于本软件": the program's title and version.
#pragma once

#include "controls/button/huebtnproxy.h"
#include "dialogdesign.h"

class FrmAbout : public SkinnedDialog {
    Q_OBJECT
public:
    explicit FrmAbout(QWidget* parent = nullptr);
    ~FrmAbout() override;

protected:
    void Form_Load() override;

private:
    void BuildControls();

    HueButtonProxy buttonSave_;
};
