// The report window's template commands: load a template into the report, make a template of the
// report, and the template manager.
#include "datarecord.h"

#include "catalog/frmmbmanager.h"
#include "forms/guardedhandler.h"
#include "core/templatefields.h"
#include "forms/msgbox.h"
#include "core/vbcontrols.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// The report's body part, examination name, findings and diagnosis, as the template manager
// writes into them.
class ReportTemplateFields : public TemplateFields {
public:
    explicit ReportTemplateFields(DataRecord& report) : report_(report) {}
    QString FieldText(Field field) const override { return TextOf(Widget(field)); }
    void SetFieldText(Field field, const QString& text) override { SetTextOf(Widget(field), text); }

private:
    QWidget* Widget(Field field) const
    {
        switch (field) {
        case BodyPart: return report_.Combopart();
        case ExamName: return report_.Text21();
        case Findings: return report_.Text15();
        case Diagnosis: return report_.Text16();
        }
        return nullptr;
    }
    DataRecord& report_;
};

} // namespace

void DataRecord::Buttnmbzr_Click()
{
    if (!Enabled())
        return; // a window of the report window is open
    ShowPage(1);
    if (!InputsEnabled()) {
        MsgBox(QStringLiteral("请在可编辑状态载入模板"), vb::vbInformation, QStringLiteral("提示"));
        return;
    }
    ui.Buttnmbzr.SetEnabled(false);
    ReportTemplateFields report(*this);
    FrmMBmanager manager(this);
    FrmMBmanager::SetOpenModality(openStatus_);
    FrmMBmanager::SetOpenStatus(QStringLiteral("load"));
    manager.SetReportFields(&report);
    // A manager that cannot load is reported here; the button comes back in any case.
    RunGuarded([&] { manager.ShowModal(); });
    ui.Buttnmbzr.SetEnabled(true);
}

void DataRecord::ButtnSwmb_Click()
{
    if (!Enabled())
        return;
    ShowPage(1);
    ui.ButtnSwmb.SetEnabled(false);
    FrmMBmanager manager(this);
    FrmMBmanager::SetOpenModality(openStatus_);
    FrmMBmanager::SetOpenStatus(QString());
    RunGuarded([&] {
        // The first field write loads the manager with the values above in place; the
        // diagnosis is proposed as the template's name.
        SetTextOf(manager.Text1(), TextOf(ui.Text21));
        SetTextOf(manager.Text2(), TextOf(ui.Text15));
        SetTextOf(manager.Text3(), TextOf(ui.Text16));
        SetTextOf(manager.Text4(), TextOf(ui.Text16));
        manager.SetEditingLook(true);
        FrmMBmanager::SetSavebj(QStringLiteral("insert"));
        manager.ShowModal();
    });
    ui.ButtnSwmb.SetEnabled(true);
}

void DataRecord::模板设置_Click()
{
    FrmMBmanager manager(this);
    FrmMBmanager::SetOpenModality(openStatus_);
    RunGuarded([&] { manager.ShowModal(); });
}
