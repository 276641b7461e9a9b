// The rows of the report list: five texts a row (ID, patient name, sex, department and the hidden
// report key), a background colour a row, every cell centred. Filled in one reset from a query
// read row by row; single rows change as reports are saved and deleted.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

class ReportListModel : public QAbstractTableModel {
public:
    static constexpr int kColumns = 5;
    static constexpr int kKeyColumn = 4;
    using Cells = std::array<QString, kColumns>;
    struct Row {
        Cells cells;
        uint32_t colour = 0; // VB colour (&HBBGGRR)
    };

    // headers: the captions of the columns.
    ReportListModel(const std::array<QString, kColumns>& headers, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void Reset(std::vector<Row> rows);
    const QString& Text(int row, int column) const { return rows_[size_t(row)].cells[size_t(column)]; }
    // Replaces the first count cells of a row.
    void SetCells(int row, const Cells& cells, int count = kColumns);
    void SetColour(int row, uint32_t colour);
    void Append(const Row& row);
    void Remove(int row);

private:
    std::array<QString, kColumns> headers_;
    std::vector<Row> rows_;
};
