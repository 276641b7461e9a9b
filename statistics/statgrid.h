// The result of a statistic as a plain table: row 0 holds the column headers, result rows follow.
// Widths and heights are twips; the window shows the table and the grid printer reads it.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

struct StatGrid {
    static constexpr int kDefaultWidth = -1; // a column whose width comes from the print font

    QVector<int> columnWidths;  // twips, or kDefaultWidth
    QVector<QStringList> rows;  // rows[r][c]
    int rowHeight = 240;        // twips, every row alike

    int ColumnCount() const { return int(columnWidths.size()); }
    int RowCount() const { return int(rows.size()); }
    QString Text(int row, int column) const { return rows.value(row).value(column); }
    void SetText(int row, int column, const QString& text) { rows[row][column] = text; }

    // Cleared to rowCount empty rows of columnCount cells (the headers go into row 0 after).
    void Reset(int columnCount, int rowCount);
    void SetRowCount(int rowCount);
    // One empty row after the last.
    void AppendRow() { rows.append(QStringList(ColumnCount())); }
    void SetColumn(int column, const QString& header, int width);
};

// What the page header of a print-out says about a result, taken when the statistic ran.
struct StatHeader {
    QString title;  // report type, one blank, the statistic's name
    QString period; // "统计时间： from 至 to" with the department when one was set
};
