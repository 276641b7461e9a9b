// The viewer widget: each tool through its typed member and through the dispatch interface, with
// what it does to the shown pixels, the window, the measurement and the saved file. Most cases
// show a synthetic image (FakeSource); one opens a JPEG written here through the real decoder.
#include "activex/dispatchref.h"
#include "msgboxrecorder.h"
#include "dicomview/dicomviewer.h"
#include "dicomview/imagesource.h"
#include "dicomfixture.h"
#include "forms/msgbox.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <functional>

using namespace dicomview;

namespace {

// A monochrome image of 200 x 100 pixels and three frames. By default frame f holds the values
// 100 + 1000 f + 800 x / 199 (a horizontal ramp per frame); its own window is C 1500 W 3000, so
// frame f shows the greys 8..76 plus 85 f and no pixel of an image is black. Its contrast-
// stretched window (the enhanced palette's) is C 1000 W 2000.
class FakeSource final : public ImageSource {
public:
    using Values = std::function<double(int x, int y, int frame)>;

    // What the viewer asked of the source. It is kept outside FakeSource because the viewer owns
    // and deletes the source, and because Render and RegionWindow are const and could not write to
    // plain members.
    struct Record {
        int renders = 0;
        RenderOptions lastOptions;
        QRect lastRegion;
    };

    // An empty function selects the ramp. Frame 0 then runs from 100 at x = 0 to 900 at x = 199,
    // frame 1 from 1100 to 1900 and frame 2 from 2100 to 2900, so no two frames share a value.
    FakeSource(Record* record, Values values = {}) : record_(record), values_(std::move(values))
    {
        if (!values_)
            values_ = [](int x, int, int f) { return 100.0 + 1000.0 * f + 800.0 * x / 199.0; };
    }

    // Public so that a test can change it. measure() clears it after the source has been handed
    // over, so its pixel cases hold only if the viewer asks for the spacing later than that.
    std::optional<std::pair<double, double>> spacing{{0.5, 0.25}}; // rows 0.5 mm, columns 0.25 mm
    ImageInfo info{QStringLiteral("张三"), QStringLiteral("P001"), QStringLiteral("20240105"), QStringLiteral("CT"), 200, 100};
    QString path = QStringLiteral("/studies/1/image.dcm");

    QString Path() const override { return path; }
    bool IsDicom() const override { return true; }
    bool IsMonochrome() const override { return true; }
    int FrameCount() const override { return 3; }
    ImageInfo Info() const override { return info; }
    // This window and the enhanced one differ in both center and width, so a test can tell from
    // the numbers alone which palette's window is in use.
    std::optional<Window> DefaultWindow() const override { return Window{1500, 3000}; }
    std::optional<Window> EnhancedWindow() const override { return Window{1000, 2000}; }
    std::optional<Window> RegionWindow(int frame, const QRect& region) const override
    {
        // Noted before the empty check and without cutting it to the image, so that a test sees
        // the very rectangle the viewer passed.
        record_->lastRegion = region;
        if (region.isEmpty())
            return std::nullopt;
        // Both start beyond any value used here, so the first pixel sets them. QRect's right() and
        // bottom() are the last pixels inside, hence the loops run up to and including them.
        double low = 1e300, high = -1e300;
        for (int y = region.top(); y <= region.bottom(); ++y)
            for (int x = region.left(); x <= region.right(); ++x) {
                low = std::min(low, values_(x, y, frame));
                high = std::max(high, values_(x, y, frame));
            }
        return Window{(low + high) / 2, high - low};
    }
    std::optional<std::pair<double, double>> PixelSpacing() const override { return spacing; }
    QImage Render(int frame, const RenderOptions& options) const override
    {
        // Counted before the range check, so a request for a frame that does not exist shows in
        // the count as well. Frames count from 0 here, while the viewer's Frame() counts from 1.
        ++record_->renders;
        record_->lastOptions = options;
        if (frame < 0 || frame >= FrameCount())
            return {};
        QImage image(200, 100, QImage::Format_Grayscale8);
        // A window in the options wins; without one the palette decides between the source's two
        // windows.
        const Window w = options.window.value_or(options.palette == Palette::Enhanced ? *EnhancedWindow()
                                                                                      : *DefaultWindow());
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x)
                image.scanLine(y)[x] = uchar(Grey(values_(x, y, frame), w, options.inverted));
        return image;
    }

    // The grey of a value: linear in the window.
    static int Grey(double value, const Window& w, bool inverted = false)
    {
        // With C 1500 W 3000 the window runs from 0 to 3000, so 600 gives 0.2 x 255 = 51, or 204
        // inverted. Values outside the window are held at black or white. Tests call this for
        // their expected greys too, so both sides round alike.
        const double g = std::clamp((value - (w.center - w.width / 2)) / w.width, 0.0, 1.0);
        const int grey = int(std::lround(g * 255));
        return inverted ? 255 - grey : grey;
    }

private:
    // Not owned; it must outlive the source.
    Record* record_;
    Values values_;
};

int GreyAt(const QImage& image, int x, int y)
{
    // A grabbed widget is a colour image; for equal red, green and blue qGray returns that same
    // value, so the result compares directly with FakeSource::Grey.
    return qGray(image.pixel(x, y));
}

// The extent of the pixels that are not background.
QRect ShownExtent(const QImage& image)
{
    // The edges start crossed over, and right stays -1 if no pixel counts, which gives the null
    // rectangle that tests compare with QRect(). Greys up to 3 count as background; the default
    // ramp in its own window starts at about 8, so the image's dark left edge is still found.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (GreyAt(image, x, y) > 3) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Goes by the midpoint so that the viewer gets more than one move: a tool that added the whole
// distance again at each move would end at a wrong result. With from equal to to this is a click,
// and points may lie outside the widget.
void Drag(QWidget* widget, QPoint from, QPoint to)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    QTest::mouseMove(widget, (from + to) / 2);
    QTest::mouseMove(widget, to);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
}

// Takes the number before the first space, 42.72 from "42.72 mm"; an empty text gives 0.
double MeasuredValue(const QString& text)
{
    return text.section(u' ', 0, 0).toDouble();
}

} // namespace

// Each case builds its viewer with Viewer() or locally, acts on it, and reads the result from
// grabbed pixels, the viewer's members or record_. A slot ending in _data supplies the rows for
// the slot of the same name. record_ is declared before viewer_ and so destroyed after it, which
// the source's pointer to it needs.
class DicomViewerTest : public QObject {
    Q_OBJECT

private:
    // Shared by all cases of the run, so file names must not clash: saveFailures checks that a
    // file of its name does not exist.
    QTemporaryDir dir_;
    MsgBoxRecorder boxes_;
    FakeSource::Record record_;
    std::unique_ptr<DicomViewer> viewer_;
    // Borrowed from viewer_, which owns the source. It dangles once another source is set or the
    // viewer is gone.
    FakeSource* fake_ = nullptr;

    // A shown viewer of size with the fake image in it.
    DicomViewer& Viewer(QSize size = {400, 200}, FakeSource::Values values = {})
    {
        viewer_ = std::make_unique<DicomViewer>();
        viewer_->resize(size);
        viewer_->show();
        // Cleared before the source is handed over, so the counts include what SetSource itself
        // causes.
        record_ = {};
        auto fake = std::make_unique<FakeSource>(&record_, std::move(values));
        // Taken before the move below, after which the unique_ptr is empty.
        fake_ = fake.get();
        viewer_->SetSource(std::move(fake));
        return *viewer_;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        // Runs once ahead of all cases, so the variable is in place before the first viewer is
        // made.
        qputenv("REPCORE_REGISTRY", dir_.filePath(QStringLiteral("registry")).toUtf8());
    }
    void init() { boxes_.clear(); }
    // Qt Test calls this after a failed case too, so no viewer is left over for the next one.
    void cleanup() { viewer_.reset(); }

    // ---- opening -------------------------------------------------------------------------------

    void openFailureShowsBoxAndEmptiesViewer()
    {
        // Starts with an image shown: the failure has to remove that one, not merely leave the new
        // one out. Frame 0 of 0 is the empty state.
        DicomViewer& v = Viewer();
        const QString missing = dir_.filePath(QStringLiteral("missing.dcm"));
        v.SetFileName(missing);
        QCOMPARE(boxes_.size(), 1);
        QCOMPARE(boxes_[0].title, QStringLiteral("错误"));
        QCOMPARE(boxes_[0].icon(), vb::vbCritical);
        QVERIFY(!boxes_[0].prompt.isEmpty());
        QCOMPARE(v.FileName(), QString());
        QCOMPARE(v.FrameCount(), 0);
        QCOMPARE(v.Frame(), 0);
        QVERIFY(!v.CurrentWindow());
        QCOMPARE(ShownExtent(v.grab().toImage()), QRect()); // only the background
    }

    void resetShowsNothing()
    {
        DicomViewer& v = Viewer();
        // Proves that something was visible first, without which the empty extent at the end would
        // prove nothing.
        QVERIFY(ShownExtent(v.grab().toImage()).isValid());
        // -1 is the integer value of True in Visual Basic.
        DispatchRef(v.Dispatch()).Put(kDispidReset, int32_t(-1));
        QCOMPARE(v.FileName(), QString());
        QCOMPARE(v.FrameCount(), 0);
        QCOMPARE(ShownExtent(v.grab().toImage()), QRect());
        QVERIFY(boxes_.isEmpty());
    }

    // Goes through the real decoder from file to pixels. The 64 x 48 picture fills the 128 x 96
    // widget at 2x, so widget (64, 48) lies in its middle. It has one colour throughout, so
    // scaling adds no error and the tolerance of 12 is for the JPEG loss.
    void realDecoderOpensPicture()
    {
        const QString path = dir_.filePath(QStringLiteral("picture.jpg"));
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(QColor(200, 60, 30));
        QVERIFY(picture.save(path, "JPG"));

        DicomViewer v;
        v.resize(128, 96);
        v.SetFileName(path);
        QVERIFY2(boxes_.isEmpty(), qPrintable(boxes_.value(0).prompt));
        QCOMPARE(v.FileName(), path);
        QCOMPARE(v.FrameCount(), 1);
        QCOMPARE(v.Frame(), 1);
        QVERIFY(!v.CurrentWindow()); // no window for a colour picture
        const QColor centre = v.grab().toImage().pixelColor(64, 48);
        QVERIFY2(std::abs(centre.red() - 200) < 12 && std::abs(centre.green() - 60) < 12,
                 qPrintable(centre.name()));

        const QString copy = dir_.filePath(QStringLiteral("picture-copy.bmp"));
        QString error;
        QVERIFY2(v.Save(copy, &error), qPrintable(error));
        // The saved copy has the picture's own size, not the 128 x 96 of the widget.
        QCOMPARE(QImage(copy).size(), QSize(64, 48));
    }

    void realDecoderDicom_data()
    {
        // 20 x 10 pixels fitted at 10x into 200 x 100: widget (x, y) is image (x / 10, y / 10).
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<double>("mm");
        QTest::newRow("along a row: column spacing") << QPoint(15, 15) << QPoint(95, 15) << 2.0; // 8 x 0.25
        QTest::newRow("along a column: row spacing") << QPoint(15, 15) << QPoint(15, 95) << 4.0; // 8 x 0.5
    }
    // Opens a file written by the fixture, so that frames, window and pixel spacing come through
    // the real decoder. The two drags differ in direction only, which would show up row and column
    // spacing being swapped: 8 pixels are 2.00 mm along a row but 4.00 mm along a column.
    void realDecoderDicom()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(double, mm);
        fixture::Dicom dicom;
        dicom.columns = 20;
        dicom.rows = 10;
        dicom.frames = 3;
        dicom.bitsAllocated = 16;
        dicom.bitsStored = 12;
        dicom.pixelSpacing = QStringLiteral("0.5\\0.25"); // rows, then columns
        dicom.voi = {{1600, 3200}};                       // the values of every frame
        for (int f = 0; f < 3; ++f)
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 20; ++x)
                    dicom.values.append(1000 * f + 10 * x);
        const QString path = dir_.filePath(QStringLiteral("frames.dcm"));
        QString why;
        QVERIFY2(fixture::Write(dicom, path, &why), qPrintable(why));

        DicomViewer v;
        v.resize(200, 100);
        v.SetFileName(path);
        QVERIFY2(boxes_.isEmpty(), qPrintable(boxes_.value(0).prompt));
        QCOMPARE(v.FrameCount(), 3);
        // Low enough for frame 1 to pass whatever its grey. At image x = 10 the values are 100,
        // 1100 and 2100, about 8, 88 and 167 in the window C 1600 W 3200, so the steps of some 80
        // clear the 40 asked for.
        int previous = -100;
        for (int frame = 1; frame <= 3; ++frame) {
            v.SetFrame(frame);
            const int grey = GreyAt(v.grab().toImage(), 100, 50);
            QVERIFY2(grey > previous + 40, qPrintable(QString::number(grey)));
            previous = grey;
        }
        // Mode 5 is the measuring tool.
        v.SetMouseMode(5);
        Drag(&v, from, to);
        QCOMPARE(v.LastMeasurement(), QStringLiteral("%1 mm").arg(mm, 0, 'f', 2));
    }

    // ---- frames --------------------------------------------------------------------------------

    void frame_data()
    {
        // The writes are made in order. An ignored one follows a write that moved the frame away
        // from 1, so keeping the current frame can be told from falling back to the first.
        QTest::addColumn<QList<int>>("writes");
        QTest::addColumn<int>("expected");
        QTest::newRow("opened at 1") << QList<int>{} << 1;
        QTest::newRow("2") << QList<int>{2} << 2;
        QTest::newRow("last") << QList<int>{3} << 3;
        QTest::newRow("0 ignored") << QList<int>{2, 0} << 2;
        QTest::newRow("past the end ignored") << QList<int>{2, 4} << 2;
        QTest::newRow("negative ignored") << QList<int>{3, -1} << 3;
    }
    void frame()
    {
        QFETCH(QList<int>, writes);
        QFETCH(int, expected);
        DicomViewer& v = Viewer();
        for (int frame : writes)
            v.SetFrame(frame);
        QCOMPARE(v.Frame(), expected);
        QCOMPARE(v.FrameCount(), 3);
        // The centre pixel shows the frame: 100 + 1000 (f - 1) + 400 in the window C 1500 W 3000.
        const int grey = GreyAt(v.grab().toImage(), 200, 100);
        // At image x = 100 frame 1 holds 502, which is 502 / 3000 x 255 = 42.7; each further frame
        // adds 1000 / 3000 x 255 = 85. The tolerance takes up the rounding.
        QVERIFY2(std::abs(grey - (42 + 85 * (expected - 1))) <= 2, qPrintable(QString::number(grey)));
    }

    // ---- fit, zoom, pan ------------------------------------------------------------------------

    void placement_data()
    {
        QTest::addColumn<QSize>("widget");
        QTest::addColumn<bool>("fit");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QRect>("extent");
        QTest::newRow("fit, same aspect") << QSize(400, 200) << true << 100 << QRect(0, 0, 400, 200);
        QTest::newRow("fit, taller widget: centred") << QSize(400, 400) << true << 100 << QRect(0, 100, 400, 200);
        // The width limits the scale to 0.5, so the image is 100 x 50 and starts at (300 - 50) / 2
        // = 125.
        QTest::newRow("fit, narrow widget") << QSize(100, 300) << true << 100 << QRect(0, 125, 100, 50);
        QTest::newRow("100 %, centred") << QSize(400, 200) << false << 100 << QRect(100, 50, 200, 100);
        QTest::newRow("50 %") << QSize(400, 200) << false << 50 << QRect(150, 75, 100, 50);
        QTest::newRow("300 %: cut by the widget") << QSize(400, 200) << false << 300 << QRect(0, 0, 400, 200);
        // The extent is that of 100 %: a factor of 0 leaves the earlier one in force.
        QTest::newRow("0 % ignored") << QSize(400, 200) << false << 0 << QRect(100, 50, 200, 100);
    }
    void placement()
    {
        QFETCH(QSize, widget);
        QFETCH(bool, fit);
        QFETCH(int, zoom);
        QFETCH(QRect, extent);
        DicomViewer& v = Viewer(widget);
        v.SetFit(fit);
        v.SetZoom(zoom);
        // Exact edges can be compared because the image has no pixel as dark as the background.
        QCOMPARE(ShownExtent(v.grab().toImage()), extent);
    }

    void pan_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QPoint>("drag");
        QTest::addColumn<QRect>("extent");
        // Without a pan the image lies at (100, 50). The drags are small enough to keep it wholly
        // inside the widget, so its full size still shows in the extent.
        QTest::newRow("pan right and up") << 4 << QPoint(30, -20) << QRect(130, 30, 200, 100);
        QTest::newRow("pan left") << 4 << QPoint(-90, 0) << QRect(10, 50, 200, 100);
        QTest::newRow("other mode does not pan") << 1 << QPoint(30, -20) << QRect(100, 50, 200, 100);
    }
    void pan()
    {
        QFETCH(int, mode);
        QFETCH(QPoint, drag);
        QFETCH(QRect, extent);
        DicomViewer& v = Viewer();
        // Fitted, the image would fill this widget to its edges and a pan would push part of it
        // out of sight.
        v.SetFit(false);
        v.SetZoom(100);
        v.SetMouseMode(mode);
        Drag(&v, {200, 100}, QPoint(200, 100) + drag);
        QCOMPARE(ShownExtent(v.grab().toImage()), extent);
        // A new zoom factor centres again.
        v.SetZoom(50);
        QCOMPARE(ShownExtent(v.grab().toImage()), QRect(150, 75, 100, 50));
    }

    // ---- palette and smoothing -------------------------------------------------------------------

    void palette_data()
    {
        // The sign of a palette inverts it, and its size picks grey (1) or enhanced (2). Ignored
        // numbers leave the starting palette 1.
        QTest::addColumn<int>("palette");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("inverted");
        QTest::addColumn<bool>("enhanced");
        QTest::addColumn<double>("center"); // the window shown
        QTest::addColumn<double>("width");
        QTest::newRow("grey") << 1 << 1 << false << false << 1500.0 << 3000.0;
        QTest::newRow("enhanced") << 2 << 2 << false << true << 1000.0 << 2000.0;
        QTest::newRow("grey inverted") << -1 << -1 << true << false << 1500.0 << 3000.0;
        QTest::newRow("enhanced inverted") << -2 << -2 << true << true << 1000.0 << 2000.0;
        QTest::newRow("3 ignored") << 3 << 1 << false << false << 1500.0 << 3000.0;
        QTest::newRow("0 ignored") << 0 << 1 << false << false << 1500.0 << 3000.0;
    }
    void palette()
    {
        QFETCH(int, palette);
        QFETCH(int, expected);
        QFETCH(bool, inverted);
        QFETCH(bool, enhanced);
        QFETCH(double, center);
        QFETCH(double, width);
        DicomViewer& v = Viewer();
        v.SetPalette(palette);
        QCOMPARE(v.Palette(), expected);
        QCOMPARE(v.CurrentWindow(), std::optional(std::pair(center, width)));
        // The grab paints the viewer and must come before record_ is read, so that the options are
        // those of the new palette.
        const QImage shown = v.grab().toImage();
        QCOMPARE(record_.lastOptions.inverted, inverted);
        QCOMPARE(record_.lastOptions.palette == Palette::Enhanced, enhanced);
        // Widget x 300 is image x 150 (fitted at 2x).
        const int value = FakeSource::Grey(100 + 800.0 * 150 / 199, Window{center, width}, inverted);
        // Image x = 150 holds 703: grey 60 in the plain window and 90 in the enhanced one,
        // inverted 195 and 165. The four palettes are thus far apart compared with the tolerance
        // of 2.
        QVERIFY(std::abs(GreyAt(shown, 301, 100) - value) <= 2);
    }

    // A dragged window survives a change of sign but not a change between grey and enhanced: each
    // of those starts again from the source's window. Hence the last step gives 3000 wide and not
    // the 3200 dragged at first.
    void windowAcrossPalettes()
    {
        DicomViewer& v = Viewer();
        Drag(&v, {200, 100}, {300, 100}); // W 3000 -> 3200
        v.SetPalette(-1);                 // inverting keeps the window
        QCOMPARE(v.CurrentWindow(), std::optional(std::pair(1500.0, 3200.0)));
        v.SetPalette(-2); // the enhanced palette's own window
        QCOMPARE(v.CurrentWindow(), std::optional(std::pair(1000.0, 2000.0)));
        Drag(&v, {200, 100}, {200, 150}); // C 1000 -> 1200
        QCOMPARE(v.CurrentWindow(), std::optional(std::pair(1200.0, 2000.0)));
        v.SetPalette(1);
        QCOMPARE(v.CurrentWindow(), std::optional(std::pair(1500.0, 3000.0)));
        const QImage shown = v.grab().toImage();
        QCOMPARE(GreyAt(shown, 301, 100), FakeSource::Grey(100 + 800.0 * 150 / 199, Window{1500, 3000}));
    }

    void smoothing_data()
    {
        QTest::addColumn<bool>("smooth");
        QTest::newRow("off: blocks of one grey") << false;
        QTest::newRow("on: greys in between") << true;
    }
    void smoothing()
    {
        QFETCH(bool, smooth);
        // A checker board of single pixels, black and white in the window C 1500 W 3000.
        DicomViewer& v = Viewer({400, 200}, [](int x, int y, int) { return (x + y) % 2 ? 3000.0 : 0.0; });
        // At 400 % each image pixel covers 4 x 4 widget pixels, which leaves room for greys in
        // between when the scaling interpolates.
        v.SetFit(false);
        v.SetZoom(400);
        v.SetSmoothing(smooth);
        QCOMPARE(v.Smoothing(), smooth);
        const QImage shown = v.grab().toImage();
        int between = 0;
        // 200 widget pixels cross 50 squares of the board. Unsmoothed they are only 0 or 255, so
        // none counts; smoothed, the passages from square to square must give more than 20.
        for (int x = 100; x < 300; ++x) {
            const int g = GreyAt(shown, x, 100);
            if (g > 20 && g < 235)
                ++between;
        }
        QCOMPARE(between > 20, smooth);
    }

    // ---- window and level ------------------------------------------------------------------------

    void windowLevelDrag_data()
    {
        // Frame 1 holds the values 100..900: a drag across the whole widget changes by 800.
        QTest::addColumn<QPoint>("drag");
        QTest::addColumn<double>("center");
        QTest::addColumn<double>("width");
        // 100 of the widget's 400 pixels across are a quarter of 800, so the width grows by 200.
        QTest::newRow("right: wider") << QPoint(100, 0) << 1500.0 << 3200.0;
        QTest::newRow("left: narrower") << QPoint(-200, 0) << 1500.0 << 2600.0;
        QTest::newRow("down: higher center") << QPoint(0, 50) << 1700.0 << 3000.0;
        // Both directions at once: 40 / 400 x 800 = 80 on the width, and -75 / 200 x 800 = -300 on
        // the center. The height is the measure for vertical drags.
        QTest::newRow("up and right") << QPoint(40, -75) << 1200.0 << 3080.0;
    }
    void windowLevelDrag()
    {
        QFETCH(QPoint, drag);
        QFETCH(double, center);
        QFETCH(double, width);
        DicomViewer& v = Viewer();
        // Windowing is the tool a new viewer starts with, so no mode is set here.
        QCOMPARE(v.MouseMode(), 1);
        QCOMPARE(v.CurrentWindow(), std::optional(std::pair(1500.0, 3000.0)));
        Drag(&v, {200, 100}, QPoint(200, 100) + drag);
        const auto window = v.CurrentWindow();
        QVERIFY(window);
        QCOMPARE(window->first, center);
        QCOMPARE(window->second, width);
        // The shown pixels follow the new window.
        const QImage shown = v.grab().toImage();
        QCOMPARE(record_.lastOptions.window, std::optional(Window{center, width}));
        const int expected = FakeSource::Grey(100 + 800.0 * 150 / 199, Window{center, width});
        QVERIFY(std::abs(GreyAt(shown, 301, 100) - expected) <= 2);
    }

    // The drag goes 100399 pixels to the left at 2 per pixel, which would take the width from 3000
    // far below zero; it must stop at 1.
    void windowIsNeverBelowOne()
    {
        DicomViewer& v = Viewer();
        Drag(&v, {399, 100}, {-100000, 100});
        QCOMPARE(v.CurrentWindow()->second, 1.0);
    }

    void regionWindow_data()
    {
        QTest::addColumn<bool>("fit");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QRect>("region"); // image pixels; empty: the window stays
        // Fitted at 2x: widget (x, y) is image (x / 2, y / 2).
        QTest::newRow("fitted") << true << QPoint(20, 20) << QPoint(60, 80) << QRect(10, 10, 20, 30);
        // The same rectangle from the other corner: the region must come out with positive width
        // and height.
        QTest::newRow("dragged backwards") << true << QPoint(60, 80) << QPoint(20, 20) << QRect(10, 10, 20, 30);
        // At 100 % the image lies at (100, 50)-(300, 150).
        QTest::newRow("cut to the image") << false << QPoint(250, 120) << QPoint(390, 190) << QRect(150, 70, 50, 30);
        // The expected window is the one from before, so the empty region that a click spans must
        // not be applied.
        QTest::newRow("a click changes nothing") << true << QPoint(21, 21) << QPoint(21, 21) << QRect();
    }
    void regionWindow()
    {
        QFETCH(bool, fit);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(QRect, region);
        DicomViewer& v = Viewer();
        v.SetFit(fit);
        v.SetMouseMode(2);
        // Cleared so that the rectangle checked below can come only from this drag.
        record_.lastRegion = {};
        Drag(&v, from, to);
        if (region.isEmpty()) {
            QCOMPARE(v.CurrentWindow(), std::optional(std::pair(1500.0, 3000.0)));
            return;
        }
        QCOMPARE(record_.lastRegion, region);
        // right() is the last column inside. For columns 10 to 29 low is 140.2 and high 216.6, so
        // the window is C 178.4 W 76.4; taking column 30 as well would miss it.
        const double low = 100 + 800.0 * region.left() / 199, high = 100 + 800.0 * region.right() / 199;
        QCOMPARE(v.CurrentWindow(), std::optional(std::pair((low + high) / 2, high - low)));
    }

    // The drag lies in the second cell, whose frame 2 holds 1100 to 1900. A region taken from
    // frame 1 would have its center below 900 and fail the range.
    void regionWindowInTileTakesItsFrame()
    {
        DicomViewer& v = Viewer({400, 100});
        v.SetTiling(2, 1, 1); // two cells of 200 x 100: frames 1 and 2, each at 1:1
        v.SetMouseMode(2);
        Drag(&v, {210, 10}, {250, 90});
        const auto window = v.CurrentWindow();
        QVERIFY(window);
        QVERIFY2(window->first > 1000 && window->first < 2000, qPrintable(QString::number(window->first)));
    }

    // ---- magnifier -------------------------------------------------------------------------------

    void magnifier_data()
    {
        // The offset is a place in the lens where the grey is compared. At twice the size it shows
        // what lay half as far from the pointer: 60 to the right shows the point 30 to the right.
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<int>("offset"); // from the pointer, inside the lens
        QTest::newRow("centre, right") << QPoint(200, 100) << 60;
        QTest::newRow("centre, left") << QPoint(200, 100) << -50;
        QTest::newRow("near the left edge") << QPoint(120, 60) << 40;
    }
    void magnifier()
    {
        QFETCH(QPoint, pointer);
        QFETCH(int, offset);
        DicomViewer& v = Viewer();
        v.SetMouseMode(3);
        const QImage plain = v.grab().toImage();
        // Pressed 30 pixels away and then moved, so the lens has to follow the pointer and not
        // stay where the button went down.
        QTest::mousePress(&v, Qt::LeftButton, {}, pointer - QPoint(30, 0));
        QTest::mouseMove(&v, pointer);
        const QImage lens = v.grab().toImage();
        // Twice the size, the point under the pointer staying there.
        QVERIFY(std::abs(GreyAt(lens, pointer.x() + offset, pointer.y()) - GreyAt(plain, pointer.x() + offset / 2, pointer.y())) <= 1);
        // Guards against a lens that is not drawn at all. On the ramp the two points differ by 3
        // to 5 greys, more than the tolerance of 1 allowed above.
        QVERIFY(GreyAt(lens, pointer.x() + offset, pointer.y()) != GreyAt(plain, pointer.x() + offset, pointer.y()));
        QTest::mouseRelease(&v, Qt::LeftButton, {}, pointer);
        // The whole image is compared, so not a trace of the lens may stay.
        QCOMPARE(v.grab().toImage(), plain); // the lens goes with the button
    }

    // ---- measure ---------------------------------------------------------------------------------

    void measure_data()
    {
        QTest::addColumn<bool>("spacing");
        QTest::addColumn<bool>("fit");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("length");
        // At 100 % the image lies at (100, 50); fitted, widget (x, y) is image (x / 2, y / 2).
        // Image distance (60, 80): 100 pixels; 60 columns x 0.25 mm and 80 rows x 0.5 mm: 42.72 mm.
        QTest::newRow("pixels at 100 %") << false << false << QPoint(110, 60) << QPoint(170, 140) << "px" << 100.0;
        QTest::newRow("pixels fitted") << false << true << QPoint(20, 20) << QPoint(140, 180) << "px" << 100.0;
        // Each direction is scaled by its own spacing before the length is taken: the root of 15 x
        // 15 + 40 x 40 is 42.72. One spacing for both would give 25 or 50.
        QTest::newRow("mm at 100 %") << true << false << QPoint(110, 60) << QPoint(170, 140) << "mm" << 42.72;
        QTest::newRow("mm fitted") << true << true << QPoint(20, 20) << QPoint(140, 180) << "mm" << 42.72;
        // The image ends at widget x = 300, so the line runs from image x = 10 to 200, although
        // the button is released at 380.
        QTest::newRow("end held at the image edge") << false << false << QPoint(110, 60) << QPoint(380, 60) << "px"
                                                    << 190.0;
    }
    void measure()
    {
        QFETCH(bool, spacing);
        QFETCH(bool, fit);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(QString, unit);
        QFETCH(double, length);
        DicomViewer& v = Viewer();
        // Without a spacing the viewer can only give pixels.
        if (!spacing)
            fake_->spacing.reset();
        v.SetFit(fit);
        v.SetMouseMode(5);
        // Taken in measuring mode just before the drag, so the line is what makes the later image
        // differ.
        const QImage before = v.grab().toImage();
        Drag(&v, from, to);
        const QString measured = v.LastMeasurement();
        QCOMPARE(measured.section(u' ', 1), unit);
        // The text has two decimals, so the number read back is rounded.
        QVERIFY2(std::abs(MeasuredValue(measured) - length) < 0.01, qPrintable(measured));
        // The line stays drawn: its middle is no longer the image's grey.
        const QPoint middle = (from + QPoint(std::min(to.x(), fit ? 399 : 300), to.y())) / 2;
        const QImage after = v.grab().toImage();
        // Looks at the middle of the line as drawn, that is with its end held at the image edge:
        // from 110 to 300 this is x = 205. The whole colour is compared, since a coloured line
        // could have the same grey as the image.
        QVERIFY(after.pixelColor(middle) != before.pixelColor(middle));
    }

    void measurementKeptUntilNextImage()
    {
        DicomViewer& v = Viewer();
        v.SetMouseMode(5);
        const QImage plain = v.grab().toImage();
        Drag(&v, {20, 20}, {140, 180});
        const QString first = v.LastMeasurement();
        QVERIFY(!first.isEmpty());
        // A click is no measurement; other frames keep the line.
        Drag(&v, {50, 50}, {50, 50});
        // Goes to another frame and back: plain shows frame 1, so only on frame 1 is the line the
        // sole possible difference.
        v.SetFrame(2);
        QCOMPARE(v.LastMeasurement(), first);
        v.SetFrame(1);
        QVERIFY(v.grab().toImage() != plain);
        // The next measurement replaces it.
        Drag(&v, {20, 20}, {20, 100});
        QCOMPARE(MeasuredValue(v.LastMeasurement()), 20.0); // 40 rows x 0.5 mm
        // Another image clears it.
        auto next = std::make_unique<FakeSource>(&record_);
        // The old source is deleted here and fake_ dangles from now on.
        v.SetSource(std::move(next));
        QCOMPARE(v.LastMeasurement(), QString());
        // The new source has the same default ramp, so equality with the first grab shows that the
        // line is gone and that the viewer is back at frame 1.
        QCOMPARE(v.grab().toImage(), plain);
    }

    // ---- tiling --------------------------------------------------------------------------------

    void tiling_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("current");
        QTest::addColumn<QList<int>>("frames"); // per cell, row by row; 0: empty
        QTest::newRow("1x1") << 1 << 1 << 1 << QList<int>{1};
        QTest::newRow("2x1 from 1") << 2 << 1 << 1 << QList<int>{1, 2};
        QTest::newRow("1x2 from 2") << 1 << 2 << 2 << QList<int>{2, 3};
        // Cells beyond the third and last frame stay empty; the frames do not start over.
        QTest::newRow("2x2 from 2") << 2 << 2 << 2 << QList<int>{2, 3, 0, 0};
        QTest::newRow("3x1 from 3") << 3 << 1 << 3 << QList<int>{3, 0, 0};
        QTest::newRow("0 columns ignored") << 0 << 2 << 1 << QList<int>{1};
    }
    void tiling()
    {
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(int, current);
        QFETCH(QList<int>, frames);
        DicomViewer& v = Viewer({600, 400});
        v.SetFrame(current);
        // Through the dispatch interface, as the page sets it: an indexed put of (A, B, 1) = 0.
        std::vector<VbVariant> args = {int32_t(columns), int32_t(rows), int32_t(1), int32_t(0)};
        // The value assigned comes last in the arguments, after the indexes.
        QVERIFY(DispatchRef(v.Dispatch()).TryInvoke(kDispidTiling, MemberKind::PropPut, args).ok());
        // A put with 0 columns is ignored as a whole, so the viewer stays at 1 x 1 although 2 rows
        // were given.
        const int c = columns > 0 ? columns : 1, r = columns > 0 ? rows : 1;
        QCOMPARE(v.TileColumns(), c);
        QCOMPARE(v.TileRows(), r);
        const QImage shown = v.grab().toImage();
        for (int i = 0; i < frames.size(); ++i) {
            // Cells are counted row by row, and the centre lies an odd number of half cells in:
            // cell 3 of 2 x 2 is at (450, 300). As the image is centred in its cell, this point
            // shows its middle column, whose greys are 42, 127 and 212 for frames 1 to 3.
            const QPoint centre(600 * (2 * (i % c) + 1) / (2 * c), 400 * (2 * (i / c) + 1) / (2 * r));
            const int grey = GreyAt(shown, centre.x(), centre.y());
            if (frames[i] == 0)
                QVERIFY2(grey <= 3, qPrintable(QString::number(i)));
            else
                QVERIFY2(std::abs(grey - (42 + 85 * (frames[i] - 1))) <= 3, qPrintable(QString::number(i)));
        }
    }

    // ---- information overlay ---------------------------------------------------------------------

    void overlay_data()
    {
        // Fitted rows expect the scale really shown, 200 % for 200 pixels in a widget 400 wide,
        // and not the zoom factor, which is still 100. The date is stored as 20240105 and shown
        // with dashes.
        QTest::addColumn<bool>("on");
        QTest::addColumn<int>("zoom"); // 0: fitted
        QTest::addColumn<int>("frame");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("off") << false << 0 << 1 << QStringList{};
        QTest::newRow("fitted at 2x")
            << true << 0 << 1 << QStringList{"张三", "P001", "2024-01-05", "CT", "1/3", "C:1500 W:3000", "200%"};
        QTest::newRow("frame 3 at 50 %")
            << true << 50 << 3 << QStringList{"张三", "P001", "2024-01-05", "CT", "3/3", "C:1500 W:3000", "50%"};
    }
    void overlay()
    {
        QFETCH(bool, on);
        QFETCH(int, zoom);
        QFETCH(int, frame);
        QFETCH(QStringList, texts);
        DicomViewer& v = Viewer();
        const QImage plain = v.grab().toImage();
        if (zoom) {
            v.SetFit(false);
            v.SetZoom(zoom);
        }
        // Set after the zoom; the counter in the texts must follow this frame and the zoom text
        // the factor above.
        v.SetFrame(frame);
        v.SetInformation(on);
        QCOMPARE(v.Information(), on);
        QCOMPARE(v.OverlayTexts(), texts);
        if (on) {
            // The name is drawn in the top-left corner.
            const QImage shown = v.grab().toImage();
            QVERIFY(shown.copy(0, 0, 60, 20) != plain.copy(0, 0, 60, 20));
        }
    }

    void overlayFollowsWindowDrag()
    {
        DicomViewer& v = Viewer();
        v.SetInformation(true);
        // A quarter of each side of the widget: center and width both grow by 200, and the texts
        // must give the dragged window, not the source's.
        Drag(&v, {200, 100}, {300, 150});
        QVERIFY(v.OverlayTexts().contains(QStringLiteral("C:1700 W:3200")));
    }

    // ---- save ----------------------------------------------------------------------------------

    void save_data()
    {
        // BMP keeps the greys exactly, hence tolerance 0; 6 is for the JPEG loss. The extension in
        // capitals must choose the format just as well.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("palette");
        QTest::addColumn<int>("tolerance");
        QTest::newRow("jpg") << "shown.jpg" << 1 << 6;
        QTest::newRow("jpg inverted") << "inverted.JPG" << -1 << 6;
        QTest::newRow("jpeg") << "shown.jpeg" << 1 << 6;
        QTest::newRow("bmp") << "shown.bmp" << 1 << 0;
        QTest::newRow("bmp enhanced inverted") << "enhanced.bmp" << -2 << 0;
    }
    void save()
    {
        QFETCH(QString, name);
        QFETCH(int, palette);
        QFETCH(int, tolerance);
        // A square widget around a 2 : 1 image, so that saving the widget's contents would give a
        // wrong size.
        DicomViewer& v = Viewer({300, 300});
        v.SetPalette(palette);
        v.SetFrame(2);
        v.SetInformation(true); // the overlay is not part of the saved image
        const QString path = dir_.filePath(name);
        QString error;
        QVERIFY2(v.Save(path, &error), qPrintable(error));
        const QImage saved(path);
        QCOMPARE(saved.size(), QSize(200, 100)); // the image's own size, not the widget's
        // The window the palette brings with it, since nothing is dragged here.
        const Window window = std::abs(palette) == 2 ? Window{1000, 2000} : Window{1500, 3000};
        // The first columns in row 3 lie in the corner where the overlay puts the name, so an
        // overlay drawn into the file would show there.
        for (int x : {0, 5, 100, 199}) {
            // Frame 2 starts at 1100. Its right edge, 1900, in the enhanced window is 242, saved
            // as 13 when inverted.
            const int expected = FakeSource::Grey(1100 + 800.0 * x / 199, window, palette < 0);
            QVERIFY2(std::abs(GreyAt(saved, x, 3) - expected) <= tolerance, qPrintable(QString::number(x)));
        }
    }

    void saveFailures_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("name");
        // The name is a good one, so only the empty viewer can be the reason for the failure.
        QTest::newRow("nothing shown") << false << "none.jpg";
        QTest::newRow("folder missing") << true << "no/such/folder/x.jpg";
        QTest::newRow("unknown extension") << true << "x.xyz";
        QTest::newRow("no extension") << true << "x";
    }
    void saveFailures()
    {
        QFETCH(bool, shown);
        QFETCH(QString, name);
        DicomViewer& v = Viewer();
        if (!shown)
            v.Reset();
        const QString path = dir_.filePath(name);
        QString error;
        QVERIFY(!v.Save(path, &error));
        QVERIFY(!error.isEmpty());
        // A failed save must not leave a file behind, not even an empty one.
        QVERIFY(!QFile::exists(path));
        // Through the dispatch interface the failure is an error with that text.
        std::vector<VbVariant> args = {path};
        const auto result = DispatchRef(v.Dispatch()).TryInvoke(kDispidSave, MemberKind::Method, args);
        QVERIFY(!result.ok());
        // The same save is tried a second time here, so the text must come out the same for the
        // same cause.
        QCOMPARE(result.error().description, error);
    }

    // ---- the dispatch interface ----------------------------------------------------------------

    void dispatchProperties_data()
    {
        QTest::addColumn<int>("dispid");
        QTest::addColumn<QVariant>("value");
        // Where value and read differ, the put is ignored and the starting value is expected:
        // frame 1 for frame 9, mode 1 for mode 6.
        QTest::addColumn<QVariant>("read"); // through the typed member of the same meaning
        QTest::newRow("217 frame") << kDispidFrame << QVariant(3) << QVariant(3);
        QTest::newRow("217 frame out of range") << kDispidFrame << QVariant(9) << QVariant(1);
        QTest::newRow("244 fit off") << kDispidFit << QVariant(false) << QVariant(false);
        QTest::newRow("218 zoom") << kDispidZoom << QVariant(300) << QVariant(300);
        QTest::newRow("219 smoothing") << kDispidSmoothing << QVariant(true) << QVariant(true);
        QTest::newRow("223 information") << kDispidInformation << QVariant(true) << QVariant(true);
        QTest::newRow("240 palette") << kDispidPalette << QVariant(-2) << QVariant(-2);
        QTest::newRow("241 mouse mode") << kDispidMouseMode << QVariant(5) << QVariant(5);
        QTest::newRow("241 mouse mode 6 ignored") << kDispidMouseMode << QVariant(6) << QVariant(1);
        // The three settings without a typed member of their own: whatever is put is kept and read
        // back through Setting().
        QTest::newRow("204 kept") << kDispidSettings204 << QVariant(1) << QVariant(1);
        QTest::newRow("242 kept") << kDispidSettings242 << QVariant(false) << QVariant(false);
        QTest::newRow("246 kept") << kDispidSettings246 << QVariant(true) << QVariant(true);
    }
    void dispatchProperties()
    {
        QFETCH(int, dispid);
        QFETCH(QVariant, value);
        QFETCH(QVariant, read);
        DicomViewer& v = Viewer();
        DispatchRef viewer(v.Dispatch());
        // Booleans and numbers are put as the matching variant type, so that Get can be compared
        // with a value of that type below.
        const VbVariant put = value.typeId() == QMetaType::Bool ? VbVariant(value.toBool()) : VbVariant(int32_t(value.toInt()));
        viewer.Put(dispid, put);
        QVariant typed;
        switch (dispid) {
        case kDispidFrame: typed = v.Frame(); break;
        case kDispidFit: typed = v.Fit(); break;
        case kDispidZoom: typed = v.Zoom(); break;
        case kDispidSmoothing: typed = v.Smoothing(); break;
        case kDispidInformation: typed = v.Information(); break;
        case kDispidPalette: typed = v.Palette(); break;
        case kDispidMouseMode: typed = v.MouseMode(); break;
        default: typed = v.Setting(dispid); break;
        }
        QCOMPARE(typed, read);
        // The typed member and the dispatch interface have to agree on the value after the put.
        const VbVariant got = viewer.Get(dispid);
        const VbVariant expected = read.typeId() == QMetaType::Bool ? VbVariant(read.toBool()) : VbVariant(int32_t(read.toInt()));
        QVERIFY(got == expected);
    }

    void dispatchFileAndSave()
    {
        // Made without Viewer(), so there is no source at first and the empty state can be read
        // before any file is set.
        DicomViewer v;
        v.resize(200, 200);
        DispatchRef viewer(v.Dispatch());
        QCOMPARE(vb::CStr(viewer.Get(kDispidFileName)), QString());
        QCOMPARE(vb::CLng(viewer.Get(kDispidFrameCount)), 0);

        // Writing a file that does not open: the viewer's box, nothing shown, no error to the caller.
        viewer.Put(kDispidFileName, dir_.filePath(QStringLiteral("none.dcm")));
        // One box for the failed file. The recorder is not emptied afterwards, so a count of still
        // 1 further down means that the good picture raised none; if it did, the last prompt gives
        // the reason.
        QCOMPARE(boxes_.size(), 1);
        QCOMPARE(vb::CStr(viewer.Get(kDispidFileName)), QString());

        const QString picture = dir_.filePath(QStringLiteral("grey.bmp"));
        QImage grey(40, 30, QImage::Format_RGB32);
        grey.fill(QColor(90, 90, 90));
        QVERIFY(grey.save(picture));
        viewer.Put(kDispidFileName, picture);
        QVERIFY2(boxes_.size() == 1, qPrintable(boxes_.last().prompt));
        QCOMPARE(vb::CStr(viewer.Get(kDispidFileName)), picture);
        QCOMPARE(vb::CLng(viewer.Get(kDispidFrameCount)), 1);
        QCOMPARE(vb::CLng(viewer.Get(kDispidFrame)), 1);

        // 251: the path by reference, as the page passes it.
        std::vector<VbVariant> args = {dir_.filePath(QStringLiteral("copy.jpg"))};
        const auto saved = viewer.TryInvoke(kDispidSave, MemberKind::Method, args);
        QVERIFY(saved.ok());
        QCOMPARE(QImage(dir_.filePath(QStringLiteral("copy.jpg"))).size(), QSize(40, 30));
        // The call may write to its arguments, so the path is checked to have come back unchanged.
        QCOMPARE(vb::CStr(args[0]), dir_.filePath(QStringLiteral("copy.jpg")));

        viewer.Put(kDispidReset, int32_t(-1));
        QCOMPARE(vb::CStr(viewer.Get(kDispidFileName)), QString());
        // Frame 0 again, as before any file was opened.
        QCOMPARE(vb::CLng(viewer.Get(kDispidFrame)), 0);
    }

    void dispatchRejects_data()
    {
        QTest::addColumn<int>("dispid");
        QTest::addColumn<int>("kind");
        // The number of integer arguments to pass; -1 stands for a single text argument instead.
        QTest::addColumn<int>("arguments");
        QTest::addColumn<int>("error");
        QTest::newRow("226 is read-only") << kDispidFrameCount << int(MemberKind::PropPut) << 1 << vb::kErrNoSuchMember;
        QTest::newRow("unknown id") << 999 << int(MemberKind::PropGet) << 0 << vb::kErrNoSuchMember;
        // A single value lacks the three indexes that go before it, so the count is rejected
        // before any tiling can change.
        QTest::newRow("237 without its indexes") << kDispidTiling << int(MemberKind::PropPut) << 1
                                                  << vb::kErrWrongArgumentCount;
        QTest::newRow("frame as text") << kDispidFrame << int(MemberKind::PropPut) << -1 << vb::kErrTypeMismatch;
    }
    void dispatchRejects()
    {
        QFETCH(int, dispid);
        QFETCH(int, kind);
        QFETCH(int, arguments);
        QFETCH(int, error);
        DicomViewer& v = Viewer();
        std::vector<VbVariant> args;
        if (arguments < 0)
            args.push_back(VbVariant("abc"));
        // Does not run for -1, so the text stays the only argument.
        for (int i = 0; i < arguments; ++i)
            args.push_back(int32_t(1));
        const auto result = DispatchRef(v.Dispatch()).TryInvoke(dispid, MemberKind(kind), args);
        QVERIFY(!result.ok());
        QCOMPARE(result.error().number, error);
        // A rejected call must leave the viewer as it was, above all the put of a text to the
        // frame.
        QCOMPARE(v.Frame(), 1);
    }

    // A script may hold the reference longer than the widget lives. The call after the reset must
    // come back with an error number and not reach into the deleted viewer.
    void dispatchOutlivingTheViewerFails()
    {
        auto viewer = std::make_unique<DicomViewer>();
        DispatchRef held(viewer->Dispatch());
        // A successful read first, so the failure below is due to the deleted viewer and not to
        // the member or the reference.
        QCOMPARE(vb::CLng(held.Get(kDispidZoom)), 100);
        viewer.reset();
        const auto result = held.TryInvoke(kDispidZoom, MemberKind::PropGet, {});
        QVERIFY(!result.ok());
        QCOMPARE(result.error().number, vb::kErrObjectNotSet);
    }

    // ---- rendering once per change ---------------------------------------------------------------

    void rendersOncePerChange_data()
    {
        // Zoom and smoothing only scale the frame already rendered, so they must not ask the
        // source again; a palette or frame change needs new pixels and may ask once.
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("renders"); // of the one shown frame
        QTest::newRow("repaint only") << "none" << 0;
        QTest::newRow("smoothing") << "smoothing" << 0;
        QTest::newRow("zoom") << "zoom" << 0;
        QTest::newRow("palette") << "palette" << 1;
        QTest::newRow("frame") << "frame" << 1;
    }
    void rendersOncePerChange()
    {
        QFETCH(QString, change);
        QFETCH(int, renders);
        DicomViewer& v = Viewer();
        // Lets the first render happen before the count is taken, so it is not put down to the
        // change.
        v.grab();
        const int before = record_.renders;
        if (change == u"smoothing")
            v.SetSmoothing(true);
        else if (change == u"zoom") {
            v.SetFit(false);
            v.SetZoom(200);
        }
        else if (change == u"palette")
            v.SetPalette(-1);
        else if (change == u"frame")
            v.SetFrame(2);
        // Three paints after the change must share one render; a viewer that rendered at each
        // paint would be found out here.
        v.grab();
        v.grab();
        v.repaint();
        QCOMPARE(record_.renders - before, renders);
    }
};

// Supplies main() with the application object that widgets need. The moc output is included below
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(DicomViewerTest)
#include "dicomviewer_test.moc"
