// The page renderer: draws one report with the layout of its report type, onto the printer as
// one job or onto the preview picture up to the page asked for, with the same calls in points.
//
//   PageRenderer r;
//   r.ReportValues = ...; r.ItemCaptions = ...; r.KeyImagePaths = ...; r.HospitalName = ...;
//   r.LoadPrintSettings(OptionsFile(type));      // the layout, the printer, the page state
//   r.RenderReport(PageRenderer::Preview, 2, [&](int W, int H) -> DrawingSurface* { ... });
//   r.PrintReport();                             // every page on the current printer
//
// Preview measures are the printed ones times PreviewZoom, the wrap's slack included, so the
// preview breaks lines and pages where the print does.
#pragma once

#include "printlayout.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <array>
#include <functional>

class DrawingSurface;

class PageRenderer {
public:
    enum Mode { Print, Preview };
    // Gives the surface of a run, sized W x H points (rounded); null stops the run.
    using SurfaceFor = std::function<DrawingSurface*(int W, int H)>;

    // Inputs of the window.
    std::array<QString, 35> ReportValues{};
    std::array<QString, 28> ItemCaptions{};
    std::array<QString, 4> KeyImagePaths{};
    QString HospitalName;

    // Page state.
    float PreviewZoom = 1;
    int TotalPages = 0;
    int ShownPage = 1;
    int PageCounter = 1;
    // Pages of the last print job (the preview's TotalPages is its own).
    int PrintedPages = 0;

    // What LoadPrintSettings kept.
    PrintLayout Layout;
    std::array<QString, kPageSlots + 1> SlotLabels{}, SlotColumns{};
    int Wp = 0, Hp = 0;
    QString File;
    QString InvalidKey; // non-empty: the layout cannot be drawn

    // Reads the layout, chooses and sets up the current printer, resets the page state.
    void LoadPrintSettings(const QString& file);
    // False when nothing was drawn: an unusable layout, or (in print) a page that cannot hold
    // the report; the message has been shown. A preview run of such a page draws page 1 only.
    bool RenderReport(Mode mode, int pageWanted, const SurfaceFor& surfaceFor);
    // Every page on the current printer as one job.
    bool PrintReport();

    // The geometry of a run.
    // Print: the page and the margins in whole points. Preview: exactly those times the zoom
    // (not rounded again), so that the preview breaks lines and pages where the print does.
    struct Metrics {
        float W = 0, H = 0, L = 0, R = 0, T = 0, B = 0;
        float hjj = 0, hjj2 = 0, picW = 0, picH = 0, slack = 10;
        std::array<float, 4> djj{};
        double X(int column) const { return L + (column - 1) * double(W - L - R) / 4; }
    };
    Metrics SetPageMetrics(float zoom, Mode mode) const;
    // Whether the page can hold the report: a header with page 1's images leaves room for a
    // content line above the break limit, and the content width is positive.
    bool PageHoldsContent(Mode mode, DrawingSurface& measure);

private:
    void ApplyPrintFont(DrawingSurface& s, int k, Mode mode) const;
    void DrawPageHeader(DrawingSurface& s, Mode mode, bool newPage);
    void DrawKeyImages(DrawingSurface& s);
    void DrawPageFooter(DrawingSurface& s, Mode mode);
    bool DrawWrappedText(DrawingSurface& s, const QString& text, int maxLines, Mode mode, int pageWanted, int k);
    bool CheckPageBreak(DrawingSurface& s, Mode mode, int pageWanted);
    bool SlotSet(int n) const { return !SlotLabels[n].isEmpty() && !SlotColumns[n].isEmpty(); }
    QString Label(int n) const { return SlotLabels[n] + QStringLiteral(": "); }
    QString Value(int n) const;
    // The label at x in the font applied, then the value on its line in font valueFont.
    void DrawSlot(DrawingSurface& s, Mode mode, int n, double x, int valueFont);
    const QImage& KeyImage(const QString& path);
    float LineH(DrawingSurface& s) const;

    Metrics m_;
    QHash<QString, QImage> images_;
};

inline const QString kPrintMode = QStringLiteral("打印");
inline const QString kPreviewMode = QStringLiteral("预览");
// The message of a page that cannot hold the report.
inline const QString kPageTooSmallText = QStringLiteral("页面设置错误，一页放不下报告内容，请在报告打印设置中修改，打印操作取消");
