// The password window "修改密码": the current user changes their own password.
#pragma once

#include "activex/controlcontainer.h"
#include "controls/button/huebtnproxy.h"
#include "controls/titlebar/titlebarproxy.h"
#include "forms/formbase.h"

#include <functional>

class QLineEdit;

class FrmPassword : public FormBase {
    Q_OBJECT
public:
    explicit FrmPassword(QWidget* parent = nullptr);
    ~FrmPassword() override;

    // Controls by their design names, for tests.
    QLineEdit* Text1() const { return text1_; }
    QLineEdit* Text2() const { return text2_; }
    QLineEdit* Text3() const { return text3_; }
    ControlContainer& Controls() { return controls_; }

protected:
    void Form_Load() override;
    void Form_Paint() override;
    void Form_Resize() override;
    void Form_Unload() override;

private:
    void BuildControls();
    void buttonSave_Click();
    // Runs an event handler: an error it raises becomes a box (critical, "错误").
    void Guarded(const std::function<void()>& handler);

    ControlContainer controls_{this};
    TitleBarProxy bar_;
    HueButtonProxy buttonBack_, buttonSave_;
    QLineEdit* text1_ = nullptr;
    QLineEdit* text2_ = nullptr;
    QLineEdit* text3_ = nullptr;
    bool framed_ = false;
};
