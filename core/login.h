// The login window "系统登录": the way into the system without the workstation. The user gives a
// user ID, a password and a report type; a successful login makes the user the process-wide
// user, remembers the type in "pz.ini" and opens the report window for a new report of the type.
#pragma once

#include "activex/controlcontainer.h"
#include "controls/button/huebtnproxy.h"
#include "controls/titlebar/titlebarproxy.h"
#include "forms/formbase.h"

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;

class login : public FormBase {
    Q_OBJECT
public:
    explicit login(QWidget* parent = nullptr);
    ~login() override;

    // Controls by their design names, for tests.
    QLineEdit* Text1() const { return text1_; }
    QLineEdit* Text2() const { return text2_; }
    QComboBox* CboModality() const { return cboModality_; }
    ControlContainer& Controls() { return controls_; }
    QString ChosenModality() const { return chosenModality_; }

protected:
    void Form_Load() override;
    void Form_Paint() override;
    void Form_Resize() override;
    void Form_Unload() override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void buttonlogin_Click();
    void buttonquit_Click();
    void CboModality_Click(int index);
    // Runs an event handler: an error it raises becomes a box (critical, "错误").
    void Guarded(const std::function<void()>& handler);
    // The login's answer for a user ID and a password: the row of the user, or a box.
    bool CheckUser(const QString& userId, const QString& password, QString* storedId, QString* userName);

    ControlContainer controls_{this};
    TitleBarProxy bar_;
    HueButtonProxy buttonlogin_, buttonquit_;
    QLineEdit* text1_ = nullptr;
    QLineEdit* text2_ = nullptr;
    QComboBox* cboModality_ = nullptr;
    QString chosenModality_;
    bool skinned_ = false;
    bool framed_ = false;
    bool focusPlaced_ = false;
};
