// The report record in the window: new, modify, save, delete, the input checks, the inputs'
// defaults and the loading of a stored report.
#include "datarecord.h"
#include "formwidgets.h"
#include "inputrules.h"
#include "reportstatements.h"
#include "core/vbcontrols.h"

#include "core/mmain.h"
#include "core/backupvalue.h"
#include "core/modadoconnect.h"
#include "core/reportcolumns.h"
#include "forms/msgbox.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTableView>
#include <QTime>
#include <functional>
#include <utility>

namespace {

const QString kErrorTitle = QStringLiteral("错误");
const QString kSystemErrorTitle = QStringLiteral("系统错误");
const QString kHintTitle = QStringLiteral("提示");
// Shared by ButtnEnable_Click and ButtnSave_Click, which both refuse to work without a report key.
const QString kChooseReportFirst = QStringLiteral("请先选择需要修改的报告再进行保存操作");

// The ISO form serves both as the stored rpdate and as the default of Text9, where it has the form
// that CheckInput asks for.
QString Today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// The columns a save writes, in the table's order, from the inputs as they stand (not trimmed).
SavedColumns ColumnsOf(const DataRecordUi& ui, const QString& machineName, const QString& modality,
                       const QString& studyUid)
{
    // An emptied input is stored as Null, not as an empty string, because TextValue makes that
    // switch.
    const auto text = [](const QWidget* input) { return TextValue(TextOf(input)); };
    // The CR lists are shown only in a CR window; any other type stores none of them.
    const bool cr = !ui.Combo4->isHidden();
    // isHidden() looks at the list's own hidden flag, so the answer does not change when the
    // window or page around it is not showing. An invalid QVariant is bound as Null, which also
    // wipes CR values stored earlier.
    const auto crText = [&](const QWidget* input) { return cr ? text(input) : QVariant(); };
    return {
        {QStringLiteral("brname"), text(ui.Text2)},
        {QStringLiteral("sex"), text(ui.Text3)},
        {QStringLiteral("age"), text(ui.Text4)},        // the unit
        {QStringLiteral("ageunit"), text(ui.ComboAge)}, // the number
        {QStringLiteral("bedid"), text(ui.Text5)},
        {QStringLiteral("sectionoffice"), text(ui.Text6)},
        {QStringLiteral("utpatientid"), text(ui.Text7)},
        {QStringLiteral("inpatientid"), text(ui.Text8)},
        {QStringLiteral("pgdate"), text(ui.Text9)},
        {QStringLiteral("pgtime"), text(ui.Text20)},
        {QStringLiteral("rpdate"), Today()},
        {QStringLiteral("pgdr"), text(ui.Text11)},
        {QStringLiteral("rpdr"), text(ui.Text12)},
        {QStringLiteral("facility"), TextValue(machineName)},
        {QStringLiteral("times"), NumberValue(TextOf(ui.Text13), 0.0)},
        {QStringLiteral("part"), text(ui.Combopart)},
        {QStringLiteral("checktechnique"), text(ui.Combojs)},
        {QStringLiteral("checkname"), text(ui.Text14)},
        {QStringLiteral("checksymptom"), text(ui.Text15)},
        {QStringLiteral("checkconclusion"), text(ui.Text16)},
        {QStringLiteral("obligate1"), NumberValue(TextOf(ui.Text10), QVariant())},
        {QStringLiteral("obligate2"), text(ui.Text17)},
        {QStringLiteral("obligate3"), text(ui.Text18)},
        {QStringLiteral("obligate4"), text(ui.Text19)},
        {QStringLiteral("obligate5"), text(ui.Text1)},
        {QStringLiteral("StudyInstanceUID"), TextValue(studyUid)},
        {QStringLiteral("Modality"), TextValue(modality)},
        {QStringLiteral("jcmc"), text(ui.Text21)},
        {QStringLiteral("xl"), text(ui.Text22)},
        {QStringLiteral("crjcfs"), crText(ui.Combo4)},
        {QStringLiteral("crjp"), crText(ui.Combo5)},
        {QStringLiteral("crfh"), crText(ui.Combo6)},
        {QStringLiteral("yx"), text(ui.Combo7)},
    };
}

// Each input a save writes, in tab order, with the number of the label that names it (the age
// unit goes by the age's caption).
QList<std::pair<QWidget*, int>> InputCaptions(const DataRecordUi& ui)
{
    // The order decides which field CheckInput names when several texts are too long: the first
    // one listed here.
    return {{ui.Text1, 1},     {ui.Text2, 2},      {ui.Text3, 3},    {ui.ComboAge, 38}, {ui.Text4, 38},
            {ui.Text5, 5},     {ui.Text6, 6},      {ui.Text7, 7},    {ui.Text17, 32},   {ui.Text8, 8},
            {ui.Text18, 33},   {ui.Text19, 34},    {ui.Text9, 9},    {ui.Text20, 39},   {ui.Text10, 10},
            {ui.Text12, 12},   {ui.Text11, 11},    {ui.Text13, 13},  {ui.Combo4, 57},   {ui.Combo5, 53},
            {ui.Combo6, 56},   {ui.Combo7, 42},    {ui.Combopart, 18}, {ui.Combojs, 14}, {ui.Text22, 48},
            {ui.Text21, 49},   {ui.Text15, 15},    {ui.Text16, 17},  {ui.Text14, 16}};
}

// A label's caption as a message names its field: without the blanks that space it out.
QString CaptionText(const QLabel* label)
{
    // A missing label gives an empty caption instead of a crash. Blanks inside the text go too, so
    // "姓 名" becomes "姓名".
    QString caption = label ? label->text() : QString();
    caption.removeIf([](QChar c) { return c.isSpace(); });
    return caption;
}

// The fee as the window shows it: two decimals; a stored text that is no number as it is.
QString FeeText(const QVariant& value)
{
    // Caught before the conversion, so that a missing fee shows as an empty input and not as a
    // number.
    if (value.isNull() || value.toString().isEmpty())
        return {};
    // 12.5 becomes "12.50". A fee left empty is saved as 0 by ColumnsOf, so it comes back as
    // "0.00" when the report is loaded.
    bool ok = false;
    const double fee = value.toDouble(&ok);
    return ok ? QString::number(fee, 'f', 2) : value.toString();
}

// Used by ResetInputs and LoadReport alike, so a new report and a stored one without values start
// from the same choices.
void SetDropDownDefaults(const DataRecordUi& ui)
{
    SetListText(ui.Combo4, QStringLiteral("透视"));
    SetListText(ui.Combo5, QStringLiteral("否"));
    SetListText(ui.Combo6, QStringLiteral("是"));
    SetListText(ui.Combo7, QStringLiteral("否"));
}

} // namespace

bool DataRecord::InputsEnabled() const
{
    // Text1 answers for the whole set, as SetInputsEnabled switches the inputs together. Qt also
    // reports false while a parent of the input is disabled.
    return ui.Text1->isEnabled();
}

void DataRecord::SetInputsEnabled(bool enabled)
{
    for (QWidget* input : ui.Inputs())
        input->setEnabled(enabled);
}

// Empties everything first and then fills in the defaults; the other order would wipe them. Also
// used after a deletion, so the locked window then shows these defaults too.
void DataRecord::ResetInputs()
{
    for (QWidget* input : ui.Inputs())
        SetTextOf(input, QString());
    SetTextOf(ui.Text3, QStringLiteral("男"));
    // Text4 is the age's unit; the number belongs in ComboAge.
    SetTextOf(ui.Text4, QStringLiteral("岁"));
    SetTextOf(ui.Text9, Today());
    SetTextOf(ui.Text10, QStringLiteral("1"));
    SetTextOf(ui.Text12, gUserName);
    SetTextOf(ui.Text19, QStringLiteral("否"));
    SetTextOf(ui.Text20, QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
    SetDropDownDefaults(ui);
}

// Starts a report without a key. The mode "insert" and the empty updateId_ belong together: the
// first makes ButtnSave_Click add a row, the second makes ButtnEnable_Click and ButtnDel_Click
// refuse until that row exists.
void DataRecord::ButtnNew_Click()
{
    ShowPage(1);
    const QDate today = QDate::currentDate();
    ui.Txtcxdate1->setDate(today);
    ui.Txtcxdate2->setDate(today);
    FillTodaysList();
    savebj_ = QStringLiteral("insert");
    updateId_.clear();
    efilmId_.clear(); // a report begun here belongs to no workstation study
    // Must come before setFocus() below, since a disabled widget does not take the focus.
    SetInputsEnabled(true);
    ResetInputs();
    ui.Label41->clear();
    ui.Text1->setFocus();
    ClearImageSlots();
    ClearStudyTree();
    ResetViewer();
    ClearBadge();
    // No other report can be chosen until the new one is saved.
    ui.MSHFlexGrid1->setEnabled(false);
}

void DataRecord::ButtnEnable_Click()
{
    ShowPage(1);
    if (updateId_.trimmed().isEmpty()) {
        MsgBox(kChooseReportFirst, vb::vbCritical, kErrorTitle);
        return;
    }
    // Editing is already under way, so the mode and the typed texts are left alone.
    if (InputsEnabled())
        return;
    SetInputsEnabled(true);
    // Needed after a first save, which leaves the mode at "insert" while the row already has a
    // key; without this switch the next save would add a second row.
    savebj_ = QStringLiteral("update");
}

// Checks the inputs, writes one row and locks the inputs again. Each failure returns before the
// lock, so the typed texts stay editable and the save can be tried again.
void DataRecord::ButtnSave_Click()
{
    ShowPage(1);
    // Locked inputs mean there is nothing to save, for instance right after a successful save.
    if (!InputsEnabled())
        return;
    // Has to precede ColumnsOf, whose NumberValue calls throw on a text that is no number.
    if (!CheckInput())
        return;
    const bool inserting = savebj_ == QStringLiteral("insert");
    const SavedColumns columns = ColumnsOf(ui, machineName_, openStatus_, efilmId_);
    // An update needs the key of its row; an insert gets one from the database.
    if (!inserting && updateId_.trimmed().isEmpty()) {
        MsgBox(kChooseReportFirst, vb::vbCritical, kErrorTitle);
        return;
    }
    if (inserting) {
        qint64 key = 0;
        const DbResult result = InsertReportRow(columns, &key);
        if (result.number != 0) {
            MsgBox(result.text, vb::vbCritical, kErrorTitle);
            return;
        }
        PutNewReportInList(key);
        // From here on the new report counts as a stored one, which can be modified or deleted at
        // once.
        updateId_ = ReportKeyText(key);
    } else {
        const DbResult result = UpdateReportRow(columns, updateId_);
        if (result.number != 0) {
            MsgBox(result.text, vb::vbCritical, kErrorTitle);
            return;
        }
        // The row is gone (deleted or restored away): the edit is not lost silently.
        if (result.rowsAffected == 0) {
            MsgBox(kNoRowsText, vb::vbCritical, kErrorTitle);
            return;
        }
        RefreshListRow(updateId_);
    }
    SetInputsEnabled(false);
    // Undoes the lock that ButtnNew_Click put on the list; after an update it changes nothing.
    ui.MSHFlexGrid1->setEnabled(true);
}

void DataRecord::ButtnDel_Click()
{
    // A report still being entered has no row yet, so there is nothing to delete.
    if (updateId_.trimmed().isEmpty()) {
        MsgBox(QStringLiteral("新建状态下不能删除报告记录"), vb::vbCritical, kSystemErrorTitle);
        return;
    }
    ShowPage(1);
    // The second button, Cancel, is the default, so a stray Enter does not delete the report.
    if (MsgBox(QStringLiteral("你将删除本报告,删除后将不能恢复,请确认是否删除?"), vb::vbOKCancel | vb::vbDefaultButton2,
               kHintTitle) != vb::vbOK)
        return;
    const DbResult result = ExecReportDatabase(kDeleteReport, {KeyValue(updateId_)});
    // Only an error stops here. A row that was already gone gives no error and is cleared from the
    // list and the window in the same way.
    if (result.number != 0) {
        MsgBox(result.text, vb::vbCritical, kSystemErrorTitle);
        return;
    }
    // Needs the key, which is why updateId_ is cleared last.
    TakeReportOutOfList(updateId_);
    ResetInputs();
    SetInputsEnabled(false);
    ui.Label41->clear();
    ClearImageSlots();
    ResetViewer();
    ClearBadge();
    ClearStudyTree();
    updateId_.clear(); // the report's image files stay on disk
}

// Runs the table of checks from top to bottom, then the length check, and stops at the first
// failure. The user therefore sees one message at a time, with the focus on the input concerned.
bool DataRecord::CheckInput()
{
    // The two tests differ for a text of blanks only: "  " passes empty but is caught by blank,
    // which guards the examination number and the name.
    const auto empty = [](const QWidget* input) { return TextOf(input).isEmpty(); };
    const auto blank = [](const QWidget* input) { return TextOf(input).trimmed().isEmpty(); };
    struct Check {
        QWidget* input;
        std::function<bool()> fails;
        const char* message;
        bool selectText;
    };
    // For one input the emptiness check stands before the format check, so an empty date is
    // reported as missing and not as badly written. Text20 and Text13 are optional: their format
    // counts only once something is typed.
    const Check checks[] = {
        {ui.Text1, [&] { return blank(ui.Text1); }, "检查号不能为空", false},
        {ui.Text2, [&] { return blank(ui.Text2); }, "病人姓名不能为空", false},
        {ui.Text3, [&] { return empty(ui.Text3); }, "病人姓别不能为空", false},
        {ui.Text9, [&] { return empty(ui.Text9); }, "检查日期不能为空", false},
        {ui.Text9, [&] { return !IsDate(TextOf(ui.Text9)); }, "日期书写格式不正确，请按照“yyyy-mm-dd”填写", true},
        {ui.Text20, [&] { return !empty(ui.Text20) && !IsDateOrTime(TextOf(ui.Text20)); },
         "时间书写格式不正确，请按照“hh:mm:ss”填写", true},
        {ui.Text10, [&] { return empty(ui.Text10); }, "检查次数不能为空", false},
        {ui.Text10, [&] { return !ParseNumber(TextOf(ui.Text10)); }, "检查次数应该为数字", true},
        {ui.Text12, [&] { return empty(ui.Text12); }, "报告医师不能为空", false},
        {ui.Text13, [&] { return !empty(ui.Text13) && !ParseNumber(TextOf(ui.Text13)); }, "收费金额应该为数字", true},
        {ui.Combopart, [&] { return empty(ui.Combopart); }, "检查部位不能为空", false},
        {ui.Text15, [&] { return empty(ui.Text15); }, "CT所见不能为空", false},
        {ui.Text16, [&] { return empty(ui.Text16); }, "诊断意见不能为空", false},
        {ui.Text19, [&] { return empty(ui.Text19); }, "是否欠费不能为空", false},
    };
    // Returns false so that the callers below can hand its result straight on. The page is brought
    // forward before the focus is set, and the text is selected where the user has to retype it.
    const auto refuse = [this](QWidget* input, const QString& message, bool selectText) {
        MsgBox(message, vb::vbCritical, kErrorTitle);
        ShowPage(1);
        input->setFocus();
        if (selectText)
            SelectAllOf(input);
        return false;
    };
    for (const Check& check : checks)
        if (check.fails())
            return refuse(check.input, QString::fromUtf8(check.message), check.selectText);
    // Every saved report must go into a backup, which holds at most 32,767 bytes per value.
    for (const auto& [input, label] : InputCaptions(ui))
        if (!FitsBackupValue(TextOf(input)))
            return refuse(input, CaptionText(ui.Label(label)) + QStringLiteral("内容过长，请删减后再保存"), false);
    return true;
}

// Fills the window from one stored row and makes it the current report. A failed query returns
// before anything is changed, so the previous report stays in place with its key. The inputs are
// not unlocked here; ButtnEnable_Click does that.
void DataRecord::LoadReport(const QString& key)
{
    const DbResult result = QueryReportDatabase(kSelectReport, {KeyValue(key)});
    if (result.number != 0) {
        MsgBox(result.text, vb::vbCritical, kSystemErrorTitle);
        return;
    }
    ado::Recordset& row = *result.data;
    row.MoveFirst();

    using C = ReportColumn;
    // Mirrors the pairs in ColumnsOf, including age for the unit and ageunit for the number; a
    // change to one table needs the same change in the other. The fee and the four lists follow
    // separately because they need more than a plain copy.
    const struct {
        QWidget* input;
        ReportColumn column;
    } fields[] = {{ui.Text1, C::obligate5},     {ui.Text2, C::brname},        {ui.Text3, C::sex},
                  {ui.Text4, C::age},           {ui.ComboAge, C::ageunit},    {ui.Text5, C::bedid},
                  {ui.Text6, C::sectionoffice}, {ui.Text7, C::utpatientid},   {ui.Text8, C::inpatientid},
                  {ui.Text9, C::pgdate},        {ui.Text10, C::obligate1},    {ui.Text11, C::pgdr},
                  {ui.Text12, C::rpdr},         {ui.Combopart, C::part},      {ui.Combojs, C::checktechnique},
                  {ui.Text14, C::checkname},    {ui.Text15, C::checksymptom}, {ui.Text16, C::checkconclusion},
                  {ui.Text17, C::obligate2},    {ui.Text18, C::obligate3},    {ui.Text19, C::obligate4},
                  {ui.Text20, C::pgtime},       {ui.Text21, C::jcmc},         {ui.Text22, C::xl}};
    for (const auto& field : fields)
        SetTextOf(field.input, row.Text(Col(field.column)));
    SetTextOf(ui.Text13, FeeText(row.Field(Col(C::times))));
    // A list whose stored value is empty shows its default, never the previous report's value.
    SetDropDownDefaults(ui);
    const struct {
        QComboBox* list;
        ReportColumn column;
    } lists[] = {{ui.Combo4, C::crjcfs}, {ui.Combo5, C::crjp}, {ui.Combo6, C::crfh}, {ui.Combo7, C::yx}};
    for (const auto& list : lists)
        if (const QString value = row.Text(Col(list.column)); !value.isEmpty())
            SetListText(list.list, value);

    // A later save passes this on with the other columns, but UpdateReportRow leaves
    // StudyInstanceUID out, so the row keeps its own value.
    efilmId_ = row.Text(Col(C::StudyInstanceUID));
    ui.Label41->setText(efilmId_);
    LoadStudyTree();

    // The loop below skips empty columns, so without clearing first a slot could go on showing the
    // previous report's image.
    ClearImageSlots();
    ResetViewer();
    for (int slot = 0; slot < 4; ++slot) {
        const QString value = row.Text(Col(PicColumn(slot)));
        if (value.isEmpty())
            continue;
        // Exactly two bars make a usable value. split() keeps empty parts, so "a||c" still counts
        // as three, while "a|b" brings the message; the remaining slots are loaded either way.
        const QStringList parts = value.split(u'|');
        if (parts.size() == 3)
            SetImageSlot(slot, parts[0], parts[1], parts[2]);
        else
            MsgBox(QStringLiteral("图像数据调入出错，一副图象未能打开"), vb::vbCritical, kHintTitle);
    }

    // Set at the end, when the inputs hold this report. The key is taken from the row itself, not
    // from the argument.
    savebj_ = QStringLiteral("update");
    updateId_ = ReportKeyText(row.Text(Col(C::ctid)));
}
