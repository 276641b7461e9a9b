// Editing the templates: New, Update, Delete and Save, and the hand-over of the shown template
// into the open report.
#include "frmmbmanager.h"

#include "core/modadoconnect.h"
#include "core/vbcontrols.h"
#include "bandedgrid.h"
#include "catalogmessages.h"
#include "pickbox.h"
#include "templatehandover.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

const QString kNoTypeText = QStringLiteral("请先选择报告类别，再进行新建操作");
const QString kChooseBodyPartText = QStringLiteral("请在部位列表中选择所属检查部位");
const QString kOperationErrorTitle = QStringLiteral("操作错误");

// A box is chosen when its Tag and its text are not empty and one of its entries is chosen.
bool Chosen(const QString& tag, const PickBox* box)
{
    return !tag.isEmpty() && !box->currentText().isEmpty() && box->Chosen() >= 0;
}

} // namespace

void FrmMBmanager::ButtnNew_Click()
{
    if (OpenModality().isEmpty()) {
        ShowCritical(kNoTypeText, kHintTitle);
        return;
    }
    ApplyLook(true);
    for (QWidget* field : std::initializer_list<QWidget*>{text1_, text2_, text3_, text4_})
        SetTextOf(field, QString());
    text4_->setFocus();
    combopart_->SetText(QString());
    comboassort_->SetText(QString());
    SetSavebj(QStringLiteral("insert"));
}

void FrmMBmanager::ButtnUpdate_Click()
{
    if (currentKey_ == 0) {
        ShowCritical(kNoRecord, kErrorTitle);
        return;
    }
    // Outside an update the fields may hold typed values of a new template (or nothing at
    // all): the update starts from the selected template as stored.
    if (Savebj() != QLatin1String("update") || combopart_->currentText().isEmpty()) {
        if (!RowSelected()) {
            if (currentKey_ == 0)
                ShowCritical(kNoRecord, kErrorTitle);
            return;
        }
    }
    ApplyLook(true);
    text4_->setFocus();
    SetSavebj(QStringLiteral("update"));
}

void FrmMBmanager::ButtnDel_Click()
{
    if (currentKey_ == 0) {
        ShowCritical(QStringLiteral("请选择你要删除的模板"), kSystemErrorTitle);
        return;
    }
    const QString question = QStringLiteral("你将删除自动编号为 ") + QString::number(currentKey_) +
                             QStringLiteral(" 的模板,删除后将不能恢复.请确认是否删除?");
    if (!ConfirmDelete(question))
        return;
    const DbResult deleted = ExecReportDatabase(QStringLiteral("delete from templet where mbid = ?"), {currentKey_});
    if (deleted.number != 0) {
        ShowCritical(deleted.text, kSystemErrorTitle);
        return;
    }
    if (deleted.rowsAffected == 0) {
        ShowCritical(kNoRecord, kErrorTitle);
        return;
    }
    grid_->RemoveSelectedRow();
    ApplyLook(false);
    EmptyFields();
    currentKey_ = grid_->Cell(grid_->SelectedRow(), 0).toLongLong(); // 0 for the blank row
    SetSavebj(QString());
}

void FrmMBmanager::ButtnSave_Click()
{
    // The checks, in order; the first that fails ends the command.
    const struct {
        bool fails;
        QString text;
        QString title;
        QWidget* focus;
    } checks[] = {
        {OpenModality().isEmpty(), kNoTypeText, kHintTitle, nullptr},
        {Savebj().isEmpty(), kAlreadySaved, kErrorTitle, nullptr},
        {text4_->text().isEmpty(), QStringLiteral("模板名称不能为空,请输入"), kErrorTitle, text4_},
        {text2_->toPlainText().isEmpty(), QStringLiteral("CT所见不能为空,请输入"), kErrorTitle, text2_},
        {text3_->toPlainText().isEmpty(), QStringLiteral("诊断意见不能为空,请输入"), kErrorTitle, text3_},
        {!Chosen(partTag_, combopart_), kChooseBodyPartText, kErrorTitle, combopart_},
        {!Chosen(assortTag_, comboassort_), kChooseBodyPartText, kErrorTitle, comboassort_},
    };
    for (const auto& check : checks)
        if (check.fails) {
            ShowCritical(check.text, check.title);
            if (check.focus)
                check.focus->setFocus();
            return;
        }

    // Empty texts are stored as Null.
    const bool inserting = Savebj() == QLatin1String("insert");
    QVariantList values{assortTag_.toLongLong(), TextOf(text1_), TextOf(text2_), TextOf(text3_), TextOf(text4_)};
    DbResult saved;
    if (inserting) {
        saved = ExecReportDatabase(QStringLiteral("insert into templet (assortid, checkname, checksymptom, "
                                                  "checkconclusion, obligate1) values (?, ?, ?, ?, ?)"),
                                   values);
    } else {
        values << currentKey_;
        saved = ExecReportDatabase(QStringLiteral("update templet set assortid = ?, checkname = ?, checksymptom = ?, "
                                                  "checkconclusion = ?, obligate1 = ? where mbid = ?"),
                                   values);
    }
    if (saved.number != 0) {
        ShowCritical(saved.text, kErrorTitle);
        return;
    }
    if (inserting) {
        // The new row goes to the end of whatever list is shown, in its banding colour.
        const qint64 mbid = LastReportInsertId();
        grid_->AppendRow({QString::number(mbid), TextOf(text4_)}, {}, &BandedGrid::BandColour);
        currentKey_ = mbid;
    } else {
        if (saved.rowsAffected == 0) {
            ShowCritical(kNoRecord, kErrorTitle);
            return;
        }
        if (grid_->SelectedRow() > 0)
            grid_->SetCell(grid_->SelectedRow(), 1, TextOf(text4_));
    }
    ApplyLook(false);
    SetSavebj(QString());
}

void FrmMBmanager::ButtnLoad_Click()
{
    if (!text2_->isReadOnly()) {
        ShowCritical(QStringLiteral("请先保存当然的模板，然后进行载入操作"), kOperationErrorTitle);
        return;
    }
    if (text2_->toPlainText().isEmpty()) {
        ShowCritical(QStringLiteral("当前没有模板被选中，请选择需要载入的模板"), kOperationErrorTitle);
        return;
    }
    if (report_)
        HandOverTemplate({combopart_->currentText(), TextOf(text1_), TextOf(text2_), TextOf(text3_)}, *report_);
    SetOpenStatus(QString());
    Unload();
}
