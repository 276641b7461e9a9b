// The login window "系统登录": the way into the system without the workstation. The user gives a
// user ID, a password and a report type; a successful login makes the user the process-wide
// user, remembers the type in "pz.ini" and opens the report window for a new report of the type.
#pragma once

#include "controls/button/huebtnproxy.h"
#include "core/dialogdesign.h"

class QComboBox;
class QLabel;
class QLineEdit;

class login : public SkinnedDialog {
    Q_OBJECT
public:
    explicit login(QWidget* parent = nullptr);
    ~login() override;

    // Controls by their design names, for tests.
    QLineEdit* Text1() const { return text1_; }
    QLineEdit* Text2() const { return text2_; }
    QComboBox* CboModality() const { return cboModality_; }
    QString ChosenModality() const { return chosenModality_; }

protected:
    void Form_Load() override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void buttonlogin_Click();
    void buttonquit_Click();
    void CboModality_Click(int index);
    // The login's answer for a user ID and a password: the row of the user, or a box.
    bool CheckUser(const QString& userId, const QString& password, QString* storedId, QString* userName);

    HueButtonProxy buttonlogin_, buttonquit_;
    QLineEdit* text1_ = nullptr;
    QLineEdit* text2_ = nullptr;
    QComboBox* cboModality_ = nullptr;
    QString chosenModality_;
    bool focusPlaced_ = false;
    bool typingFinishes_ = false; // while the type box's field finishes an editing
};
