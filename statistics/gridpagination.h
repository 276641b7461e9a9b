// How a result grid is cut into pages: by columns across the usable width and by rows down the
// usable height, the first row page leaving room for the two header lines of page 1.
#pragma once

#include <QVector>

struct PageMetrics {
    int W = 0, H = 0;             // printable width and height, points
    int L = 0, R = 0, T = 0, B = 0; // margins, whole points
};

struct GridPagination {
    QVector<int> columnEnds; // last column of each column page
    QVector<int> rowEnds;    // last row of each row page

    int PageCount() const { return int(columnEnds.size() * rowEnds.size()); }
    // Pages are numbered from 1 row page by row page, left to right within each.
    int RowPageOf(int page) const { return (page - 1) / int(columnEnds.size()); }
    int ColumnPageOf(int page) const { return (page - 1) % int(columnEnds.size()); }
    int FirstColumn(int columnPage) const { return columnPage == 0 ? 0 : columnEnds[columnPage - 1] + 1; }
    int FirstRow(int rowPage) const { return rowPage == 0 ? 0 : rowEnds[rowPage - 1] + 1; }
};

// Cuts extents (twips) into pages: a page ends before the extent that makes the running total,
// in points, strictly greater than the limit, but only once the page holds at least one, so an
// extent too large by itself gets a page of its own and no page is empty. firstLimit applies
// until the first page ends, limit after it.
QVector<int> CutPages(const QVector<double>& extentsTwips, double firstLimit, double limit);

// Column widths of -1 are taken as defaultWidthTwips; ch is the height of the grid font's "@".
GridPagination PaginateGrid(const QVector<int>& columnWidths, int rowCount, int rowHeight, double defaultWidthTwips,
                            double ch, const PageMetrics& page);
