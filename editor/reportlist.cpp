// The report list beside the report (today's reports of the type, or a search's result) and the
// search panel above it. Only the user's own selection in the list opens a report; the changes
// the window makes to the list itself never do.
#include "datarecord.h"
#include "formwidgets.h"
#include "reportlistmodel.h"
#include "core/reportnames.h"
#include "core/vbcontrols.h"

#include "core/modadoconnect.h"
#include "core/reportcolumns.h"
#include "forms/msgbox.h"
#include "forms/vbcolor.h"

#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <utility>

namespace {

constexpr int kColumns = ReportListModel::kColumns;
constexpr int kKeyColumn = ReportListModel::kKeyColumn;
constexpr uint32_t kCellColour = 0xF0F0F0;
constexpr uint32_t kEvenRowColour = 0xE0E0E0;
constexpr uint32_t kSavedEvenRowColour = 0xE6E6E6;
constexpr uint32_t kSavedOddRowColour = 0xF6F6F6;
// twips; 0 hides the column
constexpr int kListColumnWidths[kColumns] = {900, 1150, 745, 1200, 0};

// Columns of the report row that the list shows, by list column; the last one is the key that a
// selection opens.
constexpr ReportColumn kShownColumn[kColumns] = {ReportColumn::obligate5, ReportColumn::brname, ReportColumn::sex,
                                                 ReportColumn::sectionoffice, ReportColumn::ctid};

// SQLite's longest LIKE pattern (its default SQLITE_LIMIT_LIKE_PATTERN_LENGTH), in UTF-8 bytes.
constexpr qsizetype kLongestNamePattern = 50000;

// The list's query: the shown columns and the key of the reports of a type, in key order. With
// byKeys the conditions hold a short list of keys that should lead the search, not the type.
QString ListQuery(const QString& conditions, bool byKeys = false)
{
    QStringList columns;
    for (const ReportColumn column : kShownColumn) columns << QString::fromLatin1(ReportColumnName(column));
    return QStringLiteral("select %1 from reports where %2Modality = ?%3 order by ctid")
        .arg(columns.join(u','), byKeys ? QStringLiteral("+") : QString(), conditions);
}

// Marks the window's own changes to the list for as long as it lives.
class Filling {
public:
    explicit Filling(bool& flag) : flag_(flag), before_(flag) { flag_ = true; }
    ~Filling() { flag_ = before_; }
    Filling(const Filling&) = delete;
    Filling& operator=(const Filling&) = delete;

private:
    bool& flag_;
    bool before_;
};

// Runs an action when a mouse button is released over the watched widget.
class MouseRelease : public QObject {
public:
    MouseRelease(QObject* parent, std::function<void()> action) : QObject(parent), action_(std::move(action)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            action_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> action_;
};

// Row numbers here are Qt's: the list's data row n (counted from 1 below the header) is row n - 1.
bool EvenDataRow(int row)
{
    return (row + 1) % 2 == 0;
}

// The data row the user's selection ended on; -1 for none.
int SelectedRow(const QTableView* grid)
{
    const QModelIndexList selected = grid->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.last().row();
}

void SelectRow(QTableView* grid, int row)
{
    grid->selectionModel()->setCurrentIndex(grid->model()->index(row, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

} // namespace

void DataRecord::ConnectReportList()
{
    QTableView* grid = ui.MSHFlexGrid1;
    // A selection changes by the user's click, drag or key press, or by the window's own code,
    // which marks its changes.
    connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!gridFilling_)
            Guarded([this] { MSHFlexGrid1_SelChange(); });
    });
    grid->viewport()->installEventFilter(
        new MouseRelease(grid, [this] { Guarded([this] { MSHFlexGrid1_MouseUp(); }); }));
    controls_.Bind(QStringLiteral("ButtnFind"), QStringLiteral("Click"), [this] { Guarded([this] { ButtnFind_Click(); }); });
}

void DataRecord::FillReportGrid(const QString& query, const QVariantList& parameters)
{
    QTableView* grid = ui.MSHFlexGrid1;
    const Filling filling(gridFilling_);
    grid->clearSelection();
    for (int c = 0; c < kColumns; ++c) {
        grid->setColumnHidden(c, kListColumnWidths[c] == 0);
        if (kListColumnWidths[c] > 0)
            grid->setColumnWidth(c, vb::TwipsToPixels(kListColumnWidths[c]));
    }

    // The rows are read one at a time, only the columns the list shows (by name) and the key.
    std::vector<ReportListModel::Row> rows;
    ado::QueryReader reader;
    ado::Error error;
    if (reader.Open(gReportConn, query, parameters, &error)) {
        int from[kColumns];
        for (int c = 0; c < kColumns; ++c) {
            from[c] = -1;
            const QString wanted = QString::fromLatin1(ReportColumnName(kShownColumn[c]));
            for (int i = 0; i < reader.ColumnCount() && from[c] < 0; ++i)
                if (reader.ColumnName(i).compare(wanted, Qt::CaseInsensitive) == 0) from[c] = i;
        }
        while (reader.Step(&error)) {
            ReportListModel::Row& row = rows.emplace_back();
            for (int c = 0; c < kColumns; ++c)
                if (from[c] >= 0) row.cells[size_t(c)] = reader.Text(from[c]);
            row.colour = EvenDataRow(int(rows.size()) - 1) ? kEvenRowColour : kCellColour;
        }
    }
    if (error.number != 0) {
        rows.clear();
        MsgBox(error.description, vb::vbCritical, QStringLiteral("系统错误"));
    }
    // An empty list shows one empty data row.
    listEmpty_ = rows.empty();
    if (listEmpty_)
        rows.push_back({{}, kCellColour});
    // The reset leaves nothing selected: the first click on any row, the first one included, opens it.
    ui.ReportRows->Reset(std::move(rows));
    grid->selectionModel()->clear();
}

void DataRecord::FillTodaysList()
{
    FillReportGrid(ListQuery(QStringLiteral(" and rpdate = ?")),
                   {openStatus_, ui.Txtcxdate1->date().toString(QStringLiteral("yyyy-MM-dd"))});
}

void DataRecord::MSHFlexGrid1_SelChange()
{
    if (listEmpty_)
        return;
    const int row = SelectedRow(ui.MSHFlexGrid1);
    if (row < 0)
        return;
    // The key becomes the window's once the report has loaded; a report that is gone leaves the
    // shown one in place.
    LoadReport(ui.ReportRows->Text(row, kKeyColumn));
    // Unsaved changes of a report being modified are dropped.
    if (InputsEnabled())
        SetInputsEnabled(false);
}

void DataRecord::MSHFlexGrid1_MouseUp()
{
    QTableView* grid = ui.MSHFlexGrid1;
    const int row = SelectedRow(grid);
    if (row < 0 || row == grid->currentIndex().row())
        return;
    const Filling filling(gridFilling_);
    SelectRow(grid, row);
}

void DataRecord::ButtnFind_Click()
{
    QString conditions;
    QVariantList parameters{openStatus_};
    const auto add = [&](const char* condition, const QVariant& value) {
        conditions += QString::fromLatin1(condition);
        parameters << value;
    };
    // Every condition matches ASCII letters in either case, as LIKE does for the name.
    const QString name = ui.Txtcx1->text();
    if (!name.isEmpty())
        add(" and brname like ?", QStringLiteral("%") + name + QStringLiteral("%"));
    // The names' index gives the few reports whose names can match; the LIKE still decides.
    const QString runs = name.isEmpty() ? QString() : NameRunsQuery(name);
    const bool byKeys = !runs.isEmpty() && ReportNamesIndexed();
    if (byKeys)
        add(" and ctid in (select rowid from report_names where report_names match ?)", runs);
    if (const QString number = ui.Txtcx2->text(); !number.isEmpty())
        add(" and obligate5 = ? collate nocase", number);
    if (const QString outpatient = ui.Txtcx3->text(); !outpatient.isEmpty())
        add(" and obligate3 = ? collate nocase", outpatient);
    if (const QString inpatient = ui.Txtcx4->text(); !inpatient.isEmpty())
        add(" and inpatientid = ? collate nocase", inpatient);
    if (const QDate from = ui.Txtcxdate1->date(); from.isValid())
        add(" and rpdate >= ?", from.toString(QStringLiteral("yyyy-MM-dd")));
    if (const QDate to = ui.Txtcxdate2->date(); to.isValid())
        add(" and rpdate <= ?", to.toString(QStringLiteral("yyyy-MM-dd")));

    // Without a condition nothing is searched and nothing changes: a report being written stays.
    if (conditions.isEmpty()) {
        MsgBox(QStringLiteral("请选择有效条件项并输入条件"), vb::vbInformation, QStringLiteral("提示"));
        return;
    }
    // A name longer than the database can match is refused before anything changes.
    if (name.toUtf8().size() + 2 > kLongestNamePattern) {
        MsgBox(QStringLiteral("病人姓名条件过长，请缩短后再查询"), vb::vbInformation, QStringLiteral("提示"));
        return;
    }

    ui.MSHFlexGrid1->setEnabled(true);
    FillReportGrid(ListQuery(conditions, byKeys), parameters);
    for (QLineEdit* box : {ui.Txtcx1, ui.Txtcx2, ui.Txtcx3, ui.Txtcx4})
        box->clear();

    ResetInputs();
    SetInputsEnabled(false);
    ui.Label41->clear();
    ClearStudyTree();
    ClearImageSlots();
    ResetViewer();
    ClearBadge();
    updateId_.clear();
}

int DataRecord::ListRowOfKey(const QString& key) const
{
    const ReportListModel* rows = ui.ReportRows;
    const QString wanted = key.trimmed();
    if (listEmpty_ || wanted.isEmpty())
        return -1;
    const int selected = SelectedRow(ui.MSHFlexGrid1);
    if (selected >= 0 && rows->Text(selected, kKeyColumn).trimmed() == wanted)
        return selected;
    for (int row = 0; row < rows->rowCount(); ++row)
        if (rows->Text(row, kKeyColumn).trimmed() == wanted)
            return row;
    return -1;
}

void DataRecord::PutNewReportInList(qint64 key)
{
    QTableView* grid = ui.MSHFlexGrid1;
    ReportListModel* rows = ui.ReportRows;
    const Filling filling(gridFilling_);
    const ReportListModel::Cells cells = {TextOf(ui.Text1), TextOf(ui.Text2), TextOf(ui.Text3), TextOf(ui.Text6),
                                          QString::number(key)};
    int row = 0;
    if (listEmpty_) {
        rows->SetCells(0, cells);
    } else {
        row = rows->rowCount();
        rows->Append({cells, kCellColour});
    }
    listEmpty_ = false;
    SelectRow(grid, row);
    rows->SetColour(row, EvenDataRow(row) ? kSavedEvenRowColour : kSavedOddRowColour);
}

void DataRecord::RefreshListRow(const QString& key)
{
    QTableView* grid = ui.MSHFlexGrid1;
    const int row = ListRowOfKey(key);
    if (row < 0)
        return;
    const Filling filling(gridFilling_);
    ui.ReportRows->SetCells(row, {TextOf(ui.Text1), TextOf(ui.Text2), TextOf(ui.Text3), TextOf(ui.Text6)}, 4);
    if (row != SelectedRow(grid))
        SelectRow(grid, row);
}

void DataRecord::TakeReportOutOfList(const QString& key)
{
    const int row = ListRowOfKey(key);
    if (row < 0)
        return;
    const Filling filling(gridFilling_);
    if (ui.ReportRows->rowCount() == 1) {
        // The list always keeps one data row.
        ui.ReportRows->SetCells(row, {});
        listEmpty_ = true;
    } else {
        ui.ReportRows->Remove(row);
    }
    // Qt moves the selection to a neighbour; with nothing shown nothing stays selected, so a
    // click on that neighbour opens it.
    ui.MSHFlexGrid1->clearSelection();
}
