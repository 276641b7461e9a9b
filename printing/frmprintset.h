// The print layout dialog "打印设置" of one report type: a mock-up of the page with the item of
// each of its 28 places, the fonts, the line colour, the printer panel, the margins, spacings,
// key-image settings and the preview zoom; "确  定" checks and writes the type's layout file.
#pragma once

#include "controls/button/huebtnproxy.h"
#include "core/dialogdesign.h"
#include "printerpanel.h"
#include "printlayout.h"

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;

class Frmprintset : public SkinnedDialog {
    Q_OBJECT
public:
    explicit Frmprintset(QWidget* parent = nullptr);
    ~Frmprintset() override;

    void SetOpenStatus(const QString& value) { openStatus_ = value; }

    // For tests.
    QComboBox* CboModality() { return Touch(cboModality_); }
    QComboBox* Comboxm(int k) { return Touch(comboxm_[size_t(k)]); }
    QLineEdit* Box(const QString& name);
    QCheckBox* Chkpic() { return Touch(chkpic_); }
    PrinterPanel& Panel() { EnsureLoaded(); return *panel_; }
    std::array<PrintFont, kFontSlots + 1>& FontSlots() { EnsureLoaded(); return fontSlots_; }
    HueButtonProxy Button(const QString& name);
    void CboModality_Click(int index);
    void Comboxm_Click(int k, int index);
    void FontButton_Click(int slot);
    void buttonSave_Click();

protected:
    void Form_Load() override;

private:
    void BuildControls();
    void BuildMockup(QWidget* picture);
    void FillOptionLists();
    void FillItemLists(const QString& type);
    void LoadSettings();
    void ClearSelections();
    bool ValidateSettings();
    bool SaveSettings();
    QString File() const;

    QString openStatus_;
    QComboBox* cboModality_ = nullptr;
    std::array<QComboBox*, kPageSlots> comboxm_{};
    QHash<QString, QLineEdit*> boxes_; // the number boxes and the two texts, by control name
    QCheckBox* chkpic_ = nullptr;
    QCheckBox* chkjy_ = nullptr;
    std::unique_ptr<PrinterPanel> panel_;
    PrinterPanel::Controls panelControls_;
    std::array<PrintFont, kFontSlots + 1> fontSlots_{};
};
