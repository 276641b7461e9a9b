// Picture objects: HIMETRIC sizes, handles, LoadPicture of generated files and its errors, SavePicture.
#include "gdi/picture.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace vb;

namespace {

// The default format has an alpha channel, which the icon tests need; the bitmap tests that depend
// on an opaque picture ask for RGB32.
QImage Solid(int w, int h, QColor color, QImage::Format format = QImage::Format_ARGB32)
{
    QImage image(w, h, format);
    image.fill(color);
    return image;
}

// Encodes in memory with Qt's own ICO writer, which produces a file with exactly one image.
QByteArray IcoBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "ICO");
    return bytes;
}

// One ICO file holding several images, built from Qt's one-image ICO files.
QByteArray MultiIco(const QVector<QImage>& images)
{
    // An ICO file is a 6 byte header, then one 16 byte directory entry for each image, then the
    // image data. Each single file is cut into its entry and its data, which are put together
    // again under a common header.
    QVector<QByteArray> entries, payloads;
    for (const QImage& image : images) {
        const QByteArray one = IcoBytes(image);
        entries << one.mid(6, 16);
        // The last four bytes of an entry, at 12 to 15, say where the data starts, counted from
        // the beginning of the file.
        const quint32 offset = qFromLittleEndian<quint32>(one.constData() + 6 + 12);
        payloads << one.mid(offset);
    }
    QByteArray out;
    // The length is given because the literal contains zero bytes and would otherwise end at the
    // first one. These are the reserved word 0 and the type 1, low byte first.
    out.append("\0\0\1\0", 4);
    const quint16 count = quint16(images.size());
    out.append(char(count & 0xFF)).append(char(count >> 8));
    // The first image starts behind the header and the whole directory; with three images that is
    // 6 + 48 = 54.
    quint32 offset = 6 + 16 * count;
    for (int i = 0; i < entries.size(); ++i) {
        QByteArray entry = entries[i];
        // The copied entry still points into its old one-image file, so the position has to be
        // written anew. The size and colour fields stay valid.
        qToLittleEndian<quint32>(offset, entry.data() + 12);
        out += entry;
        offset += quint32(payloads[i].size());
    }
    // Must run in the order of the entries, as the positions were summed up in that order.
    for (const QByteArray& p : payloads) out += p;
    return out;
}

// A 1 x 1 GIF of one red pixel.
const QByteArray kRedGif = QByteArray::fromHex("47494638396101000100800000ff00000000002c00000000010001000002024401003b");

} // namespace
// Lets saveErrors_data() use a Picture as a column; it has to stand at global scope, hence the
// qualified name.
Q_DECLARE_METATYPE(vb::Picture)

class PictureTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before all other tests and skips them if it fails, so they can rely on the
    // folder.
    void initTestCase() { QVERIFY(dir.isValid()); }

    void himetric_data()
    {
        QTest::addColumn<double>("pixels");
        QTest::addColumn<int>("himetric");
        QTest::newRow("0") << 0.0 << 0;
        // An inch is 2540 HIMETRIC units and 96 pixels, so one pixel is 2540 / 96 = 26.458 units.
        QTest::newRow("1 px = 26.46") << 1.0 << 26;
        // An exact half goes to the even neighbour: 317.5 becomes 318, but 952.5 in the next row
        // becomes 952. Ordinary rounding away from zero would give 953 there.
        QTest::newRow("12 px = 317.5, half to even") << 12.0 << 318;
        QTest::newRow("36 px = 952.5, half to even") << 36.0 << 952;
        QTest::newRow("16 px") << 16.0 << 423;
        QTest::newRow("32 px") << 32.0 << 847;
        QTest::newRow("61 px, the menu control") << 61.0 << 1614;
    }
    void himetric()
    {
        QFETCH(double, pixels);
        QFETCH(int, himetric);
        QCOMPARE(PixelsToHimetric(pixels), himetric);
        // A unit is much smaller than a pixel, so the rounding above does not spoil the way back:
        // 952 / 26.458 = 35.98, which is 36 again.
        QCOMPARE(HimetricToPixels(himetric), int(pixels));
    }
    void himetricToPixelsRounds_data()
    {
        QTest::addColumn<double>("himetric");
        QTest::addColumn<int>("pixels");
        // These sizes are not whole pixels, so they cannot be checked in both directions like the
        // ones above. 13 and 14 lie on either side of half a pixel.
        QTest::newRow("13 = 0.49") << 13.0 << 0;
        QTest::newRow("14 = 0.53") << 14.0 << 1;
        QTest::newRow("556 = 21.01") << 556.0 << 21;
        QTest::newRow("1750 = 66.14") << 1750.0 << 66;
    }
    void himetricToPixelsRounds()
    {
        QFETCH(double, himetric);
        QFETCH(int, pixels);
        QCOMPARE(HimetricToPixels(himetric), pixels);
    }

    void nothingEmptyAndObjects()
    {
        const Picture nothing;
        QVERIFY(nothing.IsNothing());
        QCOMPARE(nothing.Type(), vbPicTypeNone);
        // Nothing is a variable without an object; Empty() is an object that holds no image. Both
        // have the type vbPicTypeNone, so only IsNothing() tells them apart.
        const Picture empty = Picture::Empty();
        QVERIFY(!empty.IsNothing());
        QCOMPARE(empty.Type(), vbPicTypeNone);
        QCOMPARE(empty.Handle(), 0);
        QCOMPARE(empty.Width(), 0);
        QVERIFY(!(empty == nothing));
        // Equality means the same object and not the same content, so two empty pictures differ
        // while a copy is equal to its source.
        QVERIFY(!(Picture::Empty() == empty)); // two objects

        const Picture a = Picture::FromImage(Solid(36, 20, Qt::red, QImage::Format_RGB32));
        const Picture copy = a;
        QVERIFY(copy == a);
        QCOMPARE(a.Type(), vbPicTypeBitmap);
        QCOMPARE(a.Width(), 952);
        // Width and Height are in HIMETRIC: 20 pixels are 529.17 units, rounded to 529.
        QCOMPARE(a.Height(), 529);
        QVERIFY(!a.Image().hasAlphaChannel());
        const Picture icon = Picture::FromImage(Solid(16, 16, Qt::transparent), vbPicTypeIcon);
        QCOMPARE(icon.Type(), vbPicTypeIcon);
        QCOMPARE(qAlpha(icon.Image().pixel(0, 0)), 0);
        // An image without pixels gives an empty picture, whatever type would otherwise apply.
        QCOMPARE(Picture::FromImage(QImage()).Type(), vbPicTypeNone);
    }

    void handlesLiveWithTheObject()
    {
        OLE_HANDLE h1 = 0, h2 = 0;
        {
            const Picture a = Picture::FromImage(Solid(2, 2, Qt::red));
            const Picture b = Picture::FromImage(Solid(3, 3, Qt::blue));
            h1 = a.Handle();
            h2 = b.Handle();
            QVERIFY(h1 != 0 && h2 != 0 && h1 != h2);
            QCOMPARE(PictureImageOfHandle(h1).size(), QSize(2, 2));
            {
                // This copy shares the object and goes away at the closing brace, while the
                // original is still alive.
                const Picture copy = a;
                Q_UNUSED(copy);
            }
            QVERIFY(!PictureImageOfHandle(h1).isNull()); // a copy going does not end the object
        }
        // Once the last Picture that refers to the object is gone its handle is dead, and looking
        // it up gives a null image.
        QVERIFY(PictureImageOfHandle(h1).isNull());
        QVERIFY(PictureImageOfHandle(h2).isNull());
        QVERIFY(PictureImageOfHandle(0).isNull());
    }

    void loadBitmapJpegGif_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QColor>("topLeft");
        // Quality 100 keeps the JPEG colours within the small tolerance used in the test below.
        auto encoded = [](const QImage& image, const char* format) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, format, 100);
            return bytes;
        };
        QImage bmp = Solid(36, 20, QColor(10, 20, 30), QImage::Format_RGB32);
        bmp.setPixel(35, 19, qRgb(200, 100, 50));
        QTest::newRow("BMP") << "a.bmp" << encoded(bmp, "BMP") << QSize(36, 20) << QColor(10, 20, 30);
        QTest::newRow("JPEG") << "b.jpg" << encoded(Solid(16, 8, QColor(0, 0, 255), QImage::Format_RGB32), "JPEG")
                              << QSize(16, 8) << QColor(0, 0, 255);
        QTest::newRow("GIF") << "c.gif" << kRedGif << QSize(1, 1) << QColor(255, 0, 0);
        // BMP data under a .jpg name must load as a BMP, so the loader cannot go by the extension.
        QTest::newRow("format from the content, not the name")
            << "d.jpg" << encoded(bmp, "BMP") << QSize(36, 20) << QColor(10, 20, 30);
    }
    void loadBitmapJpegGif()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        QFETCH(QColor, topLeft);
        const QString path = Write(name, bytes);
        const Result<Picture> loaded = LoadPicture(path);
        QVERIFY(loaded.ok());
        QCOMPARE(loaded->Type(), vbPicTypeBitmap);
        QCOMPARE(loaded->Image().size(), size);
        // The image is measured in pixels and the picture in HIMETRIC, so the expected value goes
        // through the conversion tested above.
        QCOMPARE(loaded->Width(), PixelsToHimetric(size.width()));
        QCOMPARE(loaded->Height(), PixelsToHimetric(size.height()));
        QVERIFY(loaded->Handle() != 0);
        const QColor got = loaded->Image().pixelColor(0, 0);
        // JPEG is lossy even at full quality, so each channel may be off by 3; the tolerance
        // applies to the BMP and GIF rows too.
        QVERIFY2(qAbs(got.red() - topLeft.red()) <= 3 && qAbs(got.green() - topLeft.green()) <= 3 &&
                     qAbs(got.blue() - topLeft.blue()) <= 3,
                 qPrintable(got.name()));
    }

    void loadIconPicksTheBestSize_data()
    {
        QTest::addColumn<QVector<int>>("sizes");
        QTest::addColumn<int>("chosen");
        QTest::newRow("16, 32, 48: the system size") << QVector<int>{16, 32, 48} << 32;
        QTest::newRow("48, 32, 16 in another order") << QVector<int>{48, 32, 16} << 32;
        // Both are 16 pixels away from the system size of 32, so distance alone does not decide.
        QTest::newRow("16 and 48 equally near: the larger") << QVector<int>{16, 48} << 48;
        // The chosen image is not scaled: a lone 16 pixel icon stays at 16 and does not become 32.
        QTest::newRow("one image") << QVector<int>{16} << 16;
    }
    void loadIconPicksTheBestSize()
    {
        QFETCH(QVector<int>, sizes);
        QFETCH(int, chosen);
        QVector<QImage> images;
        for (int s : sizes) {
            // Size 32 gives the colour (32, 223, 7), so the pixel check at the end proves that the
            // data came from the chosen entry and was not scaled from another.
            QImage image = Solid(s, s, QColor(s, 255 - s, 7)); // the colour tells the sizes apart
            image.setPixel(0, 0, qRgba(0, 0, 0, 0));
            images << image;
        }
        const Result<Picture> loaded = LoadPicture(Write(QStringLiteral("icon.ico"), MultiIco(images)));
        QVERIFY(loaded.ok());
        QCOMPARE(loaded->Type(), vbPicTypeIcon);
        QCOMPARE(loaded->Image().size(), QSize(chosen, chosen));
        QCOMPARE(loaded->Width(), PixelsToHimetric(chosen));
        QCOMPARE(qAlpha(loaded->Image().pixel(0, 0)), 0); // alpha kept
        QCOMPARE(loaded->Image().pixel(1, 1), qRgba(chosen, 255 - chosen, 7, 255));
    }

    void loadErrors_data()
    {
        QTest::addColumn<QString>("name"); // empty: no file written
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("error");
        QImage png = Solid(4, 4, Qt::red);
        QByteArray pngBytes;
        QBuffer buffer(&pngBytes);
        buffer.open(QIODevice::WriteOnly);
        png.save(&buffer, "PNG");
        QTest::newRow("missing file") << "" << QByteArray() << int(kErrFileNotFound);
        QTest::newRow("not a picture") << "junk.bmp" << QByteArray("this is text") << int(kErrInvalidPicture);
        QTest::newRow("empty file") << "empty.bmp" << QByteArray() << int(kErrInvalidPicture);
        // Qt could decode this one, so the loader has to restrict the formats itself and must look
        // at the content to do so.
        QTest::newRow("PNG is not a VB picture") << "p.bmp" << pngBytes << int(kErrInvalidPicture);
        // Has the right signature but ends inside the file header. The length is given because of
        // the zero bytes in the literal.
        QTest::newRow("truncated BMP") << "t.bmp" << QByteArray("BM\x40\0\0\0", 6) << int(kErrInvalidPicture);
    }
    void loadErrors()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, error);
        // No test writes absent.bmp, so it is missing even though all tests share one folder.
        const QString path = name.isEmpty() ? dir.filePath(QStringLiteral("absent.bmp")) : Write(name, bytes);
        const Result<Picture> loaded = LoadPicture(path);
        QVERIFY(!loaded.ok());
        QCOMPARE(loaded.error().number, error);
        QVERIFY(!loaded.error().description.isEmpty());
    }
    void loadDirectoryIsAnAccessError()
    {
        const Result<Picture> loaded = LoadPicture(dir.path());
        QVERIFY(!loaded.ok());
        // The path exists but cannot be read as a file, which is a different error from a missing
        // file.
        QCOMPARE(loaded.error().number, kErrPathFileAccess);
    }
    void loadEmptyPathGivesAnEmptyPicture()
    {
        const Result<Picture> loaded = LoadPicture(QString());
        QVERIFY(loaded.ok());
        // An empty path is no error: like LoadPicture without an argument in VB, it gives an
        // object that holds no image.
        QVERIFY(!loaded->IsNothing());
        QCOMPARE(loaded->Type(), vbPicTypeNone);
    }

    void saveBitmapAsBmp()
    {
        QImage image = Solid(5, 3, QColor(1, 2, 3), QImage::Format_RGB32);
        image.setPixel(4, 2, qRgb(250, 128, 0));
        // The misleading extension is deliberate: bitmaps are written as BMP whatever the name
        // says.
        const QString path = dir.filePath(QStringLiteral("saved.jpg"));
        QVERIFY(SavePicture(Picture::FromImage(image), path).ok());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray header = file.read(30);
        QVERIFY(header.startsWith("BM"));
        // The bit count stands 14 bytes into the info header, which follows the 14 byte file
        // header, hence 28. The 30 bytes read above just include it.
        QCOMPARE(qFromLittleEndian<quint16>(header.constData() + 28), quint16(24));
        file.close();
        const Result<Picture> back = LoadPicture(path);
        QVERIFY(back.ok());
        // The loaded image may have another pixel format, and QImage compares formats as well, so
        // it is brought to RGB32 first. The odd pixel in the corner makes a flipped picture or
        // swapped channels fail.
        QCOMPARE(back->Image().convertToFormat(QImage::Format_RGB32), image);
    }

    void saveIconKeepsAlpha()
    {
        QImage image = Solid(16, 16, QColor(0, 128, 255));
        image.setPixel(3, 3, qRgba(0, 0, 0, 0));
        const QString path = dir.filePath(QStringLiteral("saved.ico"));
        QVERIFY(SavePicture(Picture::FromImage(image, vbPicTypeIcon), path).ok());
        const Result<Picture> back = LoadPicture(path);
        QVERIFY(back.ok());
        QCOMPARE(back->Type(), vbPicTypeIcon);
        // Both the hole and the solid pixel beside it are checked, so losing the alpha channel and
        // losing the whole image would each be noticed.
        QCOMPARE(qAlpha(back->Image().pixel(3, 3)), 0);
        QCOMPARE(back->Image().pixel(4, 4), qRgba(0, 128, 255, 255));
    }

    void saveErrors_data()
    {
        QTest::addColumn<Picture>("picture");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("error");
        QTest::newRow("Nothing") << Picture() << "n.bmp" << int(kErrInvalidPicture);
        QTest::newRow("empty") << Picture::Empty() << "e.bmp" << int(kErrInvalidPicture);
        // FromImage accepts the metafile type, so the refusal has to come from SavePicture.
        QTest::newRow("metafile") << Picture::FromImage(Solid(2, 2, Qt::red), vbPicTypeMetafile) << "m.bmp"
                                  << int(kErrInvalidPicture);
        // Missing folders are not created; the save fails with an access error.
        QTest::newRow("folder missing") << Picture::FromImage(Solid(2, 2, Qt::red)) << "no/such/dir/x.bmp"
                                        << int(kErrPathFileAccess);
    }
    void saveErrors()
    {
        QFETCH(Picture, picture);
        QFETCH(QString, path);
        QFETCH(int, error);
        const Result<void> saved = SavePicture(picture, dir.filePath(path));
        QVERIFY(!saved.ok());
        QCOMPARE(saved.error().number, error);
        // A failed save must not leave an empty or partial file behind.
        QVERIFY(!QFile::exists(dir.filePath(path)));
    }

private:
    // Puts the bytes into the shared folder and replaces any file of that name, so data rows can
    // use one name again. If the file cannot be opened the result is an empty path, which
    // LoadPicture answers with an empty picture, so the calling test fails at its next checks.
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        // Closed by its destructor on return, so the data is on disk before the caller loads it.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return QString();
        file.write(bytes);
        return path;
    }
    // One folder for the whole run, deleted with its contents when the test object is destroyed.
    QTemporaryDir dir;
};

QTEST_MAIN(PictureTest)
#include "picture_test.moc"
