// The report list and the search: the filled list's cells and colours, the empty list, a failing
// query, which changes of the selection open a report (the user's do, the window's own do not),
// and the search's conditions, its reset of the window and the search without any condition.
#include "editorfixture.h"

#include "com/com.h"
#include "core/mmain.h"
#include "core/modadoconnect.h"
#include "core/modcreatedns.h"
#include "editor/formwidgets.h"
#include "core/vbcontrols.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QtTest>
#include <memory>

// Hands the tests two members of the window. reportrecord_test.cpp defines a struct of the same
// name with other members; the two do not clash because each file has its own QTEST_MAIN and so
// becomes its own program.
struct DataRecordTestAccess {
    static void FillReportGrid(DataRecord& w, const QString& query, const QVariantList& parameters)
    {
        w.FillReportGrid(query, parameters);
    }
    static void FillTodaysList(DataRecord& w) { w.FillTodaysList(); }
};

using Rows = QList<QVariantMap>; // reports to store, column -> value

namespace {

// Every report stored here carries an image value that does not split into three parts, so each
// load of a report shows exactly one box: the boxes count the loads.
const QString kLoadSign = QStringLiteral("图像数据调入出错，一副图象未能打开");

QString Day(int offset)
{
    return QDate::currentDate().addDays(offset).toString(QStringLiteral("yyyy-MM-dd"));
}

QModelIndex Cell(const QTableView* grid, int row, int column)
{
    return grid->model()->index(row, column);
}

// Reads the displayed text of each row from top to bottom. A list without reports still has one
// blank row, so its result is a list with one empty string, not an empty list; the tests compare
// against QStringList{QString()} for that reason.
QStringList Column(const QTableView* grid, int column)
{
    QStringList cells;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        cells << Cell(grid, r, column).data().toString();
    return cells;
}

// Packs the background as 0xBBGGRR, blue in the high byte, as VB colour numbers are. Red 0x10,
// green 0x20 and blue 0x30 give 0x302010. A cell without a background colour yields an invalid
// QColor and so 0, which differs from each grey the tests expect.
uint32_t Colour(const QTableView* grid, int row, int column)
{
    const QColor c = Cell(grid, row, column).data(Qt::BackgroundRole).value<QColor>();
    return uint32_t(c.blue()) << 16 | uint32_t(c.green()) << 8 | uint32_t(c.red());
}

// The search button's Click, as the button raises it.
void ClickFind(DataRecord& window)
{
    if (!window.Controls().Events().Raise(QStringLiteral("ButtnFind"), QStringLiteral("Click"), {}))
        qWarning("the search raised an error");
}

// Column 1 is clicked because it is visible; the key column 4 is hidden and has no area to hit.
// visualRect gives viewport coordinates, so the click must go to the viewport and not to the grid,
// whose headers would shift the point.
void Click(QTableView* grid, int row)
{
    const QRect cell = grid->visualRect(Cell(grid, row, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

} // namespace

// Each test function, and each data row of one, runs between its own init and cleanup. The windows
// are locals of the test functions: they are destroyed when the function returns, also after a
// failed QCOMPARE, and thus before cleanup destroys the fixture.
class ReportListTest : public QObject {
    Q_OBJECT
    std::unique_ptr<EditorFixture> fixture_;
    EditorFixture& F() { return *fixture_; }

    // Stores the reports (of type CR, today, with the load sign unless given otherwise).
    QList<qint64> Store(const Rows& rows)
    {
        // The keys come back in the order of the rows, so keys[i] belongs to the i-th report
        // given. The tests rely on this to tell which report a list row or the window holds.
        QList<qint64> keys;
        for (const QVariantMap& columns : rows) {
            QMap<QString, QVariant> row{{"Modality", "CR"}, {"rpdate", Day(0)}, {"pic1", "bad|value"}};
            for (auto it = columns.begin(); it != columns.end(); ++it)
                row.insert(it.key(), it.value());
            keys << F().InsertReport(row);
        }
        return keys;
    }
    // Throws away the boxes shown while the window opens, so that the first Loads() of a test
    // counts from zero. The wait matters for the tests that send keys; a window that does not
    // become active gives a warning and no failure.
    std::unique_ptr<DataRecord> OpenWindow(const QString& savebj = QStringLiteral("update"))
    {
        auto window = F().Open(QStringLiteral("CR"), savebj);
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the report window is not active");
        F().TakeBoxes();
        return window;
    }
    // Takes the boxes away as it counts them, so each call covers only the time since the one
    // before: after one click the first call gives 1 and the next 0. A box with another text is
    // reported and counted all the same, so it upsets the expected number.
    int Loads()
    {
        int loads = 0;
        for (const MsgBoxRecord& box : F().TakeBoxes()) {
            if (box.prompt != kLoadSign)
                qWarning("unexpected box: %s", qPrintable(box.prompt));
            ++loads;
        }
        return loads;
    }

private slots:
    void init()
    {
        fixture_ = std::make_unique<EditorFixture>();
    }
    void cleanup() { fixture_.reset(); }

    void fill_data();
    void fill();
    void failingQuery();
    void userSelectionLoads_data();
    void userSelectionLoads();
    void ownChangesDoNotLoad_data();
    void ownChangesDoNotLoad();
    void selectingDropsChanges();
    void rowWithEmptyId();
    void search_data();
    void search();
    void searchResets();
    void searchWithoutCondition();
    void nameSearch_data();
    void nameSearch();
    void nameIndexFollowsChanges();
    void searchWithTooLongAName();
};

void ReportListTest::fill_data()
{
    QTest::addColumn<int>("reports");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("three") << 3;
    QTest::newRow("four") << 4;
}

void ReportListTest::fill()
{
    QFETCH(int, reports);
    Rows rows;
    for (int i = 0; i < reports; ++i)
        rows << QVariantMap{{"obligate5", QStringLiteral("P%1").arg(i)},
                            {"brname", QStringLiteral("病人%1").arg(i)},
                            {"sex", i % 2 ? "女" : "男"},
                            {"sectionoffice", QStringLiteral("科%1").arg(i)}};
    // Neither another type nor another day is listed.
    Store({{{"obligate5", "MR"}, {"Modality", "MR"}}, {{"obligate5", "old"}, {"rpdate", Day(-1)}}});
    const QList<qint64> keys = Store(rows);
    auto window = OpenWindow();
    QTableView* grid = window->Ui().MSHFlexGrid1;
    QCOMPARE(Loads(), 0);
    QCOMPARE(grid->model()->columnCount(), 5);
    // An empty list keeps one blank row: qMax(0, 1) is 1, while three reports give 3.
    QCOMPARE(grid->model()->rowCount(), qMax(reports, 1));
    QStringList ids, names, sexes, departments, keyCells;
    for (int i = 0; i < reports; ++i) {
        ids << QStringLiteral("P%1").arg(i);
        names << QStringLiteral("病人%1").arg(i);
        sexes << (i % 2 ? QStringLiteral("女") : QStringLiteral("男"));
        departments << QStringLiteral("科%1").arg(i);
        keyCells << QString::number(keys[i]);
    }
    if (reports == 0)
        ids = names = sexes = departments = keyCells = QStringList{QString()};
    QCOMPARE(Column(grid, 0), ids);
    QCOMPARE(Column(grid, 1), names);
    QCOMPARE(Column(grid, 2), sexes);
    QCOMPARE(Column(grid, 3), departments);
    QCOMPARE(Column(grid, 4), keyCells);
    QVERIFY(grid->isColumnHidden(4));
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        for (int c = 0; c < 5; ++c) {
            // r counts from 0 and the data rows from 1: r = 0 is data row 1 with 0xF0F0F0, r = 1
            // is data row 2 with 0xE0E0E0.
            QCOMPARE(Colour(grid, r, c), r % 2 ? 0xE0E0E0u : 0xF0F0F0u); // data rows 2, 4 ... darker
            QCOMPARE(Cell(grid, r, c).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        }
    QVERIFY(grid->selectionModel()->selectedIndexes().isEmpty());
    // The empty list's row opens nothing.
    grid->setEnabled(true);
    // The grid is enabled first because a disabled view ignores the mouse, and the empty list
    // would then pass without having been tested.
    Click(grid, 0);
    QCOMPARE(Loads(), reports ? 1 : 0);
}

void ReportListTest::failingQuery()
{
    Store({{{"obligate5", "P1"}}});
    auto window = OpenWindow();
    QTableView* grid = window->Ui().MSHFlexGrid1;
    // One report and the empty list both have one row, so this count cannot tell them apart; the
    // cell texts checked after the query do.
    QCOMPARE(grid->model()->rowCount(), 1);
    DataRecordTestAccess::FillReportGrid(*window, QStringLiteral("select * from no_such_table"), {});
    const QList<MsgBoxRecord> boxes = F().TakeBoxes();
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes[0].prompt.contains(QStringLiteral("no_such_table")));
    QCOMPARE(boxes[0].title, QStringLiteral("系统错误"));
    QCOMPARE(boxes[0].icon(), vb::vbCritical);
    QCOMPARE(grid->model()->rowCount(), 1);
    QCOMPARE(Column(grid, 0), QStringList{QString()});
    QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("病人姓名"));
    // The window stays usable: the list fills again.
    DataRecordTestAccess::FillTodaysList(*window);
    QCOMPARE(Column(grid, 0), QStringList{"P1"});
    QVERIFY(F().TakeBoxes().isEmpty());
}

// The column "how" lists the user's steps, parted by commas: "click N" clicks row N from 0, "down"
// and "up" press the arrow key. loads is the number of reports opened on the way and shownRow the
// one left open. "click 1,down,up" goes through rows 1, 2 and 1, three changes and three loads; a
// second click on the row already selected changes nothing and loads nothing.
void ReportListTest::userSelectionLoads_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("loads");
    QTest::addColumn<int>("shownRow");
    QTest::newRow("click on the first row") << "click 0" << 1 << 0;
    QTest::newRow("click on the third row") << "click 2" << 1 << 2;
    QTest::newRow("click, then another") << "click 0,click 1" << 2 << 1;
    QTest::newRow("click, then key down") << "click 0,down" << 2 << 1;
    QTest::newRow("click, down, up") << "click 1,down,up" << 3 << 1;
    QTest::newRow("click on the shown row again") << "click 1,click 1" << 1 << 1;
}

void ReportListTest::userSelectionLoads()
{
    QFETCH(QString, how);
    QFETCH(int, loads);
    QFETCH(int, shownRow);
    const QList<qint64> keys = Store({{{"obligate5", "P0"}}, {{"obligate5", "P1"}}, {{"obligate5", "P2"}}});
    auto window = OpenWindow();
    QTableView* grid = window->Ui().MSHFlexGrid1;
    for (const QString& step : how.split(u',')) {
        // mid(6) cuts off "click " with its blank, so "click 2" leaves "2". A step that is neither
        // a click nor "down" is taken as the up key.
        if (step.startsWith("click"))
            Click(grid, step.mid(6).toInt());
        else
            QTest::keyClick(grid, step == "down" ? Qt::Key_Down : Qt::Key_Up);
    }
    QCOMPARE(Loads(), loads);
    // The window keeps the open report's key as text with one leading blank: key 7 is " 7".
    QCOMPARE(window->UpdateIdout(), QStringLiteral(" %1").arg(keys[shownRow]));
    QCOMPARE(TextOf(window->Ui().Text1), QStringLiteral("P%1").arg(shownRow));
    QCOMPARE(window->Savebj(), QStringLiteral("update"));
    QVERIFY(!window->Ui().Text1->isEnabled());
    QCOMPARE(grid->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(grid->selectionModel()->selectedRows().first().row(), shownRow);
}

void ReportListTest::ownChangesDoNotLoad_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("filling the list") << "fill";
    QTest::newRow("saving a new report") << "save new";
    QTest::newRow("saving a modified report") << "save modified";
    QTest::newRow("deleting the selected report") << "delete";
    QTest::newRow("a search") << "search";
    QTest::newRow("new report") << "new";
}

// One click loads a report and its box is taken away; then the window itself changes the list or
// the selection, and no further load may follow. The trigger marks each inserted report with the
// image value that does not split, since a report saved from the window would otherwise have none
// and its unwanted load would show no box.
void ReportListTest::ownChangesDoNotLoad()
{
    QFETCH(QString, change);
    const QList<qint64> keys = Store({{{"obligate5", "P0"}}, {{"obligate5", "P1"}}, {{"obligate5", "P2"}}});
    // A saved report carries the load sign too.
    F().Component().ExecReport(QStringLiteral("create trigger sign after insert on reports begin "
                                              "update reports set pic1 = 'bad|value' where ctid = new.ctid; end"));
    auto window = OpenWindow();
    QTableView* grid = window->Ui().MSHFlexGrid1;
    Click(grid, 1);
    QCOMPARE(Loads(), 1);
    const DataRecordUi& ui = window->Ui();
    if (change == "fill") {
        DataRecordTestAccess::FillTodaysList(*window);
    } else if (change == "save new" || change == "save modified") {
        if (change == "save new")
            window->ButtnNew_Click();
        else
            window->ButtnEnable_Click();
        for (const auto& [input, text] : {std::pair<QWidget*, const char*>{ui.Text1, "P9"},
                                          {ui.Text2, "新病人"}, {ui.Text3, "男"}, {ui.Text9, "2024-01-01"},
                                          {ui.Text10, "1"}, {ui.Text12, "张医生"}, {ui.Combopart, "胸部"},
                                          {ui.Text15, "所见"}, {ui.Text16, "诊断"}, {ui.Text19, "否"}})
            SetTextOf(input, QString::fromUtf8(text));
        window->ButtnSave_Click();
    } else if (change == "delete") {
        window->ButtnDel_Click();
        // Left in place, it would be counted as a load below.
        F().TakeBoxes(); // the confirmation
        QCOMPARE(Column(grid, 0), (QStringList{"P0", "P2"}));
    } else if (change == "search") {
        ui.Txtcx1->setText(QStringLiteral("%"));
        ClickFind(*window);
    } else if (change == "new") {
        window->ButtnNew_Click();
    }
    QCOMPARE(Loads(), 0);
    if (change == "save new") {
        QCOMPARE(Column(grid, 0), (QStringList{"P0", "P1", "P2", "P9"}));
        QCOMPARE(window->UpdateIdout().trimmed(), Cell(grid, 3, 4).data().toString());
        // A row that Save adds has its own darker grey: 0xE6E6E6 here, where filling the list
        // gives 0xE0E0E0 to data row 4.
        QCOMPARE(Colour(grid, 3, 0), 0xE6E6E6u); // data row 4
        QCOMPARE(grid->selectionModel()->selectedRows().first().row(), 3);
    } else if (change == "save modified") {
        QCOMPARE(Column(grid, 0), (QStringList{"P0", "P9", "P2"}));
        QCOMPARE(Column(grid, 1)[1], QStringLiteral("新病人"));
        QCOMPARE(window->UpdateIdout(), QStringLiteral(" %1").arg(keys[1]));
    }
}

void ReportListTest::selectingDropsChanges()
{
    const QList<qint64> keys = Store({{{"obligate5", "P0"}, {"brname", "甲"}}, {{"obligate5", "P1"}, {"brname", "乙"}}});
    auto window = OpenWindow();
    QTableView* grid = window->Ui().MSHFlexGrid1;
    Click(grid, 0);
    window->ButtnEnable_Click();
    SetTextOf(window->Ui().Text2, QStringLiteral("甲改"));
    Click(grid, 1);
    // Two clicks, two loads and nothing else: a question about the unsaved name would have been
    // counted as a third box.
    QCOMPARE(Loads(), 2);
    QCOMPARE(TextOf(window->Ui().Text2), QStringLiteral("乙"));
    for (QWidget* input : window->Ui().Inputs())
        QVERIFY2(!input->isEnabled(), qPrintable(input->objectName()));
    QCOMPARE(F().ReportRow(keys[0])[1].toString(), QStringLiteral("甲"));
    Click(grid, 0);
    QCOMPARE(TextOf(window->Ui().Text2), QStringLiteral("甲"));
    QCOMPARE(Loads(), 1);
}

void ReportListTest::rowWithEmptyId()
{
    // A report without a patient number in the first row is a report, not the empty list.
    const QList<qint64> keys = Store({{{"brname", "无号"}}});
    auto window = OpenWindow();
    QTableView* grid = window->Ui().MSHFlexGrid1;
    Click(grid, 0);
    QCOMPARE(Loads(), 1);
    QCOMPARE(window->UpdateIdout(), QStringLiteral(" %1").arg(keys[0]));
    // A new report saved now goes below it.
    window->ButtnNew_Click();
    const DataRecordUi& ui = window->Ui();
    SetTextOf(ui.Text1, QStringLiteral("P5"));
    SetTextOf(ui.Text2, QStringLiteral("新"));
    SetTextOf(ui.Combopart, QStringLiteral("胸部"));
    SetTextOf(ui.Text15, QStringLiteral("所见"));
    SetTextOf(ui.Text16, QStringLiteral("诊断"));
    window->ButtnSave_Click();
    QCOMPARE(F().TakeBoxes().size(), 0);
    // The row with the empty number stays and P5 goes below it. Were the list judged empty by the
    // text in its first cell, the new report would take over row 0.
    QCOMPARE(Column(grid, 0), (QStringList{"", "P5"}));
    QCOMPARE(Column(grid, 4)[0], QString::number(keys[0]));
    QCOMPARE(Colour(grid, 1, 0), 0xE6E6E6u);
}

// The reports searched are those stored in search(): P1, P10 and P6 of today, P2 of yesterday, P4
// of two days ago, and a second P1 of type MR. Expected numbers are in the order of storing, so
// P10 stands before P2.
void ReportListTest::search_data()
{
    QTest::addColumn<QStringList>("boxes"); // Txtcx1 .. Txtcx4
    QTest::addColumn<int>("from");          // day offsets from today; 99: no date
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("found"); // patient numbers, in key order
    // The name matches anywhere in the text: 张 begins 张三 (P1) and ends 李张 (P10). P4, 张六, also
    // matches but lies two days back, outside today.
    QTest::newRow("name anywhere, today") << QStringList{"张", "", "", ""} << 0 << 0 << QStringList{"P1", "P10"};
    QTest::newRow("name over three days") << QStringList{"张", "", "", ""} << -2 << 0
                                          << QStringList{"P1", "P10", "P4"};
    QTest::newRow("one character, any case") << QStringList{"o'b", "", "", ""} << 99 << 99 << QStringList{"P6"};
    // Unlike the name, a number must match whole: P1 does not find P10. Letter case is ignored,
    // but a trailing blank counts, as the next rows show.
    QTest::newRow("patient number exactly") << QStringList{"", "P1", "", ""} << 99 << 99 << QStringList{"P1"};
    QTest::newRow("patient number not trimmed") << QStringList{"", "P1 ", "", ""} << 99 << 99 << QStringList{};
    QTest::newRow("patient number, other case") << QStringList{"", "p1", "", ""} << 99 << 99 << QStringList{"P1"};
    QTest::newRow("outpatient number") << QStringList{"", "", "M1", ""} << 99 << 99 << QStringList{"P1"};
    QTest::newRow("outpatient number, other case") << QStringList{"", "", "m1", ""} << 99 << 99 << QStringList{"P1"};
    QTest::newRow("inpatient number, other case") << QStringList{"", "", "", "z1"} << 99 << 99 << QStringList{"P1"};
    QTest::newRow("inpatient number") << QStringList{"", "", "", "Z1"} << 99 << 99 << QStringList{"P1"};
    QTest::newRow("all conditions together") << QStringList{"张", "P10", "", ""} << 0 << 0 << QStringList{"P10"};
    QTest::newRow("conditions that exclude each other") << QStringList{"王", "P1", "", ""} << 99 << 99
                                                         << QStringList{};
    QTest::newRow("date range only") << QStringList{"", "", "", ""} << -1 << -1 << QStringList{"P2"};
    // A missing date leaves that side open: from yesterday on drops only P4, and the row below,
    // until yesterday, keeps P2 and P4.
    QTest::newRow("start date only") << QStringList{"", "", "", ""} << -1 << 99
                                     << QStringList{"P1", "P10", "P2", "P6"};
    QTest::newRow("end date only") << QStringList{"", "", "", ""} << 99 << -1 << QStringList{"P2", "P4"};
    QTest::newRow("start after end") << QStringList{"", "", "", ""} << 0 << -1 << QStringList{};
    // 张三 is the name of two stored reports, one CR and one MR; the CR window lists only the first,
    // hence one P1.
    QTest::newRow("the type always applies") << QStringList{"张三", "", "", ""} << 99 << 99 << QStringList{"P1"};
}

void ReportListTest::search()
{
    QFETCH(QStringList, boxes);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, found);
    Store({{{"obligate5", "P1"}, {"brname", "张三"}, {"obligate3", "M1"}, {"inpatientid", "Z1"}},
           {{"obligate5", "P10"}, {"brname", "李张"}},
           {{"obligate5", "P2"}, {"brname", "王五"}, {"rpdate", Day(-1)}},
           {{"obligate5", "P4"}, {"brname", "张六"}, {"rpdate", Day(-2)}},
           {{"obligate5", "P1"}, {"brname", "张三"}, {"Modality", "MR"}, {"obligate3", "M1"}, {"inpatientid", "Z1"}},
           {{"obligate5", "P6"}, {"brname", "O'Brien"}}});
    auto window = OpenWindow();
    const DataRecordUi& ui = window->Ui();
    QLineEdit* texts[] = {ui.Txtcx1, ui.Txtcx2, ui.Txtcx3, ui.Txtcx4};
    for (int i = 0; i < 4; ++i)
        texts[i]->setText(boxes[i]);
    // 99 stands for a date box left blank, set here by a null QDate, which drops that side of the
    // range. Other offsets count from today.
    ui.Txtcxdate1->setDate(from == 99 ? QDate() : QDate::currentDate().addDays(from));
    ui.Txtcxdate2->setDate(to == 99 ? QDate() : QDate::currentDate().addDays(to));
    ClickFind(*window);
    QCOMPARE(Loads(), 0); // no box at all, also for an empty result
    QCOMPARE(Column(ui.MSHFlexGrid1, 0), found.isEmpty() ? QStringList{QString()} : found);
}

// A search closes whatever report is open: edits are dropped without being stored, the inputs are
// shut and set back to their defaults, key and study are forgotten and the four text conditions
// are cleared. The dates stay, so a following search covers the same days.
void ReportListTest::searchResets()
{
    const QList<qint64> keys = Store({{{"obligate5", "P1"}, {"brname", "张三"}}});
    auto window = OpenWindow();
    const DataRecordUi& ui = window->Ui();
    Click(ui.MSHFlexGrid1, 0);
    window->ButtnEnable_Click();
    SetTextOf(ui.Text2, QStringLiteral("改了"));
    ui.Label41->setText(QStringLiteral("1.2.3"));
    F().TakeBoxes();
    ui.Txtcx1->setText(QStringLiteral("张"));
    ui.Txtcx3->setText(QStringLiteral("x"));
    ui.Txtcxdate1->setDate(QDate::currentDate().addDays(-5));
    ClickFind(*window);
    for (QLineEdit* box : {ui.Txtcx1, ui.Txtcx2, ui.Txtcx3, ui.Txtcx4})
        QVERIFY(box->text().isEmpty());
    QCOMPARE(ui.Txtcxdate1->date(), QDate::currentDate().addDays(-5));
    QCOMPARE(ui.Txtcxdate2->date(), QDate::currentDate());
    for (QWidget* input : ui.Inputs())
        QVERIFY2(!input->isEnabled(), qPrintable(input->objectName()));
    QCOMPARE(TextOf(ui.Text2), QString());
    QCOMPARE(TextOf(ui.Text12), QStringLiteral("张医生"));
    QCOMPARE(TextOf(ui.Combo4), QStringLiteral("透视"));
    QVERIFY(ui.Label41->text().isEmpty());
    QVERIFY(window->UpdateIdout().isEmpty());
    QCOMPARE(window->Savebj(), QStringLiteral("update"));
    QCOMPARE(F().ReportRow(keys[0])[1].toString(), QStringLiteral("张三"));
    // A search while a new report is written opens the list again.
    window->ButtnNew_Click();
    QVERIFY(!ui.MSHFlexGrid1->isEnabled());
    ui.Txtcx2->setText(QStringLiteral("P1"));
    ClickFind(*window);
    QVERIFY(ui.MSHFlexGrid1->isEnabled());
    // The search closes the inputs but leaves Savebj as New set it, so "insert" does not by itself
    // mean that a report is being written.
    QCOMPARE(window->Savebj(), QStringLiteral("insert"));
    QVERIFY(!ui.Text1->isEnabled());
}

// A name search finds the same reports with the names' index as without it (a database made
// before the index): wildcards, ASCII letters in either case and nothing beyond ASCII folded.
void ReportListTest::nameSearch_data()
{
    QTest::addColumn<bool>("indexed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("found"); // patient numbers, in key order
    // Each tag names what the case tries. 欧%名 finds 欧阳无名 (N1) and 欧名 (N5), since % also stands for
    // nothing. zhang_san finds Zhang San (N2) but not ZHANGSAN (N3), as _ needs exactly one
    // character. éLISE misses Élise because only ASCII letters are folded.
    const struct {
        const char* tag;
        const char* name;
        QStringList found;
    } cases[] = {
        {"a run of three", "阳无名", {"N1"}},
        {"no hit", "欧阳有名", {}},
        {"runs on both sides of %", "欧阳无%名", {"N1"}},
        {"no run of three", "欧%名", {"N1", "N5"}},
        {"_ stands for one character", "zhang_san", {"N2"}},
        {"ASCII in any case", "ZHANG S", {"N2"}},
        {"beyond ASCII the case counts", "éLISE", {}},
        {"beyond ASCII, same case", "Élise", {"N4"}},
        {"a quote in the name", "o\"neil", {"N6"}},
        {"a whole name", "Zhangsan", {"N3"}},
    };
    for (const bool indexed : {true, false})
        for (const auto& c : cases)
            QTest::addRow("%s, %s", indexed ? "indexed" : "unindexed", c.tag)
                << indexed << QString::fromUtf8(c.name) << c.found;
}

void ReportListTest::nameSearch()
{
    QFETCH(bool, indexed);
    QFETCH(QString, name);
    QFETCH(QStringList, found);
    Store({{{"obligate5", "N1"}, {"brname", "欧阳无名"}},
           {{"obligate5", "N2"}, {"brname", "Zhang San"}},
           {{"obligate5", "N3"}, {"brname", "ZHANGSAN"}},
           {{"obligate5", "N4"}, {"brname", "Élise"}},
           {{"obligate5", "N5"}, {"brname", "欧名"}},
           {{"obligate5", "N6"}, {"brname", "O\"Neil"}},
           {{"obligate5", "N7"}, {"brname", "欧阳无名"}, {"Modality", "MR"}}});
    // The three triggers go with the table, since they keep it up to date and would fail on the
    // next change of a report. The drops come after storing and before the window opens.
    if (!indexed)
        for (const char* drop : {"drop table report_names", "drop trigger report_names_insert",
                                 "drop trigger report_names_delete", "drop trigger report_names_update"})
            F().Component().ExecReport(QString::fromLatin1(drop));
    auto window = OpenWindow();
    const DataRecordUi& ui = window->Ui();
    ui.Txtcx1->setText(name);
    ui.Txtcxdate1->setDate(QDate());
    ui.Txtcxdate2->setDate(QDate());
    ClickFind(*window);
    QCOMPARE(Loads(), 0);
    QCOMPARE(Column(ui.MSHFlexGrid1, 0), found.isEmpty() ? QStringList{QString()} : found);
}

// The names' index follows a changed name, a changed key and a removed report.
void ReportListTest::nameIndexFollowsChanges()
{
    // The three changes are made directly in the database, so the index must follow by itself. The
    // names have four characters, so that the conditions below can hold a run of three.
    const QList<qint64> keys = Store({{{"obligate5", "N1"}, {"brname", "欧阳无名"}},
                                      {{"obligate5", "N2"}, {"brname", "司马光明"}},
                                      {{"obligate5", "N3"}, {"brname", "诸葛亮亮"}}});
    F().Component().ExecReport(QStringLiteral("update reports set brname = '上官无名' where ctid = ?"), {keys[0]});
    F().Component().ExecReport(QStringLiteral("update reports set ctid = 100 where ctid = ?"), {keys[1]});
    F().Component().ExecReport(QStringLiteral("delete from reports where ctid = ?"), {keys[2]});
    auto window = OpenWindow();
    const DataRecordUi& ui = window->Ui();
    ui.Txtcxdate1->setDate(QDate());
    ui.Txtcxdate2->setDate(QDate());
    // N1 is found by its new name and no longer by the old one, N2 under its changed key, and N3,
    // deleted, not at all. An empty string stands for the blank row of an empty result.
    const struct {
        QString name;
        QStringList found;
    } cases[] = {{"官无名", {"N1"}}, {"欧阳无", {QString()}}, {"司马光", {"N2"}}, {"诸葛亮", {QString()}}};
    for (const auto& c : cases) {
        // The name must be set again each time because a search clears the boxes.
        ui.Txtcx1->setText(c.name);
        ClickFind(*window);
        QCOMPARE(Column(ui.MSHFlexGrid1, 0), c.found);
    }
    // The inner quotes make the three characters one phrase for the index. The hit must have rowid
    // 100, which shows that the index entry moved along with the report's key.
    QCOMPARE(F().Component().ScalarReport(QStringLiteral("select count(*) from report_names where report_names match '\"司马光\"' "
                                             "and rowid = 100")),
             1);
}

void ReportListTest::searchWithoutCondition()
{
    Store({{{"obligate5", "P1"}}, {{"obligate5", "P2"}}});
    // Insert mode opens the inputs and shuts the list, so the later checks can see that a refused
    // search changes neither.
    auto window = OpenWindow(QStringLiteral("insert"));
    const DataRecordUi& ui = window->Ui();
    SetTextOf(ui.Text2, QStringLiteral("正在写"));
    // Both dates have to be blank too, as a date alone is already a condition.
    ui.Txtcxdate1->setDate(QDate());
    ui.Txtcxdate2->setDate(QDate());
    // Holding the last recordset keeps its object alive, so a new one could not reuse the address;
    // equal pointers below therefore mean that no query replaced it.
    const std::shared_ptr<ado::Recordset> lastQuery = gRecordset;
    ClickFind(*window);
    const QList<MsgBoxRecord> boxes = F().TakeBoxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].prompt, QStringLiteral("请选择有效条件项并输入条件"));
    QCOMPARE(boxes[0].icon(), vb::vbInformation);
    QCOMPARE(boxes[0].title, QStringLiteral("提示"));
    QCOMPARE(gRecordset, lastQuery); // nothing was sent
    QCOMPARE(Column(ui.MSHFlexGrid1, 0), (QStringList{"P1", "P2"}));
    QVERIFY(!ui.MSHFlexGrid1->isEnabled());
    QCOMPARE(TextOf(ui.Text2), QStringLiteral("正在写"));
    QVERIFY(ui.Text1->isEnabled());
    QCOMPARE(window->Savebj(), QStringLiteral("insert"));
}

// A name longer than the database can match gets the search's own message; nothing is searched
// and nothing changes.
void ReportListTest::searchWithTooLongAName()
{
    Store({{{"obligate5", "P1"}, {"brname", "张三"}}});
    auto window = OpenWindow();
    const DataRecordUi& ui = window->Ui();
    // 17,000 characters of three UTF-8 bytes each make 51,000 bytes, above the 50,000 that SQLite
    // by default accepts for a LIKE pattern.
    const QString name(17000, u'张');
    ui.Txtcx1->setText(name);
    ClickFind(*window);
    const QList<MsgBoxRecord> boxes = F().TakeBoxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].prompt, QStringLiteral("病人姓名条件过长，请缩短后再查询"));
    QCOMPARE(boxes[0].icon(), vb::vbInformation);
    QCOMPARE(boxes[0].title, QStringLiteral("提示"));
    QCOMPARE(Column(ui.MSHFlexGrid1, 0), QStringList{"P1"});
    // The refused name stays in its box to be shortened, where a search that ran would have
    // cleared it.
    QCOMPARE(ui.Txtcx1->text(), name);
}

QTEST_MAIN(ReportListTest)
#include "reportlist_test.moc"
