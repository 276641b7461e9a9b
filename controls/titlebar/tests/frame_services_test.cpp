// The window frame services of the bar: the four rings and the procedure chain behind them,
// Convert, the size limit, and DrawBG's tiling and its failure message.
#include "msgboxrecorder.h"
#include "titlebarfixture.h"

#include "forms/msgbox.h"
#include "win/wndproc.h"

#include <QPainter>

namespace {

// An OLE colour keeps red in its lowest byte, the reverse of QRgb: 0xB08000 gives red 0x00, green
// 0x80 and blue 0xB0.
QRgb Ole(uint32_t c)
{
    return qRgb(c & 0xFF, c >> 8 & 0xFF, c >> 16 & 0xFF);
}

// Renders the form into an image instead of reading the screen, so windows lying over it do not
// matter. RGB32 makes every pixel opaque, as the colours from qRgb are, so the two can be compared
// directly.
QImage GrabForm(QWidget* form)
{
    return form->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A procedure put on the chain after the frame: it counts what reaches it.
int g_recorded = 0;
// The procedure RecordingProc passes on to. There is one slot, so the recorder can sit on one
// window at a time.
WNDPROC g_recordingPrevious = nullptr;
// Counts first and then passes every message on, so the frame below it keeps working while it is
// watched.
LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ++g_recorded;
    return CallWindowProc(g_recordingPrevious, hwnd, message, wParam, lParam);
}

// The procedure a size limit replaces: it must never see WM_GETMINMAXINFO.
int g_sawMinMax = 0;
// Ends in DefWindowProc instead of calling the procedure it replaced, so it needs no saved
// previous and the form's own procedure is out of the chain while it is installed.
LRESULT WatchingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETMINMAXINFO)
        ++g_sawMinMax;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// A paint target for DrawBG that notes each PaintPicture.
class RecordingTarget final : public DispatchImpl<> {
public:
    // The scale sizes are in twips. They are handed back as Singles, so the tiling works on
    // exactly the size given here.
    RecordingTarget(float scaleWidth, float scaleHeight)
        : DispatchImpl(Table())
        , w_(scaleWidth)
        , h_(scaleHeight)
    {
    }
    // Where one tile was painted, in the target's scale units.
    struct Call {
        float x, y, w, h;
    };
    std::vector<Call> calls;

protected:
    void Dispatch(DISPID id, MemberKind, std::span<VbVariant> args, VbVariant* result) override
    {
        switch (id) {
        // A window handle of zero: this target is an object to paint on without a window behind
        // it.
        case 1: *result = int32_t(0); return;
        case 2: *result = w_; return;
        case 3: *result = h_; return;
        case 4:
            // Each tile has to be painted from its own top left corner. QVERIFY returns from
            // Dispatch when it fails, so a call with other arguments is not recorded and the count
            // in the test falls short as well.
            QVERIFY(args[5] == VbVariant(0.0f) && args[6] == VbVariant(0.0f));
            QVERIFY(args[9] == VbVariant(int32_t(0xCC0020)));
            // The picture itself is argument 0; the destination's position and size follow it.
            calls.push_back({vb::CSng(args[1]), vb::CSng(args[2]), vb::CSng(args[3]), vb::CSng(args[4])});
            return;
        }
    }

private:
    // One table serves all targets. It is built on first use and stays for the life of the
    // process, so the base may go on using it.
    static const TypeTable& Table()
    {
        const ParamInfo v{ParamType::Variant};
        static const TypeTable table(QStringLiteral("Target"), {
            {1, QStringLiteral("hWnd"), MemberKind::PropGet, {}, {}},
            {2, QStringLiteral("ScaleWidth"), MemberKind::PropGet, {}, {}},
            {3, QStringLiteral("ScaleHeight"), MemberKind::PropGet, {}, {}},
            {4, QStringLiteral("PaintPicture"), MemberKind::Method, {v, v, v, v, v, v, v, v, v, v}, {}},
        });
        return table;
    }
    float w_, h_;
};

// BMP keeps the pixels without loss, which the exact colour comparisons rely on. The file goes
// away with dir, so dir has to outlive every use of the path.
QString SaveTile(const QTemporaryDir& dir, const QImage& tile, const QString& name)
{
    const QString path = dir.filePath(name);
    tile.save(path, "BMP");
    return path;
}

// The colour tells the position within the tile: red grows by 30 per column and green by 40 per
// row. In a 7 by 5 tile all 35 pixels differ, (6, 4) being 180, 160, 99, so a tile shifted by one
// pixel is noticed.
QImage CodedTile(int w, int h)
{
    QImage tile(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            tile.setPixel(x, y, qRgb(x * 30 % 256, y * 40 % 256, 99));
    return tile;
}

} // namespace

class FrameServicesTest : public QObject {
    Q_OBJECT
    MsgBoxRecorder boxes_;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(RegisterTitlebarLibrary(&error), qPrintable(error));
    }
    // Runs before each test and each data row, so no count or message box is carried over from the
    // one before.
    void init()
    {
        boxes_.clear();
        g_recorded = 0;
        g_sawMinMax = 0;
    }

    // The first row keeps the form's own 400 by 300, so its resize changes nothing and the rings
    // are those of the first painting. The second shrinks the form, and its rings have to move in
    // with the edges.
    void theFourRingsLieOnTheWindowsEdge_data()
    {
        QTest::addColumn<uint>("color1");
        QTest::addColumn<uint>("color2");
        QTest::addColumn<QSize>("size");
        QTest::newRow("the system's colours") << 0xB08000u << 0xFFFFFFu << QSize(400, 300);
        QTest::newRow("red and green, after a resize") << 0x0000FFu << 0x00FF00u << QSize(250, 120);
    }
    void theFourRingsLieOnTheWindowsEdge()
    {
        QFETCH(uint, color1);
        QFETCH(uint, color2);
        QFETCH(QSize, size);
        BarOnForm f(400, 300);
        f.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.form));
        f.bar.SetBackColor(0x000000); // black bar, so the rings show over it
        f.bar.SetCaption(QString());
        f.form.setPalette(QPalette(Qt::black));
        f.bar.DrawFrmBorder(f.Window(), color1, color2);
        f.form.resize(size); // WM_SIZE repaints the frame at the new size
        // A window manager may carry out the resize later, so the events are run until the size
        // has arrived.
        QTRY_COMPARE(f.form.size(), size);
        const QImage image = GrabForm(&f.form);
        const int w = size.width(), h = size.height();
        const QRgb c1 = Ole(color1), c2 = Ole(color2), inside = qRgb(0, 0, 0);
        struct Probe { int x, y; QRgb colour; };
        // Counted inwards from any edge the colours run 1, 2, 1, 1, and the fifth pixel belongs to
        // the contents. At a width of 250 the right side therefore has x = 249, 248, 247 and 246
        // for the rings and 245 for the inside.
        const Probe probes[] = {
            {0, 0, c1}, {1, 1, c2}, {2, 2, c1}, {3, 3, c1}, {4, 4, inside},       // top left (over the bar)
            {w / 2, 0, c1}, {w / 2, 1, c2}, {w / 2, 2, c1}, {w / 2, 3, c1}, {w / 2, 4, inside}, // top
            {0, h / 2, c1}, {1, h / 2, c2}, {2, h / 2, c1}, {3, h / 2, c1}, {4, h / 2, inside}, // left
            {w - 1, h / 2, c1}, {w - 2, h / 2, c2}, {w - 3, h / 2, c1}, {w - 4, h / 2, c1}, {w - 5, h / 2, inside},
            {w / 2, h - 1, c1}, {w / 2, h - 2, c2}, {w / 2, h - 3, c1}, {w / 2, h - 4, c1}, {w / 2, h - 5, inside},
            {w - 1, h - 1, c1}, {w - 2, h - 2, c2}, {w - 4, h - 4, c1}, {w - 5, h - 5, inside},
        };
        for (const Probe& p : probes)
            QVERIFY2(image.pixel(p.x, p.y) == p.colour,
                     qPrintable(QStringLiteral("%1,%2: %3").arg(p.x).arg(p.y).arg(image.pixel(p.x, p.y), 0, 16)));

        // Unframed, the rings are gone.
        f.bar.FreeFrmBorder(f.Window());
        QCOMPARE(GrabForm(&f.form).pixel(0, h / 2), inside);
    }

    // Compares the head of the window's chain after each step; the original taken at the start is
    // what the unframing has to put back.
    void theChainKeepsItsOrder()
    {
        BarOnForm f;
        const HWND hwnd = f.form.hWnd();
        const WNDPROC original = GetWindowProc(hwnd);
        f.bar.DrawFrmBorder(f.Window(), 0xB08000, 0xFFFFFF);
        const WNDPROC border = GetWindowProc(hwnd);
        QVERIFY(border != original);
        // A second frame only changes the colours: the border procedure is not its own previous.
        f.bar.DrawFrmBorder(f.Window(), 0x0000FF, 0xFFFFFF);
        QVERIFY(GetWindowProc(hwnd) == border);
        // A procedure installed after the frame is cut out by the unframing.
        g_recordingPrevious = SetWindowProc(hwnd, &RecordingProc);
        // SendMessage calls the chain before it returns and WM_NULL asks for nothing, so the count
        // is exactly one without running any events.
        SendMessage(hwnd, WM_NULL, 0, 0);
        QCOMPARE(g_recorded, 1);
        f.bar.FreeFrmBorder(f.Window());
        QVERIFY(GetWindowProc(hwnd) == original);
        // A count that stays at one shows that the recorder is really out of the chain, and not
        // merely no longer at its head.
        SendMessage(hwnd, WM_NULL, 0, 0);
        QCOMPARE(g_recorded, 1);
        // A window never framed stays as it is.
        TestForm other;
        const WNDPROC otherOriginal = GetWindowProc(other.hWnd());
        f.bar.FreeFrmBorder(MakeFormObject(&other));
        QVERIFY(GetWindowProc(other.hWnd()) == otherOriginal);
    }

    // Both windows use the same border procedure, so the previous procedure and the colours have
    // to be kept for each window. With one shared record, unframing the dialog would disturb the
    // report.
    void aDialogUnframedLeavesTheOtherWindowFramed()
    {
        BarOnForm report(400, 300);
        report.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&report.form));
        report.form.setPalette(QPalette(Qt::black));
        const WNDPROC reportOriginal = GetWindowProc(report.form.hWnd());
        report.bar.DrawFrmBorder(report.Window(), 0xB08000, 0xFFFFFF);
        const WNDPROC reportFramed = GetWindowProc(report.form.hWnd());
        {
            // Held by a pointer of this inner scope, so the dialog is destroyed while the report
            // is still framed.
            auto dialog = std::make_unique<BarOnForm>(200, 100);
            dialog->form.show();
            dialog->bar.DrawFrmBorder(dialog->Window(), 0x0000FF, 0x00FF00);
            const WNDPROC dialogOriginal = GetWindowProc(dialog->form.hWnd());
            Q_UNUSED(dialogOriginal);
            dialog->bar.FreeFrmBorder(dialog->Window());
            dialog->form.Unload();
        }
        QVERIFY(GetWindowProc(report.form.hWnd()) == reportFramed);
        report.form.update();
        const QImage image = GrabForm(&report.form);
        // The left edge at half height, clear of the corners: the first ring and then the second.
        // Red and green here would mean that the dialog's colours had replaced the report's.
        QCOMPARE(image.pixel(0, 150), Ole(0xB08000)); // its own colours
        QCOMPARE(image.pixel(1, 150), Ole(0xFFFFFF));
        report.bar.FreeFrmBorder(report.Window());
        QVERIFY(GetWindowProc(report.form.hWnd()) == reportOriginal);
    }

    void convertTakesTheCaptionAwayAndGivesItBack_data()
    {
        QTest::addColumn<int>("borderStyle"); // -1: none put, the window manager's frame
        QTest::newRow("plain window") << -1;
        QTest::newRow("fixed dialog") << 3;
    }
    void convertTakesTheCaptionAwayAndGivesItBack()
    {
        QFETCH(int, borderStyle);
        BarOnForm f(400, 300);
        if (borderStyle >= 0)
            f.form.SetBorderStyle(borderStyle);
        f.form.setGeometry(50, 60, 400, 300);
        // Convert has to end at exactly this size, although the window is shrunk by 50 twips and
        // grown again on the way. At 15 twips to the pixel 50 is no whole number of pixels, so a
        // rounding error would show up here.
        const int width = f.form.Width(), height = f.form.Height();
        // Clears what the setup has noted, so that the change of "frm" found below comes from
        // Convert.
        f.site->ClearDirty();
        // Kept in a variable because Frm is compared by object pointer; the bar must hold the very
        // object it was given.
        const DispatchRef window = f.Window();
        f.bar.Convert(window);
        QCOMPARE(f.bar.Frm().get(), window.get());
        QVERIFY(f.site->PropertyChanges().contains(QStringLiteral("frm")));
        QVERIFY(f.form.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(f.form.Width(), width);
        QCOMPARE(f.form.Height(), height);
        QCOMPARE(f.bar.Width(), f.form.ScaleWidth()); // the bar spans the window
        // The same call again is the way back, since each call flips the border bit instead of
        // setting it.
        f.bar.Convert(window);
        QVERIFY(!(f.form.windowFlags() & Qt::FramelessWindowHint)); // the caption is back
        QCOMPARE(f.form.Width(), width);
        QCOMPARE(f.form.Height(), height);
    }

    void maxMinLimitsTheTrackingSize()
    {
        BarOnForm f(400, 300);
        const HWND hwnd = f.form.hWnd();
        // Installed before the limit, so it is the procedure the limit replaces and the one
        // FreeMaxMin has to put back.
        SetWindowProc(hwnd, &WatchingProc);
        f.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.form));
        f.bar.MaxMin(f.Window(), 200, 150, 600, 400);
        const WNDPROC limiting = GetWindowProc(hwnd);
        QVERIFY(limiting != &WatchingProc);
        g_sawMinMax = 0; // the show asked it; from now on the limit answers
        // The limits reach the form through its window messages and may arrive later, so they are
        // waited for before the resizes rely on them.
        QTRY_COMPARE(f.form.minimumSize(), QSize(200, 150));
        QCOMPARE(f.form.maximumSize(), QSize(600, 400));
        // Below the minimum both sides are raised to 200 by 150; the 900 by 900 further down is
        // cut to 600 by 400.
        f.form.resize(100, 100);
        QTRY_COMPARE(f.form.size(), QSize(200, 150));
        f.form.resize(900, 900);
        QTRY_COMPARE(f.form.size(), QSize(600, 400));

        // A second limit, on this window or another, is ignored while one is in force.
        TestForm other;
        const WNDPROC otherProc = GetWindowProc(other.hWnd());
        f.bar.MaxMin(MakeFormObject(&other), 10, 10, 20, 20);
        QVERIFY(GetWindowProc(other.hWnd()) == otherProc);
        f.bar.MaxMin(f.Window(), 10, 10, 20, 20);
        // Gives a wrongly accepted second limit time to take effect; without the wait the check
        // could pass too early.
        QTest::qWait(20);
        QCOMPARE(f.form.minimumSize(), QSize(200, 150));

        f.bar.FreeMaxMin();
        QVERIFY(GetWindowProc(hwnd) == &WatchingProc);
        f.bar.FreeMaxMin(); // nothing limited: nothing happens
        QVERIFY(GetWindowProc(hwnd) == &WatchingProc);
        // Zero after all the resizes shows that the limit answered the question itself and never
        // passed it on.
        QCOMPARE(g_sawMinMax, 0);
        // Now the previous procedure answers the question again.
        f.form.resize(500, 350);
        QTRY_VERIFY(g_sawMinMax > 0);
    }

    // The counts are the whole tiles that fit plus one. For 7 x 5 on 50 x 23 that is 7 + 1 columns
    // and 4 + 1 rows, and a tile larger than the target gives 0 + 1 each way.
    void drawBGTilesColumnsThenRowsPastTheEdge_data()
    {
        QTest::addColumn<QSize>("target"); // pixels
        QTest::addColumn<QSize>("tile");   // pixels
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::newRow("7 x 5 on 50 x 23") << QSize(50, 23) << QSize(7, 5) << 8 << 5;
        // An exact fit paints one more column and row at the far edges, wholly clipped.
        QTest::newRow("exact fit 10 x 10 on 50 x 30") << QSize(50, 30) << QSize(10, 10) << 6 << 4;
        QTest::newRow("larger than the target") << QSize(20, 20) << QSize(64, 64) << 1 << 1;
    }
    void drawBGTilesColumnsThenRowsPastTheEdge()
    {
        QFETCH(QSize, target);
        QFETCH(QSize, tile);
        QFETCH(int, columns);
        QFETCH(int, rows);
        QTemporaryDir dir;
        const QString path = SaveTile(dir, CodedTile(tile.width(), tile.height()), QStringLiteral("tile.bmp"));
        BarOnForm f;
        // Pixels times 15 are twips, so a target 50 pixels wide reports a ScaleWidth of 750.
        auto* recorder = new RecordingTarget(target.width() * 15.0f, target.height() * 15.0f);
        const DispatchRef ref(recorder);
        // Gives up the creator's reference, so ref alone keeps the object alive; the plain pointer
        // is good for as long as ref is.
        recorder->Release();
        f.bar.DrawBG(ref, path);
        QCOMPARE(int(recorder->calls.size()), columns * rows);
        const float tw = tile.width() * 15.0f, th = tile.height() * 15.0f;
        for (int c = 0; c < columns; ++c) {
            for (int r = 0; r < rows; ++r) {
                // With 5 rows, column 2 and row 3 are call 2 * 5 + 3 = 13, which a 7 x 5 tile puts
                // at x = 2 * 105 = 210 and y = 3 * 75 = 225 twips.
                const auto& call = recorder->calls[size_t(c * rows + r)]; // the outer loop runs over columns
                QCOMPARE(call.x, c * tw);
                QCOMPARE(call.y, r * th);
                QCOMPARE(call.w, tw);
                QCOMPARE(call.h, th);
            }
        }
        QVERIFY(boxes_.isEmpty());
    }

    void drawBGPaintsTheWindow()
    {
        QTemporaryDir dir;
        const QImage coded = CodedTile(7, 5);
        const QString path = SaveTile(dir, coded, QStringLiteral("Bkground.BMP"));
        BarOnForm f(120, 90);
        f.site->SetVisible(false); // the whole window shows the background
        // The background is drawn from within the paint, so each repaint draws it again, including
        // the one GrabForm causes.
        f.form.onPaint = [&] { f.bar.DrawBG(f.Window(), path); };
        f.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.form));
        const QImage image = GrabForm(&f.form);
        // The points lie where an offset would show: the first tile's two corners, the start of
        // the next tile at (7, 5), a point inside at (50, 33), which is tile pixel (1, 3), and the
        // window's last pixel, which is tile pixel (0, 4).
        for (const QPoint p : {QPoint(0, 0), QPoint(6, 4), QPoint(7, 5), QPoint(50, 33), QPoint(119, 89)})
            QCOMPARE(image.pixel(p), coded.pixel(p.x() % 7, p.y() % 5));
    }

    void anUnloadablePictureIsReportedOncePerWindowAndPath()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("missing.bmp"));
        // A file that exists but holds no picture fails in another way than a missing one, and
        // both must end in the same kind of report.
        QFile garbage(dir.filePath(QStringLiteral("garbage.bmp")));
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write("not a picture");
        garbage.close();
        BarOnForm f(100, 80);
        int drawn = 0;
        f.form.onPaint = [&] {
            ++drawn;
            // A message box runs its own event loop, and opened inside a paint it could bring on
            // the next paint. The count therefore has to stay the same across the call.
            const qsizetype before = boxes_.size();
            f.bar.DrawBG(f.Window(), missing); // no error reaches the window
            QCOMPARE(boxes_.size(), before); // never shown inside the paint
        };
        f.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.form));
        // repaint paints at once, and running the events lets a postponed box appear. Three rounds
        // would bring several boxes if each failure were reported.
        for (int i = 0; i < 3; ++i) {
            f.form.repaint();
            QCoreApplication::processEvents();
        }
        // Without this the test could pass with the paint handler never having run.
        QVERIFY(drawn >= 3);
        QTRY_COMPARE(boxes_.size(), 1);
        QCOMPARE(boxes_[0].prompt, QStringLiteral("载入背景图出错！"));
        QCOMPARE(boxes_[0].buttons, vb::vbCritical);
        QCOMPARE(boxes_[0].title, QStringLiteral("错误"));

        // Another path, or another window, is reported again, once.
        f.form.onPaint = [&] { f.bar.DrawBG(f.Window(), garbage.fileName()); };
        // Two paints with the new path must add a single box, for a total of two.
        f.form.repaint();
        f.form.repaint();
        QTRY_COMPARE(boxes_.size(), 2);
        BarOnForm other(100, 80);
        // The first window has already reported this path, so a third box shows that the window
        // counts as well as the path. These calls come from outside a paint, and the second must
        // add nothing.
        other.bar.DrawBG(other.Window(), missing);
        other.bar.DrawBG(other.Window(), missing);
        QTRY_COMPARE(boxes_.size(), 3);
        // Leaves time for a late fourth box, which the wait for three above would not notice.
        QTest::qWait(20);
        QCOMPARE(boxes_.size(), 3);
    }
};

QTEST_MAIN(FrameServicesTest)
#include "frame_services_test.moc"
