// What the bar draws: the places of its elements for several button sizes and bMax, the
// caption in its rectangle, the tiled background picture and the BackColor without one.
#include "titlebarfixture.h"

#include "activex/stdfontobject.h"
#include "gdi/dc.h"
#include "gdi/nearest.h"

#include <QFontMetrics>

namespace {

constexpr QRgb kBack = 0xFF204060; // BackColor &H604020
// The same colour as kBack in OLE order, with red in the lowest byte: red 0x20, green 0x40, blue
// 0x60.
constexpr uint32_t kBackOle = 0x604020;
// None of them equals kBack, so one pixel is enough to tell an element from the bar around it.
const QRgb kElementColours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00}; // Image1..4

// A local of this type shows the form and waits until it is on screen, so that layout and painting
// run on a real window.
struct Shown {
    explicit Shown(BarOnForm& f)
    {
        f.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.form));
    }
};

QImage Grab(BarOnForm& f)
{
    // grab() draws the bar with its visible children, so the elements are in the image. In RGB32 a
    // pixel reads back with alpha 0xFF and can be compared with the opaque constants.
    return f.Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A tile whose every pixel tells where in the tile it is.
QImage CodedTile(int w, int h)
{
    // Red grows by 20 per column and green by 11 per row, so a tile set off by one pixel shows.
    // Pixel 9,21 has red 180 and green 231.
    QImage tile(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            tile.setPixel(x, y, qRgb(x * 20 % 256, y * 11 % 256, 77));
    return tile;
}

} // namespace

class TitlebarPaintTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(RegisterTitlebarLibrary(&error), qPrintable(error));
    }

    // All numbers follow from b = Btnsize x 15 twips and the width W. Image2 stands at W - 3b -
    // 120, Image3 at W - 2b - 90, Image4 at W - b - 60, and the top is (330 - b) / 2.
    void elementsStandWhereTheLayoutPutsThem_data()
    {
        QTest::addColumn<int>("btnsize");
        QTest::addColumn<int>("barWidth");
        QTest::addColumn<bool>("bMax");
        QTest::addColumn<QList<int>>("lefts"); // pixels, Image1..Image4
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("size");
        // b = 225 twips: 120, W - 795, W - 540, W - 285; top 52.5 twips = 3.5 px, to even 4.
        QTest::newRow("15, 600 px, bMax") << 15 << 600 << true << QList<int>{8, 547, 564, 581} << 4 << 15;
        // Without the maximise button the minimise button takes its place.
        QTest::newRow("15, 600 px, no bMax") << 15 << 600 << false << QList<int>{8, 564, 564, 581} << 4 << 15;
        // b = 240: top 45 twips = 3 px.
        QTest::newRow("16, 600 px, bMax") << 16 << 600 << true << QList<int>{8, 544, 562, 580} << 3 << 16;
        // b = 300 and W = 6000: 4980, 5310 and 5640 twips are 332, 354 and 376 px, and the top is
        // 15 twips, 1 px.
        QTest::newRow("20, 400 px, bMax") << 20 << 400 << true << QList<int>{8, 332, 354, 376} << 1 << 20;
        QTest::newRow("20, 400 px, no bMax") << 20 << 400 << false << QList<int>{8, 354, 354, 376} << 1 << 20;
    }
    void elementsStandWhereTheLayoutPutsThem()
    {
        QFETCH(int, btnsize);
        QFETCH(int, barWidth);
        QFETCH(bool, bMax);
        QFETCH(QList<int>, lefts);
        QFETCH(int, top);
        QFETCH(int, size);
        BarOnForm f(barWidth);
        Shown shown(f);
        f.bar.SetBackColor(kBackOle);
        // The order is that of Image1 to Image4. The ids do not follow it, so they are listed.
        const DISPID normal[4] = {titlebar::kImageTitleN, titlebar::kImageMinN, titlebar::kImageMaxN, titlebar::kImageCloseN};
        for (int e = 0; e < 4; ++e)
            f.bar.SetPicture(normal[e], SolidPicture(kElementColours[e], size, size));
        // Has to come before SetBMax: a new size alone does not move the elements, and the bMax
        // put then lays them out with it.
        f.bar.SetBtnsize(btnsize);
        f.bar.SetBMax(bMax); // lays out again
        const QImage image = Grab(f);
        for (int e = 0; e < 4; ++e) {
            if (e == 2 && !bMax)
                continue; // hidden
            const QString where = QStringLiteral("Image%1").arg(e + 1);
            // Inside the element, at both ends, and the bar just outside it.
            QCOMPARE(image.pixel(lefts[e], top) | 0xFF000000, kElementColours[e]);
            // The last pixel still inside: for Image2 in the first row 547 + 14 = 561 across and 4
            // + 14 = 18 down.
            QCOMPARE(image.pixel(lefts[e] + size - 1, top + size - 1) | 0xFF000000, kElementColours[e]);
            // The bar shows beside an element because neighbouring buttons stand 2 px apart: 547 +
            // 15 = 562, and the next one starts at 564.
            QVERIFY2(image.pixel(lefts[e] - 1, top + size / 2) == kBack, qPrintable(where));
            QVERIFY2(image.pixel(lefts[e] + size, top + size / 2) == kBack || e == 1, qPrintable(where));
            // With size 20 the element fills rows 1 to 20 of the bar's 22, so this probe and the
            // one below it hit the first and the last row.
            QVERIFY2(image.pixel(lefts[e], top - 1) == kBack, qPrintable(where));
            QVERIFY2(image.pixel(lefts[e], top + size) == kBack, qPrintable(where));
        }
        QVERIFY(f.Element("Image3")->isHidden() == !bMax);
    }

    void aButtonSizePutWaitsForTheNextLayout()
    {
        BarOnForm f;
        Shown shown(f);
        const QRect before = f.Element("Image4")->geometry();
        f.bar.SetBtnsize(20);
        QCOMPARE(f.Element("Image4")->geometry(), before);
        // The site works in twips: 8985 x 330 is 599 x 22 px.
        f.site->Move(0, 0, 8985, 330); // a resize lays out
        // 8985 - 300 - 60 = 8625 twips, which is 575 px. The resize may arrive later, hence the
        // polling.
        QTRY_COMPARE(f.Element("Image4")->geometry(), QRect(vb::Nearest((8985 - 300 - 60) / 15.0), 1, 20, 20));
    }

    // The layout computes in 16-bit integers, with a limit of 32767. For 728, b = 10920 and 3b =
    // 32760 just fits; for 729, b = 10935 and 3b = 32805 does not.
    void theLayoutOverflowsBeyondSixteenBits_data()
    {
        QTest::addColumn<int>("btnsize");
        QTest::addColumn<bool>("bMax");
        QTest::addColumn<int>("error");
        QTest::newRow("728 fits") << 728 << true << 0;
        QTest::newRow("729 with bMax: 3 x b > 32767") << 729 << true << int(vb::kErrOverflow);
        // Without the maximise button the largest product is 2b = 21870, so the same size passes.
        // It fails from 1093 on, where b = 16395 and 2b = 32790.
        QTest::newRow("729 without bMax: 2 x b fits") << 729 << false << 0;
        QTest::newRow("1093: 2 x b > 32767") << 1093 << false << int(vb::kErrOverflow);
    }
    void theLayoutOverflowsBeyondSixteenBits()
    {
        QFETCH(int, btnsize);
        QFETCH(bool, bMax);
        QFETCH(int, error);
        BarOnForm f;
        Shown shown(f);
        f.bar.SetBtnsize(btnsize); // accepted
        VbVariant cell = bMax;
        // This put does the layout, so the overflow comes back from it and not from the size put.
        // TryInvoke returns the error as a value, and 0 stands for success.
        const auto put = f.bar.Object().TryInvoke(titlebar::kBMax, MemberKind::PropPut, std::span<VbVariant>(&cell, 1));
        QCOMPARE(put.ok() ? 0 : put.error().number, error);
    }

    // Eight repeats make 64 characters, too many for the rectangle, so those captions must be cut.
    void theCaptionStaysInItsRectangle_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("btnsize");
        QTest::addColumn<bool>("buttonsShown");
        QTest::newRow("short") << QStringLiteral("影像图文报告系统") << 15 << true;
        QTest::newRow("cut with an ellipsis") << QStringLiteral("影像图文报告系统").repeated(8) << 15 << true;
        // The rectangle leaves room for three buttons even when they are hidden.
        QTest::newRow("cut, buttons hidden") << QStringLiteral("影像图文报告系统").repeated(8) << 15 << false;
        QTest::newRow("cut, size 20") << QStringLiteral("影像图文报告系统").repeated(8) << 20 << true;
    }
    void theCaptionStaysInItsRectangle()
    {
        QFETCH(QString, caption);
        QFETCH(int, btnsize);
        QFETCH(bool, buttonsShown);
        BarOnForm f;
        Shown shown(f);
        // Black text on white, on a bar whose pictures are still empty: a dark pixel can then only
        // belong to the caption.
        f.bar.SetBackColor(0xFFFFFF);
        f.bar.SetForeColor(0x000000);
        vb::StdFont font;
        font.SetName(QStringLiteral("宋体"));
        font.SetSize(10.5);
        f.bar.SetFont(stdole::MakeFontObject(font));
        // Put before bMax, whose put lays out the bar with the new size.
        f.bar.SetBtnsize(btnsize);
        f.bar.SetBMin(buttonsShown);
        f.bar.SetBMax(buttonsShown);
        f.bar.SetBClose(buttonsShown);
        f.bar.SetCaption(caption);
        const QImage image = Grab(f);

        // Size 15 gives 25 to 535 and size 20 gives 30 to 520. Which buttons are shown does not
        // enter into it.
        const RECT rect{btnsize + 10, 0, 600 - 3 * btnsize - 20, 22};
        const QFontMetrics metrics(f.Widget()->font());
        // Measured with the font the widget really has, since the machine may substitute another
        // for the one asked for.
        const bool cut = metrics.horizontalAdvance(caption) > rect.right - rect.left;
        int firstInk = -1, lastInk = -1;
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                // One dark pixel settles a column, so firstInk ends as the leftmost and lastInk as
                // the rightmost column with text. Both stay -1 if nothing was drawn, and the first
                // check below fails.
                if (qGray(image.pixel(x, y)) < 128) {
                    if (firstInk < 0)
                        firstInk = x;
                    lastInk = x;
                    break;
                }
            }
        }
        QVERIFY(firstInk >= rect.left);
        // The 3 px allow for the blank edge a glyph may have on its left.
        QVERIFY(firstInk <= rect.left + 3);
        QVERIFY2(lastInk < rect.right, qPrintable(QString::number(lastInk)));
        // Cutting drops whole characters, so the text may end up to about one character short of
        // the right edge.
        if (cut) {
            // The ellipsis ends close to the rectangle's right edge.
            QVERIFY(lastInk >= rect.right - metrics.horizontalAdvance(QStringLiteral("影")) - 3);
        } else {
            QVERIFY(lastInk <= rect.left + metrics.horizontalAdvance(caption) + 1);
        }
    }

    // The probes sit on the corners and seams of the tiles, where a wrong offset would show first.
    void theBackgroundPictureIsTiled_data()
    {
        QTest::addColumn<QSize>("tile");
        QTest::addColumn<QList<QPoint>>("probes");
        QTest::newRow("10 x 22: columns") << QSize(10, 22)
                                         << QList<QPoint>{{0, 0}, {9, 21}, {10, 0}, {15, 7}, {299, 11}, {599, 21}};
        // 22 rows of pixels hold four full tiles of 5 and 2 rows of a fifth; across, 85 tiles make
        // 595 px and the last one shows 5 columns.
        QTest::newRow("7 x 5: rows and a clipped last row")
            << QSize(7, 5) << QList<QPoint>{{0, 0}, {6, 4}, {7, 5}, {13, 9}, {100, 20}, {598, 21}, {599, 21}};
        QTest::newRow("larger than the bar: one tile, cut") << QSize(700, 30) << QList<QPoint>{{0, 0}, {599, 21}, {300, 10}};
        QTest::newRow("exactly two tiles wide") << QSize(300, 22) << QList<QPoint>{{0, 0}, {299, 21}, {300, 0}, {599, 21}};
    }
    void theBackgroundPictureIsTiled()
    {
        QFETCH(QSize, tile);
        QFETCH(QList<QPoint>, probes);
        BarOnForm f;
        Shown shown(f);
        // Without this the caption's text could cover a probe.
        f.bar.SetCaption(QString());
        const QImage coded = CodedTile(tile.width(), tile.height());
        f.bar.SetBGpic(MakePictureObject(vb::Picture::FromImage(coded)));
        const QImage image = Grab(f);
        // The new bar's button pictures are empty: the whole bar shows the background.
        for (const QPoint& p : probes) {
            // The remainder gives the place inside the tile: with 7 x 5, point 100,20 shows the
            // tile's pixel 2,0.
            const QRgb expected = coded.pixel(p.x() % tile.width(), p.y() % tile.height());
            QVERIFY2(image.pixel(p) == expected, qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
        }
    }

    void withoutABackgroundPictureTheBarShowsItsBackColor()
    {
        BarOnForm f;
        Shown shown(f);
        f.bar.SetCaption(QString());
        f.bar.SetBackColor(kBackOle); // used as &HBBGGRR
        const QImage image = Grab(f);
        // Two opposite corners and a point in the middle, so a fill that stops short of the edges
        // is noticed.
        for (const QPoint& p : {QPoint(0, 0), QPoint(300, 11), QPoint(599, 21)})
            QCOMPARE(image.pixel(p), kBack);
    }
};

QTEST_MAIN(TitlebarPaintTest)
#include "titlebar_paint_test.moc"
