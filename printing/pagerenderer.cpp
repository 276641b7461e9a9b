/*
 * Lays a report out in pages and draws them through one surface interface, so that preview and
 * printer share the same path. LoadPrintSettings turns the layout file into slot labels, columns,
 * printer settings and the page size, and has to run before rendering. RenderReport then draws the
 * header, key images, up to five text sections and the footer, with CheckPageBreak starting new
 * pages in between. The drawing methods share the metrics in m_, set at the start of a run, and
 * the surface's moving CurrentX and CurrentY.
 */
#include "pagerenderer.h"

#include "forms/msgbox.h"
#include "print/currentprinter.h"
#include "print/drawingsurface.h"
#include "print/paintersurface.h"

#include <QFileInfo>
#include <QImageReader>
#include <cmath>

namespace {

const QString kErrorTitle = QStringLiteral("错误");
const QString kAt = QStringLiteral("@");

// Rounded to the nearest whole point, halves to the even neighbour.
int RoundEven(double v)
{
    return int(std::nearbyint(v));
}

// A printer setting from its text: nullopt for an empty or non-numeric value.
std::optional<int> Code(const QString& text)
{
    const auto n = ParseLayoutNumber(text);
    if (!n || *n < -2147483648.0 || *n > 2147483647.0)
        return std::nullopt;
    return RoundEven(*n);
}

// A measuring surface: takes the target's metrics and draws nothing.
class Measure : public DrawingSurface {
public:
    explicit Measure(DrawingSurface& target) : t_(target) {}
    double TextWidth(const QString& text) override { return Sync().TextWidth(text); }
    double TextHeight(const QString& text) override { return Sync().TextHeight(text); }
    void PaintPicture(const QImage&, float, float, float, float) override {}

protected:
    void DrawText(float, float, const QString&) override {}
    void DrawLine(float, float, float, float) override {}

private:
    // The target does the measuring, so it needs this surface's font first. It keeps that font
    // afterwards, while the cursor moved by a trial run is this object's own.
    DrawingSurface& Sync()
    {
        const PrintFont& f = Font();
        if (!(t_.Font() == f)) {
            t_.SetFontName(f.name);
            t_.SetFontSize(f.size);
            t_.SetFontBold(f.bold);
            t_.SetFontItalic(f.italic);
            t_.SetFontStrikethru(f.strikethru);
            t_.SetFontUnderline(f.underline);
        }
        return t_;
    }
    DrawingSurface& t_;
};

} // namespace

void PageRenderer::LoadPrintSettings(const QString& file)
{
    File = file;
    const PrintLayoutFile stored = PrintLayoutFile::Read(file);
    InvalidKey = stored.FirstInvalidKey();
    Layout = stored.Values();
    PreviewZoom = Layout.Zoom;

    for (int n = 1; n <= kPageSlots; ++n) {
        // An empty or unusable item number leaves the slot without a label.
        SlotLabels[n].clear();
        if (const auto item = ParseLayoutNumber(Layout.xm[n])) {
            // Item numbers count from 1 and lose their fraction: "3.7" takes the third caption.
            const int k = int(std::trunc(*item));
            if (k >= 1 && k <= 27)
                SlotLabels[n] = ItemCaptions[size_t(k - 1)];
        }
        SlotColumns[n] = Layout.id[n];
    }

    // Each printer step on its own; a refused one leaves that setting as it was.
    PrinterState& printer = CurrentPrinter();
    // The printer comes first, since the settings below go to whichever is selected.
    if (!Layout.mPrinter.isEmpty())
        printer.Select(Layout.mPrinter);
    if (const auto paper = Code(Layout.mPaper); paper && *paper >= 0 && *paper <= 0xFFFF)
        printer.SetPaperSize(uint16_t(*paper));
    if (const auto colour = Code(Layout.mColor))
        printer.SetColorMode(*colour);
    if (const auto direction = Code(Layout.mDirection))
        printer.SetOrientation(*direction);
    if (const auto quality = Code(Layout.mQuality))
        printer.SetPrintQuality(*quality);
    // Read after the paper size and orientation are set, as the printable area depends on both.
    const QSizeF page = printer.PrintableSize();
    Wp = RoundEven(page.width());
    Hp = RoundEven(page.height());

    TotalPages = 0;
    PageCounter = 1;
    ShownPage = 1;
}

// Margins are rounded to whole points before the zoom is applied, so the page keeps its
// proportions in the preview; printing ignores z. At zoom 0.5 a page 595 points wide becomes
// 297.5.
PageRenderer::Metrics PageRenderer::SetPageMetrics(float z, Mode mode) const
{
    Metrics m;
    const PrintLayout& v = Layout;
    m.W = float(Wp);
    m.H = float(Hp);
    m.L = float(RoundEven(v.bLeft));
    m.R = float(RoundEven(v.bRight));
    m.T = float(RoundEven(v.bTop));
    m.B = float(RoundEven(v.bBotton));
    m.hjj = v.hjj;
    m.hjj2 = v.hjj2;
    m.djj = v.djj;
    m.picW = v.PicWidth;
    m.picH = v.PicHeight;
    m.slack = 10;
    if (mode == Preview) {
        // A length added to Metrics has to be listed here too, or it would keep its printed size
        // in the preview.
        for (float* f : {&m.W, &m.H, &m.L, &m.R, &m.T, &m.B, &m.hjj, &m.hjj2, &m.djj[0], &m.djj[1], &m.djj[2], &m.djj[3],
                         &m.picW, &m.picH, &m.slack})
            *f *= z;
    }
    return m;
}

// Font slots as the drawing code uses them: 1 hospital name, 2 heading, 3 and 4 header labels and
// values, 5 section titles, 6 section text, 7 and 8 footer labels and values, 9 the closing text.
// The colour is set as well, so a line colour must be set again after this call.
void PageRenderer::ApplyPrintFont(DrawingSurface& s, int k, Mode mode) const
{
    const PrintFont& f = Layout.fonts[size_t(k)];
    s.SetFontName(f.name);
    s.SetFontSize(mode == Preview ? f.size * PreviewZoom : f.size);
    s.SetForeColor(f.color);
    s.SetFontBold(f.bold);
    s.SetFontItalic(f.italic);
    s.SetFontStrikethru(f.strikethru);
    s.SetFontUnderline(f.underline);
}

float PageRenderer::LineH(DrawingSurface& s) const
{
    return float(s.TextHeight(kAt));
}

QString PageRenderer::Value(int n) const
{
    const auto column = ParseLayoutNumber(SlotColumns[n]);
    if (!column)
        return {};
    const double k = std::trunc(*column);
    if (k < 0 || k > 34)
        return {};
    return ReportValues[size_t(k)];
}

// The caller sets the label font. Stepping back by the value font's height lets both texts end at
// the same level: after a label 12 high, a value 10 high starts 2 lower.
void PageRenderer::DrawSlot(DrawingSurface& s, Mode mode, int n, double x, int valueFont)
{
    // The label, then the value on the same line, placed by the label's width in the value font.
    s.CurrentX = float(x);
    s.PrintLine(Label(n));
    ApplyPrintFont(s, valueFont, mode);
    s.CurrentX = float(x + s.TextWidth(Label(n)));
    s.CurrentY -= LineH(s);
    s.PrintLine(Value(n));
}

void PageRenderer::DrawPageHeader(DrawingSurface& s, Mode mode, bool newPage)
{
    const Metrics& m = m_;
    // A preview draws its pages on one surface, so the page before is wiped. The first printed
    // page needs no NewPage.
    if (mode == Preview)
        s.Cls();
    else if (newPage)
        s.NewPage();

    ApplyPrintFont(s, 1, mode);
    s.CurrentX = float((m.W - s.TextWidth(HospitalName)) / 2);
    s.CurrentY = float(m.T);
    s.PrintLine(HospitalName);
    ApplyPrintFont(s, 2, mode);
    s.CurrentX = float((m.W - s.TextWidth(Layout.rpthead)) / 2);
    s.CurrentY += m.hjj;
    s.PrintLine(Layout.rpthead);
    s.CurrentY += m.hjj / 2;

    for (int r = 1; r <= 5; ++r) {
        const int first = 4 * (r - 1) + 1;
        ApplyPrintFont(s, 3, mode);
        if (!SlotSet(first)) {
            // An unset first slot still moves the cursor as if drawn, because the other three step
            // back up one line before they draw.
            s.CurrentY += (r > 1 ? m.hjj : 0) + LineH(s);
        } else {
            if (r > 1)
                s.CurrentY += m.hjj;
            DrawSlot(s, mode, first, m.L, 4);
        }
        for (int c = 2; c <= 4; ++c) {
            const int n = first + c - 1;
            if (!SlotSet(n))
                continue;
            ApplyPrintFont(s, 3, mode);
            s.CurrentY -= LineH(s);
            DrawSlot(s, mode, n, m.X(c), 4);
        }
        bool empty = true;
        for (int n = first; n < first + 4; ++n)
            empty = empty && SlotLabels[n].isEmpty() && SlotColumns[n].isEmpty();
        // A row with nothing in it gives back the spacing and line height, measured in font 3
        // again to match what was added.
        if (empty) {
            ApplyPrintFont(s, 3, mode);
            s.CurrentY -= (r > 1 ? m.hjj : 0) + LineH(s);
        }
        if (r == 1) {
            s.SetDrawWidth(2);
            s.SetForeColor(Layout.LineColor);
            s.CurrentX = float(m.L);
            s.CurrentY += m.hjj / 2;
            s.Line(float(m.L), s.CurrentY, float(m.W - m.R), s.CurrentY);
        }
    }
    s.SetForeColor(Layout.LineColor);
    s.CurrentY += m.hjj;
    s.CurrentX = float(m.L);
    s.Line(float(m.L), s.CurrentY, float(m.W - m.R), s.CurrentY);
    s.CurrentX = float(m.L);
    s.CurrentY += m.hjj / 2;
    ApplyPrintFont(s, 6, mode);
}

// Decodes a file once and keeps the result, null images included, so a redraw does not read it
// again. The reference points into the cache: use it before the next call can add an entry.
const QImage& PageRenderer::KeyImage(const QString& path)
{
    auto it = images_.find(path);
    if (it == images_.end()) {
        // A file that is no picture gives a null image, which is skipped like a missing file.
        QImageReader reader(path);
        reader.setAutoTransform(true);
        it = images_.insert(path, reader.read());
    }
    return *it;
}

// Places the pictures in one row; a missing or unreadable file leaves no gap. The row's height is
// added if any path was given, even when no file could be shown, so the text below starts at the
// same height.
void PageRenderer::DrawKeyImages(DrawingSurface& s)
{
    const Metrics& m = m_;
    if (!(m.picW > 0 && Layout.bpic && m.picH > 0))
        return;
    bool anyPath = false;
    for (const QString& path : KeyImagePaths) {
        if (path.isEmpty())
            continue;
        anyPath = true;
        if (!QFileInfo(path).isFile())
            continue;
        const QImage& picture = KeyImage(path);
        if (picture.isNull())
            continue;
        s.PaintPicture(picture, s.CurrentX, s.CurrentY, m.picW, m.picH);
        s.CurrentX += m.picW + m.hjj / 2;
    }
    if (anyPath)
        s.CurrentY += m.picH;
}

void PageRenderer::DrawPageFooter(DrawingSurface& s, Mode mode)
{
    const Metrics& m = m_;
    ApplyPrintFont(s, 7, mode);
    // Counts up from the bottom margin, wherever the text ended. With H 842, B 30, hjj 6 and a
    // line of 14: 842 - 30 - 12 - 28 = 772.
    s.CurrentY = float(m.H - m.B - 2 * m.hjj - 2 * LineH(s));
    ApplyPrintFont(s, 7, mode);
    if (SlotSet(26))
        DrawSlot(s, mode, 26, m.X(4), 8);
    else
        s.CurrentY += LineH(s);
    ApplyPrintFont(s, 7, mode);
    if (SlotSet(27)) {
        s.CurrentY += m.hjj;
        DrawSlot(s, mode, 27, m.X(3), 8);
    } else {
        s.CurrentY += m.hjj + LineH(s);
    }
    if (SlotSet(28)) {
        ApplyPrintFont(s, 7, mode);
        s.CurrentY -= LineH(s);
        DrawSlot(s, mode, 28, m.X(4), 8);
    }
    s.SetForeColor(Layout.LineColor);
    s.CurrentX = float(m.L);
    s.CurrentY += m.hjj;
    s.Line(float(m.L), s.CurrentY, float(m.W - m.R), s.CurrentY);
    ApplyPrintFont(s, 9, mode);
    s.CurrentX = float(m.L);
    s.CurrentY += m.hjj / 2;
    s.PrintLine(Layout.rptfoot);
}

// True means that the wanted preview page is complete and the caller must stop drawing. Otherwise
// the run goes on, on a new page if the limit was reached. The font may have changed either way,
// so callers apply theirs again.
bool PageRenderer::CheckPageBreak(DrawingSurface& s, Mode mode, int pageWanted)
{
    const Metrics& m = m_;
    ApplyPrintFont(s, 7, mode);
    // The limit lies 1.5 lines above the footer. With the numbers in DrawPageFooter it is 842 - 30
    // - (12 + 49) = 751, against a footer start of 772.
    if (s.CurrentY < m.H - m.B - (2 * m.hjj + 3.5f * LineH(s)))
        return false;
    DrawPageFooter(s, mode);
    if (mode == Preview && pageWanted == PageCounter) {
        ++PageCounter;
        return true;
    }
    DrawPageHeader(s, mode, true);
    ++PageCounter;
    return false;
}

// Fills lines character by character, without regard to word ends, and returns true when
// CheckPageBreak ended the preview. A line stops growing once it reaches wt, so its last character
// may pass wt; the slack leaves room for that.
bool PageRenderer::DrawWrappedText(DrawingSurface& s, const QString& source, int maxLines, Mode mode, int pageWanted,
                                   int k)
{
    const Metrics& m = m_;
    QString text = source;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    const double wt = m.W - m.L - m.R - double(m.slack);
    const qsizetype n = text.size();
    qsizetype i = 0;
    int j = 0;
    while (i < n) {
        ApplyPrintFont(s, k, mode);
        // Also ends the loop when wt is zero or less, as no character is then taken for a line.
        if (j >= maxLines)
            return false;
        QString line;
        double width = 0;
        while (i < n && text[i] != QLatin1Char('\r') && width < wt) {
            // Whole characters: a surrogate pair goes onto the line together.
            const qsizetype len = (text[i].isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) ? 2 : 1;
            line += text.mid(i, len);
            i += len;
            width = s.TextWidth(line);
        }
        if (!line.isEmpty()) {
            qsizetype b = 0;
            while (b < line.size() && line[b] == QLatin1Char(' '))
                ++b;
            // Leading spaces become an indent measured in "@" widths: two spaces start the line at
            // L plus two widths.
            if (b > 0) {
                s.CurrentX = float(m.L + b * s.TextWidth(kAt));
                s.PrintLine(line.mid(b));
            } else {
                s.PrintLine(line);
            }
        }
        if (width >= wt) {
            s.CurrentX = float(m.L);
            s.CurrentY += m.hjj2;
            if (CheckPageBreak(s, mode, pageWanted))
                return true;
            ++j;
        }
        // Printing has already moved down by the line height, so a return adds just hjj2, and an
        // empty paragraph takes no more than that spacing.
        if (i < n && text[i] == QLatin1Char('\r')) {
            if (CheckPageBreak(s, mode, pageWanted))
                return true;
            s.CurrentX = float(m.L);
            s.CurrentY += m.hjj2;
            ++i;
            ++j;
        }
    }
    return false;
}

// Runs the header and pictures through Measure, adds one text line and compares the result with
// the limit of CheckPageBreak. A page that fails would break again before it took any text.
bool PageRenderer::PageHoldsContent(Mode mode, DrawingSurface& target)
{
    m_ = SetPageMetrics(PreviewZoom, mode);
    if (m_.W - m_.L - m_.R <= 0)
        return false;
    Measure measure(target);
    DrawPageHeader(measure, mode, false);
    DrawKeyImages(measure);
    measure.CurrentY += m_.hjj;
    ApplyPrintFont(measure, 6, mode);
    const float line = LineH(measure);
    ApplyPrintFont(measure, 7, mode);
    return measure.CurrentY + line < m_.H - m_.B - (2 * m_.hjj + 3.5f * LineH(measure));
}

bool PageRenderer::RenderReport(Mode mode, int pageWanted, const SurfaceFor& surfaceFor)
{
    if (!InvalidKey.isEmpty()) {
        MsgBox(InvalidLayoutMessage(File, InvalidKey), vb::vbCritical, kErrorTitle);
        return false;
    }
    PageCounter = 1;
    m_ = SetPageMetrics(PreviewZoom, mode);
    DrawingSurface* surface = surfaceFor(RoundEven(m_.W), RoundEven(m_.H));
    if (!surface)
        return false;
    DrawingSurface& s = *surface;

    const bool holds = PageHoldsContent(mode, s);
    if (!holds) {
        MsgBox(kPageTooSmallText, vb::vbCritical, kErrorTitle);
        if (mode == Print)
            return false;
        pageWanted = 1; // the preview shows page 1 and stops there
    }
    m_ = SetPageMetrics(PreviewZoom, mode);

    DrawPageHeader(s, mode, false);
    DrawKeyImages(s);
    s.CurrentY += m_.hjj;
    bool stop = CheckPageBreak(s, mode, pageWanted);
    s.CurrentX = float(m_.L);
    for (int section = 0; section < 5 && !stop; ++section) {
        const int n = 21 + section;
        if (!SlotSet(n))
            continue;
        if (section > 0) {
            // The gap before slot 22 is djj[0], the one before slot 25 is djj[3]; an unset section
            // adds none.
            s.CurrentY += m_.djj[size_t(section - 1)];
            if ((stop = CheckPageBreak(s, mode, pageWanted)))
                break;
            s.CurrentX = float(m_.L);
        }
        ApplyPrintFont(s, 5, mode);
        s.PrintLine(Label(n));
        s.CurrentX = float(m_.L);
        s.CurrentY += m_.hjj;
        if ((stop = CheckPageBreak(s, mode, pageWanted)))
            break;
        ApplyPrintFont(s, 6, mode);
        stop = DrawWrappedText(s, Value(n), 100, mode, pageWanted, 6);
    }
    // If the run was stopped, CheckPageBreak has drawn the footer already. A total of 1 keeps the
    // preview from paging on.
    if (!holds && mode == Preview) {
        if (!stop)
            DrawPageFooter(s, mode);
        TotalPages = 1;
        return true;
    }
    // The wanted page was finished before the end, so TotalPages keeps its value, 0 if the count
    // is still unknown.
    if (stop)
        return true;
    DrawPageFooter(s, mode);
    if (mode == Print) {
        s.EndDoc();
        PrintedPages = PageCounter;
    } else {
        TotalPages = PageCounter;
    }
    return true;
}

bool PageRenderer::PrintReport()
{
    QPrinter* printer = CurrentPrinter().Device();
    if (!printer)
        return false;
    PainterSurface job(printer);
    const bool printed = RenderReport(Print, 1, [&](int, int) -> DrawingSurface* { return &job; });
    // A refused layout or a page that is too small returns before EndDoc, so the job is dropped
    // instead of being finished.
    if (!printed)
        job.Abort();
    return printed;
}
