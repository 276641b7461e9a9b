// The parameter window "参数设置": the hospital name (in "pz.ini" and the process-wide state) and
// the machine name of one report type (in the type's options file).
#pragma once

#include "activex/controlcontainer.h"
#include "controls/button/huebtnproxy.h"
#include "controls/titlebar/titlebarproxy.h"
#include "forms/formbase.h"

#include <functional>

class QLineEdit;

class FrmJCpz : public FormBase {
    Q_OBJECT
public:
    explicit FrmJCpz(QWidget* parent = nullptr);
    ~FrmJCpz() override;

    // The report type whose options file holds the machine name; setting it does not load the window.
    void SetOpenStatus(const QString& value) { openStatus_ = value; }

    // Controls by their design names, for tests.
    QLineEdit* Text1() const { return text1_; }
    QLineEdit* Text2() const { return text2_; }
    ControlContainer& Controls() { return controls_; }

protected:
    void Form_Load() override;
    void Form_Paint() override;
    void Form_Resize() override;
    void Form_Unload() override;

private:
    void BuildControls();
    void buttonSave_Click();
    // Runs an event handler; an error it raises becomes a critical box instead of leaving it.
    static void Guarded(const std::function<void()>& handler);

    ControlContainer controls_{this};
    TitleBarProxy bar_;
    HueButtonProxy buttonBack_, buttonSave_;
    QLineEdit* text1_ = nullptr;
    QLineEdit* text2_ = nullptr;
    QString openStatus_;
    bool framed_ = false; // the load framed the window; the unload releases the frame
};
