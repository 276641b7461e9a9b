/*
 * Keeps the report list's rows in memory and serves them to Qt views as a flat table, with one
 * background colour per row. Every change goes through a method that also notifies the views, so
 * rows_ must not be altered any other way. The methods that change or remove a row do not check
 * its number; the caller passes an existing one.
 */
#include "reportlistmodel.h"

#include "forms/vbcolor.h"

ReportListModel::ReportListModel(const std::array<QString, kColumns>& headers, QObject* parent)
    : QAbstractTableModel(parent), headers_(headers)
{
}

int ReportListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : int(rows_.size());
}

int ReportListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant ReportListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || size_t(index.row()) >= rows_.size() || index.column() >= kColumns) return {};
    const Row& row = rows_[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole: return row.cells[size_t(index.column())];
    case Qt::BackgroundRole: return vb::ToQColor(row.colour);
    case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
    default: return {};
    }
}

QVariant ReportListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns) return {};
    if (role == Qt::DisplayRole) return headers_[size_t(section)];
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    return {};
}

void ReportListModel::Reset(std::vector<Row> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

// Replaces only the first count cells. With a count of 4 the key in the fifth column stays as it
// was.
void ReportListModel::SetCells(int row, const Cells& cells, int count)
{
    for (int c = 0; c < count; ++c) rows_[size_t(row)].cells[size_t(c)] = cells[size_t(c)];
    emit dataChanged(index(row, 0), index(row, count - 1), {Qt::DisplayRole});
}

void ReportListModel::SetColour(int row, uint32_t colour)
{
    rows_[size_t(row)].colour = colour;
    emit dataChanged(index(row, 0), index(row, kColumns - 1), {Qt::BackgroundRole});
}

void ReportListModel::Append(const Row& row)
{
    // The old row count is the new row's number: after rows 0 to 2 comes row 3.
    const int at = int(rows_.size());
    beginInsertRows({}, at, at);
    rows_.push_back(row);
    endInsertRows();
}

void ReportListModel::Remove(int row)
{
    // Qt must hear of the removal while the row still exists, so that selections and persistent
    // indexes can be adjusted; erasing first would break them.
    beginRemoveRows({}, row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
}
