/*
 * Cuts columns and rows into pages with one greedy pass each: extents are summed in twips and
 * compared with the limit in points, 20 twips to the point.
 */
#include "gridpagination.h"

QVector<int> CutPages(const QVector<double>& extentsTwips, double firstLimit, double limit)
{
    QVector<int> ends;
    double running = 0;
    int pageStart = 0;
    for (int i = 0; i < extentsTwips.size(); ++i) {
        running += extentsTwips[i];
        const double bound = ends.isEmpty() ? firstLimit : limit;
        // With extents 200, 200, 200 and a limit of 20, the sums are 10, 20 and 30 points, so
        // index 2 overflows and the ends are 1 and 2.
        if (running / 20.0 > bound && i > pageStart) {
            ends << i - 1;
            pageStart = i;
            running = extentsTwips[i];
        }
    }
    if (!extentsTwips.isEmpty())
        ends << int(extentsTwips.size()) - 1;
    return ends;
}

GridPagination PaginateGrid(const QVector<int>& columnWidths, int rowCount, int rowHeight, double defaultWidthTwips,
                            double ch, const PageMetrics& page)
{
    QVector<double> widths;
    widths.reserve(columnWidths.size());
    for (int width : columnWidths)
        widths << (width < 0 ? defaultWidthTwips : double(width));
    const double usableWidth = page.W - page.L - page.R;
    const double usableHeight = page.H - page.T - page.B;
    GridPagination pages;
    pages.columnEnds = CutPages(widths, usableWidth, usableWidth);
    // The first row page gives up two text lines and the 5 points DrawHeader adds after each.
    pages.rowEnds = CutPages(QVector<double>(rowCount, double(rowHeight)), usableHeight - 2 * ch - 10, usableHeight);
    return pages;
}
