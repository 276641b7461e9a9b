// Editing the templates: New, Update, Delete and Save, and the hand-over of the shown template
// into the open report.
#include "frmmbmanager.h"

#include "core/modadoconnect.h"
#include "core/vbcontrols.h"
#include "forms/msgbox.h"
#include "lockablecombo.h"
#include "templatehandover.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>

namespace {

const QString kErrorTitle = QStringLiteral("错误");
const QString kNoTypeText = QStringLiteral("请先选择报告类别，再进行新建操作");
const QString kNoRecordText = QStringLiteral("没有符合条件的数据记录");
const QString kChooseBodyPartText = QStringLiteral("请在部位列表中选择所属检查部位");
constexpr uint32_t kOddRowColour = 0xF6F6F6, kEvenRowColour = 0xE6E6E6;

void Critical(const QString& text, const QString& title)
{
    MsgBox(text, vb::vbCritical, title);
}

// A box is chosen when its Tag and its text are not empty and one of its entries is chosen.
bool Chosen(const QString& tag, const LockableCombo* box)
{
    return !tag.isEmpty() && !box->currentText().isEmpty() && box->ChosenIndex() >= 0;
}

} // namespace

void FrmMBmanager::ButtnNew_Click()
{
    if (OpenModality().isEmpty()) {
        Critical(kNoTypeText, QStringLiteral("提示"));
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
        Critical(kNoRecordText, kErrorTitle);
        return;
    }
    // Outside an update the fields may hold typed values of a new template (or nothing at
    // all): the update starts from the selected template as stored.
    if (Savebj() != QLatin1String("update") || combopart_->currentText().isEmpty()) {
        if (!RowSelected()) {
            if (currentKey_ == 0)
                Critical(kNoRecordText, kErrorTitle);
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
        Critical(QStringLiteral("请选择你要删除的模板"), QStringLiteral("系统错误"));
        return;
    }
    const QString question = QStringLiteral("你将删除自动编号为 ") + QString::number(currentKey_) +
                             QStringLiteral(" 的模板,删除后将不能恢复.请确认是否删除?");
    if (MsgBox(question, vb::vbOKCancel, QStringLiteral("提示")) != vb::vbOK)
        return;
    const DbResult deleted = ExecReportDatabase(QStringLiteral("delete from templet where mbid = ?"), {currentKey_});
    if (deleted.number != 0) {
        Critical(deleted.text, QStringLiteral("系统错误"));
        return;
    }
    if (deleted.rowsAffected == 0) {
        Critical(kNoRecordText, kErrorTitle);
        return;
    }
    DeleteSelectedGridRow();
    ApplyLook(false);
    EmptyFields();
    currentKey_ = Cell(SelectedRow(), 0).toLongLong(); // 0 for the blank row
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
        {OpenModality().isEmpty(), kNoTypeText, QStringLiteral("提示"), nullptr},
        {Savebj().isEmpty(), QStringLiteral("数据已经保存"), kErrorTitle, nullptr},
        {text4_->text().isEmpty(), QStringLiteral("模板名称不能为空,请输入"), kErrorTitle, text4_},
        {text2_->toPlainText().isEmpty(), QStringLiteral("CT所见不能为空,请输入"), kErrorTitle, text2_},
        {text3_->toPlainText().isEmpty(), QStringLiteral("诊断意见不能为空,请输入"), kErrorTitle, text3_},
        {!Chosen(partTag_, combopart_), kChooseBodyPartText, kErrorTitle, combopart_},
        {!Chosen(assortTag_, comboassort_), kChooseBodyPartText, kErrorTitle, comboassort_},
    };
    for (const auto& check : checks)
        if (check.fails) {
            Critical(check.text, check.title);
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
        Critical(saved.text, kErrorTitle);
        return;
    }
    if (inserting) {
        // The new row goes to the end of whatever list is shown, in its banding colour.
        const qint64 mbid = ReportLastInsertId();
        AppendTemplateRow(mbid, TextOf(text4_));
        const int row = GridRows();
        SelectRowQuietly(row);
        currentKey_ = mbid;
        ColourRow(row, row % 2 ? kOddRowColour : kEvenRowColour);
    } else {
        if (saved.rowsAffected == 0) {
            Critical(kNoRecordText, kErrorTitle);
            return;
        }
        if (QTableWidgetItem* name = grid_->item(SelectedRow() - 1, 1))
            name->setText(TextOf(text4_));
    }
    ApplyLook(false);
    SetSavebj(QString());
}

void FrmMBmanager::ButtnLoad_Click()
{
    if (!text2_->isReadOnly()) {
        Critical(QStringLiteral("请先保存当然的模板，然后进行载入操作"), QStringLiteral("操作错误"));
        return;
    }
    if (text2_->toPlainText().isEmpty()) {
        Critical(QStringLiteral("当前没有模板被选中，请选择需要载入的模板"), QStringLiteral("操作错误"));
        return;
    }
    if (report_)
        HandOverTemplate({combopart_->currentText(), TextOf(text1_), TextOf(text2_), TextOf(text3_)}, *report_);
    SetOpenStatus(QString());
    Unload();
}
