/*
 * Serves the grid to a Qt view without copying it, so the grid must outlive the model. Changes
 * made to the grid directly reach the view only after Refresh, which resets the model and so drops
 * selections.
 */
#include "statgridmodel.h"

StatGridModel::StatGridModel(const StatGrid& grid, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid), fixed_(0xF0, 0xF0, 0xF0)
{
}

void StatGridModel::Refresh()
{
    beginResetModel();
    endResetModel();
}

void StatGridModel::SetColors(const QColor& text, const QColor& fixedBackground)
{
    text_ = text;
    fixed_ = fixedBackground;
    // An empty grid has no valid corner indexes to report.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int StatGridModel::rowCount(const QModelIndex& parent) const
{
    // A table is flat: cells have no children, so a valid parent gives 0.
    return parent.isValid() ? 0 : grid_.RowCount();
}

int StatGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : grid_.ColumnCount();
}

QVariant StatGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole: return grid_.Text(index.row(), index.column());
    case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
    case Qt::ForegroundRole: return text_;
    // Other rows return an empty value, which leaves their background to the view.
    case Qt::BackgroundRole: return index.row() == 0 ? QVariant(fixed_) : QVariant();
    default: return {};
    }
}
