// The page renderer on a recording surface (a line is as high as the font size, a character half
// that wide) with a page of 600 x 800 points, margins 50/40, spacings 10 and 2, fonts
// 20/16/10/10/12/10/10/10/8: positions, page breaks, the wrap, images, preview/print agreement,
// the printer set-up and the refusals.
#include "describedprinters.h"
#include "layoutfixture.h"
#include "msgboxrecorder.h"
#include "pagerenderer.h"
#include "print/currentprinter.h"
#include "print/paintersurface.h"
#include "recordingsurface.h"

#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

using Call = RecordingSurface::Call;

namespace {

// One test's whole setting. A test fills the renderer or changes the layout first, then calls
// Load, then Draw, and reads the result from page. The captions CAPn and values Vn carry their own
// number, so a text found on the page tells which entry it came from.
struct Run {
    LayoutFixture layout;
    DescribedPrinters printers{{}};
    PageRenderer r;
    RecordingSurface page;
    MsgBoxRecorder boxes;

    Run()
    {
        for (int i = 0; i < 28; ++i)
            r.ItemCaptions[size_t(i)] = QStringLiteral("CAP%1").arg(i + 1);
        for (int k = 1; k <= 33; ++k)
            r.ReportValues[size_t(k)] = QStringLiteral("V%1").arg(k);
        r.HospitalName = QStringLiteral("HOSPITAL");
    }
    void Load()
    {
        // The file must be written before it is read, or changes made with Set stay unseen.
        // Loading also sets Wp and Hp from the printer, so the fixed page size has to come after
        // it.
        layout.Write();
        r.LoadPrintSettings(layout.File());
        r.Wp = 600;
        r.Hp = 800;
    }
    bool Draw(PageRenderer::Mode mode, int want = 1)
    {
        page.Clear();
        return r.RenderReport(mode, want, [this](int, int) -> DrawingSurface* { return &page; });
    }
    // The texts of the last page drawn (after the last clear or new sheet).
    QList<Call> LastPage() const
    {
        QList<Call> texts;
        // Cls and NewPage both start an empty page, so a text survives only if neither comes after
        // it. The first page of a print job needs no such call because the list starts empty.
        for (const Call& c : page.Calls()) {
            if (c.kind == Call::Cls || c.kind == Call::NewPage)
                texts.clear();
            else if (c.kind == Call::Text)
                texts << c;
        }
        return texts;
    }
    // The content lines of the last page (texts of the findings, font 6).
    QList<Call> ContentLines() const
    {
        QList<Call> lines;
        // Size alone cannot pick out the findings, since several fonts have size 10, so the text
        // must also begin with x, which no caption or value set by Run does. A preview scales the
        // size: at zoom 2 the lines have size 20.
        for (const Call& c : LastPage())
            if (qFuzzyCompare(c.font.size, 10.0f * (mode == PageRenderer::Preview ? r.PreviewZoom : 1.0f)) &&
                c.text.startsWith(QLatin1Char('x')))
                lines << c;
        return lines;
    }
    // Read by ContentLines only. Draw takes its own mode, so a test that previews and then asks
    // for the content lines has to set both.
    PageRenderer::Mode mode = PageRenderer::Print;
};

QString Xs(int n)
{
    return QString(n, QLatin1Char('x'));
}

} // namespace

class PageRendererTest : public QObject {
    Q_OBJECT
private slots:
    void positions_data();
    void positions();
    void lines();
    void gridRowTakesNoSpaceWhenEmpty();
    void pageBreaks_data();
    void pageBreaks();
    void reportEndingAtABreakAddsABarePage();
    void wrap_data();
    void wrap();
    void textCutAfter100Lines();
    void keyImages_data();
    void keyImages();
    void slotValues_data();
    void slotValues();
    void previewMatchesPrint_data();
    void previewMatchesPrint();
    void previewMatchesPrintWithRealFonts_data();
    void previewMatchesPrintWithRealFonts();
    void zoomScalesAndRoundsHalfToEven();
    void pageTooSmall_data();
    void pageTooSmall();
    void unusableLayoutDrawsNothing();
    void printerSetUp();
};

void PageRendererTest::positions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    // HOSPITAL at size 20 takes 8 x 10 = 80 points, and (600 - 80) / 2 = 260. HEADER at size 16
    // takes 48, which gives 276, and stands at 40 + 20 + 10 = 70.
    QTest::newRow("title one centred on W") << "HOSPITAL" << 260.0f << 40.0f;
    QTest::newRow("title two") << "HEADER" << 276.0f << 70.0f;
    QTest::newRow("row 1 label") << "CAP1: " << 50.0f << 91.0f;
    // The label with its trailing blank is 6 characters of 5 points, so the value starts at 50 +
    // 30 = 80. The four columns share the 500 points between the margins, 125 each, hence 175, 300
    // and 425.
    QTest::newRow("row 1 value after label width in font 4") << "V1" << 80.0f << 91.0f;
    QTest::newRow("column 2 at x(2)") << "CAP2: " << 175.0f << 91.0f;
    QTest::newRow("column 4 value") << "V4" << 455.0f << 91.0f;
    // Slot 21 of the fixture has item 23, hence this caption. Its font is 12 high, so the first
    // content line comes at 131 + 12 + 10 = 153.
    QTest::newRow("content heading") << "CAP23: " << 50.0f << 131.0f;
    QTest::newRow("first content line") << "xyz" << 50.0f << 153.0f;
    QTest::newRow("signature one at x(4)") << "CAP26: " << 425.0f << 720.0f;
    QTest::newRow("signature two at x(3)") << "CAP17: " << 300.0f << 740.0f;
    QTest::newRow("signature three at x(4)") << "CAP16: " << 425.0f << 740.0f;
    QTest::newRow("signature three value") << "V28" << 460.0f << 740.0f;
    QTest::newRow("foot note inside the bottom margin") << "FOOT" << 50.0f << 765.0f;
}

void PageRendererTest::positions()
{
    QFETCH(QString, text);
    QFETCH(float, x);
    QFETCH(float, y);
    Run run;
    run.r.ReportValues[21] = QStringLiteral("xyz");
    run.Load();
    QVERIFY(run.Draw(PageRenderer::Print));
    const Call* call = run.page.FindText(text);
    QVERIFY2(call, qPrintable(text));
    QCOMPARE(call->x, x);
    QCOMPARE(call->y, y);
}

void PageRendererTest::lines()
{
    Run run;
    run.Load();
    QVERIFY(run.Draw(PageRenderer::Print));
    const QList<Call> lines = run.page.Of(Call::Line);
    QCOMPARE(lines.size(), 3);
    // The first rule follows the row at 91 after its height of 10 and half of hjj. The second
    // comes hjj lower, as no other row is filled. The third marks the bottom margin, 800 - 40.
    const float ys[] = {106, 116, 760};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(lines[i].y, ys[i]);
        QCOMPARE(lines[i].y2, ys[i]);
        QCOMPARE(lines[i].x, 50.0f);
        QCOMPARE(lines[i].x2, 550.0f);
        QCOMPARE(lines[i].color, 255u);
    }
    QCOMPARE(run.page.DrawWidth(), 2);
    QCOMPARE(run.page.Count(Call::EndDoc), 1);
}

void PageRendererTest::gridRowTakesNoSpaceWhenEmpty()
{
    Run run;
    run.layout.Set(QStringLiteral("rptxm"), QStringLiteral("xm9"), QStringLiteral("9"));
    run.layout.Set(QStringLiteral("rptxm"), QStringLiteral("id9"), QStringLiteral("9"));
    run.Load();
    QVERIFY(run.Draw(PageRenderer::Print));
    // Slots 5 to 8 are empty, so slot 9 moves up to 116, where the second rule would otherwise be.
    // Its row pushes that rule down by 20: a line of 10 and hjj.
    QCOMPARE(run.page.FindText(QStringLiteral("CAP9: "))->y, 116.0f);
    QCOMPARE(run.page.Of(Call::Line)[1].y, 136.0f);
    // A row with a column but no label keeps its blank line.
    Run half;
    half.layout.Set(QStringLiteral("rptxm"), QStringLiteral("id5"), QStringLiteral("5"));
    half.Load();
    QVERIFY(half.Draw(PageRenderer::Print));
    QCOMPARE(half.page.Of(Call::Line)[1].y, 136.0f);
}

void PageRendererTest::pageBreaks_data()
{
    QTest::addColumn<int>("want");
    QTest::addColumn<int>("counter");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("lines");
    QTest::addColumn<float>("firstY");
    // Lines are 12 apart. Page 1 starts at 153 and holds 46, the last at 693; page 2 starts at 121
    // and holds 49, the last at 697; 5 of the 100 remain for page 3. TotalPages stays 0 until a
    // preview reaches the end, and until then PageCounter is one past the page shown.
    QTest::newRow("page 1") << 1 << 2 << 0 << 46 << 153.0f;
    QTest::newRow("page 2, no spacing before its first line") << 2 << 3 << 0 << 49 << 121.0f;
    QTest::newRow("page 3, the end") << 3 << 3 << 3 << 5 << 121.0f;
    QTest::newRow("after the last: the last") << 4 << 3 << 3 << 5 << 121.0f;
}

void PageRendererTest::pageBreaks()
{
    QFETCH(int, want);
    QFETCH(int, counter);
    QFETCH(int, total);
    QFETCH(int, lines);
    QFETCH(float, firstY);
    Run run;
    run.mode = PageRenderer::Preview;
    // A line ends with the character that brings its width to 490, the 500 of content width less
    // the slack of 10. At 5 points each that is the 98th, so this text makes exactly 100 lines.
    run.r.ReportValues[21] = Xs(98 * 100);
    run.Load();
    QVERIFY(run.Draw(PageRenderer::Preview, want));
    QCOMPARE(run.r.PageCounter, counter);
    QCOMPARE(run.r.TotalPages, total);
    const QList<Call> content = run.ContentLines();
    QCOMPARE(content.size(), lines);
    QCOMPARE(content.first().y, firstY);
    // Every page has its titles and footer.
    QVERIFY(run.page.FindText(QStringLiteral("HOSPITAL")));
    QCOMPARE(run.LastPage().last().text, QStringLiteral("FOOT"));

    // Print: all pages as one job.
    run.mode = PageRenderer::Print;
    QVERIFY(run.Draw(PageRenderer::Print));
    QCOMPARE(run.page.Count(Call::NewPage), 2);
    QCOMPARE(run.r.PrintedPages, 3);
    QCOMPARE(run.r.TotalPages, total); // the preview's count is its own
}

void PageRendererTest::reportEndingAtABreakAddsABarePage()
{
    Run run;
    // 46 full lines take page 1 to its last line, so the break happens with no text left, and a
    // second page is still printed.
    run.r.ReportValues[21] = Xs(98 * 46);
    run.Load();
    QVERIFY(run.Draw(PageRenderer::Print));
    QCOMPARE(run.r.PrintedPages, 2);
    QVERIFY(run.ContentLines().isEmpty());
    QVERIFY(run.LastPage().size() > 10); // titles, grid and footer
}

void PageRendererTest::wrap_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<float>>("xs");
    QTest::addColumn<QList<float>>("ys");
    QTest::newRow("CR LF is one break") << "xa\r\nxb" << QStringList{"xa", "xb"} << QList<float>{50, 50} << QList<float>{153, 165};
    QTest::newRow("lone LF stays in the line") << "xa\nxb" << QStringList{"xa\nxb"} << QList<float>{50} << QList<float>{153};
    // The first CR ends xa and moves down 12 to 165. The CR LF after it ends an empty line, which
    // adds 2 and no font height: 167.
    QTest::newRow("empty line adds hjj2 only") << "xa\r\r\nxb" << QStringList{"xa", "xb"} << QList<float>{50, 50}
                                               << QList<float>{153, 167};
    // The two blanks are cut from the text and become an offset of two @ widths: 50 + 2 x 5 = 60.
    QTest::newRow("leading blanks indent by @") << "  xabc" << QStringList{"xabc"} << QList<float>{60} << QList<float>{153};
    QTest::newRow("long word breaks after crossing") << Xs(100) << QStringList{Xs(98), "xx"} << QList<float>{50, 50}
                                                     << QList<float>{153, 165};
    // The full line has already moved the position to 165, so the CR LF ends an empty line and
    // adds another 2.
    QTest::newRow("full line then CR adds hjj2 twice") << Xs(98) + "\r\nxb" << QStringList{Xs(98), "xb"}
                                                       << QList<float>{50, 50} << QList<float>{153, 167};
    // 97 characters reach 485, so the next one ends the line. The emoji is two UTF-16 units, and a
    // break between them would leave half a character on either line.
    QTest::newRow("surrogate pair stays whole") << Xs(97) + QString::fromUtf8("😀") + "x"
                                                << QStringList{Xs(97) + QString::fromUtf8("😀"), "x"} << QList<float>{50, 50}
                                                << QList<float>{153, 165};
}

void PageRendererTest::wrap()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QFETCH(QList<float>, xs);
    QFETCH(QList<float>, ys);
    Run run;
    run.r.ReportValues[21] = text;
    run.Load();
    QVERIFY(run.Draw(PageRenderer::Print));
    const QList<Call> content = run.ContentLines();
    QCOMPARE(content.size(), lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        QCOMPARE(content[i].text, lines[i]);
        QCOMPARE(content[i].x, xs[i]);
        QCOMPARE(content[i].y, ys[i]);
    }
}

void PageRendererTest::textCutAfter100Lines()
{
    Run run;
    // Enough for 150 lines. The count below runs over the whole job, not one page, so it shows
    // that the limit holds for the text: 46 + 49 + 5 lines on three pages.
    run.r.ReportValues[21] = Xs(98 * 150);
    run.Load();
    QVERIFY(run.Draw(PageRenderer::Print));
    int lines = 0;
    for (const Call& c : run.page.Of(Call::Text))
        lines += c.text.startsWith(QLatin1Char('x'));
    QCOMPARE(lines, 100);
}

void PageRendererTest::keyImages_data()
{
    QTest::addColumn<QStringList>("files"); // "" none, "missing", "picture", "text"
    QTest::addColumn<QString>("bpic");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QList<float>>("painted"); // x of each picture
    QTest::addColumn<float>("headingY");
    // The row depends on the paths, bpic and the width, not on the files: paths to missing files
    // still keep 80 points of height and hjj free, so the heading moves from 131 to 211.
    QTest::newRow("four missing: no picture, the row stays") << QStringList{"missing", "missing", "missing", "missing"}
                                                              << "1" << "100" << QList<float>{} << 211.0f;
    QTest::newRow("only the second: at L") << QStringList{"", "picture", "", ""} << "1" << "100" << QList<float>{50} << 211.0f;
    // The second picture starts at 50 + 100 + 5 = 155. The empty path between the two leaves no
    // gap, and neither does the file that fails to load in the next case.
    QTest::newRow("two: spaced by hjj/2") << QStringList{"picture", "", "picture", ""} << "1" << "100"
                                          << QList<float>{50, 155} << 211.0f;
    QTest::newRow("not a picture: skipped, the row stays") << QStringList{"text", "picture", "", ""} << "1" << "100"
                                                           << QList<float>{50} << 211.0f;
    QTest::newRow("bpic off: no row") << QStringList{"picture", "", "", ""} << "0" << "100" << QList<float>{} << 131.0f;
    QTest::newRow("width 0: no row") << QStringList{"picture", "", "", ""} << "1" << "0" << QList<float>{} << 131.0f;
    // A width that is not a number acts like 0 and, unlike the bad hjj in
    // unusableLayoutDrawsNothing, does not make the layout unusable.
    QTest::newRow("width a word: no row") << QStringList{"picture", "", "", ""} << "1" << "wide" << QList<float>{} << 131.0f;
    QTest::newRow("no paths: no row") << QStringList{"", "", "", ""} << "1" << "100" << QList<float>{} << 131.0f;
}

void PageRendererTest::keyImages()
{
    QFETCH(QStringList, files);
    QFETCH(QString, bpic);
    QFETCH(QString, width);
    QFETCH(QList<float>, painted);
    QFETCH(float, headingY);
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("key.png"));
    QImage(8, 8, QImage::Format_RGB32).save(picture);
    const QString text = dir.filePath(QStringLiteral("notes.jpg"));
    QFile f(text);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    Run run;
    for (int i = 0; i < 4; ++i) {
        const QString& kind = files[i];
        run.r.KeyImagePaths[size_t(i)] = kind.isEmpty()         ? QString()
                                         : kind == "picture"    ? picture
                                         : kind == "text"       ? text
                                                                : dir.filePath(QStringLiteral("gone.jpg"));
    }
    run.layout.Set(QStringLiteral("parameter"), QStringLiteral("bpic"), bpic);
    run.layout.Set(QStringLiteral("parameter"), QStringLiteral("PicWidth"), width);
    run.layout.Set(QStringLiteral("parameter"), QStringLiteral("PicHeight"), QStringLiteral("80"));
    run.Load();
    QVERIFY(run.Draw(PageRenderer::Print));
    const QList<Call> pictures = run.page.Of(Call::Picture);
    QCOMPARE(pictures.size(), painted.size());
    for (int i = 0; i < painted.size(); ++i) {
        QCOMPARE(pictures[i].x, painted[i]);
        QCOMPARE(pictures[i].y, 121.0f);
        // For a picture x2 and y2 hold its width and height, here PicWidth and PicHeight, not an
        // end point as they do for a line.
        QCOMPARE(pictures[i].x2, 100.0f);
        QCOMPARE(pictures[i].y2, 80.0f);
    }
    QCOMPARE(run.page.FindText(QStringLiteral("CAP23: "))->y, headingY);
}

void PageRendererTest::slotValues_data()
{
    QTest::addColumn<QString>("xm");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("label"); // empty: the slot is not drawn
    QTest::addColumn<QString>("value");
    // Fractions are cut, not rounded: 3.7 is item 3 and 4.9 is column 4. An item out of range, 28
    // included though Run has a caption for it, drops the whole slot. A bad column only empties
    // the value and keeps the label.
    QTest::newRow("fraction of an item") << "3.7" << "3" << "CAP3: " << "V3";
    QTest::newRow("item 0") << "0" << "3" << "" << "";
    QTest::newRow("item 28") << "28" << "3" << "" << "";
    QTest::newRow("item a word") << "abc" << "3" << "" << "";
    QTest::newRow("column a word") << "3" << "abc" << "CAP3: " << "";
    QTest::newRow("column 35") << "3" << "35" << "CAP3: " << "";
    QTest::newRow("column -1") << "3" << "-1" << "CAP3: " << "";
    QTest::newRow("column 34") << "3" << "34" << "CAP3: " << "";
    QTest::newRow("column 4.9") << "3" << "4.9" << "CAP3: " << "V4";
}

void PageRendererTest::slotValues()
{
    QFETCH(QString, xm);
    QFETCH(QString, id);
    QFETCH(QString, label);
    QFETCH(QString, value);
    Run run;
    run.layout.Set(QStringLiteral("rptxm"), QStringLiteral("xm2"), xm);
    run.layout.Set(QStringLiteral("rptxm"), QStringLiteral("id2"), id);
    run.Load();
    QVERIFY(run.Draw(PageRenderer::Print));
    QList<Call> row;
    // Keeps only slot 2: the first row at 91, from x(2) = 175 up to x(3) = 300. A drawn slot gives
    // two calls here, as its value is drawn even when empty.
    for (const Call& c : run.page.Of(Call::Text))
        if (c.y == 91.0f && c.x >= 175 && c.x < 300)
            row << c;
    if (label.isEmpty()) {
        QVERIFY(row.isEmpty());
        return;
    }
    QCOMPARE(row.size(), 2);
    QCOMPARE(row[0].text, label);
    QCOMPARE(row[1].text, value);
}

void PageRendererTest::previewMatchesPrint_data()
{
    QTest::addColumn<float>("zoom");
    QTest::newRow("50%") << 0.5f;
    QTest::newRow("100%") << 1.0f;
    QTest::newRow("200%") << 2.0f;
}

// Lines of 97 characters: with a slack of 10 preview points at 50 % every line would break
// before its end, and fewer lines would reach the preview than print.
void PageRendererTest::previewMatchesPrint()
{
    QFETCH(float, zoom);
    Run run;
    QStringList source;
    // At 50 % such a line is 242.5 points wide in a content width of 250: a slack of 10 would cut
    // it at 240, while the scaled slack of 5 allows 245. The 80 lines make 46 on page 1 and 34 on
    // page 2.
    for (int i = 0; i < 80; ++i)
        source << Xs(97);
    run.r.ReportValues[21] = source.join(QStringLiteral("\r\n"));
    run.Load();
    auto pagesOf = [&](PageRenderer::Mode mode) {
        // Starts with one empty page because NewPage comes only between pages; last() needs a list
        // to add to from the first text on.
        QList<QStringList> pages{{}};
        for (const Call& c : run.page.Calls()) {
            if (c.kind == Call::NewPage)
                pages << QStringList();
            else if (c.kind == Call::Text && c.text.startsWith(QLatin1Char('x')))
                pages.last() << c.text;
        }
        (void)mode;
        return pages;
    };
    QVERIFY(run.Draw(PageRenderer::Print));
    const QList<QStringList> printed = pagesOf(PageRenderer::Print);
    QVERIFY(printed.size() >= 2);
    run.r.PreviewZoom = zoom;
    // Cleared so that the check at the end proves the previews found the count themselves, on
    // reaching the last page.
    run.r.TotalPages = 0;
    for (int p = 1; p <= printed.size(); ++p) {
        QVERIFY(run.Draw(PageRenderer::Preview, p));
        QStringList shown;
        for (const Call& c : run.LastPage())
            if (c.text.startsWith(QLatin1Char('x')))
                shown << c.text;
        QCOMPARE(shown, printed[p - 1]);
    }
    QCOMPARE(run.r.TotalPages, int(printed.size()));
}

namespace {

// A real surface that notes the content lines it draws, page by page.
class NotingSurface : public PainterSurface {
public:
    using PainterSurface::PainterSurface;
    QList<QStringList> pages{{}};
    void NewPage() override
    {
        PainterSurface::NewPage();
        pages << QStringList();
    }
    void Cls() override
    {
        PainterSurface::Cls();
        pages = {{}};
    }

protected:
    void DrawText(float x, float y, const QString& text) override
    {
        PainterSurface::DrawText(x, y, text);
        // Only pieces that begin with this prefix are noted, the head of each source line; the
        // wrapped rest is drawn but not kept. A different wrap point still shows, since the noted
        // text is the whole first piece.
        if (text.startsWith(QStringLiteral("内容")))
            pages.last() << text;
    }
};

} // namespace

void PageRendererTest::previewMatchesPrintWithRealFonts_data()
{
    previewMatchesPrint_data();
}

// The preview picture (96 dpi) and the PDF printer (1200 dpi) with the Chinese fonts: the same
// lines on the same pages at every zoom.
void PageRendererTest::previewMatchesPrintWithRealFonts()
{
    QFETCH(float, zoom);
    Run run;
    QStringList source;
    for (int i = 0; i < 70; ++i)
        source << QStringLiteral("内容%1：").arg(i) + QString(20 + (i * 7) % 60, QChar(u'影'));
    run.r.ReportValues[21] = source.join(QStringLiteral("\r\n"));
    run.Load();
    run.r.Wp = 575;
    run.r.Hp = 822;
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("agree.pdf")));
    QList<QStringList> printed;
    {
        NotingSurface job(&printer);
        QVERIFY(run.r.RenderReport(PageRenderer::Print, 1, [&](int, int) -> DrawingSurface* { return &job; }));
        printed = job.pages;
    }
    QVERIFY(printed.size() >= 3);
    run.r.PreviewZoom = zoom;
    run.r.TotalPages = 0;
    for (int p = 1; p <= printed.size(); ++p) {
        QImage picture;
        // The callback returns a bare pointer, so the surface has to live out here, past the
        // callback. It is declared after the picture it paints on and so destroyed before it, as a
        // painter must end before its image goes.
        std::unique_ptr<NotingSurface> surface;
        QVERIFY(run.r.RenderReport(PageRenderer::Preview, p, [&](int W, int H) -> DrawingSurface* {
            picture = PainterSurface::PreviewImage(float(W), float(H));
            surface = std::make_unique<NotingSurface>(&picture);
            return surface.get();
        }));
        QCOMPARE(surface->pages.last(), printed[p - 1]);
    }
    QCOMPARE(run.r.TotalPages, int(printed.size()));
    QCOMPARE(run.r.PrintedPages, int(printed.size()));
}

void PageRendererTest::zoomScalesAndRoundsHalfToEven()
{
    Run run;
    // Halves go to the even neighbour: 20.5 becomes 20 and 21.5 becomes 22. Rounding half up would
    // give 21 and 22.
    run.layout.Set(QStringLiteral("parameter"), QStringLiteral("bLeft"), QStringLiteral("20.5"));
    run.layout.Set(QStringLiteral("parameter"), QStringLiteral("bRight"), QStringLiteral("21.5"));
    run.Load();
    // The factor 2 has no effect in Print mode: the width stays 600 and the margins are only
    // rounded.
    const auto print = run.r.SetPageMetrics(2, PageRenderer::Print);
    QCOMPARE(print.L, 20.0f);
    QCOMPARE(print.R, 22.0f);
    QCOMPARE(print.W, 600.0f);
    run.r.Wp = 601;
    // The preview is the print times the zoom: the printed margins 20 and 22, not 10.25 rounded.
    const auto preview = run.r.SetPageMetrics(0.5f, PageRenderer::Preview);
    QCOMPARE(preview.W, 300.5f);
    QCOMPARE(preview.L, 10.0f);
    QCOMPARE(preview.R, 11.0f);
    QCOMPARE(preview.hjj, 5.0f);
    QCOMPARE(preview.slack, 5.0f);
    run.r.Wp = 600;
    // Draw takes its zoom from PreviewZoom: size 20 becomes 40, and the top margin of 40 becomes
    // 80.
    run.r.PreviewZoom = 2;
    run.mode = PageRenderer::Preview;
    QVERIFY(run.Draw(PageRenderer::Preview));
    QCOMPARE(run.page.FindText(QStringLiteral("HOSPITAL"))->font.size, 40.0f);
    QCOMPARE(run.page.FindText(QStringLiteral("HOSPITAL"))->y, 80.0f);
}

void PageRendererTest::pageTooSmall_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // With the top at 700 the first content line would start at 813, below the 800 points of the
    // page. In the other case 550 on the left and 50 on the right leave nothing of the 600.
    QTest::newRow("header below the break line") << "bTop" << "700";
    QTest::newRow("no content width") << "bLeft" << "550";
}

void PageRendererTest::pageTooSmall()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    Run run;
    run.r.ReportValues[21] = Xs(98 * 100);
    run.layout.Set(QStringLiteral("parameter"), key, value);
    run.Load();
    // Print returns false and draws nothing. The preview further down gives one message too but
    // returns true, with page 1 as its only page although page 3 was asked for.
    QVERIFY(!run.Draw(PageRenderer::Print));
    QVERIFY(run.page.Calls().isEmpty()); // no job at all
    QCOMPARE(run.boxes.last().prompt, kPageTooSmallText);
    QCOMPARE(run.boxes.last().icon(), vb::vbCritical);
    QCOMPARE(run.boxes.last().title, QStringLiteral("错误"));
    run.boxes.clear();
    QVERIFY(run.Draw(PageRenderer::Preview, 3));
    QCOMPARE(run.boxes.size(), qsizetype(1));
    QCOMPARE(run.r.TotalPages, 1);
    QCOMPARE(run.page.Count(Call::Cls), 1); // page 1 only
}

void PageRendererTest::unusableLayoutDrawsNothing()
{
    Run run;
    // A decimal comma does not make a number here, so the value is refused rather than read as 1,
    // and the message names the file and the key.
    run.layout.Set(QStringLiteral("parameter"), QStringLiteral("hjj"), QStringLiteral("1,5"));
    run.Load();
    QVERIFY(!run.Draw(PageRenderer::Preview));
    QVERIFY(run.page.Calls().isEmpty());
    QCOMPARE(run.boxes.last().prompt,
             QStringLiteral("打印配置文件options_CT.ini中hjj的值无效，请在报告打印设置中修改"));
}

void PageRendererTest::printerSetUp()
{
    // Run is not used in this test, as its Load would put 600 and 800 over the page size that is
    // checked.
    DescribedPrinters printers({{QStringLiteral("Laser"), {{QStringLiteral("A4"), 9}, {QStringLiteral("A5"), 11, QPageSize(QPageSize::A5)}}, 9},
                                {QStringLiteral("Other"), {{QStringLiteral("A4"), 9}}, 9}});
    LayoutFixture layout;
    PageRenderer r;
    auto load = [&](const char* printer, const char* paper, const char* colour, const char* direction) {
        layout.Set(QStringLiteral("printer"), QStringLiteral("mPrinter"), QString::fromLatin1(printer));
        layout.Set(QStringLiteral("printer"), QStringLiteral("mPaper"), QString::fromLatin1(paper));
        layout.Set(QStringLiteral("printer"), QStringLiteral("mColor"), QString::fromLatin1(colour));
        layout.Set(QStringLiteral("printer"), QStringLiteral("mDirection"), QString::fromLatin1(direction));
        layout.Write();
        r.LoadPrintSettings(layout.File());
    };
    // Chosen first, and listed second, so that keeping the current printer can be told from
    // falling back to the first one.
    QVERIFY(CurrentPrinter().Select(QStringLiteral("Other")));
    load("NoSuchPrinter", "9", "", "1");
    QCOMPARE(CurrentPrinter().DeviceName(), QStringLiteral("Other")); // the printer stays
    QCOMPARE(CurrentPrinter().ColorMode(), 2);                      // empty: unchanged
    // A word in mColor acts like the empty value: the mode stays 2, while the printer and the
    // paper do change.
    load("Laser", "11", "x", "1");
    QCOMPARE(CurrentPrinter().DeviceName(), QStringLiteral("Laser"));
    QCOMPARE(CurrentPrinter().PaperSize(), uint16_t(11));
    QCOMPARE(CurrentPrinter().ColorMode(), 2);
    // Copied because the next load overwrites Wp and Hp. Direction 2 then swaps them: the new
    // width is the portrait height.
    const int portraitW = r.Wp, portraitH = r.Hp;
    QVERIFY(portraitH > portraitW);
    load("Laser", "11", "1", "2");
    QCOMPARE(CurrentPrinter().ColorMode(), 1);
    QCOMPARE(r.Wp, portraitH); // read after the orientation
    QCOMPARE(r.Hp, portraitW);
    QCOMPARE(r.TotalPages, 0);
    QCOMPARE(r.ShownPage, 1);
}

QTEST_MAIN(PageRendererTest)
#include "pagerenderer_test.moc"
