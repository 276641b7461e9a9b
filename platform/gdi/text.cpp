// DrawText: prefix marks, tabs, line breaking, alignment, ellipsis and clipping done here, so that
// Qt only ever draws plain runs of glyphs at computed positions.
#include "gdi/text.h"
#include "gdi/dcstate.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QVector>
#include <algorithm>

namespace {

const QString kEllipsis = QStringLiteral("...");

// One line after prefix processing: the glyphs and the index of the underlined one (or -1).
struct Line {
    QString text;
    int underline = -1;
};

bool IsTab(QChar c) { return c == u'\t'; }

// Replaces the control characters Qt would interpret (tabs kept when they are expanded).
QString Glyphs(const QString& text, bool keepTabs)
{
    QString out = text;
    for (QChar& c : out) {
        // One character is replaced by one, so the length stays the same and an underline index
        // found earlier remains valid.
        if (c.unicode() < 0x20 && !(keepTabs && IsTab(c))) c = u' ';
    }
    return out;
}

// Turns "a&xa" into "axa" with the underline at 1, and "A&&B" into "A&B" with none. Without prefix
// processing the text passes unchanged.
Line StripPrefixes(const QString& text, bool prefixes)
{
    Line line;
    if (!prefixes) {
        line.text = text;
        return line;
    }
    line.text.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') {
            line.text += text[i];
            continue;
        }
        if (i + 1 == text.size()) break; // a mark with nothing after it is dropped
        if (text[i + 1] == u'&') {
            line.text += u'&';
        } else {
            // The length before appending is the index the marked character is about to get. A
            // later mark overwrites it, so the last one wins.
            line.underline = int(line.text.size());
            line.text += text[i + 1];
        }
        // Steps over the second character of the pair, so in "&&&x" the third '&' starts a new
        // mark: the result is "&x" with the x underlined.
        ++i;
    }
    return line;
}

// Layout, alignment and drawing take their widths from the same object, so glyphs land where they
// were measured. It keeps a reference to the metrics, which must outlive it.
class Measurer {
public:
    Measurer(const QFontMetrics& fm, bool expandTabs) : fm_(fm), tabStop_(expandTabs ? 8 * fm.averageCharWidth() : 0) {}

    // Advance from the line start to character index end.
    int AdvanceTo(const QString& text, qsizetype end) const
    {
        if (!tabStop_) return fm_.horizontalAdvance(text.left(end));
        int x = 0;
        qsizetype start = 0;
        for (qsizetype i = 0; i < end; ++i) {
            if (!IsTab(text[i])) continue;
            x += fm_.horizontalAdvance(text.mid(start, i - start));
            // Moves to the next stop strictly after x. With stops every 64 pixels, x = 10 goes to
            // 64, and x = 64 goes on to 128.
            x = tabStop_ > 0 ? (x / tabStop_ + 1) * tabStop_ : x;
            start = i + 1;
        }
        return x + fm_.horizontalAdvance(text.mid(start, end - start));
    }
    int Width(const QString& text) const { return AdvanceTo(text, text.size()); }
    bool ExpandsTabs() const { return tabStop_ != 0; }

private:
    const QFontMetrics& fm_;
    int tabStop_;
};

// Cuts the line so that it and "..." fit the width; the underline survives only on a kept glyph.
void Elide(Line* line, int width, const Measurer& m)
{
    if (m.Width(line->text) <= width) return;
    // May shrink to 0, which leaves only the dots, even if those alone are wider than the width.
    qsizetype keep = line->text.size();
    while (keep > 0 && m.Width(line->text.left(keep) + kEllipsis) > width) --keep;
    line->text = line->text.left(keep) + kEllipsis;
    // Kept glyphs have the indexes 0 to keep - 1; an underline at keep or beyond would land on a
    // dot or past the end.
    if (line->underline >= keep) line->underline = -1;
}

// Greedy breaking at the allowed break positions; spaces at a break are dropped.
QVector<Line> WrapLine(const Line& line, int width, const Measurer& m)
{
    QVector<Line> out;
    const QString& t = line.text;
    QVector<qsizetype> breaks;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, t);
    for (qsizetype p = finder.toNextBoundary(); p > 0; p = finder.toNextBoundary()) breaks << p;
    // The end of the text must be among the breaks, so that the last piece is always reachable.
    if (breaks.isEmpty() || breaks.last() != t.size()) breaks << t.size();

    // Spaces before a break are left out when measuring, so a trailing space cannot push a word
    // that fits onto the next line.
    auto trimmedEnd = [&](qsizetype from, qsizetype to) {
        while (to > from && t[to - 1] == u' ') --to;
        return to;
    };
    qsizetype start = 0;
    while (start < t.size()) {
        // The furthest break that fits; the first one even when it does not (a word too wide).
        qsizetype chosen = -1;
        // For "aaa bbb ccc" the breaks are 4, 8 and 11. If "aaa bbb" fits but the whole does not,
        // 8 is chosen, the piece ends at 7 without its space, and the next one starts at 8.
        for (qsizetype b : breaks) {
            if (b <= start) continue;
            const qsizetype end = trimmedEnd(start, b);
            const bool fits = m.Width(t.mid(start, end - start)) <= width;
            if (fits || chosen < 0) chosen = b;
            if (!fits) break;
        }
        if (chosen < 0) chosen = t.size();
        const qsizetype end = trimmedEnd(start, chosen);
        Line piece;
        piece.text = t.mid(start, end - start);
        // Converts the index from the whole line to this piece; a mark on a dropped space is lost.
        if (line.underline >= start && line.underline < end) piece.underline = int(line.underline - start);
        out << piece;
        start = chosen;
        while (start < t.size() && t[start] == u' ') ++start;
    }
    // An empty line never enters the loop but still has to produce one entry, so that a blank line
    // takes up its height.
    if (out.isEmpty()) out << Line{};
    return out;
}

// The order matters: source lines are split first, then marks are removed so that they add no
// width, then control characters are replaced, and only then are lines wrapped and elided. Each
// source line keeps its own underline.
QVector<Line> Layout(const QString& text, uint32_t format, int width, const Measurer& m)
{
    const bool prefixes = !(format & DT_NOPREFIX);
    QStringList rawLines;
    if (format & DT_SINGLELINE) {
        rawLines << text;
    } else {
        QString normalised = text;
        // CR LF has to be replaced before the lone CR, or each pair would become two breaks with
        // an empty line between them.
        normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        rawLines = normalised.split(u'\n');
    }
    QVector<Line> lines;
    for (const QString& raw : rawLines) {
        Line line = StripPrefixes(raw, prefixes);
        line.text = Glyphs(line.text, m.ExpandsTabs());
        if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
            for (Line& piece : WrapLine(line, width, m)) lines << piece;
        } else {
            lines << line;
        }
    }
    if (format & DT_END_ELLIPSIS) {
        // Runs on the wrapped pieces, so with DT_WORDBREAK it only shortens those still too wide,
        // such as a single long word.
        for (Line& line : lines) Elide(&line, width, m);
    }
    return lines;
}

// Draws one line's glyph runs (tabs split runs) with its baseline at y + ascent.
void DrawLine(QPainter* p, const Line& line, int x, int y, const QFontMetrics& fm, const Measurer& m, const QColor& color)
{
    const int baseline = y + fm.ascent();
    qsizetype start = 0;
    // Runs one step past the last character, so the end of the text closes the final run just as a
    // tab would.
    for (qsizetype i = 0; i <= line.text.size(); ++i) {
        if (i < line.text.size() && !IsTab(line.text[i])) continue;
        if (i > start) p->drawText(QPoint(x + m.AdvanceTo(line.text, start), baseline), line.text.mid(start, i - start));
        start = i + 1;
    }
    if (line.underline >= 0) {
        // The underline spans the difference of two advances from the line start, so it follows
        // the glyph's real position after tabs as well.
        const int x0 = m.AdvanceTo(line.text, line.underline);
        const int x1 = m.AdvanceTo(line.text, line.underline + 1);
        gdi_internal::FillPixels(p, x + x0, baseline + fm.underlinePos(), x1 - x0, std::max(1, fm.lineWidth()), color);
    }
}

} // namespace

// Returns 0 without a usable DC or rectangle. DT_CALCRECT changes only the right and bottom of the
// rectangle and draws nothing; drawing leaves the rectangle as it was.
int DrawText(HDC hdc, const QString& text, RECT* rect, uint32_t format)
{
    // Measuring needs no active painter; drawing does.
    gdi_internal::DcState* s = (format & DT_CALCRECT) ? gdi_internal::StateOf(hdc) : gdi_internal::PaintingStateOf(hdc);
    if (!s || !rect) return 0;
    QPainter* p = s->painter;
    const QFontMetrics fm(s->font, p->device()); // an inactive painter has no device: the default dpi
    const Measurer m(fm, format & DT_EXPANDTABS);
    const int lineHeight = fm.ascent() + fm.descent();
    const int width = rect->right - rect->left;

    if (text.isEmpty()) {
        if (format & DT_CALCRECT) {
            rect->right = rect->left;
            rect->bottom = rect->top + ((format & DT_SINGLELINE) ? lineHeight : 0);
        }
        return lineHeight;
    }

    const QVector<Line> lines = Layout(text, format, width, m);
    const int height = lineHeight * int(lines.size());
    if (format & DT_CALCRECT) {
        int widest = 0;
        // Measured after wrapping and elision, so the rectangle matches what would be drawn. It
        // can come out wider than it went in.
        for (const Line& line : lines) widest = std::max(widest, m.Width(line.text));
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }

    int y = rect->top;
    if (format & DT_SINGLELINE) {
        // Vertical placement applies to single lines only, and DT_VCENTER wins over DT_BOTTOM.
        // From top 5 to bottom 45 with a line height of 16, y becomes 5 + 24 / 2 = 17.
        if (format & DT_VCENTER) y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
        else if (format & DT_BOTTOM) y = rect->bottom - lineHeight;
    }
    // When the line was moved down, the result includes the offset from the top: 12 + 16 = 28 in
    // the same example.
    const int result = (format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)) ? y - rect->top + height : height;

    const QColor color = ColorRefToQColor(s->textColor);
    p->save();
    // Text is blended normally whatever mode the painter was in; restore() brings back that mode
    // along with the clip, font and pen.
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Intersecting keeps a clip that is already set on the painter, where replacing it would let
    // text escape from it.
    if (!(format & DT_NOCLIP)) p->setClipRect(QRect(rect->left, rect->top, width, rect->bottom - rect->top), Qt::IntersectClip);
    p->setFont(s->font);
    p->setPen(color);
    for (const Line& line : lines) {
        const int w = m.Width(line.text);
        int x = rect->left;
        if (format & DT_CENTER) x = rect->left + (width - w) / 2;
        else if (format & DT_RIGHT) x = rect->right - w;
        // Filled before the glyphs, or it would cover them, and only as wide as this line's text.
        if (s->bkMode == OPAQUE) gdi_internal::FillPixels(p, x, y, w, lineHeight, ColorRefToQColor(s->bkColor));
        DrawLine(p, line, x, y, fm, m, color);
        y += lineHeight;
    }
    p->restore();
    return result;
}

bool GetTextExtentPoint32(HDC hdc, const QString& text, SIZE* size)
{
    gdi_internal::DcState* s = gdi_internal::StateOf(hdc);
    if (!s || !size) return false;
    const QFontMetrics fm(s->font, s->painter->device());
    // No prefix processing and no tab stops: '&' counts as a glyph, and tabs and line breaks count
    // as one space each, so the result is always a single line.
    size->cx = fm.horizontalAdvance(Glyphs(text, false));
    size->cy = fm.ascent() + fm.descent();
    return true;
}

bool GetTextMetrics(HDC hdc, TEXTMETRIC* metrics)
{
    gdi_internal::DcState* s = gdi_internal::StateOf(hdc);
    if (!s || !metrics) return false;
    const QFontMetrics fm(s->font, s->painter->device());
    metrics->tmAscent = fm.ascent();
    metrics->tmDescent = fm.descent();
    metrics->tmHeight = fm.ascent() + fm.descent();
    // Some fonts report a negative leading, which is given as 0.
    metrics->tmExternalLeading = std::max(0, fm.leading());
    metrics->tmAveCharWidth = fm.averageCharWidth();
    metrics->tmMaxCharWidth = fm.maxWidth();
    metrics->tmWeight = s->font.weight();
    return true;
}

QString GetTextFace(HDC hdc)
{
    gdi_internal::DcState* s = gdi_internal::StateOf(hdc);
    // The family name requested in the font, which can differ from the face Qt matched for
    // drawing; empty when there is no DC state.
    return s ? s->font.family() : QString();
}
