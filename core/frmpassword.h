// The password window "修改密码": the current user changes their own password.
#pragma once

#include "controls/button/huebtnproxy.h"
#include "dialogdesign.h"

class QLineEdit;

class FrmPassword : public SkinnedDialog {
    Q_OBJECT
public:
    explicit FrmPassword(QWidget* parent = nullptr);
    ~FrmPassword() override;

    // Controls by their design names, for tests.
    QLineEdit* Text1() const { return text1_; }
    QLineEdit* Text2() const { return text2_; }
    QLineEdit* Text3() const { return text3_; }

protected:
    void Form_Load() override;

private:
    void BuildControls();
    void buttonSave_Click();

    HueButtonProxy buttonBack_, buttonSave_;
    QLineEdit* text1_ = nullptr;
    QLineEdit* text2_ = nullptr;
    QLineEdit* text3_ = nullptr;
};
