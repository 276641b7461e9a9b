// The button's pixels: the split into picture and text part, the image rectangle, the looks with
// shadow and emboss, the border styles, the disabled look and the caption; and a demo strip of
// every border style and look.
#include "huebtntestsupport.h"

#include "gdi/nearest.h"
#include "gdi/stdfont.h"
#include "gdi/system.h"
#include "activex/stdfontobject.h"

#include <QDir>
#include <climits>
#include <QFontMetrics>
#include <QPainter>

using namespace huebtntest;

// Checks a hosted button by rendering it to an image and reading pixels. The tests take a button
// from Button, set its properties through a proxy, call Render and compare the result with a
// computed layout or with probe points. Most are driven by a table: a slot ending in _data lists
// the rows, and the slot of the same name runs once for each. A caption is antialiased, so it is
// judged by the difference between a rendering with it and one without. The demo strip compares no
// pixels; it saves a picture to look at.
Q_DECLARE_METATYPE(RECT)

namespace {

// COLORREF holds its bytes as 0x00BBGGRR, so this is a dark red and kT a dark blue; Rgb converts
// them before they are compared with QImage pixels. The twelve fixture colours all differ, so a
// wrong pixel in a failure message tells which part or look it came from. Keep a new one distinct
// too.
constexpr COLORREF kP = 0x0000C0;       // picture part, normal
constexpr COLORREF kT = 0xC00000;       // text part, normal
constexpr COLORREF kPmove = 0x00C0C0;
constexpr COLORREF kTmove = 0xC0C000;
constexpr COLORREF kPdown = 0xC000C0;
constexpr COLORREF kTdown = 0x404040;
constexpr COLORREF kB = 0x00A000;       // bordercolor
constexpr COLORREF kF = 0x00FFFF;       // caption, normal
constexpr COLORREF kFmove = 0xFFFF00;
constexpr COLORREF kFdown = 0xFF00FF;
constexpr COLORREF kImage = 0x008080;   // the fixture image
constexpr COLORREF kShadow = 0x800080;

// Right and bottom are exclusive, as usual for a RECT. An empty or inverted rectangle therefore
// holds no pixel: RECT{} stands for "no image", and a right edge of -8 for "no picture part".
bool Contains(const RECT& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Every pixel: the image colour inside image, else the picture colour inside the picture part,
// else the text colour; text over picture where they overlap is not expected here.
QString CompareParts(const QImage& shown, const RECT& picture, const RECT& image)
{
    // Stops at the first mismatch, in row order. Only pixels that were rendered are visited, so a
    // rectangle may reach past the button: with a right edge of 60 on a 40-pixel button, columns 0
    // to 39 are expected to be picture.
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            // The order of the tests is the stacking order: the image lies over the picture part,
            // and what is in neither is text part.
            const QRgb expected = Contains(image, x, y) ? Rgb(kImage) : Contains(picture, x, y) ? Rgb(kP) : Rgb(kT);
            if (shown.pixel(x, y) != expected)
                return QStringLiteral("(%1, %2) is %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(shown.pixel(x, y), 8, 16)
                    .arg(expected, 8, 16);
        }
    // A null string means that everything matched; callers test it with isEmpty.
    return QString();
}

// Where two renderings differ: the caption's ink (it is antialiased, so its pixels blend).
QRect InkBounds(const QImage& with, const QImage& without)
{
    // Starts as a null rectangle, and uniting that with a pixel gives just the pixel, so the first
    // difference sets the bounds. Equal renderings leave it empty. Both images must have the same
    // size, since the second is read at the first one's coordinates.
    QRect bounds;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (with.pixel(x, y) != without.pixel(x, y))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Sum of the absolute channel differences, from 0 for equal colours to 765 for black against
// white; alpha is left out.
int Distance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// The ink pixel nearest to the colour, as its distance.
int NearestInk(const QImage& with, const QImage& without, QRgb colour)
{
    // Stays INT_MAX when the renderings are equal. Two such results are not less than each other,
    // so a "nearer to this colour" check fails instead of passing on a caption that was not drawn.
    int best = INT_MAX;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (with.pixel(x, y) != without.pixel(x, y))
                best = std::min(best, Distance(with.pixel(x, y), colour));
    return best;
}

} // namespace

// Qt Test calls init and cleanup around each data row as well as around each plain test, so every
// row works on a fresh fixture. The test object itself lives through the whole run.
class HuebtnPaintTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> fixture_;
    // Not reset by init, so the names run on as btn1, btn2 and so forth over the whole run and do
    // not repeat.
    int made_ = 0;

    // A new button of w x h pixels in the fixture colours, no caption, no border.
    ControlSite* Button(int w, int h)
    {
        // The site's rectangle is given at 15 units to the pixel: 60 x 49 pixels become 900 x 735.
        // The split test checks that the rendering comes back at the pixel size.
        ControlSite* site = fixture_->AddNew(QStringLiteral("btn%1").arg(++made_), QRect(0, 0, w * 15, h * 15));
        // QVERIFY returns without a value, which a function with a result cannot do; the null is
        // passed on and each caller verifies it.
        if (!site)
            return nullptr;
        // Only colours are set here. Layout, split, image and border style are left to the test,
        // which sets those it depends on.
        const HueButtonProxy b = Proxy(site);
        b.SetColorPnormal(kP);
        b.SetColorTnormal(kT);
        b.SetColorPmove(kPmove);
        b.SetColorTmove(kTmove);
        b.SetColorPdown(kPdown);
        b.SetColorTdown(kTdown);
        b.SetColorFnormal(kF);
        b.SetColorFmove(kFmove);
        b.SetColorFdown(kFdown);
        b.SetBordercolor(kB);
        b.SetShadowColor(kShadow);
        return site;
    }
    // Reads the font from the control itself, so the metrics in the caption test are those of the
    // font the caption is set in.
    QFont CaptionFont(const ControlSite* site) { return vb::ToQFont(stdole::ReadFontObject(Proxy(site).Font())); }

private slots:
    // A failed check here keeps Qt Test from running the test function on a fixture that did not
    // register.
    void init() { fixture_ = std::make_unique<Fixture>(); QVERIFY(fixture_->registered); }
    void cleanup() { fixture_.reset(); }

    // The last column is the expected picture part. The percentage is taken of the height for
    // style 1 and of the width for the other styles, then rounded to a whole pixel.
    void split_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("persent");
        QTest::addColumn<RECT>("picture");
        QTest::newRow("on top, 70 of 49 = 34.3") << 60 << 49 << 1 << 70 << RECT{0, 0, 60, 34};
        QTest::newRow("on top, 57 x 49") << 57 << 49 << 1 << 70 << RECT{0, 0, 57, 34};
        QTest::newRow("left, 50 of 57 = 28.5 to even") << 57 << 49 << 0 << 50 << RECT{0, 0, 28, 49};
        QTest::newRow("left, 30 of 57 = 17.1") << 57 << 49 << 0 << 30 << RECT{0, 0, 17, 49};
        // Belongs with the 28.5 row: 28.5 gives 28 and 29.5 gives 30. Rounding halves up would
        // fail the first, cutting the fraction off would fail this one.
        QTest::newRow("left, 50 of 59 = 29.5 to even") << 59 << 20 << 0 << 50 << RECT{0, 0, 30, 20};
        QTest::newRow("style 2 is left") << 40 << 20 << 2 << 25 << RECT{0, 0, 10, 20};
        QTest::newRow("style -1 is left") << 40 << 20 << -1 << 25 << RECT{0, 0, 10, 20};
        QTest::newRow("0: all text") << 40 << 20 << 0 << 0 << RECT{0, 0, 0, 20};
        QTest::newRow("100: all picture") << 40 << 20 << 1 << 100 << RECT{0, 0, 40, 20};
        QTest::newRow("150: past the button") << 40 << 20 << 0 << 150 << RECT{0, 0, 60, 20};
        // 40 * -20 / 100 is -8, so the right edge lies left of the button and the whole button is
        // expected in the text colour.
        QTest::newRow("-20: empty picture part") << 40 << 20 << 0 << -20 << RECT{0, 0, -8, 20};
    }
    void split()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(int, style);
        QFETCH(int, persent);
        QFETCH(RECT, picture);
        ControlSite* site = Button(w, h);
        QVERIFY(site);
        Proxy(site).SetStyle(style);
        Proxy(site).SetPersent(persent);
        const QImage shown = Render(site);
        // Needed before the comparison, which loops over the rendering's own size and would accept
        // a button of the wrong size if its pixels happened to fit.
        QCOMPARE(shown.size(), QSize(w, h));
        const QString mismatch = CompareParts(shown, picture, RECT{});
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    // The expected rectangle is the image centred in the picture part, each half difference
    // rounded to even. In the first row the part is 60 x 34, so a 32-pixel image starts at (60 -
    // 32) / 2 = 14 and (34 - 32) / 2 = 1. A bitmap becomes a square with ImageSize as its side,
    // whatever its own proportions; an icon keeps its own size.
    void imageRectangle_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("persent");
        QTest::addColumn<int>("type");
        QTest::addColumn<QSize>("pictureSize");
        QTest::addColumn<int>("imageSize");
        QTest::addColumn<RECT>("image");
        const int bmp = vb::vbPicTypeBitmap, ico = vb::vbPicTypeIcon;
        QTest::newRow("toolbar 60 x 49") << 60 << 49 << 1 << 70 << bmp << QSize(32, 32) << 32 << RECT{14, 1, 46, 33};
        QTest::newRow("toolbar 57 x 49: 12.5 to 12")
            << 57 << 49 << 1 << 70 << bmp << QSize(32, 32) << 32 << RECT{12, 1, 44, 33};
        QTest::newRow("icon in a 37-pixel part: 2.5 to 2")
            << 74 << 40 << 0 << 50 << ico << QSize(32, 32) << 32 << RECT{2, 4, 34, 36};
        // The part is 39 x 40 and the icon 32 x 33, so both differences are 7 and both offsets
        // 3.5, which goes to 4. The 2.5 of the row before goes to 2. ImageSize 0 has no effect on
        // an icon.
        QTest::newRow("difference 7: 3.5 to 4") << 39 << 40 << 0 << 100 << ico << QSize(32, 33) << 0
                                                << RECT{4, 4, 36, 37};
        QTest::newRow("48 bitmap shrunk to 32") << 60 << 49 << 1 << 70 << bmp << QSize(48, 48) << 32
                                                << RECT{14, 1, 46, 33};
        QTest::newRow("16 x 24 bitmap squeezed to 16")
            << 40 << 30 << 0 << 50 << bmp << QSize(16, 24) << 16 << RECT{2, 7, 18, 23};
        QTest::newRow("icon ignores ImageSize") << 40 << 30 << 0 << 50 << ico << QSize(20, 20) << 32
                                                << RECT{0, 5, 20, 25};
    }
    void imageRectangle()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(int, style);
        QFETCH(int, persent);
        QFETCH(int, type);
        QFETCH(QSize, pictureSize);
        QFETCH(int, imageSize);
        QFETCH(RECT, image);
        ControlSite* site = Button(w, h);
        QVERIFY(site);
        const HueButtonProxy b = Proxy(site);
        b.SetStyle(style);
        b.SetPersent(persent);
        b.SetImage(PictureObject(Solid(pictureSize.width(), pictureSize.height(), kImage), type));
        // Setting the image also sets ImageSize to the picture's width. The row's own size must
        // therefore be set after the image, or it would be overwritten.
        QCOMPARE(b.ImageSize(), pictureSize.width()); // the picture's width
        b.SetImageSize(imageSize);
        // Works out the picture part by the rule the split rows check. Dividing by 100.0 keeps the
        // fraction for Nearest; an integer division would cut it off first.
        const RECT picture = style == 1 ? RECT{0, 0, w, vb::Nearest(h * persent / 100.0)}
                                        : RECT{0, 0, vb::Nearest(w * persent / 100.0), h};
        const QString mismatch = CompareParts(Render(site), picture, image);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    // An 8 x 8 image at (L, T) = (16, 6) of a 40 x 20 button whose picture part is the whole.
    void looks_data()
    {
        // Looks are 0 normal, 1 mouse over, 2 pressed and 3 disabled. The lists of probes and
        // colours run in parallel, so each probe needs its colour at the same index.
        QTest::addColumn<int>("look");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("whiteColumn"); // the image's last column is pure white
        QTest::addColumn<QList<QPoint>>("probes");
        QTest::addColumn<QList<COLORREF>>("colours");
        // Read from the system at run time, since the emboss is drawn in system colours and not in
        // the button's own.
        const COLORREF hi = GetSysColor(COLOR_3DHILIGHT), sh = GetSysColor(COLOR_3DSHADOW);
        const int bmp = vb::vbPicTypeBitmap, ico = vb::vbPicTypeIcon;
        // The first and the last pixel of the image, then one pixel outside it on the left, right,
        // top and bottom. Together they fix both its place and its 8 x 8 size.
        const QList<QPoint> plain = {{16, 6}, {23, 13}, {15, 6}, {24, 13}, {16, 5}, {16, 14}};
        QTest::newRow("normal") << 0 << bmp << false << plain
                                << QList<COLORREF>{kImage, kImage, kP, kP, kP, kP};
        QTest::newRow("pressed") << 2 << bmp << false << plain
                                 << QList<COLORREF>{kImage, kImage, kPdown, kPdown, kPdown, kPdown};
        // Mouse over: the shadow at (L, T), the image one pixel up and left over it.
        const QList<QPoint> floating = {{15, 5}, {22, 12}, {23, 6}, {16, 13}, {23, 13}, {15, 13}, {23, 5}, {24, 6}};
        QTest::newRow("mouse over") << 1 << bmp << false << floating
                                    << QList<COLORREF>{kImage, kImage, kShadow, kShadow, kShadow, kPmove, kPmove, kPmove};
        QTest::newRow("mouse over, icon") << 1 << ico << false << floating
                                          << QList<COLORREF>{kImage, kImage, kShadow, kShadow, kShadow, kPmove, kPmove, kPmove};
        // White is no ink: no shadow behind the white column.
        QTest::newRow("mouse over, white column")
            << 1 << bmp << true << QList<QPoint>{{22, 5}, {21, 5}, {23, 6}, {22, 13}}
            << QList<COLORREF>{0xFFFFFF, kImage, kPmove, kShadow};
        // Disabled: the highlight at (L, T), the shadow at (L - 1, T - 1) over it.
        QTest::newRow("disabled") << 3 << bmp << false << floating
                                  << QList<COLORREF>{sh, sh, hi, hi, hi, kP, kP, kP};
        QTest::newRow("disabled, icon") << 3 << ico << false << floating
                                        << QList<COLORREF>{sh, sh, hi, hi, hi, kP, kP, kP};
        // The white column is source column 7. The shadow would put it at x = 22 and the highlight
        // at x = 23, and both places show the background. Column 6 still has ink: its highlight
        // ends at (22, 13), just below the shadow. In the mouse-over row the image is drawn
        // itself, so there (22, 5) is white.
        QTest::newRow("disabled, white column")
            << 3 << bmp << true << QList<QPoint>{{22, 5}, {21, 5}, {23, 6}, {22, 13}}
            << QList<COLORREF>{kP, sh, kP, hi};
        // A look outside 0 to 3 is expected to give black at both corners and also at (16, 6),
        // where the image would otherwise begin.
        QTest::newRow("look 7: black, no image") << 7 << bmp << false << QList<QPoint>{{16, 6}, {0, 0}, {39, 19}}
                                                 << QList<COLORREF>{0, 0, 0};
    }
    void looks()
    {
        QFETCH(int, look);
        QFETCH(int, type);
        QFETCH(bool, whiteColumn);
        QFETCH(QList<QPoint>, probes);
        QFETCH(QList<COLORREF>, colours);
        ControlSite* site = Button(40, 20);
        QVERIFY(site);
        const HueButtonProxy b = Proxy(site);
        // The picture part takes the whole button, so the background around the image has one
        // colour and the image is centred in 40 x 20.
        b.SetPersent(100);
        QImage image = Solid(8, 8, kImage);
        if (whiteColumn)
            for (int y = 0; y < 8; ++y)
                image.setPixelColor(7, y, Qt::white);
        b.SetImage(PictureObject(image, type));
        // The second argument is the border style; 0 draws none, which keeps the edges free. The
        // look chosen here is the one the following Render shows.
        b.drawbotton(look, 0);
        const QImage shown = Render(site);
        for (qsizetype i = 0; i < probes.size(); ++i) {
            const QPoint p = probes[i];
            QVERIFY2(shown.pixel(p) == Rgb(colours[i]),
                     qPrintable(QStringLiteral("(%1, %2) is %3, expected %4")
                                    .arg(p.x())
                                    .arg(p.y())
                                    .arg(shown.pixel(p), 8, 16)
                                    .arg(Rgb(colours[i]), 8, 16)));
        }
    }

    // A 40 x 20 button, picture part the left half (or the top half).
    void borderStyles_data()
    {
        // Layout is the button's Style: 0 puts the picture part on the left, 1 on top. Its share
        // is 50 percent, so it covers columns 0 to 19 or rows 0 to 9.
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("layout");
        QTest::addColumn<QList<QPoint>>("probes");
        QTest::addColumn<QList<COLORREF>>("colours");
        const COLORREF hl = GetSysColor(COLOR_BTNHIGHLIGHT), dk = GetSysColor(COLOR_3DDKSHADOW);
        // Corners and edge points, then (1, 1) and (38, 18) just inside, which must keep the
        // part's colour because the border is one pixel thick. The corners (39, 0) and (0, 19)
        // show which edges win: they take the colour of the right and bottom edges, dark when
        // raised and light when sunken.
        const QList<QPoint> whole = {{0, 0}, {1, 0}, {0, 10}, {39, 0}, {0, 19}, {39, 19}, {39, 10}, {20, 19}, {1, 1}, {38, 18}};
        QTest::newRow("0 none") << 0 << 0 << whole << QList<COLORREF>{kP, kP, kP, kT, kP, kT, kT, kT, kP, kT};
        QTest::newRow("1 frame") << 1 << 0 << whole << QList<COLORREF>{kB, kB, kB, kB, kB, kB, kB, kB, kP, kT};
        QTest::newRow("2 raised") << 2 << 0 << whole << QList<COLORREF>{hl, hl, hl, dk, dk, dk, dk, dk, kP, kT};
        QTest::newRow("3 sunken") << 3 << 0 << whole << QList<COLORREF>{dk, dk, dk, hl, hl, hl, hl, hl, kP, kT};
        // Styles 4 and 5 draw two borders side by side. The first five probes are the picture
        // part's edge and inside, with x up to 19; the rest are the frame round the text part,
        // which has its own left edge at x = 20.
        const QList<QPoint> parts = {{0, 0}, {19, 0}, {0, 19}, {19, 10}, {18, 18}, {20, 0}, {39, 0}, {20, 19}, {20, 10}, {21, 1}};
        QTest::newRow("4 frame + raised picture")
            << 4 << 0 << parts << QList<COLORREF>{hl, dk, dk, dk, kP, kB, kB, kB, kB, kT};
        QTest::newRow("5 frame + sunken picture")
            << 5 << 0 << parts << QList<COLORREF>{dk, hl, hl, hl, kP, kB, kB, kB, kB, kT};
        QTest::newRow("7 none") << 7 << 0 << whole << QList<COLORREF>{kP, kP, kP, kT, kP, kT, kT, kT, kP, kT};
        QTest::newRow("-1 none") << -1 << 0 << whole << QList<COLORREF>{kP, kP, kP, kT, kP, kT, kT, kT, kP, kT};
        // The same two borders one above the other: the picture's lower edge is row 9 and the
        // frame's upper edge is row 10.
        const QList<QPoint> stacked = {{0, 0}, {39, 0}, {0, 9}, {39, 9}, {0, 10}, {39, 19}, {20, 15}, {20, 5}};
        QTest::newRow("4 with the picture on top")
            << 4 << 1 << stacked << QList<COLORREF>{hl, dk, dk, dk, kB, kB, kT, kP};
        QTest::newRow("5 with the picture on top")
            << 5 << 1 << stacked << QList<COLORREF>{dk, hl, hl, hl, kB, kB, kT, kP};
    }
    void borderStyles()
    {
        QFETCH(int, style);
        QFETCH(int, layout);
        QFETCH(QList<QPoint>, probes);
        QFETCH(QList<COLORREF>, colours);
        ControlSite* site = Button(40, 20);
        QVERIFY(site);
        const HueButtonProxy b = Proxy(site);
        b.SetStyle(layout);
        b.SetPersent(50);
        b.SetBorderStyleOut(style); // the normal look's border
        const QImage shown = Render(site);
        for (qsizetype i = 0; i < probes.size(); ++i) {
            const QPoint p = probes[i];
            QVERIFY2(shown.pixel(p) == Rgb(colours[i]),
                     qPrintable(QStringLiteral("(%1, %2) is %3, expected %4")
                                    .arg(p.x())
                                    .arg(p.y())
                                    .arg(shown.pixel(p), 8, 16)
                                    .arg(Rgb(colours[i]), 8, 16)));
        }
    }

    // The caption: one line centred in the text part, clipped to it, in the look's colour.
    void caption_data()
    {
        // The last column is the expected text part of the 80 x 50 button, what the picture part
        // leaves over. On top with 60 percent it is rows 30 to 49; on the left with 25 percent it
        // is columns 20 to 79.
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("persent");
        QTest::addColumn<int>("look");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<COLORREF>("colour");
        QTest::addColumn<RECT>("text");
        QTest::newRow("below the picture") << 1 << 60 << 0 << QStringLiteral("保存") << kF << RECT{0, 30, 80, 50};
        QTest::newRow("right of the picture") << 0 << 25 << 0 << QStringLiteral("新建") << kF << RECT{20, 0, 80, 50};
        QTest::newRow("no picture part") << 0 << 0 << 0 << QStringLiteral("退出") << kF << RECT{0, 0, 80, 50};
        QTest::newRow("mouse over") << 1 << 60 << 1 << QStringLiteral("保存") << kFmove << RECT{0, 30, 80, 50};
        QTest::newRow("pressed") << 1 << 60 << 2 << QStringLiteral("保存") << kFdown << RECT{0, 30, 80, 50};
        QTest::newRow("disabled: normal colour") << 1 << 60 << 3 << QStringLiteral("保存") << kF << RECT{0, 30, 80, 50};
        // Twelve characters are wider than the 40 pixels of the text part, which leads to the
        // second branch of the centring check at the end.
        QTest::newRow("too long: clipped") << 0 << 50 << 0 << QStringLiteral("新建报告新建报告新建报告") << kF
                                           << RECT{40, 0, 80, 50};
        QTest::newRow("& underlines") << 1 << 60 << 0 << QStringLiteral("&Save") << kF << RECT{0, 30, 80, 50};
    }
    void caption()
    {
        QFETCH(int, style);
        QFETCH(int, persent);
        QFETCH(int, look);
        QFETCH(QString, caption);
        QFETCH(COLORREF, colour);
        QFETCH(RECT, text);
        ControlSite* site = Button(80, 50);
        QVERIFY(site);
        const HueButtonProxy b = Proxy(site);
        b.SetStyle(style);
        b.SetPersent(persent);
        b.drawbotton(look, 0);
        // Rendered in the same look but before the caption is set. Taken in another look, every
        // background pixel would count as ink.
        const QImage plain = Render(site);
        b.SetCaption(caption);
        // Selects the look again after the caption has changed, so that the two renderings are of
        // one look and differ in the caption alone.
        b.drawbotton(look, 0);
        const QImage shown = Render(site);
        const QRect drawn = InkBounds(shown, plain);
        // The checks below need ink: without any, the drawn rectangle is empty and has no place to
        // judge.
        QVERIFY(!drawn.isEmpty());
        // Drawn in the look's caption colour, not another look's.
        for (const COLORREF other : {kF, kFmove, kFdown})
            if (other != colour)
                QVERIFY(NearestInk(shown, plain, Rgb(colour)) < NearestInk(shown, plain, Rgb(other)));
        // Turns exclusive edges into a width and a height: {0, 30, 80, 50} becomes 80 x 20 at (0,
        // 30). QRect::right is then 79, the last column inside, and the edge checks below count on
        // that.
        const QRect part(text.left, text.top, text.right - text.left, text.bottom - text.top);
        QVERIFY2(part.contains(drawn), qPrintable(QStringLiteral("caption at %1,%2 %3x%4")
                                                       .arg(drawn.x()).arg(drawn.y()).arg(drawn.width()).arg(drawn.height())));
        const QFontMetrics metrics(CaptionFont(site));
        // The ampersand only marks the letter to underline and takes no room, so it must not be
        // measured: "&Save" is as wide as "Save".
        const QString shownText = QString(caption).remove(QLatin1Char('&'));
        const int advance = metrics.horizontalAdvance(shownText);
        // One line from ascent to descent, without leading. The box built from it has one pixel to
        // spare on each side, for halves lost in the integer divisions and for antialiased edges.
        const int lineHeight = metrics.ascent() + metrics.descent();
        // The line box, centred: the drawn pixels lie inside it.
        const QRect line(part.left() + (part.width() - advance) / 2 - 1, part.top() + (part.height() - lineHeight) / 2 - 1,
                         advance + 2, lineHeight + 2);
        // A caption wider than its part has a negative offset: an advance of 140 in 40 pixels
        // starts at -50 and overhangs on both sides. The box is cut to the part first, as the
        // caption is.
        QVERIFY2(line.intersected(part).contains(drawn),
                 qPrintable(QStringLiteral("caption at %1,%2 %3x%4, line %5,%6 %7x%8")
                                .arg(drawn.x()).arg(drawn.y()).arg(drawn.width()).arg(drawn.height())
                                .arg(line.x()).arg(line.y()).arg(line.width()).arg(line.height())));
        // Ink on both sides of the middle rules out a caption pushed to one side. A caption that
        // is too long must instead come within a pixel of both edges, so one that is shortened or
        // starts at the left edge with a gap on the right fails.
        if (advance <= part.width()) // centred: ink on both halves of the line box
            QVERIFY(drawn.left() < part.center().x() && drawn.right() > part.center().x());
        else // cut at both ends
            QVERIFY(drawn.left() <= part.left() + 1 && drawn.right() >= part.right() - 1);
    }

    // With 100 percent the text part has no width, so setting a caption must not change a single
    // pixel.
    void fullPictureHidesCaption()
    {
        ControlSite* site = Button(80, 50);
        QVERIFY(site);
        Proxy(site).SetPersent(100);
        const QImage plain = Render(site);
        Proxy(site).SetCaption(QStringLiteral("保存"));
        QCOMPARE(Render(site), plain);
    }

    // A disabled button: normal colours, the image embossed one pixel up and left, the caption in
    // ColorFnormal, the normal look's border; and the same as drawbotton(3, BorderStyleOut).
    void disabledLook()
    {
        // As in the first toolbar row, the picture part is 34 rows high and the 32-pixel image
        // belongs at (14, 1). The shadow then covers (13, 0) to (44, 31), and the highlight shows
        // beside and below it up to (45, 32).
        ControlSite* site = Button(60, 49);
        QVERIFY(site);
        const HueButtonProxy b = Proxy(site);
        b.SetStyle(1);
        b.SetPersent(70);
        b.SetImage(PictureObject(Solid(32, 32, kImage)));
        b.SetBorderStyleOut(1);
        // Disabled before the first rendering, so the two renderings differ in the caption and not
        // in the look.
        b.SetEnabled(false);
        const QImage plain = Render(site);
        b.SetCaption(QStringLiteral("保存"));
        QVERIFY(!WidgetOf(site)->isEnabled());
        const QImage shown = Render(site);
        const COLORREF hi = GetSysColor(COLOR_3DHILIGHT), sh = GetSysColor(COLOR_3DSHADOW);
        // At (13, 0) the shadow's top row meets the frame and the frame's colour is expected, so
        // the border is drawn after the image. The other probes take the two ends of the shadow,
        // the highlight's free strips, both backgrounds and the frame's lower corner.
        const struct {
            QPoint at;
            COLORREF colour;
        } probes[] = {{{13, 0}, kB}, {{13, 1}, sh}, {{44, 31}, sh}, {{45, 1}, hi}, {{14, 32}, hi},
                      {{46, 20}, kP}, {{2, 40}, kT}, {{0, 48}, kB}};
        for (const auto& p : probes)
            QCOMPARE(shown.pixel(p.at), Rgb(p.colour));
        QVERIFY(NearestInk(shown, plain, Rgb(kF)) < NearestInk(shown, plain, Rgb(kFmove)));
        QVERIFY(QRect(0, 34, 60, 15).contains(InkBounds(shown, plain)));

        // Enabled again first, so that the disabled look comes from drawbotton alone. Its pixels
        // must equal the earlier rendering, caption and frame included.
        b.SetEnabled(true);
        b.drawbotton(3, 1);
        QCOMPARE(Render(site), shown);
    }

    void demoStrip()
    {
        const QStringList captions = {QStringLiteral("新建(F2)"), QStringLiteral("保存(F5)"), QStringLiteral("打印(F8)"),
                                      QStringLiteral("退出")};
        const QStringList looks = {QStringLiteral("常态"), QStringLiteral("鼠标移上"), QStringLiteral("按下"),
                                   QStringLiteral("无效")};
        // A small picture: a folder-like shape on the strip colour (no pure white, as the tool images).
        QImage icon(32, 32, QImage::Format_ARGB32);
        // A new QImage has undefined contents, so it is cleared before painting. What stays
        // transparent gives no ink in the shadow and the emboss.
        icon.fill(Qt::transparent);
        {
            // The inner block ends the painter before the icon is scaled or handed to a button.
            QPainter p(&icon);
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(QColor(230, 170, 40));
            p.setPen(QColor(120, 80, 10));
            p.drawRoundedRect(3, 8, 26, 19, 3, 3);
            p.setBrush(QColor(250, 205, 90));
            p.drawRect(3, 5, 11, 5);
            p.setBrush(QColor(40, 110, 200));
            p.drawEllipse(17, 15, 9, 9);
        }
        // Twelve rows, six border styles for each of two layouts, and four columns, one for each
        // look. The cells hold the larger button sizes used below, 84 wide and 56 high.
        const int cellW = 90, cellH = 64, labelW = 150;
        QImage strip(labelW + 4 * cellW + 10, 30 + 12 * cellH, QImage::Format_RGB32);
        strip.fill(QColor(0xE0, 0xE0, 0xE0));
        QPainter painter(&strip);
        QFont labelFont(QStringLiteral("宋体"), 9);
        painter.setFont(labelFont);
        painter.setPen(Qt::black);
        for (int l = 0; l < 4; ++l)
            painter.drawText(QRect(labelW + l * cellW, 4, cellW, 22), Qt::AlignCenter, looks[l]);
        // Counts on through both layouts: layout 1 with style 2 is row 8, at y = 30 + 8 * 64 =
        // 542.
        int row = 0;
        for (int layout = 0; layout < 2; ++layout)
            for (int style = 0; style <= 5; ++style, ++row) {
                const int y = 30 + row * cellH;
                painter.drawText(QRect(4, y, labelW - 8, cellH), Qt::AlignVCenter | Qt::AlignLeft,
                                 QStringLiteral("边框样式 %1%2").arg(style).arg(layout ? QStringLiteral("，上下")
                                                                                    : QStringLiteral("，左右")));
                for (int look = 0; look < 4; ++look) {
                    ControlSite* site = fixture_->AddNew(QStringLiteral("demo%1_%2").arg(row).arg(look),
                                                         QRect(0, 0, (layout ? 57 : 84) * 15, (layout ? 56 : 30) * 15));
                    QVERIFY(site);
                    const HueButtonProxy b = Proxy(site);
                    b.SetStyle(layout);
                    // Chosen to leave room for the icon: 62 percent of 56 gives 35 rows for 32
                    // pixels, 30 percent of 84 gives 25 columns for 24.
                    b.SetPersent(layout ? 62 : 30);
                    b.SetColorPnormal(0xE0E0E0);
                    b.SetColorTnormal(0xE0E0E0);
                    b.SetColorPmove(0xEEEEEE);
                    b.SetColorTmove(0xEEEEEE);
                    b.SetColorPdown(0xD0D0D0);
                    b.SetColorTdown(0xD0D0D0);
                    b.SetColorFnormal(0x000080);
                    b.SetColorFmove(0x800000);
                    b.SetColorFdown(0x008000);
                    b.SetBordercolor(0x808000);
                    b.SetShadowColor(0x909090);
                    // ImageSize does not act on icons, so the smaller picture for the flat button
                    // has to be scaled here. The fast transformation picks existing pixels and
                    // mixes no new colours.
                    const QImage picture = layout ? icon : icon.scaled(24, 24, Qt::IgnoreAspectRatio, Qt::FastTransformation);
                    b.SetImage(PictureObject(picture, vb::vbPicTypeIcon));
                    b.SetCaption(captions[(row + look) % captions.size()]);
                    // The border style goes in directly with the look, so each look can be shown
                    // with each style without setting a border property for every look.
                    b.drawbotton(look, style);
                    const QImage shown = Render(site);
                    painter.drawImage(labelW + look * cellW + (cellW - shown.width()) / 2,
                                      y + (cellH - shown.height()) / 2, shown);
                }
            }
        // Painting ends before the strip is saved. If a check returns early, the painter still
        // goes before the image, being declared after it.
        painter.end();
        const QString path = QDir::temp().filePath(QStringLiteral("huebtn-demo-strip.png"));
        // The name is fixed, so each run replaces the strip of the one before. Failing to write it
        // fails the test.
        QVERIFY(strip.save(path));
        qInfo("demo strip: %s", qPrintable(path));
    }
};

QTEST_MAIN(HuebtnPaintTest)
#include "huebtn_paint_test.moc"
