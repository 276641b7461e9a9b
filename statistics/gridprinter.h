// Draws a result grid page by page: page 1 with the title and the period, every page a ruled
// table of centred texts and its page number. The same drawing serves print-out and preview.
#pragma once

#include "gridpagination.h"
#include "print/drawingsurface.h"
#include "print/printfont.h"
#include "statgrid.h"

struct GridPrintLook {
    PageMetrics page;
    PrintFont font;
    uint32_t lineColor = 0; // 0x00BBGGRR
};

class GridPrinter {
public:
    GridPrinter(const StatGrid& grid, const StatHeader& header, const GridPrintLook& look);

    // Measures the font on the surface and cuts the grid into pages.
    GridPagination Paginate(DrawingSurface& surface);

    // Draws page n (from 1) alone onto a fresh page of the surface: titled only when it is page 1,
    // at the place it has in the whole print-out.
    void DrawPage(DrawingSurface& surface, const GridPagination& pages, int n);
    // Draws every page, each after the first on a new sheet, and ends the document.
    void DrawAll(DrawingSurface& surface);

    // The part of text that fits width on the surface: the longest prefix of whole characters
    // not wider than width.
    static QString FitText(DrawingSurface& surface, const QString& text, double width);

private:
    void ApplyPrintFont(DrawingSurface& surface) const;
    void Text(DrawingSurface& surface, double x, double y, const QString& text) const;
    // Top of the table: T, or below the two header lines on a titled page.
    double DrawHeader(DrawingSurface& surface, bool title);
    void DrawTable(DrawingSurface& surface, const GridPagination& pages, int n, double y0);
    double ColumnWidth(int column) const; // points

    const StatGrid& grid_;
    StatHeader header_;
    GridPrintLook look_;
    double cw_ = 0, ch_ = 0;
};
