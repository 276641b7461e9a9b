// The statistics' print settings dialog "打印设置": printer, paper, colour mode, orientation,
// quality, margins, line colour and font, kept in "option/grid.ini".
#pragma once

#include "controls/button/huebtnproxy.h"
#include "core/dialogdesign.h"
#include "print/printfont.h"

#include <memory>

// Forward declarations are enough here, since the header holds these types only by pointer; a
// source file that uses their members needs the full headers.
class PrinterPanel;
class QComboBox;
class QLineEdit;

class FrmTJpset : public SkinnedDialog {
    Q_OBJECT
public:
    explicit FrmTJpset(QWidget* parent = nullptr);
    // Declared here and defined out of line because panel_ is a unique_ptr to PrinterPanel, which
    // is incomplete in this header; a destructor generated inline could not delete it.
    ~FrmTJpset() override;

    void buttonSave_Click();
    void A1Fontset_Click();
    void LineSet_Click();

    // Controls and working values, for tests; none of them loads the dialog.
    QComboBox* cboPrinter() const { return cboPrinter_; }
    QComboBox* ComboPaper() const { return comboPaper_; }
    QComboBox* ComboColor() const { return comboColor_; }
    QComboBox* ComboDirection() const { return comboDirection_; }
    QComboBox* ComboQuality() const { return comboQuality_; }
    QLineEdit* Ttop() const { return ttop_; }
    QLineEdit* Tbotton() const { return tbotton_; }
    QLineEdit* Tleft() const { return tleft_; }
    QLineEdit* Tright() const { return tright_; }
    QWidget* Tlinecolor() const { return tlinecolor_; }
    // Returns a reference to the member, not a copy, so it is valid only while the dialog lives
    // and shows later changes to font_.
    const PrintFont& Font() const { return font_; }
    uint32_t LineColor() const;
    ControlContainer& Controls() { return controls_; }

protected:
    void Form_Load() override;

private:
    void BuildControls();
    void LoadSettings();
    bool ValidateSettings();

    HueButtonProxy buttonBack_, buttonSave_, a1Fontset_, lineSet_;
    // The control pointers start as null and the accessors return them as they stand, so a caller
    // gets null for any control not yet assigned.
    QComboBox* cboPrinter_ = nullptr;
    QComboBox* comboPaper_ = nullptr;
    QComboBox* comboColor_ = nullptr;
    QComboBox* comboDirection_ = nullptr;
    QComboBox* comboQuality_ = nullptr;
    QLineEdit* ttop_ = nullptr;
    QLineEdit* tbotton_ = nullptr;
    QLineEdit* tleft_ = nullptr;
    QLineEdit* tright_ = nullptr;
    QWidget* tlinecolor_ = nullptr;
    std::unique_ptr<PrinterPanel> panel_;
    PrintFont font_;
};
