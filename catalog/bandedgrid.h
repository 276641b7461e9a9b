// The grid of the reference-data windows and the template manager: a header row above data rows
// numbered from 1, never fewer than one data row (an empty "blank row" when there is nothing to
// show), one row selected at a time, and a hidden value per row (an id the visible cells do not
// show). Rows keep the colour they were given when filled or appended; nothing recolours them.
//
//     BandedGrid grid(parent);
//     grid.SetColumns({{"编号", 1000, 4}, {"名称", 1700, 1}}, 0xBBBBBB);
//     grid.Reset();                                   // header and the blank row
//     grid.AppendRow({"1", "内科"}, {}, BandColour);  // fills the blank row or adds one
//     connect(&grid, &BandedGrid::RowChosen, ...);    // the user selected another row
#pragma once

#include <QStringList>
#include <QTableWidget>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <vector>

struct GridColumn {
    QString header;
    int widthTwips = 1000;
    int alignment = 4; // VB's codes: 1 left, 3 centred at the top, 4 centred
};

class BandedGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit BandedGrid(QWidget* parent = nullptr);

    // Columns with their header texts (centred), widths and cell alignments; the header row's
    // colour is a VB colour.
    void SetColumns(const std::vector<GridColumn>& columns, uint32_t headerColour);

    // The family's banding: odd rows &HF6F6F6, even rows &HE6E6E6 (VB colours).
    static uint32_t BandColour(int row);

    // Only the blank row, selected; its cells get the given colour.
    void Reset(uint32_t blankColour = 0xF6F6F6);
    int DataRows() const { return rowCount(); }
    // Only the blank row is left (its first cell empty).
    bool OnlyBlankRow() const { return rowCount() == 1 && Cell(1, 0).isEmpty(); }

    QString Cell(int row, int column) const;
    void SetCell(int row, int column, const QString& text);
    QVariant RowData(int row) const;
    void SetRowData(int row, const QVariant& data);
    QStringList RowCells(int row) const;
    // VB colour of the row's cells.
    void SetRowColour(int row, uint32_t colour);
    uint32_t RowColour(int row) const;

    // Rows of a load, replacing everything; row i gets colour(i). An empty list leaves the blank row.
    void SetRows(const std::vector<QStringList>& rows, const std::vector<QVariant>& data,
                 const std::function<uint32_t(int)>& colour);
    // Writes into the blank row when only that is left, else adds a row at the end; the row gets
    // colour(row) and is selected. Returns its number.
    int AppendRow(const QStringList& cells, const QVariant& data, const std::function<uint32_t(int)>& colour);
    // Empties the blank row when it is the only one, else removes the selected row and selects the
    // row now at its place (the last row when it was the last).
    void RemoveSelectedRow();

    // 1-based; 0 when nothing is selected.
    int SelectedRow() const;
    // Selects the row without telling RowChosen.
    void SelectRow(int row);

signals:
    // The user selected another row (mouse or keyboard).
    void RowChosen(int row);

private:
    QTableWidgetItem* Item(int row, int column);
    std::vector<GridColumn> columns_;
    bool quiet_ = false;
};
