/*
 * Keeps the table rectangular; Reset must come before SetColumn, which needs its column and row 0
 * to exist.
 */
#include "statgrid.h"

void StatGrid::Reset(int columnCount, int rowCount)
{
    // Set first, since SetRowCount takes the column count from here.
    columnWidths = QVector<int>(columnCount, kDefaultWidth);
    rows.clear();
    SetRowCount(rowCount);
}

void StatGrid::SetRowCount(int rowCount)
{
    const int columns = ColumnCount();
    rows.resize(rowCount);
    for (QStringList& row : rows)
        while (row.size() < columns)
            row.append(QString());
}

void StatGrid::SetColumn(int column, const QString& header, int width)
{
    columnWidths[column] = width;
    rows[0][column] = header;
}
