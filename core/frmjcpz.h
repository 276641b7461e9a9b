// The parameter window "参数设置": the hospital name (in "pz.ini" and the process-wide state) and
// the machine name of one report type (in the type's options file).
#pragma once

#include "controls/button/huebtnproxy.h"
#include "dialogdesign.h"

class QLineEdit;

class FrmJCpz : public SkinnedDialog {
    Q_OBJECT
public:
    explicit FrmJCpz(QWidget* parent = nullptr);
    ~FrmJCpz() override;

    // The report type whose options file holds the machine name; setting it does not load the window.
    void SetOpenStatus(const QString& value) { openStatus_ = value; }

    // Controls by their design names, for tests.
    QLineEdit* Text1() const { return text1_; }
    QLineEdit* Text2() const { return text2_; }

protected:
    void Form_Load() override;

private:
    void BuildControls();
    void buttonSave_Click();

    HueButtonProxy buttonBack_, buttonSave_;
    QLineEdit* text1_ = nullptr;
    QLineEdit* text2_ = nullptr;
    QString openStatus_;
};
