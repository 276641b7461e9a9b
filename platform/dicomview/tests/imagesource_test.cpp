// Opening and rendering image files: every encoding the viewer reads, windows, polarity, palettes,
// regions, pixel spacing, and the files that cannot be decoded. The DICOM fixtures are written by
// DCMTK (JPEG 2000 through OpenJPEG) into a temporary folder.
#include "dicomfixture.h"
#include "dicomview/imagesource.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcpixel.h>
#include <dcmtk/dcmdata/dcpixseq.h>
#include <dcmtk/dcmdata/dcpxitem.h>
#include <dcmtk/dcmdata/dcuid.h>

#include <functional>

using dicomview::ImageSource;
using dicomview::Palette;
using dicomview::RenderOptions;
using dicomview::Window;
using fixture::Encoding;

namespace {

using Writer = std::function<bool(const QString& path, QString* why)>;
using OptionalWindow = std::optional<Window>;
using Spacing = std::optional<std::pair<double, double>>;

// One expected pixel: the colour that frame shows at column x, row y. Tests compare channel by
// channel with a tolerance, so a probe holds the ideal value, not the exact output.
struct Probe {
    int frame;
    int x;
    int y;
    QRgb value;
};
using Probes = QList<Probe>;

} // namespace

namespace dicomview {
// Window values in failure messages.
char* toString(const std::optional<Window>& w)
{
    // QtTest releases the returned string with delete[], so it has to come from qstrdup. The
    // temporary behind qPrintable lives until the full expression ends, which is long enough for
    // the copy. The overload is found through argument-dependent lookup, as Window is a template
    // argument of the optional; outside this namespace QCOMPARE would not find it.
    return qstrdup(w ? qPrintable(QStringLiteral("%1/%2").arg(w->center).arg(w->width)) : "none");
}
char* toString(const Window& w) { return toString(std::optional<Window>(w)); }
} // namespace dicomview

// QTest::addColumn and QFETCH carry these types through QVariant, which needs them registered. The
// macro specialises a Qt template and must stand at global scope, so the unnamed namespace is
// closed before it and opened again after it.
Q_DECLARE_METATYPE(Writer)
Q_DECLARE_METATYPE(OptionalWindow)
Q_DECLARE_METATYPE(Spacing)
Q_DECLARE_METATYPE(Probes)
Q_DECLARE_METATYPE(fixture::Dicom)

namespace {

QRgb Grey(int v) { return qRgb(v, v, v); }

// Turns a description into a writer that runs later, in the test function rather than in the _data
// function.
Writer Dicom(const fixture::Dicom& d)
{
    // The description is captured by value: the data row outlives the local variable it was built
    // from, and changing that variable afterwards does not alter the row.
    return [d](const QString& path, QString* why) { return fixture::Write(d, path, why); };
}

// The description comes in by value, so setting the encoding leaves the caller's fixture as it
// was.
Writer Encoded(fixture::Dicom d, Encoding encoding)
{
    d.encoding = encoding;
    return Dicom(d);
}

// The format is captured as a bare pointer, so it must outlive the writer; string literals do.
Writer Picture(const QImage& image, const char* format)
{
    return [image, format](const QString& path, QString* why) {
        // Quality 100 keeps the JPEG loss small enough for the tolerances of 2 and 4 in
        // encodings_data().
        if (image.save(path, format, 100))
            return true;
        *why = QStringLiteral("cannot save the picture");
        return false;
    };
}

// Writes the bytes as they are. An empty array still creates the file: open succeeds and 0 bytes
// written equals the size 0, which is what the empty file row relies on.
Writer Bytes(const QByteArray& bytes)
{
    return [bytes](const QString& path, QString*) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
}

// The file written by another writer, without its last bytes.
Writer Truncated(const Writer& writer, int cut)
{
    // The complete file is written first and shortened afterwards, so its header still announces
    // the full length of the pixel data. The cut has to be smaller than the file.
    return [writer, cut](const QString& path, QString* why) {
        if (!writer(path, why))
            return false;
        QFile file(path);
        return file.resize(file.size() - cut);
    };
}

// 8-bit MONOCHROME2, 4x2, values 0..255 (its min/max window maps every value onto itself).
fixture::Dicom Mono8()
{
    // Columns, rows and bit depth keep the fixture's defaults. Values run row by row, so index 6
    // (30) is the pixel at x 2, y 1.
    fixture::Dicom d;
    d.values = {0, 50, 100, 255, 10, 20, 30, 40};
    return d;
}

// 16-bit unsigned, 12 stored, with a VOI window 2000/1001 (1500 and below black, 2500 and up white).
fixture::Dicom Unsigned16()
{
    // The window lies well inside the stored range, so 0 and 4095 check the clamping at both ends
    // while 1750 and 2250 check the slope between them.
    fixture::Dicom d;
    d.bitsAllocated = 16;
    d.bitsStored = 12;
    d.values = {0, 1500, 2000, 2500, 4095, 1750, 2250, 3000};
    d.voi = {{2000, 1001}};
    return d;
}

// 16-bit signed with slope 2 and intercept -1024: modality values -1224 .. 976, no VOI window.
fixture::Dicom Signed16()
{
    // Stored 512 becomes 2 * 512 - 1024 = 0, and stored 612 becomes 200; the probes and the window
    // tests build on these two values.
    fixture::Dicom d;
    d.bitsAllocated = 16;
    d.bitsStored = 16;
    d.pixelRepresentation = 1;
    d.values = {-100, 0, 512, 1000, 200, 300, 400, 612};
    d.rescale = {{2, -1024}};
    return d;
}

fixture::Dicom Rgb()
{
    // Samples are interleaved, three per pixel: red and green in the first row, blue and white in
    // the second. A mix-up of channels or rows therefore shows in the probes.
    fixture::Dicom d;
    d.columns = 2;
    d.rows = 2;
    d.samples = 3;
    d.photometric = QStringLiteral("RGB");
    d.values = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    return d;
}

// Three frames of 8-bit MONOCHROME2 whose values run from 0 to 255 in the first one (the range
// of the first frame is the default window of a file without a VOI window).
fixture::Dicom MultiFrame()
{
    // The 255 at the end of the first frame matters: with 0 it makes the default window 128/256,
    // under which the later frames also render their stored values unchanged. Lowering it shifts
    // the greys of every frame, as the brighter row of windows_data() shows.
    fixture::Dicom d;
    d.frames = 3;
    d.values = {0, 10, 20, 30, 40, 50, 60, 255,          //
                100, 110, 120, 130, 140, 150, 160, 170,  //
                200, 210, 220, 230, 240, 250, 255, 255};
    return d;
}

// 16x16 8-bit whose top-left 8x8 block is 40 and the rest 200, with an identity VOI window: JPEG
// blocks of one value survive lossy coding nearly unchanged. DCMTK's lossy encoder stores the
// samples less their minimum (0 and 160) and moves the window with them (88/256).
fixture::Dicom Blocks()
{
    // The edge between the two values falls on a multiple of 8, the side of a JPEG block, so no
    // block mixes 40 and 200.
    fixture::Dicom d;
    d.columns = 16;
    d.rows = 16;
    d.voi = {{128, 256}};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            d.values << (x < 8 && y < 8 ? 40 : 200);
    return d;
}

// Every pixel repeated k x k times: an image large enough for several JPEG 2000 resolution levels.
fixture::Dicom Scaled(fixture::Dicom d, int k)
{
    // Each target pixel takes the source pixel at x / k, y / k: with k = 16, x 17 and y 5 read
    // source column 1, row 0. The frame offset f * d.rows counts source rows, so the frames stay
    // apart.
    QVector<int> values;
    const int samples = d.samples;
    for (int f = 0; f < d.frames; ++f)
        for (int y = 0; y < d.rows * k; ++y)
            for (int x = 0; x < d.columns * k; ++x)
                for (int s = 0; s < samples; ++s)
                    values << d.values[((f * d.rows + y / k) * d.columns + x / k) * samples + s];
    // Values and size are replaced only after the loops, which still need the old values and the
    // old width as the row stride.
    d.values = values;
    d.columns *= k;
    d.rows *= k;
    return d;
}

// Moves probes to the middle of the enlarged pixels, away from their edges: with k = 16, x 3
// covers columns 48 to 63 and is probed at 56. Frame and colour stay as they are.
Probes Scaled(Probes probes, int k)
{
    for (Probe& p : probes) {
        p.x = p.x * k + k / 2;
        p.y = p.y * k + k / 2;
    }
    return probes;
}

// Under the 128/256 window the expected grey equals the stored value.
const Probes kMono8Probes = {{0, 0, 0, Grey(0)}, {0, 3, 0, Grey(255)}, {0, 1, 0, Grey(50)}, {0, 2, 1, Grey(30)}};
// The linear DICOM window gives ((v - (centre - 0.5)) / (width - 1) + 0.5) * 255. For 2000/1001,
// the value 1750 yields (-249.5 / 1000 + 0.5) * 255 = 63.9 and 2250 yields 191.4. Values beyond
// the ends are clamped to 0 and 255.
const Probes kUnsigned16Probes = {
    {0, 0, 0, Grey(0)}, {0, 1, 0, Grey(0)}, {0, 2, 0, Grey(128)}, {0, 3, 0, Grey(255)},
    {0, 0, 1, Grey(255)}, {0, 1, 1, Grey(64)}, {0, 2, 1, Grey(191)}};
// HU 0 lies 124/2200 above the middle of the window: (0.5 + 124 / 2200) * 255 = 142.
const Probes kSigned16Probes = {{0, 0, 0, Grey(0)}, {0, 3, 0, Grey(255)}, {0, 2, 0, Grey(142)}, {0, 3, 1, Grey(165)}};
const Probes kRgbProbes = {{0, 0, 0, qRgb(255, 0, 0)}, {0, 1, 0, qRgb(0, 255, 0)}, {0, 0, 1, qRgb(0, 0, 255)},
                           {0, 1, 1, qRgb(255, 255, 255)}};
// One probe at least in each frame, with values that differ between frames, so that rendering the
// wrong frame is noticed.
const Probes kMultiFrameProbes = {{0, 1, 0, Grey(10)}, {1, 0, 0, Grey(100)}, {2, 3, 0, Grey(230)}, {2, 3, 1, Grey(255)}};
// Centre 128 and width 256 give ((v - 127.5) / 255 + 0.5) * 255 = v. It is also the min/max window
// of 0..255: centre (0 + 255 + 1) / 2, width 255 - 0 + 1.
const Window kIdentity{128, 256};

} // namespace

// QtTest runs each test slot once per row that the slot of the same name with _data adds, or once
// if there is none. The tests share nothing but the temporary folder and the file counter, so
// their order does not matter. Since the class with Q_OBJECT lives in a .cpp file, the moc output
// is included at the end.
class ImageSourceTest : public QObject {
    Q_OBJECT
private slots:
    // If this check fails, QtTest runs none of the test functions, as they would have no place to
    // write.
    void initTestCase() { QVERIFY(tmp_.isValid()); }
    void encodings_data();
    void encodings();
    void windows_data();
    void windows();
    void inverted_data();
    void inverted();
    void enhanced();
    void regionWindow_data();
    void regionWindow();
    void pixelSpacing_data();
    void pixelSpacing();
    void info();
    void undecodable_data();
    void undecodable();
    void framesDecodedWhenShown();

private:
    // Writes a fixture and opens it; null, with a warning in the log, if either step fails.
    // Callers check the result with QVERIFY before using it.
    std::unique_ptr<ImageSource> Open(const Writer& writer, const QString& name);
    // Deletes the folder with its files when the test object is destroyed.
    QTemporaryDir tmp_;
    // Number put in front of file names. Many rows use the same name, such as a.dcm, and would
    // otherwise overwrite each other's files.
    int files_ = 0;
};

std::unique_ptr<ImageSource> ImageSourceTest::Open(const Writer& writer, const QString& name)
{
    // The number goes in front so that the name keeps its ending, for example 1-a.dcm. The name is
    // inserted last, so a percent sign in it would not be taken for a placeholder.
    const QString path = tmp_.filePath(QStringLiteral("%1-%2").arg(++files_).arg(name));
    QString why;
    if (!writer(path, &why)) {
        qWarning("fixture not written: %s", qPrintable(why));
        return nullptr;
    }
    // A text that is not empty to begin with shows whether a successful opening clears the
    // caller's error string. If it does not, the log says so; the test itself goes on.
    QString error = QStringLiteral("unchanged");
    auto source = ImageSource::Open(path, &error);
    if (!source)
        qWarning("not opened: %s", qPrintable(error));
    else if (!error.isEmpty())
        qWarning("opened, but the error reads: %s", qPrintable(error));
    return source;
}

// Each row pairs a writer with everything encodings() expects of the opened file. The window
// column does double duty: having no value also means that the source must not call itself
// monochrome, and this includes grey JPEG and PNG pictures.
void ImageSourceTest::encodings_data()
{
    QTest::addColumn<Writer>("writer");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("dicom");
    QTest::addColumn<int>("frames");
    QTest::addColumn<OptionalWindow>("window"); // the default window
    QTest::addColumn<int>("format");
    QTest::addColumn<Probes>("probes");
    QTest::addColumn<int>("tolerance");

    // Kept as int because the column is int; encodings() casts the image's format to match.
    const int grey = QImage::Format_Grayscale8, colour = QImage::Format_RGB32;
    const OptionalWindow none;
    // Derived from the modality range -1224 to 976: centre (-1224 + 976 + 1) / 2 = -123.5, width
    // 976 + 1224 + 1 = 2201.
    const OptionalWindow signedWindow = Window{-123.5, 2201};
    const OptionalWindow unsignedWindow = Window{2000, 1001};

    QTest::newRow("8-bit MONOCHROME2") << Dicom(Mono8()) << "a.dcm" << true << 1 << OptionalWindow(kIdentity) << grey
                                       << kMono8Probes << 1;
    QTest::newRow("16-bit unsigned") << Dicom(Unsigned16()) << "a.dcm" << true << 1 << unsignedWindow << grey
                                     << kUnsigned16Probes << 1;
    QTest::newRow("16-bit signed, rescaled") << Dicom(Signed16()) << "a.dcm" << true << 1 << signedWindow << grey
                                             << kSigned16Probes << 1;
    // Low values show bright here: 0 is white and 50 becomes 255 - 50 = 205. The default window is
    // still given in stored values and does not change with the polarity.
    fixture::Dicom mono1 = Mono8();
    mono1.photometric = QStringLiteral("MONOCHROME1");
    QTest::newRow("MONOCHROME1") << Dicom(mono1) << "a.dcm" << true << 1 << OptionalWindow(kIdentity) << grey
                                 << Probes{{0, 0, 0, Grey(255)}, {0, 3, 0, Grey(0)}, {0, 1, 0, Grey(205)}} << 1;
    QTest::newRow("RGB") << Dicom(Rgb()) << "a.dcm" << true << 1 << none << colour << kRgbProbes << 0;
    fixture::Dicom palette = Mono8();
    palette.photometric = QStringLiteral("PALETTE COLOR");
    // The pixels are now indices into the three tables of four 16-bit entries. Index 1 is full
    // red, 2 full green and 3 full blue; 65535 has to come out as 255. The pixel at x 0, y 1 holds
    // index 3, hence blue.
    palette.values = {0, 1, 2, 3, 3, 2, 1, 0};
    palette.palette[0] = {0, 65535, 0, 0};
    palette.palette[1] = {0, 0, 65535, 0};
    palette.palette[2] = {0, 0, 0, 65535};
    QTest::newRow("palette colour") << Dicom(palette) << "a.dcm" << true << 1 << none << colour
                                    << Probes{{0, 0, 0, qRgb(0, 0, 0)}, {0, 1, 0, qRgb(255, 0, 0)},
                                              {0, 2, 0, qRgb(0, 255, 0)}, {0, 0, 1, qRgb(0, 0, 255)}}
                                    << 0;
    // Y1 Y2 Cb Cr for each pair of pixels; no colour difference: greys.
    fixture::Dicom ybr422 = Rgb();
    // Two pixels share one Cb and one Cr, so the 2x2 image takes 8 samples instead of 12. With
    // both at the neutral 128, red, green and blue all equal Y.
    ybr422.photometric = QStringLiteral("YBR_FULL_422");
    ybr422.values = {50, 200, 128, 128, 100, 0, 128, 128};
    QTest::newRow("YBR_FULL_422") << Dicom(ybr422) << "a.dcm" << true << 1 << none << colour
                                  << Probes{{0, 0, 0, Grey(50)}, {0, 1, 0, Grey(200)}, {0, 0, 1, Grey(100)},
                                            {0, 1, 1, Grey(0)}}
                                  << 1;
    // Same pixels and window as the plain signed row: byte order and a missing header must not
    // change the result.
    QTest::newRow("big endian without meta header") << Encoded(Signed16(), Encoding::BigEndianBare) << "a.dcm" << true
                                                    << 1 << signedWindow << grey << kSigned16Probes << 1;
    // Expected results are those of the plain rows, so the window and rescale values must be read
    // even if the file does not tell their type. If they were ignored, the default window would
    // differ.
    fixture::Dicom unknownWindow = Unsigned16(), unknownRescale = Signed16();
    unknownWindow.unknownVr = unknownRescale.unknownVr = true;
    QTest::newRow("window stored as UN") << Dicom(unknownWindow) << "a.dcm" << true << 1 << unsignedWindow << grey
                                         << kUnsigned16Probes << 1;
    QTest::newRow("rescale stored as UN") << Dicom(unknownRescale) << "a.dcm" << true << 1 << signedWindow << grey
                                          << kSigned16Probes << 1;
    QTest::newRow("multi-frame") << Dicom(MultiFrame()) << "a.dcm" << true << 3 << OptionalWindow(kIdentity) << grey
                                 << kMultiFrameProbes << 1;
    // The moved window undoes the shift of the samples: stored 0 gives ((0 - 87.5) / 255 + 0.5) *
    // 255 = 40 and stored 160 gives 200. The tolerance of 4 leaves room for the lossy coding.
    QTest::newRow("JPEG baseline") << Encoded(Blocks(), Encoding::JpegBaseline) << "a.dcm" << true << 1
                                   << OptionalWindow(Window{88, 256}) << grey
                                   << Probes{{0, 2, 2, Grey(40)}, {0, 12, 12, Grey(200)}, {0, 12, 2, Grey(200)}} << 4;
    QTest::newRow("JPEG lossless") << Encoded(Unsigned16(), Encoding::JpegLossless) << "a.dcm" << true << 1
                                   << unsignedWindow << grey << kUnsigned16Probes << 1;
    QTest::newRow("JPEG lossless multi-frame") << Encoded(MultiFrame(), Encoding::JpegLossless) << "a.dcm" << true << 3
                                               << OptionalWindow(kIdentity) << grey << kMultiFrameProbes << 1;
    QTest::newRow("JPEG-LS") << Encoded(Signed16(), Encoding::JpegLs) << "a.dcm" << true << 1 << signedWindow << grey
                             << kSigned16Probes << 1;
    QTest::newRow("RLE") << Encoded(MultiFrame(), Encoding::Rle) << "a.dcm" << true << 3 << OptionalWindow(kIdentity)
                         << grey << kMultiFrameProbes << 1;
    // Fixture and probes must be enlarged by the same factor, otherwise the probes would read
    // other pixels.
    QTest::newRow("JPEG 2000") << Encoded(Scaled(Signed16(), 16), Encoding::Jpeg2000) << "a.dcm" << true << 1
                               << signedWindow << grey << Scaled(kSigned16Probes, 16) << 1;
    QTest::newRow("JPEG 2000 multi-frame") << Encoded(Scaled(MultiFrame(), 16), Encoding::Jpeg2000) << "a.dcm" << true
                                           << 3 << OptionalWindow(kIdentity) << grey << Scaled(kMultiFrameProbes, 16)
                                           << 1;
    QTest::newRow("JPEG 2000 RGB") << Encoded(Scaled(Rgb(), 16), Encoding::Jpeg2000) << "a.dcm" << true << 1 << none
                                   << colour << Scaled(kRgbProbes, 16) << 0;

    QImage red(16, 16, QImage::Format_RGB32);
    red.fill(qRgb(200, 40, 40));
    QImage grey90(16, 16, QImage::Format_Grayscale8);
    grey90.fill(90);
    // Six different colours, probed in opposite corners, so swapped channels or rows in the wrong
    // order do not go unnoticed. The last pixel, i = 5, is (200, 55, 35).
    QImage bmp(3, 2, QImage::Format_RGB32);
    for (int i = 0; i < 6; ++i)
        bmp.setPixel(i % 3, i / 3, qRgb(40 * i, 255 - 40 * i, 7 * i));
    QImage png(3, 1, QImage::Format_Grayscale8);
    png.setPixelColor(0, 0, QColor(0, 0, 0));
    png.setPixelColor(1, 0, QColor(77, 77, 77));
    png.setPixelColor(2, 0, QColor(255, 255, 255));
    QTest::newRow("JPEG picture") << Picture(red, "JPG") << "a.jpg" << false << 1 << none << colour
                                  << Probes{{0, 8, 8, qRgb(200, 40, 40)}} << 4;
    QTest::newRow("grey JPEG picture") << Picture(grey90, "JPG") << "a.jpg" << false << 1 << none << grey
                                       << Probes{{0, 3, 3, Grey(90)}} << 2;
    QTest::newRow("BMP picture") << Picture(bmp, "BMP") << "a.bmp" << false << 1 << none << colour
                                 << Probes{{0, 0, 0, bmp.pixel(0, 0)}, {0, 2, 1, bmp.pixel(2, 1)}} << 0;
    // The name says DICOM, the content PNG: the content must decide, and IsDicom() is expected to
    // be false.
    QTest::newRow("PNG picture, named .dcm") << Picture(png, "PNG") << "a.dcm" << false << 1 << none << grey
                                             << Probes{{0, 0, 0, Grey(0)}, {0, 1, 0, Grey(77)}, {0, 2, 0, Grey(255)}}
                                             << 0;
}

// Checks the properties of the source first, then the format and size of every frame, then the
// probes. All renderings use default options, so the file's own default window applies.
void ImageSourceTest::encodings()
{
    QFETCH(Writer, writer);
    QFETCH(QString, name);
    QFETCH(bool, dicom);
    QFETCH(int, frames);
    QFETCH(OptionalWindow, window);
    QFETCH(int, format);
    QFETCH(Probes, probes);
    QFETCH(int, tolerance);

    const auto source = Open(writer, name);
    QVERIFY(source);
    QCOMPARE(source->IsDicom(), dicom);
    QCOMPARE(source->FrameCount(), frames);
    QCOMPARE(source->IsMonochrome(), window.has_value());
    QCOMPARE(source->DefaultWindow(), window);
    // Indices run from 0 to frames - 1; the first one past the end and a negative one must give a
    // null image.
    QVERIFY(source->Render(frames, {}).isNull());
    QVERIFY(source->Render(-1, {}).isNull());
    for (int frame = 0; frame < frames; ++frame) {
        const QImage image = source->Render(frame, {});
        QCOMPARE(int(image.format()), format);
        QCOMPARE(image.width(), source->Info().columns);
        QCOMPARE(image.height(), source->Info().rows);
    }
    for (const Probe& p : probes) {
        const QRgb got = source->Render(p.frame, {}).pixel(p.x, p.y);
        // The largest difference of the three channels counts, so one wrong channel is enough to
        // fail the row.
        const int off = std::max({std::abs(qRed(got) - qRed(p.value)), std::abs(qGreen(got) - qGreen(p.value)),
                                  std::abs(qBlue(got) - qBlue(p.value))});
        if (off > tolerance)
            QFAIL(qPrintable(QStringLiteral("frame %1 (%2, %3): %4, expected %5")
                                 .arg(p.frame).arg(p.x).arg(p.y)
                                 .arg(QColor(got).name(), QColor(p.value).name())));
    }
}

// The first row of the 4x2 fixtures is compared exactly, without a tolerance.
void ImageSourceTest::windows_data()
{
    QTest::addColumn<fixture::Dicom>("dicom");
    QTest::addColumn<OptionalWindow>("given"); // the render's window, none: the default
    QTest::addColumn<Window>("expected");      // the default window
    QTest::addColumn<QList<int>>("row0");      // the first row as rendered

    fixture::Dicom voi = Mono8();
    // A window of width 2 is a hard step, which makes it easy to see whether this window was
    // applied: 0 and 50 turn black, 100 and 255 white.
    voi.voi = {{75, 2}}; // 74 and below black, 75 and above white
    QTest::newRow("VOI window of the file") << voi << OptionalWindow() << Window{75, 2} << QList<int>{0, 0, 255, 255};
    QTest::newRow("min/max without one") << Mono8() << OptionalWindow() << kIdentity << QList<int>{0, 50, 100, 255};
    // The others would have to be decoded before the first frame shows.
    fixture::Dicom brighter = MultiFrame();
    // The first frame now ends at 70 while later frames reach 255. The window must come from the
    // first alone: centre (0 + 70 + 1) / 2 = 35.5, width 71.
    brighter.values[7] = 70;
    // Stored 10 gives 10 * 255 / 70 = 36.4, 20 gives 72.9 and 30 gives 109.3. The expected greys
    // drop the fraction rather than round it.
    QTest::newRow("min/max of the first frame") << brighter << OptionalWindow() << Window{35.5, 71}
                                                << QList<int>{0, 36, 72, 109};
    fixture::Dicom zero = Mono8();
    // A width of 0 describes no usable window, so the source must act as if the file had none.
    zero.voi = {{100, 0}};
    QTest::newRow("min/max for a VOI width of 0") << zero << OptionalWindow() << kIdentity
                                                  << QList<int>{0, 50, 100, 255};
    // The given window puts the step between 149 and 150, so 100 is black here, while the default
    // window still reports the file's 75/2.
    QTest::newRow("given window") << voi << OptionalWindow(Window{150, 2}) << Window{75, 2}
                                  << QList<int>{0, 0, 0, 255};
    // A given width too small for the linear function is not replaced by the default window: it
    // acts as a step, as width 1 would, with 50 black and 100 white.
    QTest::newRow("given width below 1") << Mono8() << OptionalWindow(Window{50.5, 0}) << kIdentity
                                         << QList<int>{0, 0, 255, 255};
    fixture::Dicom rescaled = Signed16();
    // The row's modality values are -1224, -1024, 0 and 976, and the step lies between -1 and 0.
    // Applied to the stored values instead, the window would also turn the second pixel, stored 0,
    // white.
    rescaled.voi = {{0, 2}}; // in Hounsfield units: stored 512 is 0 HU
    QTest::newRow("VOI window in modality values") << rescaled << OptionalWindow() << Window{0, 2}
                                                   << QList<int>{0, 0, 255, 255};
}

void ImageSourceTest::windows()
{
    QFETCH(fixture::Dicom, dicom);
    QFETCH(OptionalWindow, given);
    QFETCH(Window, expected);
    QFETCH(QList<int>, row0);

    const auto source = Open(Dicom(dicom), QStringLiteral("w.dcm"));
    QVERIFY(source);
    QCOMPARE(source->DefaultWindow(), OptionalWindow(expected));
    RenderOptions options;
    // Without a value the render falls back to the source's default window.
    options.window = given;
    const QImage image = source->Render(0, options);
    QList<int> row;
    for (int x = 0; x < 4; ++x)
        row << qGray(image.pixel(x, 0));
    QCOMPARE(row, row0);
    // A given window does not stay with the source.
    QCOMPARE(qGray(source->Render(0, {}).pixel(1, 0)), qGray(source->Render(0, RenderOptions{expected}).pixel(1, 0)));
}

// Expected colours are the normal rendering subtracted from 255, channel by channel.
void ImageSourceTest::inverted_data()
{
    QTest::addColumn<Writer>("writer");
    QTest::addColumn<QString>("name");
    QTest::addColumn<Probes>("probes"); // inverted
    fixture::Dicom mono1 = Mono8();
    mono1.photometric = QStringLiteral("MONOCHROME1");
    QImage picture(2, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(10, 20, 30));
    picture.setPixel(1, 0, qRgb(255, 0, 128));

    QTest::newRow("MONOCHROME2") << Dicom(Mono8()) << "i.dcm"
                                 << Probes{{0, 0, 0, Grey(255)}, {0, 3, 0, Grey(0)}, {0, 1, 0, Grey(205)}};
    // The two inversions cancel out, so the greys equal the stored values.
    QTest::newRow("MONOCHROME1 shows as stored") << Dicom(mono1) << "i.dcm"
                                                 << Probes{{0, 0, 0, Grey(0)}, {0, 3, 0, Grey(255)}, {0, 1, 0, Grey(50)}};
    // HU 0 renders as 142 normally, hence 255 - 142 = 113.
    QTest::newRow("rescaled") << Dicom(Signed16()) << "i.dcm" << Probes{{0, 0, 0, Grey(255)}, {0, 2, 0, Grey(113)}};
    QTest::newRow("RGB") << Dicom(Rgb()) << "i.dcm" << Probes{{0, 0, 0, qRgb(0, 255, 255)}, {0, 1, 1, qRgb(0, 0, 0)}};
    // Each channel is inverted separately: (10, 20, 30) becomes (245, 235, 225).
    QTest::newRow("BMP picture") << Picture(picture, "BMP") << "i.bmp"
                                 << Probes{{0, 0, 0, qRgb(245, 235, 225)}, {0, 1, 0, qRgb(0, 255, 127)}};
}

// Renders frame 0 only; the frame number in the probes is not looked at.
void ImageSourceTest::inverted()
{
    QFETCH(Writer, writer);
    QFETCH(QString, name);
    QFETCH(Probes, probes);
    const auto source = Open(writer, name);
    QVERIFY(source);
    RenderOptions options;
    options.inverted = true;
    // Has to be rendered before the inverted image, as it is the reference for the last check: a
    // source that inverted its own pixels in place would differ from it afterwards.
    const QImage normal = source->Render(0, {});
    const QImage image = source->Render(0, options);
    for (const Probe& p : probes) {
        const QRgb got = image.pixel(p.x, p.y);
        QVERIFY2(std::abs(qRed(got) - qRed(p.value)) <= 1 && std::abs(qGreen(got) - qGreen(p.value)) <= 1 &&
                     std::abs(qBlue(got) - qBlue(p.value)) <= 1,
                 qPrintable(QColor(got).name()));
    }
    // Inverting one rendering leaves the next one alone.
    QCOMPARE(source->Render(0, {}), normal);
}

void ImageSourceTest::enhanced()
{
    // 100 values from 1000 to 1097 and two outliers (0 and 4095): the min/max window squeezes the
    // values into a few grey levels, the enhanced window leaves the outliers out and spreads them.
    fixture::Dicom d;
    d.columns = 10;
    d.rows = 10;
    d.bitsAllocated = 16;
    d.bitsStored = 12;
    // The last two indices repeat 1097, which keeps the maximum at 1097 after one pixel is left
    // out at the top. Index 49 holds 1049, the value probed below at x 9, y 4.
    for (int i = 0; i < 100; ++i)
        d.values << 1000 + std::min(i, 97);
    // Indices 10 and 20 are the first pixels of rows 1 and 2, where the clamping to black and
    // white is checked.
    d.values[10] = 0;
    d.values[20] = 4095;
    const auto source = Open(Dicom(d), QStringLiteral("e.dcm"));
    QVERIFY(source);
    // From the outliers: centre (0 + 4095 + 1) / 2 = 2048, width 4096.
    QCOMPARE(source->DefaultWindow(), OptionalWindow(Window{2048, 4096}));
    // One pixel of the hundred left out at each end: 1000 to 1097.
    QCOMPARE(source->EnhancedWindow(), OptionalWindow(Window{1049, 98}));

    RenderOptions options;
    options.palette = Palette::Enhanced;
    const QImage grey = source->Render(0, {});
    const QImage image = source->Render(0, options);
    // 1049: the middle of the enhanced window, a quarter up the min/max one.
    QVERIFY(std::abs(qGray(image.pixel(9, 4)) - 128) <= 1);
    QVERIFY(std::abs(qGray(grey.pixel(9, 4)) - 65) <= 1);
    QCOMPARE(qGray(image.pixel(0, 1)), 0);
    QCOMPARE(qGray(image.pixel(0, 2)), 255);
    // A given window wins over the palette's.
    options.window = Window{2048, 4096};
    QCOMPARE(source->Render(0, options), grey);

    // An image of one value has no histogram to stretch: the default window stands.
    fixture::Dicom flat = Mono8();
    // Keeps the number of values, so the image is still complete.
    flat.values.fill(77);
    const auto plain = Open(Dicom(flat), QStringLiteral("f.dcm"));
    QVERIFY(plain);
    QCOMPARE(plain->EnhancedWindow(), plain->DefaultWindow());
    QVERIFY(!plain->Render(0, RenderOptions{std::nullopt, false, Palette::Enhanced}).isNull());
}

void ImageSourceTest::regionWindow_data()
{
    QTest::addColumn<fixture::Dicom>("dicom");
    QTest::addColumn<int>("frame");
    QTest::addColumn<QRect>("region");
    QTest::addColumn<OptionalWindow>("expected");

    // Three frames, stored 10 * index + 100 * frame, modality 2 * stored - 1024.
    fixture::Dicom d;
    d.frames = 3;
    d.bitsAllocated = 16;
    d.bitsStored = 16;
    d.pixelRepresentation = 1;
    d.rescale = {{2, -1024}};
    for (int f = 0; f < 3; ++f)
        for (int i = 0; i < 8; ++i)
            d.values << 10 * i + 100 * f;
    // The window that spans min to max inclusive, hence the + 1: -1024 to -964 gives centre -993.5
    // and width 61. A single value gives width 1, not 0.
    auto window = [](double min, double max) { return OptionalWindow(Window{(min + max + 1) / 2, max - min + 1}); };

    QTest::newRow("whole first row") << d << 0 << QRect(0, 0, 4, 1) << window(-1024, -964);
    QTest::newRow("one pixel") << d << 0 << QRect(2, 1, 1, 1) << window(-904, -904);
    // Covers indices 1, 2, 5 and 6 of frame 1, stored 110 to 160, which the rescale turns into
    // -804 to -704.
    QTest::newRow("second frame") << d << 1 << QRect(1, 0, 2, 2) << window(-804, -704);
    // Only the last pixel of the 4x2 image is inside: stored 10 * 7 + 100 * 2 = 270, modality
    // -484.
    QTest::newRow("clipped to the image") << d << 2 << QRect(3, 1, 10, 10) << window(-484, -484);
    QTest::newRow("empty") << d << 0 << QRect(1, 1, 0, 0) << OptionalWindow();
    // Column 4 is the first one past the right edge, so nothing remains after clipping.
    QTest::newRow("outside") << d << 0 << QRect(4, 0, 2, 2) << OptionalWindow();
    QTest::newRow("frame out of range") << d << 3 << QRect(0, 0, 2, 2) << OptionalWindow();
    // Colour images have no window, whatever the region.
    QTest::newRow("colour") << Rgb() << 0 << QRect(0, 0, 2, 2) << OptionalWindow();
}

void ImageSourceTest::regionWindow()
{
    QFETCH(fixture::Dicom, dicom);
    QFETCH(int, frame);
    QFETCH(QRect, region);
    QFETCH(OptionalWindow, expected);
    const auto source = Open(Dicom(dicom), QStringLiteral("r.dcm"));
    QVERIFY(source);
    // RegionWindow() merely proposes a window; asking for it must not change the one the source
    // uses by default.
    const OptionalWindow before = source->DefaultWindow();
    QCOMPARE(source->RegionWindow(frame, region), expected);
    QCOMPARE(source->DefaultWindow(), before);
}

// A spacing is expected only when the file gives two usable values; the other rows must yield no
// value rather than a guess.
void ImageSourceTest::pixelSpacing_data()
{
    QTest::addColumn<Writer>("writer");
    QTest::addColumn<QString>("name");
    QTest::addColumn<Spacing>("expected");
    auto spaced = [](const QString& spacing) {
        fixture::Dicom d = Mono8();
        d.pixelSpacing = spacing;
        return Dicom(d);
    };
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // DICOM separates multiple values with a backslash, escaped here. The first is the distance
    // between rows, the second between columns, and the pair keeps that order.
    QTest::newRow("row and column") << spaced(QStringLiteral("0.5\\0.25")) << "s.dcm" << Spacing({0.5, 0.25});
    QTest::newRow("absent") << spaced(QString()) << "s.dcm" << Spacing();
    QTest::newRow("one value only") << spaced(QStringLiteral("0.5")) << "s.dcm" << Spacing();
    // A distance of 0 would turn every measured length into 0, so it counts as absent.
    QTest::newRow("zero") << spaced(QStringLiteral("0\\0")) << "s.dcm" << Spacing();
    QTest::newRow("picture") << Picture(picture, "BMP") << "s.bmp" << Spacing();
}

void ImageSourceTest::pixelSpacing()
{
    QFETCH(Writer, writer);
    QFETCH(QString, name);
    QFETCH(Spacing, expected);
    const auto source = Open(writer, name);
    QVERIFY(source);
    QCOMPARE(source->PixelSpacing(), expected);
}

void ImageSourceTest::info()
{
    // The file name has Chinese characters and a space, so this also checks that such a path
    // survives opening and comes back from Path().
    const auto dicom = Open(Dicom(Signed16()), QStringLiteral("病人 图像.dcm"));
    QVERIFY(dicom);
    const dicomview::ImageInfo info = dicom->Info();
    // The patient and study values are the fixture's defaults. The name is not ASCII, so the
    // comparison also covers the decoding of its character set.
    QCOMPARE(info.patientName, QStringLiteral("王^小明"));
    QCOMPARE(info.patientId, QStringLiteral("P0042"));
    QCOMPARE(info.studyDate, QStringLiteral("20240305"));
    QCOMPARE(info.modality, QStringLiteral("OT"));
    QCOMPARE(info.columns, 4);
    QCOMPARE(info.rows, 2);
    QVERIFY(dicom->Path().endsWith(QStringLiteral("病人 图像.dcm")));

    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(Qt::white);
    const auto picture = Open(Picture(image, "BMP"), QStringLiteral("p.bmp"));
    QVERIFY(picture);
    QCOMPARE(picture->Info().columns, 5);
    QCOMPARE(picture->Info().rows, 3);
    // Picture formats carry no patient data; the field stays empty.
    QVERIFY(picture->Info().patientName.isEmpty());
}

// Each row names a fragment of the message the user should see, so a file that is refused for the
// wrong reason fails the test too.
void ImageSourceTest::undecodable_data()
{
    QTest::addColumn<Writer>("writer"); // none: the path is not written
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason"); // a part of the error text

    // A larger image, so that a cut falls inside its pixel data.
    fixture::Dicom big;
    big.columns = 64;
    big.rows = 64;
    // Uncompressed this is 4096 bytes of pixels, so cutting 1000 off the end removes about a
    // quarter. Neighbouring values differ by 37, or by 214 where they wrap, which gives the
    // lossless coder something to store.
    for (int i = 0; i < 64 * 64; ++i)
        big.values << (i * 37) % 251;
    fixture::Dicom empty = Mono8();
    empty.withoutPixelData = true;
    // Wraps raw bytes as compressed pixel data under the given transfer syntax. The UID is
    // captured as a pointer, which holds because the DCMTK constants are string literals.
    auto encapsulated = [](const char* uid, const QByteArray& bytes) {
        return Writer([uid, bytes](const QString& path, QString* why) {
            return fixture::WriteEncapsulated(uid, bytes, path, why);
        });
    };

    // An empty writer can be tested like a bool; undecodable() then skips the writing and the path
    // does not exist.
    QTest::newRow("missing file") << Writer() << "missing.dcm" << "文件不存在";
    QTest::newRow("folder") << Writer([](const QString& path, QString*) { return QDir().mkpath(path); }) << "d.dcm"
                            << "不是文件";
    QTest::newRow("empty file") << Bytes({}) << "e.dcm" << "空";
    QTest::newRow("text file") << Bytes("patient: nobody\nno image here\n") << "t.dcm" << "既不是 DICOM";
    QTest::newRow("truncated pixel data") << Truncated(Dicom(big), 1000) << "c.dcm" << "DICOM";
    QTest::newRow("truncated JPEG lossless") << Truncated(Encoded(big, Encoding::JpegLossless), 600) << "c.dcm"
                                             << "DICOM";
    fixture::Dicom shortPixels = Mono8();
    // Four values for eight pixels: the file itself is well formed, but its pixel data ends
    // halfway through the image.
    shortPixels.values.resize(4);
    QTest::newRow("pixel data shorter than the image") << Dicom(shortPixels) << "s.dcm" << "不完整";
    QTest::newRow("without pixel data") << Dicom(empty) << "n.dcm" << "没有图像数据";
    QTest::newRow("unsupported transfer syntax")
        << encapsulated(UID_MPEG2MainProfileAtMainLevelTransferSyntax, QByteArray(64, 'x')) << "m.dcm" << "MPEG2";
    QTest::newRow("damaged JPEG lossless")
        << encapsulated(UID_JPEGProcess14SV1TransferSyntax, QByteArray("\xFF\xD8\xFF\xC3garbage", 13)) << "j.dcm"
        << "解码";
    QTest::newRow("damaged JPEG 2000") << encapsulated(UID_JPEG2000LosslessOnlyTransferSyntax, QByteArray(64, '\x11'))
                                       << "k.dcm" << "JPEG 2000";
    // Starts like a JFIF file, so it is taken for a picture, and then continues with filler that
    // cannot be decoded. The explicit length is needed because the header contains zero bytes, at
    // the first of which a plain C string would end.
    QTest::newRow("damaged JPEG picture") << Bytes(QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11) + QByteArray(40, 'z'))
                                          << "p.jpg" << "图片";
}

// Does not go through the Open() helper, since it needs the path and the error text, and a path
// that was never written.
void ImageSourceTest::undecodable()
{
    QFETCH(Writer, writer);
    QFETCH(QString, name);
    QFETCH(QString, reason);
    const QString path = tmp_.filePath(QStringLiteral("%1-%2").arg(++files_).arg(name));
    QString why;
    if (writer)
        QVERIFY2(writer(path, &why), qPrintable(why));
    QString error;
    QVERIFY(!ImageSource::Open(path, &error));
    // The message must name the file as well as the reason.
    QVERIFY2(error.contains(path) && error.contains(reason), qPrintable(error));
    // Callers may pass no error string; the failure must then be reported by the null result
    // alone.
    QVERIFY(!ImageSource::Open(path, nullptr));
}

void ImageSourceTest::framesDecodedWhenShown()
{
    // A JPEG 2000 file of three frames whose last code stream is cut short: it opens (only the
    // first frame is decoded then), and only that frame fails to render.
    const QString path = tmp_.filePath(QStringLiteral("cut-last-frame.dcm"));
    QString why;
    fixture::Dicom d = Scaled(MultiFrame(), 16);
    d.encoding = Encoding::Jpeg2000;
    QVERIFY2(fixture::Write(d, path, &why), qPrintable(why));
    DcmFileFormat file;
    QVERIFY(file.loadFile(QFile::encodeName(path).constData()).good());
    DcmDataset* ds = file.getDataset();
    // DCMTK may leave large values in the file and read them on demand. The same file is
    // overwritten below, so everything has to be in memory first.
    QVERIFY(ds->loadAllDataIntoMemory().good());
    DcmElement* e = nullptr;
    DcmPixelSequence* sequence = nullptr;
    DcmPixelItem* last = nullptr;
    Uint8* bytes = nullptr;
    QVERIFY(ds->findAndGetElement(DCM_PixelData, e).good());
    // The sequence, its items and their bytes remain the property of the dataset; nothing obtained
    // here is to be deleted.
    QVERIFY(static_cast<DcmPixelData*>(e)->getEncapsulatedRepresentation(ds->getOriginalXfer(), nullptr, sequence).good());
    QCOMPARE(int(sequence->card()), 4); // the offset table and a fragment per frame
    // Item 0 is the offset table, so item 3 belongs to frame index 2. Shortening the last item
    // leaves the positions of the earlier ones unchanged.
    QVERIFY(sequence->getItem(last, 3).good() && last->getUint8Array(bytes).good());
    // A copy of its own, because putUint8Array() replaces the buffer that bytes points to.
    // Clearing the lowest bit keeps the length even, as DICOM requires: a fragment of 1002 bytes
    // is cut to 500, not 501.
    const QByteArray half(reinterpret_cast<const char*>(bytes), int(last->getLength() / 2) & ~1);
    QVERIFY(last->putUint8Array(reinterpret_cast<const Uint8*>(half.constData()), Uint32(half.size())).good());
    // Saved in the transfer syntax it was read with, so the frames are not decoded or compressed
    // again and the cut stays in the file.
    QVERIFY(file.saveFile(QFile::encodeName(path).constData(), ds->getOriginalXfer()).good());

    QString error;
    const auto source = ImageSource::Open(path, &error);
    QVERIFY2(source, qPrintable(error));
    QCOMPARE(source->FrameCount(), 3);
    QVERIFY(!source->Render(0, {}).isNull());
    QVERIFY(!source->Render(1, {}).isNull());
    QVERIFY(source->Render(2, {}).isNull());
    // The frame index is valid, but its pixels cannot be decoded, so there is no region to measure
    // and no window.
    QVERIFY(!source->RegionWindow(2, QRect(0, 0, 4, 4)));
    // Rendered again after the failure of frame 2, which must not have spoilt the source. The
    // window from the first frame is 128/256, so the stored 100 shows as 100.
    QCOMPARE(qGray(source->Render(1, {}).pixel(0, 0)), 100);
}

// QImage works without a display, so no GUI application is created and the test can run on a
// machine without one.
QTEST_GUILESS_MAIN(ImageSourceTest)
#include "imagesource_test.moc"
