/*
 * Keeps a table whose callers count rows from 1 while QTableWidget counts from 0; the methods that
 * touch items do the conversion. Item creates missing cells on demand for the writers, while the
 * readers return an empty value for them. The grid raises quiet_ around its own changes, so
 * currentCellChanged becomes RowChosen only for changes made outside those stretches. SetColumns
 * has to come before the rows are filled, because the filling loops run over the columns and new
 * cells take their alignment from them.
 */
#include "bandedgrid.h"

#include "forms/vbcolor.h"

#include <QHeaderView>
#include <QSignalBlocker>

namespace {

// Code 4 and unknown codes share the default, centred both ways.
Qt::Alignment ToAlignment(int code)
{
    switch (code) {
    case 1: return Qt::AlignLeft | Qt::AlignVCenter;
    case 3: return Qt::AlignHCenter | Qt::AlignTop;
    default: return Qt::AlignCenter;
    }
}

// The hidden value is stored under this role on the row's first cell, so it moves and disappears
// with the row.
constexpr int kRowData = Qt::UserRole + 1;

} // namespace

BandedGrid::BandedGrid(QWidget* parent) : QTableWidget(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(vb::TwipsToPixels(285));
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    setWordWrap(false);
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        // A move within the same row and the loss of the current cell (row -1) are not reported.
        if (!quiet_ && row >= 0 && row != previous)
            emit RowChosen(row + 1);
    });
}

void BandedGrid::SetColumns(const std::vector<GridColumn>& columns, uint32_t headerColour)
{
    columns_ = columns;
    setColumnCount(int(columns.size()));
    QStringList headers;
    for (const GridColumn& c : columns)
        headers << c.header;
    setHorizontalHeaderLabels(headers);
    for (int i = 0; i < int(columns.size()); ++i)
        setColumnWidth(i, vb::TwipsToPixels(columns[i].widthTwips));
    horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: %1; border: 1px solid #808080; }")
                                          .arg(vb::ToQColor(headerColour).name()));
}

uint32_t BandedGrid::BandColour(int row)
{
    return row % 2 == 1 ? 0xF6F6F6 : 0xE6E6E6;
}

QTableWidgetItem* BandedGrid::Item(int row, int column)
{
    QTableWidgetItem* it = item(row - 1, column);
    if (!it) {
        it = new QTableWidgetItem;
        // Alignment is set only when a cell is created; a column without a definition is centred.
        it->setTextAlignment(ToAlignment(column < int(columns_.size()) ? columns_[column].alignment : 4));
        setItem(row - 1, column, it);
    }
    return it;
}

void BandedGrid::Reset(uint32_t blankColour)
{
    // Clearing and resizing can move the current cell, which must not look like a choice by the
    // user.
    quiet_ = true;
    // This deletes the cells, and with them the hidden row values.
    clearContents();
    setRowCount(1);
    for (int c = 0; c < columnCount(); ++c)
        Item(1, c);
    SetRowColour(1, blankColour);
    SelectRow(1);
    quiet_ = false;
}

QString BandedGrid::Cell(int row, int column) const
{
    const QTableWidgetItem* it = item(row - 1, column);
    return it ? it->text() : QString();
}

void BandedGrid::SetCell(int row, int column, const QString& text)
{
    Item(row, column)->setText(text);
}

QVariant BandedGrid::RowData(int row) const
{
    const QTableWidgetItem* it = item(row - 1, 0);
    return it ? it->data(kRowData) : QVariant();
}

void BandedGrid::SetRowData(int row, const QVariant& data)
{
    Item(row, 0)->setData(kRowData, data);
}

QStringList BandedGrid::RowCells(int row) const
{
    QStringList cells;
    for (int c = 0; c < columnCount(); ++c)
        cells << Cell(row, c);
    return cells;
}

void BandedGrid::SetRowColour(int row, uint32_t colour)
{
    const QColor qcolour = vb::ToQColor(colour);
    for (int c = 0; c < columnCount(); ++c)
        Item(row, c)->setBackground(qcolour);
}

uint32_t BandedGrid::RowColour(int row) const
{
    const QTableWidgetItem* it = item(row - 1, 0);
    return it ? vb::FromQColor(it->background().color()) : 0;
}

void BandedGrid::SetRows(const std::vector<QStringList>& rows, const std::vector<QVariant>& data,
                         const std::function<uint32_t(int)>& colour)
{
    // The empty case goes through Reset, which also selects the blank row; the path below calls no
    // SelectRow.
    if (rows.empty()) {
        Reset();
        return;
    }
    quiet_ = true;
    setUpdatesEnabled(false);
    clearContents();
    setRowCount(int(rows.size()));
    for (int r = 1; r <= int(rows.size()); ++r) {
        const QColor background = vb::ToQColor(colour(r));
        for (int c = 0; c < columnCount(); ++c) {
            QTableWidgetItem* it = Item(r, c);
            // value() gives an empty string when a row has fewer texts than the grid has columns.
            it->setText(rows[r - 1].value(c));
            it->setBackground(background);
        }
        // The list of hidden values may be shorter than the rows; the remaining rows have none.
        if (r - 1 < int(data.size()))
            SetRowData(r, data[r - 1]);
    }
    setUpdatesEnabled(true);
    quiet_ = false;
}

int BandedGrid::AppendRow(const QStringList& cells, const QVariant& data, const std::function<uint32_t(int)>& colour)
{
    quiet_ = true;
    // A single row with an empty first cell is the blank row and is written over. With one filled
    // row the count becomes 2, and the new row is coloured as row 2.
    if (!Cell(1, 0).isEmpty() || rowCount() > 1)
        setRowCount(rowCount() + 1);
    const int row = rowCount();
    for (int c = 0; c < columnCount(); ++c)
        SetCell(row, c, cells.value(c));
    SetRowData(row, data);
    SetRowColour(row, colour(row));
    SelectRow(row);
    quiet_ = false;
    return row;
}

void BandedGrid::RemoveSelectedRow()
{
    quiet_ = true;
    // Read before the removal, which moves the current cell.
    const int row = SelectedRow();
    if (rowCount() <= 1) {
        for (int c = 0; c < columnCount(); ++c)
            SetCell(1, c, QString());
        SetRowData(1, QVariant());
        SelectRow(1);
    } else if (row > 0) {
        removeRow(row - 1);
        // Of three rows, removing row 3 selects min(3, 2) = 2; removing row 1 selects the new row
        // 1.
        SelectRow(std::min(row, rowCount()));
    }
    quiet_ = false;
}

int BandedGrid::SelectedRow() const
{
    const int row = currentRow();
    return row >= 0 ? row + 1 : 0;
}

void BandedGrid::SelectRow(int row)
{
    // The old value is restored instead of false, because AppendRow and others call this while
    // they are quiet themselves.
    const bool wasQuiet = quiet_;
    quiet_ = true;
    if (row >= 1 && row <= rowCount()) {
        setCurrentCell(row - 1, 0);
        selectRow(row - 1);
    }
    quiet_ = wasQuiet;
}
