// Blits, raster operations, the mono mask, icons and DrawState.
#include "gdi/blit.h"
#include "gdi/system.h"
#include "testcanvas.h"

#include <QtTest>

namespace {

// QRgb has red in the high bytes (0xAARRGGBB), whereas the COLORREF values given to the brush have
// red in the lowest: brush 0x0000FF is expected as kRed and 0xFF0000 as kBlue.
constexpr QRgb kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;
// Its colour part is black, so an opaque copy of this pixel shows as 0xFF000000 rather than as the
// background.
constexpr QRgb kClear = 0x00000000;

// An image from rows of pixels.
QImage Pixels(const QVector<QVector<QRgb>>& rows, QImage::Format format = QImage::Format_ARGB32)
{
    // The first row sets the width, so there must be at least one row and all rows need the same
    // length; a shorter one would leave pixels uninitialised.
    QImage image(rows.first().size(), rows.size(), format);
    for (int y = 0; y < rows.size(); ++y)
        for (int x = 0; x < rows[y].size(); ++x) image.setPixel(x, y, rows[y][x]);
    return image;
}

// Read through GetSysColor instead of written out, so the expectations follow the colour table.
QRgb Highlight() { return Rgb(GetSysColor(COLOR_3DHILIGHT)); }
QRgb Shadow() { return Rgb(GetSysColor(COLOR_3DSHADOW)); }
constexpr QRgb BG = kCanvasBackground;

struct Expect {
    QPoint at;
    QRgb color;
};
using Expects = QVector<Expect>;

// QFAIL returns from this function only: the first mismatch ends the check and marks the test
// failed, but the calling test carries on with its next statement.
void Check(Canvas& c, const Expects& expects)
{
    for (const Expect& e : expects) {
        const QRgb got = c.At(e.at.x(), e.at.y());
        if (got != e.color)
            QFAIL(qPrintable(QStringLiteral("(%1, %2): %3, expected %4")
                                 .arg(e.at.x()).arg(e.at.y()).arg(got, 8, 16).arg(e.color, 8, 16)));
    }
}

} // namespace
// Needed to carry the expectations through a test data column and QFETCH, which store values in a
// QVariant.
Q_DECLARE_METATYPE(Expects)

class BlitTest : public QObject {
    Q_OBJECT
private slots:
    void stretchWithoutSmoothing()
    {
        Canvas c;
        const QImage checker = Pixels({{kRed, kBlue}, {kGreen, kWhite}}, QImage::Format_RGB32);
        QVERIFY(StretchBlt(c.dc, 10, 10, 4, 6, checker, 0, 0, 2, 2, SRCCOPY));
        // Each source pixel becomes a 2 x 3 block of exactly its colour.
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 4; ++x)
                QCOMPARE(c.At(10 + x, 10 + y), checker.pixel(x / 2, y / 3));
        // The first pixels past the right and bottom edges of the 4 x 6 target, which must stay
        // untouched.
        QCOMPARE(c.At(14, 10), BG);
        QCOMPARE(c.At(10, 16), BG);
    }

    void stretchTakesTheSourceRectangle()
    {
        Canvas c;
        const QImage strip = Pixels({{kRed, kGreen, kBlue, kWhite}});
        // Takes columns 1 and 2 of the strip at their own size; red to the left or white to the
        // right would show a wrong source offset or width.
        QVERIFY(StretchBlt(c.dc, 0, 0, 2, 1, strip, 1, 0, 2, 1, SRCCOPY));
        Check(c, {{{0, 0}, kGreen}, {{1, 0}, kBlue}, {{2, 0}, BG}});
    }

    void bitmapCopyIsOpaque()
    {
        // A copied bitmap ignores alpha: a fully transparent red pixel lands as red.
        Canvas c;
        const QImage image = Pixels({{qRgba(255, 0, 0, 0), kBlue}});
        QVERIFY(BitBlt(c.dc, 3, 3, 2, 1, image, 0, 0, SRCCOPY));
        Check(c, {{{3, 3}, kRed}, {{4, 3}, kBlue}});
    }

    void zeroSizesAndUnknownRopsDrawNothing()
    {
        Canvas c;
        const QImage image = Pixels({{kRed}});
        // In turn: no target width, no source width, an unsupported operation and a null image.
        // Each must report failure, and the pixel at the shared origin shows that nothing was
        // drawn.
        QVERIFY(!StretchBlt(c.dc, 0, 0, 0, 5, image, 0, 0, 1, 1, SRCCOPY));
        QVERIFY(!StretchBlt(c.dc, 0, 0, 5, 5, image, 0, 0, 0, 1, SRCCOPY));
        QVERIFY(!BitBlt(c.dc, 0, 0, 1, 1, image, 0, 0, 0x00990066)); // not supported
        QVERIFY(!BitBlt(c.dc, 0, 0, 1, 1, QImage(), 0, 0, SRCCOPY));
        QCOMPARE(c.At(0, 0), BG);
    }

    void rasterOperations_data()
    {
        QTest::addColumn<uint>("rop");
        QTest::addColumn<QRgb>("result");
        // Destination 0x123456 with source 0xF00FFF.
        QTest::newRow("SRCCOPY") << uint(SRCCOPY) << QRgb(0xFFF00FFF);
        // Worked by channel: F0 and 12 give 10, 0F and 34 give 04, FF and 56 give 56. The alpha is
        // expected to stay FF in every row, even for SRCINVERT, where combining two FF alphas
        // would give 00.
        QTest::newRow("SRCAND") << uint(SRCAND) << QRgb(0xFF100456);
        QTest::newRow("SRCPAINT") << uint(SRCPAINT) << QRgb(0xFFF23FFF);
        QTest::newRow("SRCINVERT") << uint(SRCINVERT) << QRgb(0xFFE23BA9);
    }
    void rasterOperations()
    {
        QFETCH(uint, rop);
        QFETCH(QRgb, result);
        // The results must not depend on whether the canvas format has an alpha channel.
        for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
            Canvas c(4, 4, format);
            QVERIFY(BitBlt(c.dc, 1, 1, 1, 1, Pixels({{0xFFF00FFF}}), 0, 0, rop));
            QCOMPARE(c.At(1, 1), result);
            QCOMPARE(c.At(2, 1), BG);
        }
    }

    void monoMaskInk()
    {
        // Kept are exact white and alpha 0, whatever the colour beneath. Everything else is ink,
        // including the near misses: 254 in one channel, and an alpha of just 1.
        const QImage image = Pixels({{kWhite, kClear, qRgba(255, 255, 255, 0), kRed},
                                     {qRgb(254, 255, 255), qRgb(0, 0, 0), qRgba(10, 20, 30, 1), qRgb(128, 128, 128)}});
        const QImage mask = MonoMask(image);
        QCOMPARE(mask.format(), QImage::Format_Mono);
        QCOMPARE(mask.size(), image.size());
        const QVector<int> expected{1, 1, 1, 0, 0, 0, 0, 0}; // 1 keeps the destination, 0 is ink
        // Walks the mask row by row: i = 5 is column 1 of row 1, the black pixel, expected as 0.
        for (int i = 0; i < 8; ++i) QCOMPARE(mask.pixelIndex(i % 4, i / 4), expected[i]);
        QCOMPARE(mask.color(0), qRgb(0, 0, 0));
        QCOMPARE(mask.color(1), qRgb(255, 255, 255));
    }

    void maskBlitPaintsTheBrushOnInk_data()
    {
        QTest::addColumn<bool>("monoSource");
        QTest::newRow("colour source") << false;
        QTest::newRow("mono mask source") << true;
    }
    void maskBlitPaintsTheBrushOnInk()
    {
        QFETCH(bool, monoSource);
        Canvas c;
        const QImage image = Pixels({{kWhite, kClear, kRed, qRgb(254, 254, 254)}});
        SetDCBrushColor(c.dc, 0x00FF00);
        // A colour image and its ready-made mask must give the same picture, so both rows share
        // one set of expectations. The last source pixel, 254 grey, is painted because it is not
        // exactly white.
        QVERIFY(BitBlt(c.dc, 5, 5, 4, 1, monoSource ? MonoMask(image) : image, 0, 0, ROP_PSDPxax));
        Check(c, {{{5, 5}, BG}, {{6, 5}, BG}, {{7, 5}, kGreen}, {{8, 5}, kGreen}, {{9, 5}, BG}});
    }

    void maskBlitStretches()
    {
        Canvas c;
        SetDCBrushColor(c.dc, 0xFF0000);
        // Doubled both ways, each source pixel covers a 2 x 2 block: the red one is ink and takes
        // the blue brush, the white one leaves the background.
        QVERIFY(StretchBlt(c.dc, 0, 0, 4, 2, Pixels({{kRed, kWhite}}), 0, 0, 2, 1, ROP_PSDPxax));
        Check(c, {{{0, 0}, kBlue}, {{1, 1}, kBlue}, {{2, 0}, BG}, {{3, 1}, BG}});
    }

    void patBlt()
    {
        Canvas c;
        SetDCBrushColor(c.dc, 0x0000FF);
        // The brush is red, so the white and black blocks show that these two operations ignore
        // it. SRCCOPY needs a source, which PatBlt does not have, and is refused.
        QVERIFY(PatBlt(c.dc, 0, 0, 2, 2, WHITENESS));
        QVERIFY(PatBlt(c.dc, 2, 0, 2, 2, BLACKNESS));
        QVERIFY(PatBlt(c.dc, 4, 0, 2, 2, PATCOPY));
        QVERIFY(!PatBlt(c.dc, 6, 0, 2, 2, SRCCOPY));
        Check(c, {{{1, 1}, kWhite}, {{3, 1}, 0xFF000000}, {{5, 1}, kRed}, {{6, 0}, BG}, {{0, 2}, BG}});
    }

    void drawIcon()
    {
        Canvas c;
        const QImage icon = Pixels({{kRed, kClear}, {qRgba(0, 0, 255, 255), kClear}});
        // A size of 0 x 0 draws the icon at its own 2 x 2 pixels.
        QVERIFY(DrawIconEx(c.dc, 2, 2, icon, 0, 0, DI_NORMAL));
        Check(c, {{{2, 2}, kRed}, {{3, 2}, BG}, {{2, 3}, kBlue}, {{3, 3}, BG}});
    }
    void drawIconAtAnotherSize()
    {
        // Drawn at cx x cy without smoothing.
        Canvas c;
        const QImage icon = Pixels({{kRed, kClear}, {qRgba(0, 0, 255, 255), kClear}});
        QVERIFY(DrawIconEx(c.dc, 10, 10, icon, 4, 4, DI_NORMAL));
        // Doubled to 4 x 4, target pixel (11, 12) is offset (1, 2) and so comes from source pixel
        // (0, 1), the blue one.
        Check(c, {{{10, 10}, kRed}, {{11, 11}, kRed}, {{12, 10}, BG}, {{13, 13}, BG}, {{11, 12}, kBlue}});
    }

    void drawIconHalfTransparentBlends()
    {
        Canvas c;
        c.image.fill(Qt::white);
        QVERIFY(DrawIconEx(c.dc, 0, 0, Pixels({{qRgba(0, 0, 0, 128)}}), 0, 0, DI_NORMAL));
        const QColor got = QColor::fromRgb(c.At(0, 0));
        // Black at alpha 128 over white comes to about 127; the range leaves room for rounding in
        // the blend.
        QVERIFY(got.red() > 100 && got.red() < 155);
    }

    void drawIconMaskOnly()
    {
        Canvas c;
        // The red pixel must come out black: the mask carries the shape, not the colours.
        QVERIFY(DrawIconEx(c.dc, 0, 0, Pixels({{kRed, kClear}}), 0, 0, DI_MASK));
        Check(c, {{{0, 0}, 0xFF000000}, {{1, 0}, BG}});
    }

    void drawState_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<uint>("flags");
        QTest::addColumn<int>("cx");
        QTest::addColumn<Expects>("expects");
        // A 3 x 3 image, white but for a red centre and a transparent corner; drawn at (10, 10).
        const QImage dot = Pixels({{kWhite, kWhite, kClear}, {kWhite, kRed, kWhite}, {kWhite, kWhite, kWhite}});
        // White and transparent pixels are not ink, so only the red centre at offset (1, 1) is
        // drawn: shadow at (11, 11) and highlight one pixel further right and down.
        QTest::newRow("disabled: shadow at x, highlight at x + 1")
            << dot << (DST_BITMAP | DSS_DISABLED) << 0
            << Expects{{{11, 11}, Shadow()}, {{12, 12}, Highlight()}, {{10, 10}, BG}, {{12, 11}, BG},
                       {{11, 12}, BG}, {{13, 13}, BG}};
        const QImage block = Pixels({{kRed, kRed}, {kRed, kRed}});
        // The shadow covers 10 to 11 and the highlight 11 to 12 on both axes. They overlap at (11,
        // 11), where the shadow must win.
        QTest::newRow("disabled: shadow drawn over the highlight")
            << block << (DST_ICON | DSS_DISABLED) << 0
            << Expects{{{10, 10}, Shadow()}, {{11, 11}, Shadow()}, {{12, 11}, Highlight()},
                       {{11, 12}, Highlight()}, {{12, 12}, Highlight()}, {{10, 12}, BG}, {{12, 10}, BG}};
        QTest::newRow("mono: the brush on ink only")
            << dot << (DST_ICON | DSS_MONO) << 0
            << Expects{{{11, 11}, kBlue}, {{10, 10}, BG}, {{12, 10}, BG}, {{12, 12}, BG}};
        // Differs from the next row in the image type alone, which decides whether the transparent
        // corner at (12, 10) is copied as black or left out.
        QTest::newRow("normal bitmap is opaque, transparent corner too")
            << dot << (DST_BITMAP | DSS_NORMAL) << 0
            << Expects{{{10, 10}, kWhite}, {{11, 11}, kRed}, {{12, 10}, 0xFF000000}};
        QTest::newRow("normal icon keeps the destination where transparent")
            << dot << (DST_ICON | DSS_NORMAL) << 0 << Expects{{{10, 10}, kWhite}, {{11, 11}, kRed}, {{12, 10}, BG}};
        // With a size of 1, a scaled block would look the same at (10, 10); the point is that its
        // other three pixels are dropped.
        QTest::newRow("cut to cx x cy, not scaled")
            << block << (DST_BITMAP | DSS_NORMAL) << 1
            << Expects{{{10, 10}, kRed}, {{11, 10}, BG}, {{10, 11}, BG}};
        QTest::newRow("a size past the image draws nothing more")
            << block << (DST_BITMAP | DSS_MONO) << 5 << Expects{{{11, 11}, kBlue}, {{12, 12}, BG}, {{14, 14}, BG}};
    }
    void drawState()
    {
        QFETCH(QImage, image);
        QFETCH(uint, flags);
        QFETCH(int, cx);
        QFETCH(Expects, expects);
        Canvas c;
        // cx serves as both width and height, with 0 standing for the image's own size. The blue
        // brush is passed in every row but expected only in the mono ones.
        QVERIFY(DrawState(c.dc, COLORREF(0xFF0000), image, 10, 10, cx, cx, flags));
        Check(c, expects);
    }

    void drawStateMonoWithoutBrushUsesTheDcBrush()
    {
        Canvas c;
        SetDCBrushColor(c.dc, 0x00FF00);
        QVERIFY(DrawState(c.dc, std::nullopt, Pixels({{kRed}}), 0, 0, 0, 0, DST_BITMAP | DSS_MONO));
        // The state alone is not enough: without DST_BITMAP or DST_ICON the call fails and (1, 0)
        // keeps the background.
        QVERIFY(!DrawState(c.dc, std::nullopt, Pixels({{kRed}}), 1, 0, 0, 0, DSS_MONO)); // no image type
        QCOMPARE(c.At(0, 0), kGreen);
        QCOMPARE(c.At(1, 0), BG);
        // Must stay after the two pixel reads: the drawing calls above them still have to succeed,
        // while this one is expected to fail.
        QVERIFY(!DrawState(c.dc, std::nullopt, Pixels({{kRed}}), 0, 0, 0, 0, DST_BITMAP)); // painting has ended
    }
};

// The test class is declared in a .cpp file, so its generated meta-object code has to be included
// after it.
QTEST_MAIN(BlitTest)
#include "blit_test.moc"
