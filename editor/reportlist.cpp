// The report list beside the report (today's reports of the type, or a search's result) and the
// search panel above it. Only the user's own selection in the list opens a report; the changes
// the window makes to the list itself never do.
#include "datarecord.h"
#include "formwidgets.h"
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
#include <QTableWidget>
#include <functional>
#include <utility>

namespace {

constexpr int kColumns = 5;
constexpr int kKeyColumn = 4;
constexpr uint32_t kCellColour = 0xF0F0F0;
constexpr uint32_t kEvenRowColour = 0xE0E0E0;
constexpr uint32_t kSavedEvenRowColour = 0xE6E6E6;
constexpr uint32_t kSavedOddRowColour = 0xF6F6F6;

const struct {
    const char* header;
    int width; // twips; 0 hides the column
} kListColumns[kColumns] = {{"ID", 900}, {"病人姓名", 1150}, {"性别", 745}, {"科室", 1200}, {"序号", 0}};

// Columns of the report row that the list shows, by list column.
constexpr ReportColumn kShownColumn[kColumns] = {ReportColumn::obligate5, ReportColumn::brname, ReportColumn::sex,
                                                 ReportColumn::sectionoffice, ReportColumn::ctid};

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

void SetCell(QTableWidget* grid, int row, int column, const QString& text)
{
    QTableWidgetItem* cell = grid->item(row, column);
    if (!cell) {
        cell = new QTableWidgetItem;
        cell->setTextAlignment(Qt::AlignCenter);
        cell->setBackground(vb::ToQColor(kCellColour));
        grid->setItem(row, column, cell);
    }
    cell->setText(text);
}

void ColourRow(QTableWidget* grid, int row, uint32_t colour)
{
    for (int c = 0; c < kColumns; ++c)
        if (QTableWidgetItem* cell = grid->item(row, c))
            cell->setBackground(vb::ToQColor(colour));
}

QString CellText(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* cell = grid->item(row, column);
    return cell ? cell->text() : QString();
}

// The data row the user's selection ended on; -1 for none.
int SelectedRow(const QTableWidget* grid)
{
    const QModelIndexList selected = grid->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.last().row();
}

} // namespace

void DataRecord::ConnectReportList()
{
    QTableWidget* grid = ui.MSHFlexGrid1;
    // A selection changes by the user's click, drag or key press, or by the window's own code,
    // which marks its changes.
    connect(grid, &QTableWidget::itemSelectionChanged, this, [this] {
        if (!gridFilling_)
            Guarded([this] { MSHFlexGrid1_SelChange(); });
    });
    grid->viewport()->installEventFilter(
        new MouseRelease(grid, [this] { Guarded([this] { MSHFlexGrid1_MouseUp(); }); }));
    controls_.Bind(QStringLiteral("ButtnFind"), QStringLiteral("Click"), [this] { Guarded([this] { ButtnFind_Click(); }); });
}

void DataRecord::FillReportGrid(const QString& query, const QVariantList& parameters)
{
    QTableWidget* grid = ui.MSHFlexGrid1;
    const Filling filling(gridFilling_);

    // The header and one empty data row, the empty list.
    grid->clearSelection();
    grid->setRowCount(0);
    grid->setColumnCount(kColumns);
    for (int c = 0; c < kColumns; ++c) {
        QTableWidgetItem* header = grid->horizontalHeaderItem(c);
        if (!header) {
            header = new QTableWidgetItem;
            grid->setHorizontalHeaderItem(c, header);
        }
        header->setText(QString::fromUtf8(kListColumns[c].header));
        header->setTextAlignment(Qt::AlignCenter);
        grid->setColumnHidden(c, kListColumns[c].width == 0);
        if (kListColumns[c].width > 0)
            grid->setColumnWidth(c, vb::TwipsToPixels(kListColumns[c].width));
    }
    grid->setRowCount(1);
    for (int c = 0; c < kColumns; ++c)
        SetCell(grid, 0, c, QString());
    listEmpty_ = true;

    const DbResult result = QueryReportDatabase(query, parameters);
    if (result.number != 0) {
        if (result.number != kNoRows)
            MsgBox(result.text, vb::vbCritical, QStringLiteral("系统错误"));
    } else {
        ado::Recordset& rows = *result.data;
        const int n = int(rows.RecordCount());
        grid->setRowCount(n);
        int row = 0;
        for (rows.MoveFirst(); !rows.Eof() && row < n; rows.MoveNext(), ++row) {
            for (int c = 0; c < kColumns; ++c)
                SetCell(grid, row, c, rows.Text(Col(kShownColumn[c])));
            if (EvenDataRow(row))
                ColourRow(grid, row, kEvenRowColour);
        }
        listEmpty_ = false;
    }
    // Nothing stays selected: the first click on any row, the first one included, opens it.
    grid->setCurrentCell(-1, -1);
    grid->clearSelection();
}

void DataRecord::FillTodaysList()
{
    FillReportGrid(QStringLiteral("select * from reports where Modality = ? and rpdate = ? order by ctid"),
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
    LoadReport(CellText(ui.MSHFlexGrid1, row, kKeyColumn));
    // Unsaved changes of a report being modified are dropped.
    if (InputsEnabled())
        SetInputsEnabled(false);
}

void DataRecord::MSHFlexGrid1_MouseUp()
{
    QTableWidget* grid = ui.MSHFlexGrid1;
    const int row = SelectedRow(grid);
    if (row < 0 || row == grid->currentRow())
        return;
    const Filling filling(gridFilling_);
    grid->setCurrentCell(row, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void DataRecord::ButtnFind_Click()
{
    QString conditions;
    QVariantList parameters{openStatus_};
    const auto add = [&](const char* condition, const QVariant& value) {
        conditions += QString::fromLatin1(condition);
        parameters << value;
    };
    if (const QString name = ui.Txtcx1->text(); !name.isEmpty())
        add(" and brname like ?", QStringLiteral("%") + name + QStringLiteral("%"));
    if (const QString number = ui.Txtcx2->text(); !number.isEmpty())
        add(" and obligate5 = ?", number);
    if (const QString outpatient = ui.Txtcx3->text(); !outpatient.isEmpty())
        add(" and obligate3 = ?", outpatient);
    if (const QString inpatient = ui.Txtcx4->text(); !inpatient.isEmpty())
        add(" and inpatientid = ?", inpatient);
    if (const QDate from = ui.Txtcxdate1->date(); from.isValid())
        add(" and rpdate >= ?", from.toString(QStringLiteral("yyyy-MM-dd")));
    if (const QDate to = ui.Txtcxdate2->date(); to.isValid())
        add(" and rpdate <= ?", to.toString(QStringLiteral("yyyy-MM-dd")));

    // Without a condition nothing is searched and nothing changes: a report being written stays.
    if (conditions.isEmpty()) {
        MsgBox(QStringLiteral("请选择有效条件项并输入条件"), vb::vbInformation, QStringLiteral("提示"));
        return;
    }

    ui.MSHFlexGrid1->setEnabled(true);
    FillReportGrid(QStringLiteral("select * from reports where Modality = ?") + conditions +
                       QStringLiteral(" order by ctid"),
                   parameters);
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
    const QTableWidget* grid = ui.MSHFlexGrid1;
    const QString wanted = key.trimmed();
    if (listEmpty_ || wanted.isEmpty())
        return -1;
    const int selected = SelectedRow(grid);
    if (selected >= 0 && CellText(grid, selected, kKeyColumn).trimmed() == wanted)
        return selected;
    for (int row = 0; row < grid->rowCount(); ++row)
        if (CellText(grid, row, kKeyColumn).trimmed() == wanted)
            return row;
    return -1;
}

void DataRecord::PutNewReportInList(qint64 key)
{
    QTableWidget* grid = ui.MSHFlexGrid1;
    const Filling filling(gridFilling_);
    int row = 0;
    if (!listEmpty_) {
        row = grid->rowCount();
        grid->setRowCount(row + 1);
    }
    listEmpty_ = false;
    const QString cells[kColumns] = {TextOf(ui.Text1), TextOf(ui.Text2), TextOf(ui.Text3), TextOf(ui.Text6),
                                     QString::number(key)};
    for (int c = 0; c < kColumns; ++c)
        SetCell(grid, row, c, cells[c]);
    grid->setCurrentCell(row, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ColourRow(grid, row, EvenDataRow(row) ? kSavedEvenRowColour : kSavedOddRowColour);
}

void DataRecord::RefreshListRow(const QString& key)
{
    QTableWidget* grid = ui.MSHFlexGrid1;
    const int row = ListRowOfKey(key);
    if (row < 0)
        return;
    const Filling filling(gridFilling_);
    const QString cells[] = {TextOf(ui.Text1), TextOf(ui.Text2), TextOf(ui.Text3), TextOf(ui.Text6)};
    for (int c = 0; c < 4; ++c)
        SetCell(grid, row, c, cells[c]);
    if (row != SelectedRow(grid))
        grid->setCurrentCell(row, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void DataRecord::TakeReportOutOfList(const QString& key)
{
    QTableWidget* grid = ui.MSHFlexGrid1;
    const int row = ListRowOfKey(key);
    if (row < 0)
        return;
    const Filling filling(gridFilling_);
    if (grid->rowCount() == 1) {
        // The list always keeps one data row.
        for (int c = 0; c < kColumns; ++c)
            SetCell(grid, row, c, QString());
        listEmpty_ = true;
    } else {
        grid->removeRow(row);
    }
    // Qt moves the selection to a neighbour; with nothing shown nothing stays selected, so a
    // click on that neighbour opens it.
    grid->clearSelection();
}
