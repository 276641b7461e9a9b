// Checks the skin pictures and icons that mkskin writes into the component folder.
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

// Without BUILD_DIR the variable reads as empty and the path becomes "/component".
QString componentDir()
{
    return qEnvironmentVariable("BUILD_DIR") + QStringLiteral("/component");
}

// Kept in the order filesUnder() returns, because the two lists are compared as they stand. The
// sort is by character code, so capitals come first: "skin/Caption.bmp" before "skin/close.bmp".
const QStringList &expectedFiles()
{
    static const QStringList files = {
        "ico/CT.ico",           "ico/MISC1056.ico",     "skin/Bkground.BMP",   "skin/Caption.bmp",
        "skin/close.bmp",       "skin/closedown.bmp",   "skin/err.jpg",        "skin/max.bmp",
        "skin/maxdown.bmp",     "skin/min.bmp",         "skin/mindown.bmp",    "skin/restore.bmp",
        "skin/restoredown.bmp",
    };
    return files;
}

// Paths are relative to root, which lets listings of different folders be compared. The sort is
// needed because QDirIterator promises no order.
QStringList filesUnder(const QString &root)
{
    QStringList out;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

// A file that cannot be opened gives the same empty array as an empty file, so a caller that
// compares two results must also check that they are not empty.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A missing or unreadable picture comes back as a null image, which the tests check before they
// look at pixels. The common format lets whole images be compared with each other.
QImage load(const QString &rel)
{
    QImage img(componentDir() + '/' + rel);
    return img.convertToFormat(QImage::Format_RGB32);
}

struct Run {
    int exitCode;
    QByteArray err;
};

// Runs the program to its end and collects its error output. An exit code of -1 stands for a crash
// or a failed wait, so it cannot be mistaken for the program's own codes 0, 1 and 2.
Run runMkskin(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(MKSKIN_PATH), args);
    if (!p.waitForFinished(30000)) {
        p.kill();
        // Waits for the killed process to end before the QProcess object is destroyed.
        p.waitForFinished();
        return {-1, "timed out"};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardError()};
}

// Brightness from 0 to 255, weighted directly on the stored channel values; the three weights add
// up to 1. The contrast check needs linear light and uses relativeLuminance() instead.
double luminance(QRgb c)
{
    return 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c);
}

// WCAG relative luminance of an sRGB colour.
double relativeLuminance(QRgb c)
{
    const auto lin = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(qRed(c)) + 0.7152 * lin(qGreen(c)) + 0.0722 * lin(qBlue(c));
}

// Pixels of a title button covered by its glyph: ink coverage above one half, measured against
// the face colour of the same row (column 13 is face in both forms; the border is at 0 and 14).
QList<QPoint> glyphPixels(const QImage &button)
{
    // The darkest inner pixel stands for full coverage, so the test needs no knowledge of the
    // glyph's colour. Rows and columns 2 to 12 leave out the border and the pressed button's inner
    // shadow at 1.
    double ink = 255;
    for (int y = 2; y <= 12; ++y)
        for (int x = 2; x <= 12; ++x)
            ink = std::min(ink, luminance(button.pixel(x, y)));
    QList<QPoint> out;
    for (int y = 2; y <= 12; ++y) {
        const double face = luminance(button.pixel(13, y));
        for (int x = 2; x <= 12; ++x) {
            // With a face of 240 and ink of 40, a pixel of 120 has coverage 0.6 and counts, while
            // one of 150 has 0.45 and does not. On a blank flat face this is 0 / 0, which compares
            // false, so no pixel is reported.
            const double coverage = (face - luminance(button.pixel(x, y))) / (face - ink);
            if (coverage > 0.5)
                out << QPoint(x, y);
        }
    }
    return out;
}

// The image must not be null, since the sum is divided by its area.
double meanLuminance(const QImage &img)
{
    double sum = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            sum += luminance(img.pixel(x, y));
    return sum / (img.width() * img.height());
}

} // namespace

// Two kinds of test share this class. Some read the pictures already in the build's component
// folder; writesExactlyTheAssets, deterministic and failures run the program on temporary folders.
// deterministic() joins the two by comparing a fresh run with the build's files. A function ending
// in _data supplies the rows for the test of the same name.
class MkskinTest : public QObject {
    Q_OBJECT
private slots:
    void fileFormats_data();
    void fileFormats();
    void writesExactlyTheAssets();
    void pressedButtons_data();
    void pressedButtons();
    void icons_data();
    void icons();
    void captionTilesAndStaysLegible();
    void backgroundTilesSeamlessly();
    void missingImageThumbnail();
    void deterministic();
    void failures_data();
    void failures();
};

void MkskinTest::fileFormats_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<int>("width"); // -1: any
    QTest::addColumn<int>("height");
    for (const char *name : {"close", "min", "max", "restore"}) {
        for (const char *suffix : {"", "down"}) {
            const QString path = QStringLiteral("skin/%1%2.bmp").arg(name, suffix);
            QTest::newRow(qPrintable(path)) << path << QByteArray("bmp") << 15 << 15;
        }
    }
    // The tile's width is free because the bar repeats it sideways, but its height has to match
    // the bar.
    QTest::newRow("Caption") << "skin/Caption.bmp" << QByteArray("bmp") << -1 << 22;
    QTest::newRow("Bkground") << "skin/Bkground.BMP" << QByteArray("bmp") << 16 << 16;
    QTest::newRow("err") << "skin/err.jpg" << QByteArray("jpeg") << 133 << 133;
    // Sizes stay open here because an icon file holds several pictures; icons() checks them.
    QTest::newRow("CT") << "ico/CT.ico" << QByteArray("ico") << -1 << -1;
    QTest::newRow("MISC1056") << "ico/MISC1056.ico" << QByteArray("ico") << -1 << -1;
}

void MkskinTest::fileFormats()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, format);
    QFETCH(int, width);
    QFETCH(int, height);
    const QString file = componentDir() + '/' + path;
    QVERIFY2(QFile::exists(file), qPrintable(file));

    QImageReader reader(file);
    // Asked before reading, so a file whose content cannot be recognised stops here with an empty
    // format.
    QCOMPARE(reader.format(), format);
    const QImage img = reader.read();
    QVERIFY2(!img.isNull(), qPrintable(reader.errorString()));
    if (width >= 0)
        QCOMPARE(img.width(), width);
    if (height >= 0)
        QCOMPARE(img.height(), height);

    if (format == "bmp") {
        // Uncompressed 24 bits per pixel, what every picture loader reads.
        const QByteArray bytes = readAll(file);
        // A BMP starts with a 14-byte file header and a 40-byte info header. The size check keeps
        // the reads below inside the data: the bit count is at offset 28 and the compression field
        // at 30, where 0 means uncompressed.
        QVERIFY(bytes.size() >= 54);
        QCOMPARE(bytes.left(2), QByteArray("BM"));
        QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 28), quint16(24));
        QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 30), quint32(0));
    }
}

void MkskinTest::writesExactlyTheAssets()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Run run = runMkskin({dir.path()});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    // The folder was empty before the run, so this catches an extra file, such as a leftover
    // temporary one, as well as a missing one.
    QCOMPARE(filesUnder(dir.path()), expectedFiles());
}

void MkskinTest::pressedButtons_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"close", "min", "max", "restore"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void MkskinTest::pressedButtons()
{
    QFETCH(QString, name);
    const QImage normal = load("skin/" + name + ".bmp");
    const QImage down = load("skin/" + name + "down.bmp");
    QVERIFY(!normal.isNull() && !down.isNull());
    QVERIFY(normal != down);
    // Moving the glyph alone hardly changes the mean, so a margin of 15 out of 255 shows that the
    // face itself got darker.
    QVERIFY2(meanLuminance(down) < meanLuminance(normal) - 15, "pressed face must be darker");

    // The glyph: centred on the button, and one pixel right and down when pressed.
    const QList<QPoint> glyph = glyphPixels(normal);
    // Guards against a blank button, for which the comparisons below would say nothing. The
    // minimise bar is the plainest glyph, with 7 x 2 = 14 pixels.
    QVERIFY(glyph.size() >= 10);
    int minX = 99, maxX = -1;
    for (const QPoint &pt : glyph) {
        minX = std::min(minX, pt.x());
        maxX = std::max(maxX, pt.x());
    }
    // The centre column is 7, so the outermost columns must add up to 14, as with 4 and 10 or 3
    // and 11.
    QCOMPARE(minX + maxX, 14);
    QList<QPoint> shifted;
    for (const QPoint &pt : glyph)
        shifted << pt + QPoint(1, 1);
    // Both lists run row by row, and moving every point by the same step keeps that order, so they
    // can be compared without sorting.
    QCOMPARE(glyphPixels(down), shifted);
}

void MkskinTest::icons_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("CT") << "ico/CT.ico";
    QTest::newRow("MISC1056") << "ico/MISC1056.ico";
}

void MkskinTest::icons()
{
    QFETCH(QString, path);
    QImageReader reader(componentDir() + '/' + path, "ico");
    QCOMPARE(reader.imageCount(), 2);
    QList<int> sizes;
    for (int i = 0; i < reader.imageCount(); ++i) {
        QVERIFY(reader.jumpToImage(i));
        // Converted so that pixel() yields plain, not premultiplied, alpha values for the counts
        // below.
        const QImage img = reader.read().convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!img.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(img.width(), img.height());
        sizes << img.width();
        const int n = img.width();
        QVERIFY(img.hasAlphaChannel());
        QCOMPARE(qAlpha(img.pixel(0, 0)), 0); // rounded corner: transparent
        int opaque = 0;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                opaque += qAlpha(img.pixel(x, y)) == 255;
        // Together with the clear corner this rules out an almost empty icon: at least 85 of 256
        // pixels must be solid at size 16, and 341 of 1024 at size 32.
        QVERIFY(opaque >= n * n / 3);
    }
    // The order of the pictures inside the icon file does not matter.
    std::sort(sizes.begin(), sizes.end());
    QCOMPARE(sizes, QList<int>({16, 32}));
}

void MkskinTest::captionTilesAndStaysLegible()
{
    const QImage bar = load("skin/Caption.bmp");
    QVERIFY(!bar.isNull());
    for (int y = 0; y < bar.height(); ++y) {
        // The first pixel stands for its row. Black has luminance 0, so the contrast ratio below
        // is (L + 0.05) / 0.05, and a row passes from L = 0.30 upwards.
        const QRgb c = bar.pixel(0, y);
        for (int x = 1; x < bar.width(); ++x)
            QCOMPARE(bar.pixel(x, y), c); // every column alike: no seam between tiles
        // Black caption text on this row: contrast ratio at least 7:1.
        QVERIFY2((relativeLuminance(c) + 0.05) / 0.05 >= 7.0, qPrintable(QString::number(y)));
    }
}

void MkskinTest::backgroundTilesSeamlessly()
{
    const QImage tile = load("skin/Bkground.BMP");
    QVERIFY(!tile.isNull());
    const int w = tile.width(), h = tile.height();

    // Near the window colour &HE0E0E0, with a visible pattern.
    QSet<QRgb> colours;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const QRgb c = tile.pixel(x, y);
            colours.insert(c);
            for (int ch : {qRed(c), qGreen(c), qBlue(c)})
                QVERIFY(std::abs(ch - 0xE0) <= 16);
        }
    }
    // A flat tile would pass the period checks below with a period of 1, so a second colour is
    // required first.
    QVERIFY(colours.size() >= 2);

    // Tiled 2 x 2 as the windows paint it, the pattern repeats with a period shorter than the
    // tile across the seams too, so the tile's edges cannot be seen.
    QImage plane(2 * w, 2 * h, QImage::Format_RGB32);
    QPainter p(&plane);
    for (int ty = 0; ty < 2; ++ty)
        for (int tx = 0; tx < 2; ++tx)
            p.drawImage(tx * w, ty * h, tile);
    p.end();
    // Compares the plane with itself moved by (px, py), leaving out pixels whose partner would
    // fall outside.
    const auto periodic = [&](int px, int py) {
        for (int y = 0; y + py < plane.height(); ++y)
            for (int x = 0; x + px < plane.width(); ++x)
                if (plane.pixel(x, y) != plane.pixel(x + px, y + py))
                    return false;
        return true;
    };
    int period = 0;
    // Tries divisors of the width only, because another period would break at the seam. For a
    // 16-pixel tile these are 1, 2, 4 and 8; a lattice that repeats after 8 pixels is found at the
    // last.
    for (int p2 = 1; p2 < w && !period; ++p2)
        if (w % p2 == 0 && periodic(p2, 0))
            period = p2;
    QVERIFY2(period > 0, "no horizontal period shorter than the tile");
    int vperiod = 0;
    for (int p2 = 1; p2 < h && !vperiod; ++p2)
        if (h % p2 == 0 && periodic(0, p2))
            vperiod = p2;
    QVERIFY2(vperiod > 0, "no vertical period shorter than the tile");
}

void MkskinTest::missingImageThumbnail()
{
    const QImage img = load("skin/err.jpg");
    QVERIFY(!img.isNull());
    // Sums the gap between the strongest and weakest channel, which is 0 for pure grey. The limit
    // applies to the mean, so bluish greys such as 7E858E, with a gap of 16, may cover part of the
    // picture.
    double chroma = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            chroma += std::max({qRed(c), qGreen(c), qBlue(c)}) - std::min({qRed(c), qGreen(c), qBlue(c)});
        }
    }
    QVERIFY2(chroma / (img.width() * img.height()) < 12, "the substitute picture must be grey");

    // Spread between the darkest and the lightest pixel of a rectangle.
    const auto range = [&](const QRect &r) {
        double lo = 255, hi = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                lo = std::min(lo, luminance(img.pixel(x, y)));
                hi = std::max(hi, luminance(img.pixel(x, y)));
            }
        return hi - lo;
    };
    // Starts at 2 to stay clear of the border line. The ground changes by 16 over the full height,
    // about 3 over these 26 rows, so the limit of 20 leaves room for JPEG noise.
    QVERIFY2(range(QRect(2, 2, 26, 26)) < 20, "the corner for the slot number must stay plain");
    QVERIFY2(range(QRect(40, 40, 53, 53)) > 80, "the middle must show the broken-picture mark");
}

void MkskinTest::deterministic()
{
    QTemporaryDir a, b;
    QVERIFY(a.isValid() && b.isValid());
    for (const QTemporaryDir *dir : {&a, &b}) {
        const Run run = runMkskin({dir->path()});
        QVERIFY2(run.exitCode == 0, run.err.constData());
    }
    for (const QString &rel : expectedFiles()) {
        const QByteArray first = readAll(a.filePath(rel));
        // Two missing files would both read as empty and compare equal.
        QVERIFY2(!first.isEmpty(), qPrintable(rel));
        QVERIFY2(first == readAll(b.filePath(rel)), qPrintable(rel));
        // The build's component folder holds what the current generator makes.
        QVERIFY2(first == readAll(componentDir() + '/' + rel), qPrintable(rel));
    }
}

// Code 2 stands for a wrong number of arguments, where the program stops before it touches a
// folder, and 1 for a failed write. The @ words are placeholders, because the rows are built
// before the temporary folder exists.
void MkskinTest::failures_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("no folder") << QStringList() << 2;
    QTest::newRow("two folders") << QStringList({"/tmp/a", "/tmp/b"}) << 2;
    QTest::newRow("folder under a file") << QStringList({"@file@/sub"}) << 1;
    QTest::newRow("skin is a file") << QStringList({"@skinfile@"}) << 1;
}

void MkskinTest::failures()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    {
        // Sets up both obstacles: "plain" is a file where a parent folder is needed, and "root"
        // has a file named "skin" where a subfolder belongs. The block closes both files before
        // the program runs.
        QFile plain(dir.filePath("plain"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        QVERIFY(QDir(dir.path()).mkpath("root/ico"));
        QFile skin(dir.filePath("root/skin"));
        QVERIFY(skin.open(QIODevice::WriteOnly));
    }
    // Taken by reference, so the replaced paths reach the call below.
    for (QString &arg : args) {
        arg.replace("@file@", dir.filePath("plain"));
        arg.replace("@skinfile@", dir.filePath("root"));
    }
    const Run run = runMkskin(args);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY(!run.err.isEmpty());
}

// No GUI application is needed, since the tests paint on QImage only and draw no text.
QTEST_GUILESS_MAIN(MkskinTest)
#include "mkskin_test.moc"
