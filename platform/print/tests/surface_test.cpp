// The drawing surface on a preview picture and on a PDF printer: positions in points, the
// current position after each call, refused font settings, colours, the Chinese faces.
#include "print/paintersurface.h"

#include <QFontInfo>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Qt Test runs each private slot as a test, except that a slot ending in _data only fills the
// table for the test of the same name, which then runs once per row. Each test builds its own
// picture or printer, so no drawing state carries over.
class SurfaceTest : public QObject {
    Q_OBJECT
private slots:
    void printLineMovesDown();
    void refusedFontSettingKeepsValue_data();
    void refusedFontSettingKeepsValue();
    void previewPictureSizeAndLineColour();
    void windowsFacesMapToChineseFonts_data();
    void windowsFacesMapToChineseFonts();
    void pdfCarriesTextPagesAndPositions();
};

void SurfaceTest::printLineMovesDown()
{
    QImage picture = PainterSurface::PreviewImage(200, 200, 72);
    PainterSurface page(&picture);
    page.SetFontSize(12);
    page.CurrentX = 30;
    page.CurrentY = 40;
    const double h = page.TextHeight(QStringLiteral("@"));
    QVERIFY2(h >= 11 && h < 20, qPrintable(QString::number(h)));
    QCOMPARE(page.TextHeight(QString()), h); // an empty line is one line high
    page.PrintLine(QStringLiteral("abc"));
    // X goes back to 0, not to the 30 at which the line began, while Y moves down by exactly one
    // text height.
    QCOMPARE(page.CurrentX, 0.0f);
    QCOMPARE(page.CurrentY, float(40 + h));
    // Line leaves the current position at its second point, here (150, 120). That also gives Cls a
    // nonzero Y to reset below.
    page.Line(10, 100, 150, 120);
    QCOMPARE(page.CurrentX, 150.0f);
    QCOMPARE(page.CurrentY, 120.0f);
    QCOMPARE(page.TextWidth(QString()), 0.0);
    page.Cls();
    QCOMPARE(page.CurrentY, 0.0f);
}

void SurfaceTest::refusedFontSettingKeepsValue_data()
{
    QTest::addColumn<float>("size");
    QTest::addColumn<float>("kept");
    QTest::newRow("zero") << 0.0f << 10.5f;
    QTest::newRow("negative") << -3.0f << 10.5f;
    // This accepted size shows that the setter does work, so the two refused rows cannot pass
    // merely because every call is ignored.
    QTest::newRow("fine") << 18.0f << 18.0f;
}

void SurfaceTest::refusedFontSettingKeepsValue()
{
    QFETCH(float, size);
    QFETCH(float, kept);
    QImage picture = PainterSurface::PreviewImage(10, 10);
    PainterSurface page(&picture);
    // Sets a known size first. The rows with 0 and -3 must then still read 10.5, while 18 replaces
    // it.
    QVERIFY(page.SetFontSize(10.5f));
    page.SetFontSize(size);
    QCOMPARE(page.Font().size, kept);
    QVERIFY(!page.SetFontName(QString()));
    // No name was set before the refused empty one, so this is the face a new surface starts with.
    QCOMPARE(page.Font().name, QStringLiteral("宋体"));
}

void SurfaceTest::previewPictureSizeAndLineColour()
{
    // 96 dpi: a point is 4/3 pixel.
    QImage picture = PainterSurface::PreviewImage(300, 150);
    // 300 * 4/3 = 400 pixels wide and 150 * 4/3 = 200 high.
    QCOMPARE(picture.size(), QSize(400, 200));
    {
        // The inner block destroys the surface before the pixels of the picture are read.
        PainterSurface page(&picture);
        page.SetDrawWidth(2);
        // VB colours hold red in the lowest byte and blue in the third, so 255 is red and 0xFF0000
        // is blue, the reverse of the usual RRGGBB order.
        page.SetForeColor(255); // VB red
        page.Line(0, 75, 300, 75);
        page.SetForeColor(0xFF0000); // VB blue
        page.Line(0, 120, 300, 120);
    }
    // The line at y = 75 points lies at pixel row 100, and the one at 120 points at row 160. White
    // also has red 255, so the blue value of 0 is what proves that the line was drawn.
    QCOMPARE(picture.pixelColor(200, 100).red(), 255);
    QCOMPARE(picture.pixelColor(200, 100).blue(), 0);
    QCOMPARE(picture.pixelColor(200, 160).blue(), 255);
    // Row 130 lies between the two lines and must still show the white background.
    QCOMPARE(picture.pixelColor(200, 130), QColor(Qt::white));
}

void SurfaceTest::windowsFacesMapToChineseFonts_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("family");
    QTest::newRow("song") << QStringLiteral("宋体") << QStringLiteral("AR PL UMing");
    QTest::newRow("hei") << QStringLiteral("黑体") << QStringLiteral("WenQuanYi Micro Hei");
}

void SurfaceTest::windowsFacesMapToChineseFonts()
{
    QFETCH(QString, face);
    QFETCH(QString, family);
    QImage picture = PainterSurface::PreviewImage(10, 10);
    PainterSurface page(&picture); // registers the substitutes
    QFont font(face);
    // QFontInfo reports the font that was really chosen, whereas QFont would only repeat the
    // requested face. The prefix match allows a regional suffix after the family name.
    QVERIFY2(QFontInfo(font).family().startsWith(family), qPrintable(QFontInfo(font).family()));
}

void SurfaceTest::pdfCarriesTextPagesAndPositions()
{
    // The PDF is checked with external programs, so the test is skipped where pdftotext is absent.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    {
        PainterSurface page(&printer);
        page.SetFontName(QStringLiteral("宋体"));
        page.SetFontSize(12);
        page.CurrentX = 100;
        page.CurrentY = 200;
        page.PrintLine(QStringLiteral("医学影像检查报告单"));
        // One page break makes two pages, the count that pdfinfo must report below.
        page.NewPage();
        page.CurrentX = 50;
        page.CurrentY = 60;
        page.PrintLine(QStringLiteral("第二页"));
        // The document is ended and the surface destroyed before other programs open the file.
        page.EndDoc();
    }
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY(info.waitForFinished());
    QVERIFY(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+2"))));
    QProcess text;
    // With -bbox, pdftotext writes each word with its box in points, and the final "-" sends the
    // result to standard output.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished());
    const QString html = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY(html.contains(QStringLiteral("医学影像检查报告单")));
    QVERIFY(html.contains(QStringLiteral("第二页")));
    // The text's left edge is 100 points inside the printable area.
    const QRegularExpression word(QStringLiteral("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>医学影像检查报告单"));
    const auto m = word.match(html);
    QVERIFY(m.hasMatch());
    const double left = printer.pageRect(QPrinter::Point).left();
    // CurrentX was 100, counted from the printable area, while the box is measured from the
    // paper's edge, so the left margin is added. The 0.6 point tolerance allows for rounding and
    // the glyph's own offset.
    QVERIFY2(qAbs(m.captured(1).toDouble() - (left + 100)) < 0.6, qPrintable(m.captured(1)));
}

QTEST_MAIN(SurfaceTest)
#include "surface_test.moc"
