// ImageList: the ListImages collection, masking, the handle table and drawing through it.
#include "gdi/imagelist.h"
#include "testcanvas.h"

#include <QtTest>

using namespace vb;

namespace {

// QRgb order with alpha on top, so red is 0xFFFF0000 here, while the same red as a COLORREF is
// 0x0000FF.
constexpr QRgb kRed = 0xFFFF0000, kSilver = 0xFFC0C0C0;

// A bitmap of one colour with its top-left pixel in the default mask colour.
Picture Bitmap(QRgb color, int size = 4)
{
    // This format has no alpha, so whatever turns transparent when the bitmap is drawn does so
    // through the mask colour.
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(color);
    // Only this one pixel has the mask colour, so a look at (0, 0) tells a masked image from an
    // unmasked one, while the others show that nothing else was removed.
    image.setPixel(0, 0, kSilver);
    return Picture::FromImage(image);
}

// The counterpart of Bitmap() with transparency of its own: (1, 1) is a hole in the alpha channel,
// and (0, 0) tempts the mask colour.
Picture Icon(QRgb color)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(color);
    image.setPixel(1, 1, qRgba(0, 0, 0, 0));
    image.setPixel(0, 0, kSilver); // a silver pixel in an icon is not masked
    return Picture::FromImage(image, vbPicTypeIcon);
}

} // namespace

// Two ways of counting meet in these tests. The ListImages collection counts from 1, and Add takes
// 0 to mean the end, while the ImageList_ functions count from 0, so Item(2) and image 1 are the
// same picture. Most tests fill a list through the collection and then look at it through its
// handle.
class ImageListTest : public QObject {
    Q_OBJECT
private slots:
    void collection()
    {
        ImageList list;
        ListImages& images = list.ListImages();
        QCOMPARE(images.Count(), 0);
        QVERIFY(images.Add(0, QStringLiteral("new"), Bitmap(kRed)).ok());
        QVERIFY(images.Add(0, QStringLiteral("save"), Bitmap(0xFF00FF00)).ok());
        // An index inserts in front of the image now there, so the order becomes open, new, save.
        const Result<ListImage*> first = images.Add(1, QStringLiteral("open"), Bitmap(0xFF0000FF));
        QVERIFY(first.ok());
        QCOMPARE(images.Count(), 3);
        QCOMPARE((*first)->Index(), 1);
        QCOMPARE(images.Item(1)->Key(), QStringLiteral("open"));
        QCOMPARE(images.Item(2)->Key(), QStringLiteral("new"));
        // Index() follows the current place: "save" was added as the second image and is now the
        // third.
        QCOMPARE(images.Item(3)->Index(), 3);
        // There is no image 0, since 0 means the end only for Add. Positions out of range give
        // nullptr on both sides.
        QCOMPARE(images.Item(0), nullptr);
        QCOMPARE(images.Item(4), nullptr);
        // Keys are compared without regard to case, and both ways of access lead to the same
        // object.
        QCOMPARE(images.Item(QStringLiteral("SAVE")), images.Item(3));
        QCOMPARE(images.Item(QString()), nullptr);
        images.Item(2)->SetTag(QString::fromUtf8("新建报告"));
        QCOMPARE(images.Item(QStringLiteral("new"))->Tag(), QString::fromUtf8("新建报告"));
        // The images behind the removed one move up, so "new" becomes 1 and "save" becomes 2.
        QVERIFY(images.Remove(1));
        QCOMPARE(images.Item(1)->Key(), QStringLiteral("new"));
        QCOMPARE(images.Item(2)->Index(), 2);
        // Two images are left, so 3 is now past the end and Remove reports it by returning false.
        QVERIFY(!images.Remove(3));
        images.Clear();
        QCOMPARE(images.Count(), 0);
    }

    void addErrors_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("type"); // -1: Nothing
        QTest::addColumn<int>("error");
        QTest::newRow("Nothing") << 0 << "" << -1 << int(kErrInvalidPicture);
        QTest::newRow("empty picture") << 0 << "" << int(vbPicTypeNone) << int(kErrInvalidPicture);
        QTest::newRow("metafile") << 0 << "" << int(vbPicTypeMetafile) << int(kErrInvalidPicture);
        // The list already holds "a", and keys that differ only in case count as equal.
        QTest::newRow("key taken, any case") << 0 << "A" << int(vbPicTypeBitmap) << int(kErrKeyNotUnique);
        // The list holds one image, so 3 lies beyond the place after the last one.
        QTest::newRow("index past the end") << 3 << "" << int(vbPicTypeBitmap) << int(kErrIndexOutOfBounds);
        QTest::newRow("negative index") << -1 << "" << int(vbPicTypeBitmap) << int(kErrIndexOutOfBounds);
    }
    void addErrors()
    {
        QFETCH(int, index);
        QFETCH(QString, key);
        QFETCH(int, type);
        QFETCH(int, error);
        ImageList list;
        QVERIFY(list.ListImages().Add(0, QStringLiteral("a"), Bitmap(kRed)).ok());
        QImage pixels(4, 4, QImage::Format_RGB32);
        pixels.fill(Qt::blue);
        // A negative type stands for no object at all and vbPicTypeNone for an object without an
        // image. The metafile row uses ordinary pixels that carry the metafile type, so it is the
        // type alone that gets refused.
        const Picture picture = type < 0 ? Picture() : type == vbPicTypeNone ? Picture::Empty()
                                                                              : Picture::FromImage(pixels, type);
        const Result<ListImage*> added = list.ListImages().Add(index, key, picture);
        QVERIFY(!added.ok());
        QCOMPARE(added.error().number, error);
        QVERIFY(!added.error().description.isEmpty());
        // A failed Add must leave the collection as it was, with only the image added at the
        // start.
        QCOMPARE(list.ListImages().Count(), 1);
    }

    void firstImageFixesTheSize()
    {
        ImageList list;
        QVERIFY(list.ListImages().Add(0, QString(), Bitmap(kRed, 16)).ok());
        QCOMPARE(list.ImageWidth(), 16);
        QCOMPARE(list.ImageHeight(), 16);
        QVERIFY(!list.SetImageWidth(32)); // refused once images exist
        // The 32 pixel image is accepted and scaled down to the size that the first one set. Both
        // images have an empty key, which is exempt from the rule that keys are unique.
        QVERIFY(list.ListImages().Add(0, QString(), Bitmap(kRed, 32)).ok());
        QCOMPARE(list.ListImages().Item(2)->Image().size(), QSize(16, 16));
        int cx = 0, cy = 0;
        QVERIFY(ImageList_GetIconSize(list.hImageList(), &cx, &cy));
        QCOMPARE(QSize(cx, cy), QSize(16, 16));
        IMAGEINFO info;
        // Counted from 0, so this is the second image.
        QVERIFY(ImageList_GetImageInfo(list.hImageList(), 1, &info));
        // The rectangle starts at 0 for the second image too: each image has its own bitmap and is
        // not a section of one long strip.
        QCOMPARE(QRect(info.rcImage.left, info.rcImage.top, info.rcImage.right, info.rcImage.bottom),
                 QRect(0, 0, 16, 16));
        QVERIFY(!ImageList_GetImageInfo(list.hImageList(), 2, &info));
        QCOMPARE(ImageList_GetImageCount(list.hImageList()), 2);
    }

    void presetSizeScalesTheFirstImage()
    {
        ImageList list;
        // The size can be chosen as long as the list is empty; it then takes the place of the
        // first image's own size.
        QVERIFY(list.SetImageWidth(8));
        QVERIFY(list.SetImageHeight(8));
        QVERIFY(list.ListImages().Add(0, QString(), Bitmap(kRed, 4)).ok());
        QCOMPARE(list.ListImages().Item(1)->Image().size(), QSize(8, 8));
    }

    void handles()
    {
        // Declared outside the block so that the handle value outlives its list.
        HIMAGELIST gone = 0;
        {
            ImageList a, b;
            QVERIFY(a.hImageList() != 0 && a.hImageList() != b.hImageList());
            QCOMPARE(ImageListFromHandle(a.hImageList()), &a);
            gone = a.hImageList();
        }
        // The destructor takes the list out of the handle table, so a stale handle finds nothing,
        // and the functions below answer 0 or false instead of reaching a dead object.
        QCOMPARE(ImageListFromHandle(gone), nullptr);
        QCOMPARE(ImageList_GetImageCount(gone), 0);
        Canvas c;
        QVERIFY(!ImageList_Draw(gone, 0, c.dc, 0, 0, ILD_TRANSPARENT));
    }

    void draw_data()
    {
        QTest::addColumn<bool>("icon");
        QTest::addColumn<bool>("useMask");
        QTest::addColumn<uint>("backColor");
        QTest::addColumn<uint>("style");
        QTest::addColumn<QRgb>("atMaskColour"); // pixel (0, 0) of the image
        QTest::addColumn<QRgb>("atTransparent"); // pixel (1, 1) for icons
        const QRgb bg = kCanvasBackground;
        QTest::newRow("bitmap, mask colour, transparent") << false << true << CLR_NONE << ILD_TRANSPARENT << bg << kRed;
        // With CLR_NONE there is no colour to put behind the image, so normal drawing gives the
        // same result as transparent drawing.
        QTest::newRow("bitmap, mask colour, normal without back colour")
            << false << true << CLR_NONE << ILD_NORMAL << bg << kRed;
        // Now the masked pixel is painted in the back colour; the rest of the image is not
        // affected.
        QTest::newRow("bitmap, mask colour, normal with back colour")
            << false << true << 0x00FF00u << ILD_NORMAL << QRgb(0xFF00FF00) << kRed;
        QTest::newRow("bitmap, transparent ignores the back colour")
            << false << true << 0x00FF00u << ILD_TRANSPARENT << bg << kRed;
        QTest::newRow("bitmap without mask colour") << false << false << CLR_NONE << ILD_TRANSPARENT << kSilver << kRed;
        // The silver pixel stays although masking is switched on, and the hole at (1, 1) lets the
        // canvas through.
        QTest::newRow("icon keeps its alpha, not masked by colour")
            << true << true << CLR_NONE << ILD_TRANSPARENT << kSilver << bg;
    }
    void draw()
    {
        QFETCH(bool, icon);
        QFETCH(bool, useMask);
        QFETCH(uint, backColor);
        QFETCH(uint, style);
        QFETCH(QRgb, atMaskColour);
        QFETCH(QRgb, atTransparent);
        ImageList list;
        list.SetUseMaskColor(useMask);
        list.SetBackColor(backColor);
        QVERIFY(list.ListImages().Add(0, QString(), icon ? Icon(kRed) : Bitmap(kRed)).ok());
        Canvas c;
        // Image 0 lands with its corner on (5, 6) and covers columns 5 to 8 and rows 6 to 9. Image
        // pixel (1, 1) is therefore canvas pixel (6, 7), and the last one, (3, 3), is (8, 9).
        QVERIFY(ImageList_Draw(list.hImageList(), 0, c.dc, 5, 6, style));
        QVERIFY(!ImageList_Draw(list.hImageList(), 1, c.dc, 20, 20, style)); // not in the list
        QVERIFY(!ImageList_Draw(list.hImageList(), -1, c.dc, 20, 20, style));
        QCOMPARE(c.At(5, 6), atMaskColour);
        QCOMPARE(c.At(6, 7), atTransparent);
        QCOMPARE(c.At(8, 9), kRed);
        // One column right of the image, so nothing was drawn beyond its 4 pixels.
        QCOMPARE(c.At(9, 9), kCanvasBackground);
        // Both refused calls aimed here and must have painted nothing.
        QCOMPARE(c.At(20, 20), kCanvasBackground);
    }

    void otherMaskColour()
    {
        ImageList list;
        // Given in COLORREF order. Silver stops being special and the red body of the bitmap drops
        // out, the reverse of the default case.
        list.SetMaskColor(0x0000FF); // red
        QVERIFY(list.ListImages().Add(0, QString(), Bitmap(kRed)).ok());
        Canvas c;
        ImageList_Draw(list.hImageList(), 0, c.dc, 0, 0, ILD_TRANSPARENT);
        QCOMPARE(c.At(0, 0), kSilver);
        QCOMPARE(c.At(2, 2), kCanvasBackground);
    }
};

QTEST_MAIN(ImageListTest)
#include "imagelist_test.moc"
