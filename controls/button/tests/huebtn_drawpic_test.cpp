// DrawPic's pixels: a bitmap stretched to the target rectangle, an icon at its own size, the
// embossed and the shadow masks (white and transparent pixels are no ink), and the picture
// types that draw nothing.
#include "huebtntestsupport.h"

#include "drawpic.h"

#include "gdi/system.h"

using namespace huebtntest;

namespace {

constexpr QRgb kCanvas = 0xFF123456;
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kBlue = 0xFF0000;
constexpr COLORREF kShadow = 0x00FF00;

enum Method { Plain, Disabled, Shadow };

struct Canvas {
    Canvas() : image(16, 16, QImage::Format_RGB32)
    {
        image.fill(kCanvas);
        hdc = CreateImageDc(&image);
    }
    ~Canvas() { ReleasePainterDc(hdc); }
    const QImage& Done()
    {
        ReleasePainterDc(hdc);
        hdc = 0;
        return image;
    }
    QImage image;
    HDC hdc;
};

// Left half red, right half blue.
QImage Halves(int w, int h)
{
    QImage image = Solid(w, h, kRed);
    for (int y = 0; y < h; ++y)
        for (int x = w / 2; x < w; ++x)
            image.setPixel(x, y, Rgb(kBlue));
    return image;
}

void Run(DrawPic& drawPic, Method method, HDC hdc, const DispatchRef& pic, int top, int left, int w, int h, int px,
         int py)
{
    switch (method) {
    case Plain: drawPic.Draw(hdc, pic, top, left, w, h, px, py); break;
    case Disabled: drawPic.DrawDisabled(hdc, pic, top, left, w, h, px, py); break;
    case Shadow: drawPic.DrawShadow(hdc, pic, top, left, w, h, px, py, kShadow); break;
    }
}

} // namespace

class HuebtnDrawPicTest : public QObject {
    Q_OBJECT
    DrawPic* drawPic_ = nullptr;

private slots:
    void init() { drawPic_ = new DrawPic; }
    void cleanup() { drawPic_->Release(); }

    void typesThatDrawNothing_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<int>("type");
        for (const auto& [method, name] : {std::pair{Plain, "DrawPic"}, {Disabled, "DrawDisabledPic"}, {Shadow, "DrawShadowPic"}}) {
            QTest::addRow("%s, empty", name) << int(method) << int(vb::vbPicTypeNone);
            QTest::addRow("%s, metafile", name) << int(method) << int(vb::vbPicTypeMetafile);
            QTest::addRow("%s, enhanced metafile", name) << int(method) << int(vb::vbPicTypeEMetafile);
        }
    }
    void typesThatDrawNothing()
    {
        QFETCH(int, method);
        QFETCH(int, type);
        const DispatchRef pic = type == vb::vbPicTypeNone ? stdole::MakePictureObject(vb::Picture::Empty())
                                                          : PictureObject(Solid(8, 8, kRed), type);
        QCOMPARE(stdole::PictureType(pic), type);
        Canvas canvas;
        Run(*drawPic_, Method(method), canvas.hdc, pic, 2, 2, 8, 8, 8, 8);
        QImage blank(16, 16, QImage::Format_RGB32);
        blank.fill(kCanvas);
        QCOMPARE(canvas.Done(), blank);
    }

    // A 4 x 2 bitmap into 8 x 8 at left 1, top 3: scaled whatever the aspect.
    void bitmapStretchedToTheTarget()
    {
        Canvas canvas;
        drawPic_->Draw(canvas.hdc, PictureObject(Halves(4, 2)), 3, 1, 8, 8, 4, 2);
        const QImage& shown = canvas.Done();
        QCOMPARE(shown.pixel(1, 3), Rgb(kRed));
        QCOMPARE(shown.pixel(4, 10), Rgb(kRed));
        QCOMPARE(shown.pixel(5, 3), Rgb(kBlue));
        QCOMPARE(shown.pixel(8, 10), Rgb(kBlue));
        QCOMPARE(shown.pixel(9, 3), kCanvas);
        QCOMPARE(shown.pixel(1, 11), kCanvas);
        QCOMPARE(shown.pixel(0, 3), kCanvas);
        QCOMPARE(shown.pixel(1, 2), kCanvas);
    }

    // Only (0, 0, picx, picy) of the bitmap is the source.
    void bitmapSourceRectangle()
    {
        Canvas canvas;
        drawPic_->Draw(canvas.hdc, PictureObject(Halves(4, 2)), 0, 0, 8, 8, 2, 2); // the red half only
        const QImage& shown = canvas.Done();
        QCOMPARE(shown.pixel(0, 0), Rgb(kRed));
        QCOMPARE(shown.pixel(7, 7), Rgb(kRed));
    }

    // An icon in DrawPic: at picx x picy wherever the target's width and height point.
    void iconAtItsGivenSize()
    {
        Canvas canvas;
        drawPic_->Draw(canvas.hdc, PictureObject(Solid(6, 6, kRed), vb::vbPicTypeIcon), 2, 3, 2, 1, 6, 6);
        const QImage& shown = canvas.Done();
        QCOMPARE(shown.pixel(3, 2), Rgb(kRed));
        QCOMPARE(shown.pixel(8, 7), Rgb(kRed));
        QCOMPARE(shown.pixel(9, 7), kCanvas);
        QCOMPARE(shown.pixel(8, 8), kCanvas);
    }

    // Masks: ink is every pixel that is neither pure white nor transparent.
    void masks_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<QPoint>>("probes");
        QTest::addColumn<QList<QRgb>>("colours");
        const QRgb hi = Rgb(GetSysColor(COLOR_3DHILIGHT)), sh = Rgb(GetSysColor(COLOR_3DSHADOW));
        const QRgb shadow = Rgb(kShadow);
        // A 6 x 6 image at (4, 2) whose last column is white (bitmap) or transparent (icon).
        const QList<QPoint> points = {{4, 2}, {8, 7}, {9, 2}, {9, 3}, {10, 3}, {5, 8}, {3, 2}, {4, 1}};
        QTest::newRow("shadow, bitmap") << int(Shadow) << int(vb::vbPicTypeBitmap) << points
                                        << QList<QRgb>{shadow, shadow, kCanvas, kCanvas, kCanvas, kCanvas, kCanvas, kCanvas};
        QTest::newRow("shadow, icon") << int(Shadow) << int(vb::vbPicTypeIcon) << points
                                      << QList<QRgb>{shadow, shadow, kCanvas, kCanvas, kCanvas, kCanvas, kCanvas, kCanvas};
        // Disabled: the highlight one pixel right and down, the shadow at the place.
        QTest::newRow("disabled, bitmap") << int(Disabled) << int(vb::vbPicTypeBitmap) << points
                                          << QList<QRgb>{sh, sh, kCanvas, hi, kCanvas, hi, kCanvas, kCanvas};
        QTest::newRow("disabled, icon") << int(Disabled) << int(vb::vbPicTypeIcon) << points
                                        << QList<QRgb>{sh, sh, kCanvas, hi, kCanvas, hi, kCanvas, kCanvas};
    }
    void masks()
    {
        QFETCH(int, method);
        QFETCH(int, type);
        QFETCH(QList<QPoint>, probes);
        QFETCH(QList<QRgb>, colours);
        QImage image = Solid(6, 6, kRed);
        for (int y = 0; y < 6; ++y)
            image.setPixelColor(5, y, type == vb::vbPicTypeIcon ? QColor(Qt::transparent) : QColor(Qt::white));
        Canvas canvas;
        Run(*drawPic_, Method(method), canvas.hdc, PictureObject(image, type), 2, 4, 6, 6, 6, 6);
        const QImage& shown = canvas.Done();
        for (qsizetype i = 0; i < probes.size(); ++i)
            QVERIFY2(shown.pixel(probes[i]) == colours[i],
                     qPrintable(QStringLiteral("(%1, %2) is %3").arg(probes[i].x()).arg(probes[i].y()).arg(shown.pixel(probes[i]), 8, 16)));
    }

    // The masks of a bitmap are taken from it stretched to the target; an icon's are cut to it.
    void maskSizes()
    {
        Canvas stretched;
        drawPic_->DrawShadow(stretched.hdc, PictureObject(Solid(2, 2, kRed)), 0, 0, 6, 3, 2, 2, kShadow);
        QCOMPARE(stretched.Done().pixel(5, 2), Rgb(kShadow));
        QCOMPARE(stretched.image.pixel(6, 2), kCanvas);
        QCOMPARE(stretched.image.pixel(5, 3), kCanvas);

        Canvas cut;
        drawPic_->DrawShadow(cut.hdc, PictureObject(Solid(8, 8, kRed), vb::vbPicTypeIcon), 0, 0, 3, 2, 8, 8, kShadow);
        QCOMPARE(cut.Done().pixel(2, 1), Rgb(kShadow));
        QCOMPARE(cut.image.pixel(3, 1), kCanvas);
        QCOMPARE(cut.image.pixel(2, 2), kCanvas);
    }
};

QTEST_MAIN(HuebtnDrawPicTest)
#include "huebtn_drawpic_test.moc"
