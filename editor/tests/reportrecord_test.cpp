// The report record in the window: the input checks, the rows that Save inserts and updates,
// the four states that New, Modify, Save and Delete move between, Delete with its confirmation,
// and the loading of a stored report.
#include "editorfixture.h"

#include "com/com.h"
#include "core/mmain.h"
#include "core/modadoconnect.h"
#include "core/modcreatedns.h"
#include "editor/formwidgets.h"
#include "core/vbcontrols.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QtTest>
#include <memory>

// Lets the tests run single parts of the window without a button. The machine name is set directly
// because Save writes it into the facility column and its value must be known.
struct DataRecordTestAccess {
    static bool CheckInput(DataRecord& w) { return w.CheckInput(); }
    static void LoadReport(DataRecord& w, const QString& key) { w.LoadReport(key); }
    static void ShowPage(DataRecord& w, int page) { w.ShowPage(int16_t(page)); }
    static void SetMachineName(DataRecord& w, const QString& name) { w.machineName_ = name; }
};

using Inputs = QMap<QString, QString>; // input name -> text

namespace {

// Finds an input by its object name, which is how the data rows name them. An unknown name ends
// the whole program through qFatal, so a misspelt row cannot pass as a test that typed nothing.
QWidget* Input(const DataRecord& window, const QString& name)
{
    for (QWidget* input : window.Ui().Inputs())
        if (input->objectName() == name)
            return input;
    qFatal("no input %s", qPrintable(name));
}

// Sets only the inputs named in texts and leaves the rest as they are, so a second call lays its
// values over those of the first. The map is walked in the order of its keys, Text10 before Text2,
// not in the order written in a test.
void Type(DataRecord& window, const Inputs& texts)
{
    for (auto it = texts.begin(); it != texts.end(); ++it)
        SetTextOf(Input(window, it.key()), it.value());
}

// The inputs besides the defaults that a report needs to pass the checks.
const Inputs kRequired{{"Text1", "P001"},
                       {"Text2", "张三"},
                       {"Combopart", "胸部"},
                       {"Text15", "双肺纹理清晰"},
                       {"Text16", "未见异常"}};

// A stored report that passes the checks, of a type.
QMap<QString, QVariant> StoredReport(const QString& type)
{
    // With these values a test can load the report, change one input and save without tripping
    // over a check. The day 2020-01-01 keeps it out of today's list; deleteReport() replaces it
    // where the report has to be listed.
    return {{"obligate5", "P9"},     {"brname", "李四"},        {"sex", "女"},
            {"pgdate", "2024-01-02"}, {"obligate1", 1},          {"rpdr", "王医生"},
            {"part", "头颅"},         {"checksymptom", "所见"}, {"checkconclusion", "诊断"},
            {"obligate4", "否"},      {"Modality", type},        {"rpdate", "2020-01-01"}};
}

// In an editable combo box the focus sits on the line edit inside it, so the focused widget would
// not equal the input the tests ask for. Where the parent is a combo box, that one is returned;
// without any focus the result is null.
QWidget* FocusedControl()
{
    QWidget* w = QApplication::focusWidget();
    if (w && w->parentWidget() && qobject_cast<QComboBox*>(w->parentWidget()))
        return w->parentWidget();
    return w;
}

QString SelectedText(const QWidget* control)
{
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->selectedText();
    if (auto* combo = qobject_cast<const QComboBox*>(control); combo && combo->lineEdit())
        return combo->lineEdit()->selectedText();
    if (auto* box = qobject_cast<const QPlainTextEdit*>(control))
        return box->textCursor().selectedText();
    return {};
}

// Equal as stored: Null only to Null, numbers by value, texts by text.
bool SameValue(const QVariant& actual, const QVariant& expected)
{
    // An invalid expected value stands for Null. insertRow() gets one from columns.value() for
    // each column its data does not list, so an empty text stored where Null belongs fails here.
    if (!expected.isValid())
        return !actual.isValid();
    if (!actual.isValid())
        return false;
    if (expected.typeId() == QMetaType::Double || expected.typeId() == QMetaType::LongLong ||
        expected.typeId() == QMetaType::Int)
        return actual.typeId() != QMetaType::QString && actual.toDouble() == expected.toDouble();
    return actual.typeId() == QMetaType::QString && actual.toString() == expected.toString();
}

QString Today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

class ReportRecordTest : public QObject {
    Q_OBJECT
    std::unique_ptr<EditorFixture> fixture_;
    EditorFixture& F() { return *fixture_; }
    // Empties the fixture's boxes while collecting their texts, so a comparison with an empty list
    // means that no box came up since the last call that took them.
    QStringList Prompts()
    {
        QStringList prompts;
        for (const MsgBoxRecord& box : F().TakeBoxes())
            prompts << box.prompt;
        return prompts;
    }
    // An empty key opens the window without a report; a key loads that report at once. Boxes shown
    // while opening are dropped, so the tests see only those of their own steps.
    std::unique_ptr<DataRecord> OpenWindow(const QString& type, const QString& savebj, const QString& key = {},
                                           const QString& study = {})
    {
        auto window = F().Open(type, savebj, key, study);
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the report window is not active");
        F().TakeBoxes();
        return window;
    }

private slots:
    void init()
    {
        fixture_ = std::make_unique<EditorFixture>();
    }
    void cleanup() { fixture_.reset(); }

    void checkInput_data();
    void checkInput();
    void insertRow_data();
    void insertRow();
    void updateKeepsFirstSaveColumns();
    void updateOfVanishedRow();
    void saveFailure();
    void states_data();
    void states();
    void deleteReport_data();
    void deleteReport();
    void deleteFailure();
    void loadFields_data();
    void loadFields();
    void loadMissingKey();
    void loadImages();
    void loadResetsDropDowns();
};

// The numbers in the row names give the order of the checks. Rows with two wrong inputs prove it:
// with name and date both missing, check 2 speaks and check 4 is not reached. selected says
// whether the wrong text is marked for overtyping, which the format checks do and the checks for
// empty or too long inputs do not.
void ReportRecordTest::checkInput_data()
{
    QTest::addColumn<Inputs>("typed"); // over the defaults and the required inputs
    QTest::addColumn<QString>("message"); // empty: every check passes
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("selected");
    const auto row = [](const char* name, const Inputs& typed, const char* message, const char* focus, bool selected) {
        QTest::newRow(name) << typed << QString::fromUtf8(message) << QString::fromLatin1(focus) << selected;
    };
    row("all pass", {}, "", "", false);
    row("1 patient number empty", {{"Text1", ""}}, "检查号不能为空", "Text1", false);
    row("1 patient number of blanks", {{"Text1", "   "}}, "检查号不能为空", "Text1", false);
    row("2 name empty", {{"Text2", ""}}, "病人姓名不能为空", "Text2", false);
    row("2 wins over 4", {{"Text2", " "}, {"Text9", ""}}, "病人姓名不能为空", "Text2", false);
    row("3 sex empty", {{"Text3", ""}}, "病人姓别不能为空", "Text3", false);
    // The sex is compared with empty as it stands, while for number and name blanks alone count as
    // empty; one blank therefore passes here.
    row("3 sex of one blank passes", {{"Text3", " "}}, "", "", false);
    row("4 date empty", {{"Text9", ""}}, "检查日期不能为空", "Text9", false);
    row("5 no such day", {{"Text9", "2024-02-30"}}, "日期书写格式不正确，请按照“yyyy-mm-dd”填写", "Text9", true);
    row("5 dotted date", {{"Text9", "2024.01.05"}}, "日期书写格式不正确，请按照“yyyy-mm-dd”填写", "Text9", true);
    row("5 wins over 6", {{"Text9", "x"}, {"Text20", "x"}}, "日期书写格式不正确，请按照“yyyy-mm-dd”填写", "Text9", true);
    row("6 bad time", {{"Text20", "25:00"}}, "时间书写格式不正确，请按照“hh:mm:ss”填写", "Text20", true);
    row("6 empty time passes", {{"Text20", ""}}, "", "", false);
    // The time check accepts what can be read as a date or time, so a plain date gets through.
    row("6 a date passes as time", {{"Text20", "2024-01-05"}}, "", "", false);
    row("7 count empty", {{"Text10", ""}}, "检查次数不能为空", "Text10", false);
    row("8 count no number", {{"Text10", "一"}}, "检查次数应该为数字", "Text10", true);
    row("9 reporting physician empty", {{"Text12", ""}}, "报告医师不能为空", "Text12", false);
    row("10 fee no number", {{"Text13", "12元"}}, "收费金额应该为数字", "Text13", true);
    row("10 empty fee passes", {{"Text13", ""}}, "", "", false);
    row("11 body part empty", {{"Combopart", ""}}, "检查部位不能为空", "Combopart", false);
    row("12 findings empty", {{"Text15", ""}}, "CT所见不能为空", "Text15", false);
    row("13 diagnosis empty", {{"Text16", ""}}, "诊断意见不能为空", "Text16", false);
    row("14 arrears empty", {{"Text19", ""}}, "是否欠费不能为空", "Text19", false);
    row("11 wins over 14", {{"Combopart", ""}, {"Text19", ""}, {"Text15", ""}}, "检查部位不能为空", "Combopart", false);
    // A backup holds 32,767 bytes per value, the text counted in CP936: two bytes a Chinese character.
    const QString han = QStringLiteral("肺");
    // limit is 16,383 characters of two bytes and one ASCII letter, 2 * 16,383 + 1 = 32,767 bytes,
    // the most that passes. over is 16,384 * 2 = 32,768 bytes, one too many.
    const QString limit = han.repeated(16383) + u'a', over = han.repeated(16384);
    row("findings at the backup's limit", {{"Text15", limit}}, "", "", false);
    row("findings of 32,767 ASCII letters", {{"Text15", QString(32767, u'a')}}, "", "", false);
    row("findings of 10,000 characters", {{"Text15", han.repeated(10000)}}, "", "", false);
    row("findings one byte over", {{"Text15", limit + u'a'}}, "检查所见内容过长，请删减后再保存", "Text15", false);
    row("findings of 32,768 ASCII letters", {{"Text15", QString(32768, u'a')}}, "检查所见内容过长，请删减后再保存", "Text15", false);
    row("diagnosis too long", {{"Text16", over}}, "诊断意见内容过长，请删减后再保存", "Text16", false);
    row("advice too long", {{"Text14", over}}, "建议内容过长，请删减后再保存", "Text14", false);
    row("a line field too long", {{"Text5", over}}, "联系方式内容过长，请删减后再保存", "Text5", false);
    // Both texts are too long, and the message is for Text16: the length checks follow the tab
    // order, not the numbers in the names.
    row("the first long field in tab order", {{"Text14", over}, {"Text16", over}}, "诊断意见内容过长，请删减后再保存", "Text16", false);
    row("an empty required field first", {{"Text1", ""}, {"Text15", over}}, "检查号不能为空", "Text1", false);
}

void ReportRecordTest::checkInput()
{
    QFETCH(Inputs, typed);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(bool, selected);
    auto window = OpenWindow(QStringLiteral("CT"), QStringLiteral("insert"));
    Type(*window, kRequired);
    Type(*window, typed);
    window->Ui().Text5->setFocus(); // somewhere else
    // With page 2 in front, a failing check has to bring back the text page before the input can
    // take the focus.
    DataRecordTestAccess::ShowPage(*window, 2);
    const bool passed = DataRecordTestAccess::CheckInput(*window);
    const QList<MsgBoxRecord> boxes = F().TakeBoxes();
    if (message.isEmpty()) {
        QVERIFY(passed);
        QVERIFY(boxes.isEmpty());
        return;
    }
    QVERIFY(!passed);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].prompt, message);
    QCOMPARE(boxes[0].icon(), vb::vbCritical);
    QCOMPARE(boxes[0].title, QStringLiteral("错误"));
    QVERIFY(window->Ui().Picpic->isHidden()); // back on the text page
    QWidget* input = Input(*window, focus);
    QCOMPARE(FocusedControl(), input);
    const QString text = TextOf(input);
    if (selected)
        QCOMPARE(SelectedText(input), text);
    else
        QVERIFY(SelectedText(input).isEmpty());
    // The failing save writes nothing and leaves the report open.
    window->ButtnSave_Click();
    // Save runs the same checks again. The box of the direct call has been taken already, so
    // exactly one box here means one message for each try.
    QCOMPARE(F().TakeBoxes().size(), 1);
    QCOMPARE(F().Count(QStringLiteral("select count(*) from reports")), qint64(0));
    QVERIFY(window->Ui().Text1->isEnabled());
}

// columns holds what must be stored, and a column it does not name must be Null. Text5 and Text20
// are left empty in full, so bedid and pgtime are missing from common.
void ReportRecordTest::insertRow_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("study");   // EfilmID of the window
    QTest::addColumn<bool>("begunWithNew");
    QTest::addColumn<Inputs>("typed");
    QTest::addColumn<QVariantMap>("columns"); // every other column must be Null
    const QString today = Today();
    // Several texts are chosen for what could happen to them on the way: quotes in name and
    // diagnosis, a line break in the findings, a date without leading zeros. Text12 and Combo5 are
    // not typed and go in with their defaults.
    const Inputs full{{"Text1", "P001"},    {"Text2", "O'Brien"},   {"Text3", "女"},         {"Text4", "月"},
                      {"ComboAge", "45"},   {"Text5", ""},          {"Text6", "内科"},       {"Text7", "赵医生"},
                      {"Text8", "Z9"},      {"Text9", "2024-1-5"},  {"Text20", ""},          {"Text10", "2"},
                      {"Text11", "钱医生"}, {"Text13", ""},         {"Combopart", "胸部"},   {"Combojs", "平扫"},
                      {"Text14", "复查"},   {"Text15", "第一行\n第二行"}, {"Text16", "诊断'甲'"}, {"Text17", "12床"},
                      {"Text18", "M7"},     {"Text19", "是"},       {"Text21", "胸部平片"},  {"Text22", "序列1"},
                      {"Combo4", "摄片"},   {"Combo7", "是"}};
    // Three values differ from what is typed: the empty fee becomes 0, the count "2" becomes the
    // number 2, and the single line feed in the findings becomes carriage return and line feed.
    // The date stays "2024-1-5", and rpdate is today although no input holds it. Text4 goes to age
    // and ComboAge to ageunit.
    const QVariantMap common{{"brname", "O'Brien"},
                             {"sex", "女"},
                             {"age", "月"},
                             {"ageunit", "45"},
                             {"sectionoffice", "内科"},
                             {"utpatientid", "赵医生"},
                             {"inpatientid", "Z9"},
                             {"pgdate", "2024-1-5"},
                             {"rpdate", today},
                             {"pgdr", "钱医生"},
                             {"rpdr", "张医生"},
                             {"facility", "DR-01"},
                             {"times", 0.0},
                             {"part", "胸部"},
                             {"checktechnique", "平扫"},
                             {"checkname", "复查"},
                             {"checksymptom", "第一行\r\n第二行"},
                             {"checkconclusion", "诊断'甲'"},
                             {"obligate1", 2.0},
                             {"obligate2", "12床"},
                             {"obligate3", "M7"},
                             {"obligate4", "是"},
                             {"obligate5", "P001"},
                             {"jcmc", "胸部平片"},
                             {"xl", "序列1"},
                             {"yx", "是"}};
    QVariantMap cr = common;
    cr.insert({{"Modality", "CR"}, {"StudyInstanceUID", "1.2.840.9"}, {"crjcfs", "摄片"}, {"crjp", "否"}, {"crfh", "是"}});
    QTest::newRow("CR for a study: CR columns, the study, Nulls") << "CR" << "1.2.840.9" << false << full << cr;
    QVariantMap mr = common;
    // The same inputs hold values, but the cr columns are not listed and so have to be Null for
    // MR; yx is stored for both types.
    mr.insert({{"Modality", "MR"}, {"StudyInstanceUID", "1.2.840.9"}});
    QTest::newRow("MR: no CR columns though the hidden lists hold values") << "MR" << "1.2.840.9" << false << full << mr;
    QVariantMap afterNew = cr;
    // The window was opened for a study, but New starts a report that belongs to none, so the
    // column has to be Null.
    afterNew.remove("StudyInstanceUID");
    QTest::newRow("after New: no study") << "CR" << "1.2.840.9" << true << full << afterNew;
    Inputs timed = full;
    // These three replace the empty texts of full. The time is stored as "8:30", without a leading
    // zero or seconds added.
    timed.insert({{"Text20", "8:30"}, {"Text13", "12.5"}, {"Text5", "电话 123"}});
    QVariantMap timedColumns = mr;
    timedColumns.insert({{"pgtime", "8:30"}, {"times", 12.5}, {"bedid", "电话 123"}});
    QTest::newRow("time and fee as typed") << "MR" << "1.2.840.9" << false << timed << timedColumns;
}

void ReportRecordTest::insertRow()
{
    QFETCH(QString, type);
    QFETCH(QString, study);
    QFETCH(bool, begunWithNew);
    QFETCH(Inputs, typed);
    QFETCH(QVariantMap, columns);
    auto window = OpenWindow(type, QStringLiteral("insert"), {}, study);
    if (begunWithNew)
        window->ButtnNew_Click();
    DataRecordTestAccess::SetMachineName(*window, QStringLiteral("DR-01"));
    Type(*window, typed);
    window->ButtnSave_Click();
    QCOMPARE(Prompts(), QStringList());
    // The key comes from the window itself. Had nothing been saved, the text would be empty and
    // the key 0, and the next comparison would fail on the missing number.
    const qint64 key = window->UpdateIdout().trimmed().toLongLong();
    QCOMPARE(window->UpdateIdout(), QStringLiteral(" %1").arg(key));
    const QVariantList row = F().ReportRow(key);
    QCOMPARE(row.size(), 38);
    // The columns in the order in which ReportRow() returns them. The other tests use the bare
    // positions: 1 is brname, 11 rpdate, 18 checkname, 28 pic1.
    const QStringList names{
        "ctid", "brname", "sex", "age", "ageunit", "bedid", "sectionoffice", "utpatientid", "inpatientid", "pgdate",
        "pgtime", "rpdate", "pgdr", "rpdr", "facility", "times", "part", "checktechnique", "checkname", "checksymptom",
        "checkconclusion", "obligate1", "obligate2", "obligate3", "obligate4", "obligate5", "StudyInstanceUID",
        "Modality", "pic1", "pic2", "pic3", "pic4", "jcmc", "xl", "crjcfs", "crjp", "crfh", "yx"};
    for (int i = 1; i < names.size(); ++i)
        QVERIFY2(SameValue(row[i], columns.value(names[i])),
                 qPrintable(QStringLiteral("%1: %2 (%3)").arg(names[i], row[i].toString(), row[i].typeName())));
    QCOMPARE(F().Count(QStringLiteral("select count(*) from reports")), qint64(1));
}

void ReportRecordTest::updateKeepsFirstSaveColumns()
{
    QMap<QString, QVariant> stored = StoredReport(QStringLiteral("CT"));
    stored.insert({{"StudyInstanceUID", "9.9"}, {"facility", "OLD"}, {"pic1", "a.jpg||"}});
    const qint64 key = F().InsertReport(stored);
    auto window = OpenWindow(QStringLiteral("CT"), QStringLiteral("update"), QString::number(key));
    QCOMPARE(TextOf(window->Ui().Text2), QStringLiteral("李四"));
    window->ButtnEnable_Click();
    // The type is changed behind the window's back. The window still holds CT, so finding CT
    // afterwards proves that the save writes the type and does not leave it alone.
    F().Component().ExecReport(QStringLiteral("update reports set Modality = 'XX' where ctid = ?"), {key});
    DataRecordTestAccess::SetMachineName(*window, QStringLiteral("DR-02"));
    Type(*window, {{"Text2", "李四改"}, {"Text14", ""}, {"Combo7", "是"}});
    window->ButtnSave_Click();
    QCOMPARE(Prompts(), QStringList());
    const QVariantList row = F().ReportRow(key);
    QCOMPARE(row[1].toString(), QStringLiteral("李四改"));
    QCOMPARE(row[11].toString(), QStringLiteral("2020-01-01")); // rpdate kept
    QCOMPARE(row[26].toString(), QStringLiteral("9.9"));        // StudyInstanceUID kept
    QCOMPARE(row[14].toString(), QStringLiteral("DR-02"));      // facility rewritten
    QCOMPARE(row[27].toString(), QStringLiteral("CT"));         // Modality rewritten
    QCOMPARE(row[28].toString(), QStringLiteral("a.jpg||"));    // images are not the save's
    QVERIFY(!row[18].isValid());
    QCOMPARE(row[37].toString(), QStringLiteral("是"));
    QCOMPARE(window->UpdateIdout(), QStringLiteral(" %1").arg(key));
    QVERIFY(!window->Ui().Text1->isEnabled());
    QCOMPARE(F().Count(QStringLiteral("select count(*) from reports")), qint64(1));
}

// An update whose row is gone must not pass for a success nor bring the report back as a new row.
// It ends with a box, the inputs stay open with the typed text, and the table stays empty.
void ReportRecordTest::updateOfVanishedRow()
{
    const qint64 key = F().InsertReport(StoredReport(QStringLiteral("CT")));
    auto window = OpenWindow(QStringLiteral("CT"), QStringLiteral("update"), QString::number(key));
    window->ButtnEnable_Click();
    Type(*window, {{"Text2", "改过"}});
    F().Component().ExecReport(QStringLiteral("delete from reports"));
    window->ButtnSave_Click();
    const QList<MsgBoxRecord> boxes = F().TakeBoxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].prompt, QStringLiteral("没有符合条件的数据返回"));
    QCOMPARE(boxes[0].icon(), vb::vbCritical);
    QCOMPARE(boxes[0].title, QStringLiteral("错误"));
    QVERIFY(window->Ui().Text1->isEnabled()); // the edit is still there to keep
    QCOMPARE(TextOf(window->Ui().Text2), QStringLiteral("改过"));
    QCOMPARE(F().Count(QStringLiteral("select count(*) from reports")), qint64(0));
}

void ReportRecordTest::saveFailure()
{
    // The trigger makes the database refuse each insert with a text of the test's own, so the box
    // can be checked for exactly that cause.
    F().Component().ExecReport(
        QStringLiteral("create trigger refuse before insert on reports begin select raise(abort, '磁盘已满'); end"));
    auto window = OpenWindow(QStringLiteral("CT"), QStringLiteral("insert"));
    Type(*window, kRequired);
    const int rows = window->Ui().MSHFlexGrid1->model()->rowCount();
    window->ButtnSave_Click();
    const QList<MsgBoxRecord> boxes = F().TakeBoxes();
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].prompt.contains(QStringLiteral("磁盘已满")), qPrintable(boxes[0].prompt));
    QCOMPARE(boxes[0].title, QStringLiteral("错误"));
    QCOMPARE(boxes[0].icon(), vb::vbCritical);
    QVERIFY(window->Ui().Text1->isEnabled());
    QVERIFY(window->UpdateIdout().isEmpty());
    QCOMPARE(window->Ui().MSHFlexGrid1->model()->rowCount(), rows);
    // The row count alone would not be enough: the empty list has one blank row, and a report put
    // into it would leave the count at 1. The first cell has to be blank as well.
    QVERIFY(window->Ui().MSHFlexGrid1->model()->index(0, 0).data().toString().isEmpty());
    // Once the cause is gone the same report saves once.
    F().Component().ExecReport(QStringLiteral("drop trigger refuse"));
    // The failed try must not have counted as a save: with no key set, this one inserts. One row
    // in the table shows that neither try left a second.
    window->ButtnSave_Click();
    QCOMPARE(Prompts(), QStringList());
    QCOMPARE(F().Count(QStringLiteral("select count(*) from reports")), qint64(1));
}

// Each row gives the steps and then what must hold at the end. hasKey says that a stored report is
// open, inputs that its fields can be edited, list that another report can be picked. A new report
// locks the list; after a save the inputs are locked and the list is free; modify opens both.
void ReportRecordTest::states_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("savebj");
    QTest::addColumn<bool>("hasKey");
    QTest::addColumn<bool>("inputs");
    QTest::addColumn<bool>("list");
    QTest::addColumn<QStringList>("prompts");
    QTest::addColumn<qint64>("rows");
    const QString modifyFirst = QStringLiteral("请先选择需要修改的报告再进行保存操作");
    QTest::newRow("new report") << QStringList{} << "insert" << false << true << false << QStringList{} << qint64(0);
    QTest::newRow("new report saved") << QStringList{"type", "save"} << "insert" << true << false << true
                                      << QStringList{} << qint64(1);
    // After a save the inputs are shut, and a further Save does nothing: no box and still one row.
    QTest::newRow("second save needs modify") << QStringList{"type", "save", "save"} << "insert" << true << false << true
                                              << QStringList{} << qint64(1);
    QTest::newRow("modified") << QStringList{"type", "save", "modify"} << "update" << true << true << true
                              << QStringList{} << qint64(1);
    QTest::newRow("modify while modifying") << QStringList{"type", "save", "modify", "modify"} << "update" << true
                                            << true << true << QStringList{} << qint64(1);
    QTest::newRow("modified and saved") << QStringList{"type", "save", "modify", "save"} << "update" << true << false
                                        << true << QStringList{} << qint64(1);
    // Savebj is still "insert" after deleting, but the key is gone and the inputs are shut, so
    // neither a new nor a stored report is open.
    QTest::newRow("deleted") << QStringList{"type", "save", "delete"} << "insert" << false << false << true
                             << QStringList{"你将删除本报告,删除后将不能恢复,请确认是否删除?"} << qint64(0);
    QTest::newRow("modify with no report") << QStringList{"modify"} << "insert" << false << true << false
                                           << QStringList{modifyFirst} << qint64(0);
    QTest::newRow("modify after delete") << QStringList{"type", "save", "delete", "modify"} << "insert" << false
                                         << false << true
                                         << QStringList{"你将删除本报告,删除后将不能恢复,请确认是否删除?", modifyFirst}
                                         << qint64(0);
    // Without a key there is nothing stored to delete, so the user is told so at once and not
    // asked to confirm.
    QTest::newRow("delete of a new report") << QStringList{"delete"} << "insert" << false << true << false
                                            << QStringList{"新建状态下不能删除报告记录"} << qint64(0);
    QTest::newRow("new after a saved report") << QStringList{"type", "save", "new"} << "insert" << false << true
                                              << false << QStringList{} << qint64(1);
    // "update" without a key leaves Save no row to write to; it refuses, and the inputs stay open
    // with the typed report.
    QTest::newRow("update mode with no key") << QStringList{"type", "update mode", "save"} << "update" << false
                                             << true << false << QStringList{modifyFirst} << qint64(0);
}

void ReportRecordTest::states()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, savebj);
    QFETCH(bool, hasKey);
    QFETCH(bool, inputs);
    QFETCH(bool, list);
    QFETCH(QStringList, prompts);
    QFETCH(qint64, rows);
    auto window = OpenWindow(QStringLiteral("CT"), QStringLiteral("insert"));
    // Each word stands for one button or action; a word without a branch here does nothing. The
    // boxes are not taken between the steps, so prompts lists those of the whole run in order.
    for (const QString& step : steps) {
        if (step == "type")
            Type(*window, kRequired);
        else if (step == "save")
            window->ButtnSave_Click();
        else if (step == "modify")
            window->ButtnEnable_Click();
        else if (step == "delete")
            window->ButtnDel_Click();
        else if (step == "new")
            window->ButtnNew_Click();
        else if (step == "update mode")
            window->SetSavebj(QStringLiteral("update"));
    }
    QCOMPARE(Prompts(), prompts);
    QCOMPARE(window->Savebj(), savebj);
    QCOMPARE(!window->UpdateIdout().trimmed().isEmpty(), hasKey);
    for (QWidget* input : window->Ui().Inputs())
        QVERIFY2(input->isEnabled() == inputs, qPrintable(input->objectName()));
    QCOMPARE(window->Ui().MSHFlexGrid1->isEnabled(), list);
    QCOMPARE(F().Count(QStringLiteral("select count(*) from reports")), rows);
}

// The report open in the window and the row selected in the list can differ, and Delete has to go
// by the open one: with row 0 selected and report 2 open, P2 goes and P0 and P1 stay. Deleting the
// only report leaves the blank row, one empty cell.
void ReportRecordTest::deleteReport_data()
{
    QTest::addColumn<int>("reports");    // today's reports in the list
    QTest::addColumn<int>("selected");   // the row the user selected
    QTest::addColumn<int>("open");       // the report open in the window, by list row
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("listAfter"); // the list's ID cells afterwards
    QTest::newRow("the only row") << 1 << 0 << 0 << int(vb::vbOK) << QStringList{""};
    QTest::newRow("the selected row") << 3 << 1 << 1 << int(vb::vbOK) << QStringList{"P0", "P2"};
    QTest::newRow("a row that is not the selected one") << 3 << 0 << 2 << int(vb::vbOK) << QStringList{"P0", "P1"};
    QTest::newRow("cancel") << 3 << 1 << 1 << int(vb::vbCancel) << QStringList{"P0", "P1", "P2"};
}

void ReportRecordTest::deleteReport()
{
    QFETCH(int, reports);
    QFETCH(int, selected);
    QFETCH(int, open);
    QFETCH(int, answer);
    QFETCH(QStringList, listAfter);
    QList<qint64> keys;
    for (int i = 0; i < reports; ++i) {
        QMap<QString, QVariant> stored = StoredReport(QStringLiteral("CT"));
        stored.insert({{"obligate5", QStringLiteral("P%1").arg(i)}, {"rpdate", Today()}});
        keys << F().InsertReport(stored);
    }
    auto window = OpenWindow(QStringLiteral("CT"), QStringLiteral("update"));
    QTableView* grid = window->Ui().MSHFlexGrid1;
    QCOMPARE(grid->model()->rowCount(), reports);
    grid->selectRow(selected); // as the user does: loads that report
    QCOMPARE(window->UpdateIdout(), QStringLiteral(" %1").arg(keys[selected]));
    // LoadReport() opens another report without touching the selection, which is how the two come
    // to differ.
    if (open != selected)
        DataRecordTestAccess::LoadReport(*window, QString::number(keys[open]));
    F().TakeBoxes();
    DataRecordTestAccess::ShowPage(*window, 2);
    // The answer must be set before the click, because the box is answered while ButtnDel_Click()
    // runs.
    F().AnswerNext(answer);
    window->ButtnDel_Click();

    const QList<MsgBoxRecord> boxes = F().TakeBoxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].prompt, QStringLiteral("你将删除本报告,删除后将不能恢复,请确认是否删除?"));
    QCOMPARE(boxes[0].buttons, vb::vbOKCancel | vb::vbDefaultButton2); // no icon; Cancel is the default
    QCOMPARE(boxes[0].title, QStringLiteral("提示"));
    QVERIFY(window->Ui().Picpic->isHidden());

    QStringList ids;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        ids << grid->model()->index(r, 0).data().toString();
    QCOMPARE(ids, listAfter);
    const bool deleted = answer == vb::vbOK;
    QCOMPARE(F().ReportRow(keys[open]).isEmpty(), deleted);
    QCOMPARE(F().Count(QStringLiteral("select count(*) from reports")), qint64(deleted ? reports - 1 : reports));
    if (!deleted) {
        QCOMPARE(window->UpdateIdout(), QStringLiteral(" %1").arg(keys[open]));
        QCOMPARE(TextOf(window->Ui().Text1), QStringLiteral("P%1").arg(open));
        return;
    }
    // After OK the window holds no report: the key is gone, the inputs are shut and show the
    // defaults. Savebj keeps its value, as Delete does not begin a new report.
    QVERIFY(window->UpdateIdout().isEmpty());
    QCOMPARE(window->Savebj(), QStringLiteral("update"));
    const DataRecordUi& ui = window->Ui();
    for (QWidget* input : ui.Inputs())
        QVERIFY2(!input->isEnabled(), qPrintable(input->objectName()));
    QCOMPARE(TextOf(ui.Text1), QString());
    QCOMPARE(TextOf(ui.Text2), QString());
    QCOMPARE(TextOf(ui.Text3), QStringLiteral("男"));
    QCOMPARE(TextOf(ui.Text12), QStringLiteral("张医生"));
    QCOMPARE(TextOf(ui.Text10), QStringLiteral("1"));
    QCOMPARE(TextOf(ui.Text9), Today());
    QVERIFY(ui.Label41->text().isEmpty());
    // The list's rows left over still open their own reports.
    if (grid->model()->rowCount() > 1 || !grid->model()->index(0, 0).data().toString().isEmpty()) {
        // The last row's own key in column 4 must be the one opened. A list whose rows and keys
        // had shifted apart on removal would open a neighbour or the deleted report.
        grid->selectRow(grid->model()->rowCount() - 1);
        QCOMPARE(window->UpdateIdout().trimmed(), grid->model()->index(grid->model()->rowCount() - 1, 4).data().toString());
    } else {
        grid->selectRow(0); // the empty list opens nothing
        QVERIFY(window->UpdateIdout().isEmpty());
    }
}

// OK to the question is followed by a delete that the trigger refuses, hence two boxes, the
// question and the database's message. The report stays open with its key, so nothing on the
// screen suggests that it is gone.
void ReportRecordTest::deleteFailure()
{
    const qint64 key = F().InsertReport(StoredReport(QStringLiteral("CT")));
    F().Component().ExecReport(
        QStringLiteral("create trigger keep before delete on reports begin select raise(abort, '记录已锁定'); end"));
    auto window = OpenWindow(QStringLiteral("CT"), QStringLiteral("update"), QString::number(key));
    window->ButtnDel_Click();
    const QList<MsgBoxRecord> boxes = F().TakeBoxes();
    QCOMPARE(boxes.size(), 2);
    QVERIFY(boxes[1].prompt.contains(QStringLiteral("记录已锁定")));
    QCOMPARE(boxes[1].title, QStringLiteral("系统错误"));
    QCOMPARE(boxes[1].icon(), vb::vbCritical);
    QCOMPARE(window->UpdateIdout(), QStringLiteral(" %1").arg(key));
    QCOMPARE(TextOf(window->Ui().Text2), QStringLiteral("李四"));
}

// Each row stores one column and names the input that must show it. Texts are shown as they are
// stored, so 2024-3-4 gets no zeros added. age is shown in Text4 and ageunit in ComboAge.
void ReportRecordTest::loadFields_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("shown");
    const auto row = [](const char* column, const QVariant& stored, const char* input, const QString& shown) {
        QTest::newRow(qPrintable(QStringLiteral("%1 -> %2: %3").arg(column, input, stored.toString().replace("\r\n", " / "))))
            << QString::fromLatin1(column) << stored << QString::fromLatin1(input) << shown;
    };
    row("obligate5", "P77", "Text1", "P77");
    row("brname", "王五", "Text2", "王五");
    row("sex", "女", "Text3", "女");
    row("age", "月", "Text4", "月");
    row("ageunit", "3", "ComboAge", "3");
    row("bedid", "电话", "Text5", "电话");
    row("sectionoffice", "外科", "Text6", "外科");
    row("utpatientid", "赵医生", "Text7", "赵医生");
    row("inpatientid", "Z1", "Text8", "Z1");
    row("pgdate", "2024-3-4", "Text9", "2024-3-4");
    row("obligate1", 3, "Text10", "3");
    row("pgdr", "钱医生", "Text11", "钱医生");
    row("rpdr", "孙医生", "Text12", "孙医生");
    // The fee is shown with two decimals, 12 as 12.00. A Null fee stays empty and is not shown as
    // 0.00.
    row("times", 12, "Text13", "12.00");
    row("times", 12.5, "Text13", "12.50");
    row("times", QVariant(), "Text13", "");
    row("part", "腹部", "Combopart", "腹部");
    row("checktechnique", "增强", "Combojs", "增强");
    row("checkname", "建议复查", "Text14", "建议复查");
    row("checksymptom", "第一行\r\n第二行", "Text15", "第一行\r\n第二行");
    row("checkconclusion", "诊断", "Text16", "诊断");
    row("obligate2", "3床", "Text17", "3床");
    row("obligate3", "M1", "Text18", "M1");
    row("obligate4", "是", "Text19", "是");
    row("pgtime", "08:30:00", "Text20", "08:30:00");
    row("jcmc", "头颅平扫", "Text21", "头颅平扫");
    row("xl", "T1", "Text22", "T1");
    row("crjcfs", "造影", "Combo4", "造影");
    row("crjp", "是", "Combo5", "是");
    row("crfh", "否", "Combo6", "否");
    row("yx", "是", "Combo7", "是");
    row("yx", "不详", "Combo7", "不详"); // a value that is no entry is shown as it is
}

void ReportRecordTest::loadFields()
{
    QFETCH(QString, column);
    QFETCH(QVariant, stored);
    QFETCH(QString, input);
    QFETCH(QString, shown);
    // CR is the type that uses the cr columns, so one kind of report serves all the rows. Apart
    // from type, study and the column under test, no field is given a value.
    QMap<QString, QVariant> report{{"Modality", "CR"}, {"StudyInstanceUID", "1.2.3"}};
    report.insert(column, stored);
    const qint64 key = F().InsertReport(report);
    auto window = OpenWindow(QStringLiteral("CR"), QStringLiteral("update"));
    // A leftover text that the load has to overwrite. A Null column that was merely skipped would
    // leave it standing.
    SetTextOf(window->Ui().Text2, QStringLiteral("之前的"));
    // The key comes with blanks on both sides and still has to find its report; afterwards the
    // window holds it with the leading one only.
    DataRecordTestAccess::LoadReport(*window, QStringLiteral(" %1 ").arg(key));
    QCOMPARE(Prompts(), QStringList());
    QCOMPARE(TextOf(Input(*window, input)), shown);
    if (input != "Text2")
        QCOMPARE(TextOf(window->Ui().Text2), QString()); // Null shows as empty
    QCOMPARE(window->UpdateIdout(), QStringLiteral(" %1").arg(key));
    QCOMPARE(window->Savebj(), QStringLiteral("update"));
    QCOMPARE(window->EfilmID(), QStringLiteral("1.2.3"));
    QCOMPARE(window->Ui().Label41->text(), QStringLiteral("1.2.3"));
    QVERIFY(!window->Ui().Text1->isEnabled()); // as it was
}

// The table has one report, so key + 100 finds nothing. The failed load shows its box and leaves
// the report opened before in place, key and texts included.
void ReportRecordTest::loadMissingKey()
{
    const qint64 key = F().InsertReport(StoredReport(QStringLiteral("CT")));
    auto window = OpenWindow(QStringLiteral("CT"), QStringLiteral("update"), QString::number(key));
    DataRecordTestAccess::LoadReport(*window, QString::number(key + 100));
    const QList<MsgBoxRecord> boxes = F().TakeBoxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].prompt, QStringLiteral("没有符合条件的数据返回"));
    QCOMPARE(boxes[0].title, QStringLiteral("系统错误"));
    QCOMPARE(boxes[0].icon(), vb::vbCritical);
    QCOMPARE(window->UpdateIdout(), QStringLiteral(" %1").arg(key));
    QCOMPARE(TextOf(window->Ui().Text2), QStringLiteral("李四"));
}

void ReportRecordTest::loadImages()
{
    // An image value must split at | into exactly three parts, one for each of the slot's text
    // boxes. Slot 2 has two parts and slot 4 has four, so both are refused. Slot 3 ends in two
    // empty parts, which still makes three, and is accepted.
    const qint64 key = F().InsertReport({{"Modality", "CT"},
                                         {"pic1", "/img/P1-1.jpg|/dicom/a.dcm|3"},
                                         {"pic2", "/img/P1-2.jpg|/dicom/b.dcm"},
                                         {"pic3", "/img/P1-3.jpg||"},
                                         {"pic4", "a|b|c|d"}});
    auto window = OpenWindow(QStringLiteral("CT"), QStringLiteral("update"));
    DataRecordTestAccess::LoadReport(*window, QString::number(key));
    const QList<MsgBoxRecord> boxes = F().TakeBoxes();
    QCOMPARE(boxes.size(), 2); // slots 2 and 4
    for (const MsgBoxRecord& box : boxes) {
        QCOMPARE(box.prompt, QStringLiteral("图像数据调入出错，一副图象未能打开"));
        QCOMPARE(box.title, QStringLiteral("提示"));
        QCOMPARE(box.icon(), vb::vbCritical);
    }
    const DataRecordUi& ui = window->Ui();
    // A refused slot stays empty altogether: /img/P1-2.jpg and /dicom/b.dcm are not shown although
    // they could be read from the value.
    const QStringList paths{"/img/P1-1.jpg", "", "/img/P1-3.jpg", ""};
    const QStringList dicom{"/dicom/a.dcm", "", "", ""};
    const QStringList frames{"3", "", "", ""};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(ui.Txtpic[size_t(i)]->text(), paths[i]);
        QCOMPARE(ui.Txtdicompic[size_t(i)]->text(), dicom[i]);
        QCOMPARE(ui.Txtdicomxh[size_t(i)]->text(), frames[i]);
    }
    // A report without images empties the slots of the one before.
    const qint64 plain = F().InsertReport({{"Modality", "CT"}});
    DataRecordTestAccess::LoadReport(*window, QString::number(plain));
    QVERIFY(F().TakeBoxes().isEmpty());
    for (int i = 0; i < 4; ++i)
        QVERIFY(ui.Txtpic[size_t(i)]->text().isEmpty());
}

void ReportRecordTest::loadResetsDropDowns()
{
    // The first report's four values all differ from the defaults that the second must show: 造影
    // against 透视, 是 against 否, 否 against 是 and 是 against 否. A value left over from the first would
    // be seen.
    const qint64 first =
        F().InsertReport({{"Modality", "CR"}, {"crjcfs", "造影"}, {"crjp", "是"}, {"crfh", "否"}, {"yx", "是"}});
    const qint64 second = F().InsertReport({{"Modality", "CR"}});
    auto window = OpenWindow(QStringLiteral("CR"), QStringLiteral("update"));
    const DataRecordUi& ui = window->Ui();
    DataRecordTestAccess::LoadReport(*window, QString::number(first));
    QCOMPARE(TextOf(ui.Combo7), QStringLiteral("是"));
    DataRecordTestAccess::LoadReport(*window, QString::number(second));
    QCOMPARE(TextOf(ui.Combo4), QStringLiteral("透视"));
    QCOMPARE(TextOf(ui.Combo5), QStringLiteral("否"));
    QCOMPARE(TextOf(ui.Combo6), QStringLiteral("是"));
    QCOMPARE(TextOf(ui.Combo7), QStringLiteral("否"));
    // Saving the second report does not carry the first one's flags into it.
    window->ButtnEnable_Click();
    // kRequired leaves out the inputs that have defaults in a new report. Here they were loaded
    // from Null and are empty, so the five set below are needed to pass the checks.
    Type(*window, kRequired);
    SetTextOf(ui.Text12, QStringLiteral("张医生"));
    SetTextOf(ui.Text9, QStringLiteral("2024-01-01"));
    SetTextOf(ui.Text10, QStringLiteral("1"));
    SetTextOf(ui.Text3, QStringLiteral("男"));
    SetTextOf(ui.Text19, QStringLiteral("否"));
    window->ButtnSave_Click();
    QCOMPARE(Prompts(), QStringList());
    const QVariantList row = F().ReportRow(second);
    QCOMPARE(row[34].toString(), QStringLiteral("透视"));
    QCOMPARE(row[37].toString(), QStringLiteral("否"));
}

QTEST_MAIN(ReportRecordTest)
#include "reportrecord_test.moc"
