// DrawText and text measuring: prefixes, tabs, alignment, ellipsis, breaking, clipping, background.
// Expected geometry always comes from QFontMetrics of the same font on the same device.
#include "gdi/text.h"
#include "testcanvas.h"

#include <QtTest>

namespace {

// Used for the DC, for the metrics and for the reference drawing, so all three agree. A pixel size
// keeps the glyph size independent of the device's dpi.
QFont TestFont()
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(13);
    f.setStyleStrategy(QFont::NoAntialias); // ink pixels are exactly the text colour
    return f;
}

// A COLORREF holds red in its lowest byte, the reverse of QRgb, so comparisons with image pixels
// go through Rgb().
constexpr COLORREF kInk = 0x0000FF; // red

// Bounding box of the pixels in the text colour.
QRect InkBox(const QImage& image)
{
    // Starts as a null rectangle and stays null when no pixel matches, which is how the tests
    // recognise that nothing was drawn.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == Rgb(kInk)) box |= QRect(x, y, 1, 1);
    return box;
}

// The text as Qt draws it with its baseline start at the point.
QImage QtDrawn(QSize size, const QString& text, QPoint baseline)
{
    // The same size and background as the canvas, so that ink boxes and single pixels can be
    // compared by the same coordinates.
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor::fromRgba(kCanvasBackground));
    QPainter p(&image);
    p.setFont(TestFont());
    p.setPen(ColorRefToQColor(kInk));
    p.drawText(baseline, text);
    return image;
}

// The Canvas base is constructed before fm, so the image already exists when the metrics are taken
// for it as the paint device.
struct TextCanvas : Canvas {
    TextCanvas(int w = 200, int h = 60) : Canvas(w, h), fm(TestFont(), &image)
    {
        SelectFont(dc, TestFont());
        SetTextColor(dc, kInk);
        SetBkMode(dc, TRANSPARENT);
    }
    // The same sum that DrawText uses for its line height; the font's leading is not part of it.
    int LineHeight() const { return fm.ascent() + fm.descent(); }
    QFontMetrics fm;
};

} // namespace

// Each test function builds its own canvas, then either measures with DT_CALCRECT and checks the
// rectangle, or draws and reads the pixels. Slots ending in _data supply the rows for the slot of
// the same name. Reading pixels ends the painter, so all drawing on a canvas has to come first.
class TextTest : public QObject {
    Q_OBJECT
private slots:
    void calcRectMeasures_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("format");
        QTest::addColumn<QString>("measuredAs");
        QTest::newRow("plain") << "Report" << 0x424u << "Report";
        QTest::newRow("mnemonic mark is not measured") << "&Save" << 0x424u << "Save";
        QTest::newRow("double ampersand is one") << "A&&B" << 0x424u << "A&B";
        // A mark at the very end has no character to underline and must add no width.
        QTest::newRow("trailing mark is dropped") << "AB&" << 0x424u << "AB";
        QTest::newRow("no prefix keeps marks") << "&Save" << (0x424u | DT_NOPREFIX) << "&Save";
        // Without DT_EXPANDTABS a tab is replaced by a single space, so the expected width is that
        // of the text with a space in its place.
        QTest::newRow("tab is one glyph") << "Save\tF5" << 0x424u << "Save F5";
        QTest::newRow("two tabs") << "a\t\tb" << 0x424u << "a  b";
        QTest::newRow("Chinese caption and shortcut") << QString::fromUtf8("保存报告\tF5") << 0x424u
                                                      << QString::fromUtf8("保存报告 F5");
    }
    void calcRectMeasures()
    {
        QFETCH(QString, text);
        QFETCH(uint, format);
        QFETCH(QString, measuredAs);
        TextCanvas c;
        // An empty rectangle away from the origin: the measured size can only come from the text,
        // and left and top must stay where they are.
        RECT r{5, 7, 5, 7};
        const int height = DrawText(c.dc, text, &r, format);
        QCOMPARE(r.left, 5);
        QCOMPARE(r.top, 7);
        QCOMPARE(r.right - r.left, c.fm.horizontalAdvance(measuredAs));
        QCOMPARE(r.bottom - r.top, c.LineHeight());
        QCOMPARE(height, c.LineHeight());
        QVERIFY(InkBox(c.Done()).isNull()); // measuring draws nothing
    }

    void extentUsesTheSameTabRule()
    {
        TextCanvas c;
        SIZE size;
        QVERIFY(GetTextExtentPoint32(c.dc, QStringLiteral("&Save\tF5"), &size));
        // The extent counts the '&' as a glyph, unlike DrawText with its default prefix handling,
        // but replaces the tab with a space in the same way.
        QCOMPARE(size.cx, c.fm.horizontalAdvance(QStringLiteral("&Save F5"))); // no prefix processing
        QCOMPARE(size.cy, c.LineHeight());
        // Guards the check above: if a raw tab were as wide as a space in this font, the test
        // could not tell whether the tab had been replaced.
        QVERIFY(c.fm.horizontalAdvance(QStringLiteral("\t")) != c.fm.horizontalAdvance(QStringLiteral(" ")));
    }

    void expandedTabsStopEveryEightAverageWidths()
    {
        TextCanvas c;
        RECT r{0, 0, 0, 0};
        DrawText(c.dc, QStringLiteral("A\tB"), &r, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
        const int stop = 8 * c.fm.averageCharWidth();
        // "A" has to end before the first stop; otherwise the tab would move on to the second one
        // and the expected width below would be wrong.
        QVERIFY(c.fm.horizontalAdvance(QStringLiteral("A")) < stop);
        QCOMPARE(r.right, stop + c.fm.horizontalAdvance(QStringLiteral("B")));
    }

    void textMetrics()
    {
        TextCanvas c;
        TEXTMETRIC tm;
        QVERIFY(GetTextMetrics(c.dc, &tm));
        QCOMPARE(tm.tmHeight, c.LineHeight());
        QCOMPARE(tm.tmAscent, c.fm.ascent());
        QCOMPARE(tm.tmAveCharWidth, c.fm.averageCharWidth());
        QCOMPARE(tm.tmWeight, 400);
        QCOMPARE(GetTextFace(c.dc), QStringLiteral("DejaVu Sans"));
    }

    void alignmentInTheRectangle_data()
    {
        QTest::addColumn<uint>("format");
        QTest::addColumn<int>("expectedLeft");   // -1: rect.left; -2: centred; -3: right-aligned
        QTest::addColumn<bool>("vcentred");
        QTest::newRow("left, top") << 0x20u << -1 << false;
        QTest::newRow("left, vcentred (0x24)") << 0x24u << -1 << true;
        QTest::newRow("centred (0x25)") << 0x25u << -2 << true;
        QTest::newRow("right (0x26)") << 0x26u << -3 << true;
    }
    void alignmentInTheRectangle()
    {
        QFETCH(uint, format);
        QFETCH(int, expectedLeft);
        QFETCH(bool, vcentred);
        TextCanvas c;
        const QString text = QStringLiteral("HIH");
        // 140 wide and 40 high, the numbers used in the expected positions below.
        const RECT rect{10, 5, 150, 45};
        RECT r = rect;
        const int result = DrawText(c.dc, text, &r, format);
        const int w = c.fm.horizontalAdvance(text);
        const int x = expectedLeft == -1 ? rect.left : expectedLeft == -2 ? rect.left + (140 - w) / 2 : rect.right - w;
        const int y = vcentred ? rect.top + (40 - c.LineHeight()) / 2 : rect.top;
        // With vertical centring the result is the distance from the rectangle's top to the bottom
        // of the text, not just the text height. For a line height of 16, y is 5 + (40 - 16) / 2 =
        // 17 and the result is 12 + 16 = 28.
        QCOMPARE(result, vcentred ? y - rect.top + c.LineHeight() : c.LineHeight());
        // Equal ink boxes prove the position without a pixel by pixel comparison of the glyphs.
        QCOMPARE(InkBox(c.Done()), InkBox(QtDrawn(c.image.size(), text, QPoint(x, y + c.fm.ascent()))));
    }

    void mnemonicUnderline_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("format");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("underlined"); // index into shown, or -1
        QTest::newRow("&x underlines x") << "a&xa" << 0x20u << "axa" << 1;
        // Both marks are removed, but only one underline is kept: the index is first 0 for "a",
        // then overwritten with 1 for "x".
        QTest::newRow("the last mark counts") << "&a&xa" << 0x20u << "axa" << 1;
        QTest::newRow("&& underlines nothing") << "a&&a" << 0x20u << "a&a" << -1;
        QTest::newRow("no mark") << "axa" << 0x20u << "axa" << -1;
        QTest::newRow("DT_NOPREFIX draws the mark") << "a&xa" << (0x20u | DT_NOPREFIX) << "a&xa" << -1;
    }
    void mnemonicUnderline()
    {
        QFETCH(QString, text);
        QFETCH(uint, format);
        QFETCH(QString, shown);
        QFETCH(int, underlined);
        TextCanvas c;
        RECT r{4, 4, 190, 50};
        DrawText(c.dc, text, &r, format);
        const QImage& image = c.Done();
        // Draw the expected glyphs alone with Qt for comparison, underline excluded.
        const QImage plain = QtDrawn(image.size(), shown, QPoint(4, 4 + c.fm.ascent()));
        // underlinePos() counts downwards from the baseline, so it is added to the baseline's y.
        const int underlineY = 4 + c.fm.ascent() + c.fm.underlinePos();
        QVERIFY(underlineY < 4 + c.LineHeight());
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                bool inUnderline = false;
                // At least one pixel row, the same minimum that DrawLine applies when the font
                // reports a line width of 0.
                if (underlined >= 0 && y >= underlineY && y < underlineY + std::max(1, c.fm.lineWidth())) {
                    const int x0 = 4 + c.fm.horizontalAdvance(shown.left(underlined));
                    const int x1 = 4 + c.fm.horizontalAdvance(shown.left(underlined + 1));
                    inUnderline = x >= x0 && x < x1;
                }
                // Inside the underline every pixel must be ink, also between the strokes of the
                // glyph. Everywhere else the image must equal Qt's plain drawing, so a stray or
                // misplaced underline fails too.
                const QRgb want = inUnderline ? Rgb(kInk) : plain.pixel(x, y);
                if (image.pixel(x, y) != want) QFAIL(qPrintable(QStringLiteral("pixel (%1, %2)").arg(x).arg(y)));
            }
        }
    }

    void endEllipsis()
    {
        TextCanvas c;
        const QString text = QStringLiteral("Radiology report of today");
        const int full = c.fm.horizontalAdvance(text);
        // Half the full width forces a cut while leaving room for some of the text.
        const int width = full / 2;
        RECT r{0, 0, width, 30};
        DrawText(c.dc, text, &r, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        // The longest start of the text that fits together with "...".
        QString expected;
        // Searches from the full length down, so the first hit is the longest start that fits.
        for (int n = text.size(); n >= 0; --n) {
            if (c.fm.horizontalAdvance(text.left(n) + QStringLiteral("...")) <= width) {
                expected = text.left(n) + QStringLiteral("...");
                break;
            }
        }
        // More than the three dots: at least one character of the text must have been kept, or the
        // case would prove little.
        QVERIFY(expected.size() > 3);
        QCOMPARE(r.right, c.fm.horizontalAdvance(expected));

        // The measuring call has overwritten the rectangle, so it is set up again for drawing.
        r = {0, 0, width, 30};
        DrawText(c.dc, text, &r, 0x8024);
        QVERIFY(InkBox(c.Done()).right() < width);
        // Needed beside the check above, because a null box has its right edge at -1 and would
        // pass it.
        QVERIFY(!InkBox(c.Done()).isNull());
    }

    void fittingTextIsNotElided()
    {
        TextCanvas c;
        const QString text = QStringLiteral("Report");
        // Exactly as wide as the text: a width equal to the limit still counts as fitting.
        RECT r{0, 0, c.fm.horizontalAdvance(text), 30};
        DrawText(c.dc, text, &r, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS);
        QCOMPARE(r.right, c.fm.horizontalAdvance(text));
    }

    void clippedToTheRectangle()
    {
        TextCanvas c;
        RECT r{10, 10, 40, 30};
        DrawText(c.dc, QStringLiteral("WWWWWWWWWW"), &r, DT_SINGLELINE | DT_VCENTER);
        const QRect ink = InkBox(c.Done());
        QVERIFY(!ink.isNull());
        // The right and bottom of a RECT are exclusive, so 10 to 40 covers the 30 columns 10 to
        // 39.
        QVERIFY(QRect(10, 10, 30, 20).contains(ink));
    }

    void noClipDrawsOutside()
    {
        TextCanvas c;
        RECT r{10, 10, 40, 30};
        DrawText(c.dc, QStringLiteral("WWWWWWWWWW"), &r, DT_SINGLELINE | DT_NOCLIP);
        // Column 40 is the first one outside the rectangle.
        QVERIFY(InkBox(c.Done()).right() >= 40);
    }

    void opaqueBackgroundFillsTheLineBox()
    {
        TextCanvas c;
        SetBkMode(c.dc, OPAQUE);
        SetBkColor(c.dc, 0x00FF00);
        const QString text = QStringLiteral("abc");
        RECT r{10, 10, 150, 50};
        DrawText(c.dc, text, &r, DT_SINGLELINE);
        const int w = c.fm.horizontalAdvance(text);
        // The first and last pixel of the line box are filled, while the neighbours just right of
        // it and just below it are not. The fill thus follows the text's size and not the much
        // larger rectangle.
        QCOMPARE(c.At(10, 10), qRgb(0, 255, 0));
        QCOMPARE(c.At(10 + w - 1, 10 + c.LineHeight() - 1), qRgb(0, 255, 0));
        QCOMPARE(c.At(10 + w, 10), kCanvasBackground);
        QCOMPARE(c.At(10, 10 + c.LineHeight()), kCanvasBackground);
    }

    void transparentLeavesTheBackground()
    {
        TextCanvas c;
        RECT r{10, 10, 150, 50};
        DrawText(c.dc, QStringLiteral("abc"), &r, DT_SINGLELINE);
        QCOMPARE(c.At(10, 10), kCanvasBackground);
    }

    void lines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("format");
        QTest::addColumn<int>("width");      // of the rectangle; 0: wide
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("LF breaks") << "one\ntwo" << 0u << 0 << QStringList{"one", "two"};
        QTest::newRow("CR LF breaks") << "one\r\nthree" << 0u << 0 << QStringList{"one", "three"};
        // A line feed does not break a single line; like other control characters it is turned
        // into a space.
        QTest::newRow("single line keeps LF as a glyph") << "one\ntwo" << DT_SINGLELINE << 0 << QStringList{"one two"};
        QTest::newRow("word break") << "aaa bbb ccc" << DT_WORDBREAK << -1 << QStringList{"aaa bbb", "ccc"};
        // 10 pixels are too few even for the first word, which must then stand alone on its line
        // and stick out rather than be split.
        QTest::newRow("a word too wide stays whole") << "aaaaaaaa b" << DT_WORDBREAK << 10
                                                     << QStringList{"aaaaaaaa", "b"};
        QTest::newRow("without DT_WORDBREAK no wrapping") << "aaa bbb ccc" << 0u << -1 << QStringList{"aaa bbb ccc"};
    }
    void lines()
    {
        QFETCH(QString, text);
        QFETCH(uint, format);
        QFETCH(int, width);
        QFETCH(QStringList, lines);
        TextCanvas c;
        if (width == 0) width = 190;
        // Room for "aaa bbb" and one more letter, but not for the whole "ccc", so wrapping has to
        // happen after the second word.
        if (width == -1) width = c.fm.horizontalAdvance(QStringLiteral("aaa bbb c"));
        RECT r{0, 0, width, 0};
        const int height = DrawText(c.dc, text, &r, format | DT_CALCRECT);
        int widest = 0;
        for (const QString& line : lines) widest = std::max(widest, c.fm.horizontalAdvance(line));
        QCOMPARE(height, c.LineHeight() * int(lines.size()));
        QCOMPARE(r.bottom, height);
        // The width reported is that of the widest line, which may be smaller or larger than the
        // width passed in.
        QCOMPARE(r.right, widest);
    }

    void emptyText()
    {
        TextCanvas c;
        RECT r{3, 3, 50, 50};
        // Empty text still has the height of one line, while its width collapses to zero.
        QCOMPARE(DrawText(c.dc, QString(), &r, DT_CALCRECT | DT_SINGLELINE), c.LineHeight());
        QCOMPARE(r.right, 3);
        // Without a DC or without a rectangle nothing is done and the result is 0.
        QCOMPARE(DrawText(0, QStringLiteral("x"), &r, 0), 0);
        QCOMPARE(DrawText(c.dc, QStringLiteral("x"), nullptr, 0), 0);
    }
};

QTEST_MAIN(TextTest)
#include "text_test.moc"
