/*
 * Draws a grid onto a surface in points, converting the grid's twips by dividing by 20. Paginate
 * has to run before DrawPage, because it measures the "@" whose width and height the column widths
 * and the vertical centring use; DrawAll keeps that order itself. The grid is held by reference
 * and read again while drawing, so it must outlive the printer and keep its shape between the two
 * steps, while the header and the look are copies.
 */
#include "gridprinter.h"

namespace {

// Without leading and trailing blanks (spaces only, as the grid's texts are trimmed).
QString TrimBlanks(const QString& text)
{
    qsizetype first = 0, last = text.size();
    while (first < last && text[first] == QLatin1Char(' '))
        ++first;
    while (last > first && text[last - 1] == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

} // namespace

void GridPrinter::ApplyPrintFont(DrawingSurface& surface) const
{
    // A setting the surface refuses is skipped.
    (void)surface.SetFontName(look_.font.name);
    (void)surface.SetFontSize(look_.font.size);
    surface.SetFontBold(look_.font.bold);
    surface.SetFontItalic(look_.font.italic);
    surface.SetFontStrikethru(look_.font.strikethru);
    surface.SetFontUnderline(look_.font.underline);
    surface.SetForeColor(look_.font.color);
}

void GridPrinter::Text(DrawingSurface& surface, double x, double y, const QString& text) const
{
    surface.CurrentX = float(x);
    surface.CurrentY = float(y);
    surface.PrintLine(text);
}

GridPrinter::GridPrinter(const StatGrid& grid, const StatHeader& header, const GridPrintLook& look)
    : grid_(grid), header_(header), look_(look)
{
}

GridPagination GridPrinter::Paginate(DrawingSurface& surface)
{
    ApplyPrintFont(surface);
    const QString at = QStringLiteral("@");
    cw_ = surface.TextWidth(at);
    ch_ = surface.TextHeight(at);
    // The default width is passed in twips and equals the points ColumnWidth returns, so the cuts
    // match what is drawn: an "@" 10 points wide gives 2160 twips, or 108 points.
    return PaginateGrid(grid_.columnWidths, grid_.RowCount(), grid_.rowHeight, 10.8 * cw_ * 20, ch_, look_.page);
}

double GridPrinter::ColumnWidth(int column) const
{
    const int width = grid_.columnWidths[column];
    return width < 0 ? 10.8 * cw_ : width / 20.0;
}

QString GridPrinter::FitText(DrawingSurface& surface, const QString& text, double width)
{
    if (surface.TextWidth(text) <= width)
        return text;
    // The first prefix, by whole characters, that is too wide; keep the one before it.
    qsizetype kept = 0;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is stepped over as one unit, so the cut never leaves half a character.
        const qsizetype next = i + (text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1);
        if (surface.TextWidth(text.left(next)) > width)
            break;
        kept = i = next;
    }
    // At 10 points a character and a width of 25, "ABCD" is cut to "AB"; if even the first
    // character is too wide, the result is empty.
    return text.left(kept);
}

double GridPrinter::DrawHeader(DrawingSurface& surface, bool title)
{
    double y = look_.page.T;
    if (!title)
        return y;
    ApplyPrintFont(surface);
    const double titleWidth = surface.TextWidth(header_.title);
    // The title is centred on the full printable width, without regard to the margins, whereas the
    // period starts at the left margin.
    Text(surface, (look_.page.W - titleWidth) / 2, y, header_.title);
    y += surface.TextHeight(header_.title) + 5;
    Text(surface, look_.page.L, y, header_.period);
    y += surface.TextHeight(header_.period) + 5;
    return y;
}

void GridPrinter::DrawTable(DrawingSurface& surface, const GridPagination& pages, int n, double y0)
{
    const int columnPage = pages.ColumnPageOf(n), rowPage = pages.RowPageOf(n);
    const int c1 = pages.FirstColumn(columnPage), c2 = pages.columnEnds[columnPage];
    const int r1 = pages.FirstRow(rowPage), r2 = pages.rowEnds[rowPage];
    const double x0 = look_.page.L;
    const double rowHeight = grid_.rowHeight / 20.0;

    ApplyPrintFont(surface);
    // Replaces the font colour just applied, so the rules get their own colour; the font is
    // applied again below to bring the text colour back.
    surface.SetForeColor(look_.lineColor);
    double tableWidth = 0;
    for (int c = c1; c <= c2; ++c)
        tableWidth += ColumnWidth(c);
    const double tableHeight = rowHeight * (r2 - r1 + 1);
    // One rule more than there are rows, to close the table: rows 4 to 6 take four lines.
    for (int r = r1; r <= r2 + 1; ++r) {
        const double y = y0 + rowHeight * (r - r1);
        surface.Line(float(x0), float(y), float(x0 + tableWidth), float(y));
    }
    double x = x0;
    for (int c = c1; c <= c2 + 1; ++c) {
        surface.Line(float(x), float(y0), float(x), float(y0 + tableHeight));
        // The last pass only draws the right edge; c is then past c2 and may not be a column of
        // the grid.
        if (c <= c2)
            x += ColumnWidth(c);
    }

    ApplyPrintFont(surface);
    for (int r = r1; r <= r2; ++r) {
        const double top = y0 + rowHeight * (r - r1) + (rowHeight - ch_) / 2;
        double left = x0;
        for (int c = c1; c <= c2; ++c) {
            const double width = ColumnWidth(c);
            const QString text = TrimBlanks(grid_.Text(r, c));
            if (!text.isEmpty()) {
                // Measured on the whole text, not the cut one: a text wider than its cell gives a
                // negative half and is drawn from the cell's left edge.
                const double half = (width - surface.TextWidth(text)) / 2;
                const QString shown = FitText(surface, text, width);
                if (!shown.isEmpty())
                    Text(surface, half > 0 ? left + half : left, top, shown);
            }
            left += width;
        }
    }
    Text(surface, look_.page.L, look_.page.H - look_.page.B + 5, QStringLiteral("第 %1 页").arg(n));
}

void GridPrinter::DrawPage(DrawingSurface& surface, const GridPagination& pages, int n)
{
    // Also covers a grid without columns or rows: its page count is 0, so the division by the
    // number of column pages is never reached.
    if (n < 1 || n > pages.PageCount())
        return;
    DrawTable(surface, pages, n, DrawHeader(surface, n == 1));
}

void GridPrinter::DrawAll(DrawingSurface& surface)
{
    const GridPagination pages = Paginate(surface);
    for (int n = 1; n <= pages.PageCount(); ++n) {
        // The sheet is changed before a page, not after it, so no blank sheet follows the last
        // one.
        if (n > 1)
            surface.NewPage();
        DrawPage(surface, pages, n);
    }
    surface.EndDoc();
}
