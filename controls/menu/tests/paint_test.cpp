// Measuring and painting of owner-drawn items, from tables of probe points: item geometry, the
// icon cell and image effects, fill styles 0 to 4 with their gradient steps, border styles 0 to
// 5, the etched separator, disabled and checked items and the shortcut text.
#include "menutestsupport.h"

#include "gdi/system.h"
#include "menu/menumetrics.h"
#include "pictureobject.h"

#include <QFontMetrics>
#include <QtTest>

#include <cmath>

using namespace menutest;

namespace {

// Right and bottom are exclusive, so the last pixel of the item is (162, 29). The origin is not
// (0, 0), so a probe also fails when rcItem's left or top is left out of a position.
constexpr RECT kItem{3, 4, 163, 30}; // 160 x 26: the report window's item height

// Gives a system colour in the form QImage::pixel returns, so that it compares directly with a
// probe.
QRgb Sys(int index)
{
    return Rgb(GetSysColor(index));
}

// Step i of n from start to end, rounded halves to even, computed independently of the engine.
QRgb Step(COLORREF start, COLORREF end, int i, int n)
{
    // The shift picks the byte: a COLORREF holds red in bits 0 to 7, green in 8 to 15 and blue in
    // 16 to 23. Only the offset from the start is rounded, not the sum. For red from 208 to 255 at
    // step 50 of 100 the offset 23.5 becomes 24, which gives 232. n must not be 0.
    auto channel = [&](int shift) {
        const int a = int(start >> shift & 0xFF);
        const int b = int(end >> shift & 0xFF);
        return a + int(std::nearbyint(double(i) / n * (b - a)));
    };
    return Rgb(RGB(channel(0), channel(8), channel(16)));
}

// A point in image coordinates, not relative to the item, and the exact colour expected there.
struct Probe {
    int x, y;
    QRgb colour;
};

} // namespace

// Lets QList<Probe> travel as a test data column, which Qt stores through its meta-type system.
// The macro specialises a template at global scope and so has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Probe)

class PaintTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Form> form_;
    // The engine gets only the handle of this list, so the list is declared before engine_ and is
    // destroyed after it.
    std::unique_ptr<vb::ImageList> images_;
    std::unique_ptr<Engine> engine_;

    // The live settings of the installed engine: a change takes effect at the next Paint. Valid
    // only between init() and cleanup(), since engine_ is null outside them.
    qnmenu::MenuSettings& S() { return engine_->engine->settings; }

    // A record under key "1" and the item painted with it on a fresh canvas.
    QImage Paint(const QString& text, int16_t iButton, UINT state, bool bar = false, RECT rc = kItem, uint32_t type = 0)
    {
        // A test may paint more than once, so the record left by the previous call is removed
        // before the key "1" is added again.
        qnmenu::CItemDatas* records = engine_->engine->Records();
        if (records->Find(QStringLiteral("1")))
            records->Remove(QStringLiteral("1"));
        qnmenu::CItemData& record = records->Add(text, MFT_OWNERDRAW | type, iButton, QStringLiteral("1"));
        record.bMainMenu = bar;
        // Ten spare pixels to the right and below keep kBackground, so a probe just outside the
        // item can show that nothing was painted there.
        Canvas canvas(rc.right + 10, rc.bottom + 10, MenuFont());
        DRAWITEMSTRUCT draw;
        // The number 1 is how the engine finds the record: it corresponds to the key "1" given to
        // Add.
        draw.itemData = 1;
        draw.itemState = state;
        draw.hDC = canvas.dc;
        draw.rcItem = rc;
        // SendMessage returns after the message has been handled, so a pointer to the local
        // structure is enough and the image is complete afterwards.
        const LRESULT handled = SendMessage(form_->hwnd, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
        if (handled != 1)
            qWarning("item not handled");
        // Done() ends the painter first, and the returned image is constructed before the canvas
        // is destroyed.
        return canvas.Done();
    }
    // Left edge of the image, centred in the icon cell that starts one pixel inside the item. With
    // ItemHeight 26 and BitmapWidth 16 this is 3 + 1 + 12 - 8 = 8. It holds for items painted at
    // kItem only.
    static int ImageX(const qnmenu::MenuSettings& s) { return kItem.left + 1 + (s.ItemHeight - 2) / 2 - s.BitmapWidth / 2; }
    // Top edge of the image: 4 + 1 + (24 - 16) / 2 = 9. The difference is halved here, while
    // ImageX halves each term. For a BitmapWidth of 15 the offsets would be 9 / 2 = 4 here and 12
    // - 7 = 5 there, so the two formulas are not interchangeable.
    static int ImageY(const qnmenu::MenuSettings& s) { return kItem.top + 1 + (s.ItemHeight - 2 - s.BitmapWidth) / 2; }

private slots:
    // Qt Test runs this before each data row, so settings and records changed by one row do not
    // reach the next. The order matters: the engine needs the form's window handle and the list's
    // handle, and S() needs the engine.
    void init()
    {
        form_ = std::make_unique<Form>();
        images_ = MakeImageList({QStringLiteral("保存报告")}, 0xFFFF0000);
        engine_ = std::make_unique<Engine>(form_->hwnd, images_->hImageList());
        ReportWindowSettings(S());
    }
    // The engine goes first because its destructor calls Install once more, with null handles,
    // while the form and the image list still exist.
    void cleanup()
    {
        engine_.reset();
        images_.reset();
        form_.reset();
    }

    // The bar and separator rows exist because each has its own width rule in measure(). The tab
    // in the pop-up texts is part of the measured width.
    void measure_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("type");
        QTest::addColumn<bool>("bar");
        QTest::addColumn<bool>("setFont");
        QTest::newRow("pop-up") << QStringLiteral("用户设置\tCtrl+U") << 0u << false << false;
        QTest::newRow("pop-up, window font") << QStringLiteral("用户设置\tCtrl+U") << 0u << false << true;
        QTest::newRow("bar") << QStringLiteral("设置") << 0u << true << false;
        QTest::newRow("separator") << QString() << uint(MFT_SEPARATOR) << false << false;
    }
    void measure()
    {
        QFETCH(QString, text);
        QFETCH(uint, type);
        QFETCH(bool, bar);
        QFETCH(bool, setFont);
        // A pixel size set on the form gives the text a known width for the rows that measure with
        // the form's own font.
        QFont hostFont(QStringLiteral("DejaVu Sans"));
        hostFont.setPixelSize(15);
        form_->widget.setFont(hostFont);
        S().BitmapWidth = 16;
        // This decides which font the expected width uses: the engine's GetMenuFont(false) when
        // on, the form's font when off.
        S().SetFont = setFont;
        qnmenu::CItemData& record = engine_->engine->Records()->Add(text, MFT_OWNERDRAW | type, -1, QStringLiteral("1"));
        record.bMainMenu = bar;
        MEASUREITEMSTRUCT measure;
        measure.itemData = 1;
        QCOMPARE(SendMessage(form_->hwnd, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure)), LRESULT(1));
        // A separator has no text to measure: its width is 0 and its height half a menu line,
        // whatever ItemHeight says. The checks below do not apply to it.
        if (type & MFT_SEPARATOR) {
            QCOMPARE(int(measure.itemWidth), 0);
            QCOMPARE(int(measure.itemHeight), GetSystemMetrics(SM_CYMENU) / 2);
            return;
        }
        // The whole text on one line, the tab measured as one glyph (a space).
        const QFont font = setFont ? engine_->engine->GetMenuFont(false) : hostFont;
        // Metrics are taken for an image, not for the screen, so the width follows the resolution
        // of the image device.
        QImage device(1, 1, QImage::Format_RGB32);
        const int w = QFontMetrics(font, &device).horizontalAdvance(QString(text).replace(QChar(9), QChar(' ')));
        // A bar item is as wide as its text. A pop-up item adds twice the image width plus 4, then
        // 5, and takes off the check mark width less one: with an SM_CXMENUCHECK of 13 that is w +
        // 40 + 5 - 12 = w + 33.
        const int expected = bar ? w : w + 2 * (16 + 4) + 5 - (GetSystemMetrics(SM_CXMENUCHECK) - 1);
        QCOMPARE(int(measure.itemWidth), expected);
        // The ItemHeight from ReportWindowSettings, expected for the bar item as well as for the
        // pop-up items.
        QCOMPARE(int(measure.itemHeight), 26);
    }

    // GetMenuFont(true) builds the font anew from the window, GetMenuFont(false) returns the one
    // already held, and WM_SETTINGCHANGE makes the held one out of date.
    void menuFontFollowsTheWindow()
    {
        QFont hostFont(QStringLiteral("DejaVu Sans"));
        hostFont.setPixelSize(15);
        hostFont.setBold(true);
        form_->widget.setFont(hostFont);
        const QFont font = engine_->engine->GetMenuFont(true);
        // QFontInfo gives the family really in use, which differs from the requested name when
        // that font is not installed.
        QCOMPARE(font.family(), QFontInfo(hostFont).family());
        QCOMPARE(font.weight(), QFont::Bold);
        const QFontMetrics a(font), b(hostFont);
        // Compares the resulting text heights, so the two fonts may state their size in different
        // units.
        QCOMPARE(a.ascent() + a.descent(), b.ascent() + b.descent());
        form_->widget.setFont(QFont(QStringLiteral("DejaVu Sans"), 20));
        QCOMPARE(engine_->engine->GetMenuFont(false), font); // kept until made anew
        SendMessage(form_->hwnd, WM_SETTINGCHANGE, 0, 0);
        QVERIFY(engine_->engine->GetMenuFont(false) != font);
    }

    // The report window's settings on a normal, a highlighted and a grayed item with an image.
    void itemStates_data()
    {
        QTest::addColumn<uint>("state");
        QTest::addColumn<QList<Probe>>("probes");
        // Data functions run before init(), when there is no engine and S() cannot be used. The
        // settings are therefore built separately, with the same values init() applies.
        const qnmenu::MenuSettings s = [] { qnmenu::MenuSettings s; ReportWindowSettings(s); return s; }();
        const int x = ImageX(s), y = ImageY(s);
        const int l = kItem.left, t = kItem.top, r = kItem.right, b = kItem.bottom;
        const int mid = t + 13;
        // The left strip is as wide as ItemHeight: columns l to l + 25 have ColorLeft and l + 26
        // is the first in ColorRight. The point at r lies outside the item and must keep the
        // canvas background.
        QTest::newRow("normal") << 0u << QList<Probe>{
            {l, mid, Rgb(s.ColorLeft)}, {l + 25, mid, Rgb(s.ColorLeft)}, {l + 26, mid, Rgb(s.ColorRight)},
            {r - 1, mid, Rgb(s.ColorRight)}, {x, y, 0xFFFF0000}, {x + 15, y + 15, 0xFFFF0000},
            {x - 1, y - 1, Rgb(s.ColorLeft)}, {x + 16, y + 16, Rgb(s.ColorLeft)}, {r, mid, kBackground}};
        // The image moves up and left by one, to x - 1 up to x + 14. Its shadow lies two pixels
        // further down and right, on x + 1 up to x + 16. So (x + 16, y + 1) is shadow, while (x +
        // 16, y) still shows the cell, because the shadow's first row is y + 1.
        QTest::newRow("selected") << uint(ODS_SELECTED) << QList<Probe>{
            {l, mid, Rgb(s.ColorLeft)}, {l + 25, mid, Rgb(s.ColorLeft)},
            // icon cell (l+1, t+1)-(l+25, t+25) with a raised edge
            {l + 1, t + 1, Sys(COLOR_BTNHIGHLIGHT)}, {l + 24, t + 24, Sys(COLOR_BTNSHADOW)}, {l + 2, t + 2, Rgb(s.ColorLeftSel)},
            // selection rectangle from l + 27, framed
            {l + 26, mid, Rgb(s.ColorRight)}, {l + 27, mid, Rgb(s.BorderColor)}, {l + 40, t + 1, Rgb(s.BorderColor)},
            {r - 2, mid, Rgb(s.BorderColor)}, {l + 40, b - 2, Rgb(s.BorderColor)}, {l + 28, t + 2, Rgb(s.ColorRightSel)},
            {r - 1, mid, Rgb(s.ColorRight)}, {l + 40, t, Rgb(s.ColorRight)},
            // raised image with its shadow
            {x - 1, y - 1, 0xFFFF0000}, {x + 14, y + 14, 0xFFFF0000}, {x + 15, y + 15, Rgb(s.ColorShadow)},
            {x + 16, y + 16, Rgb(s.ColorShadow)}, {x + 16, y + 1, Rgb(s.ColorShadow)}, {x + 16, y, Rgb(s.ColorLeftSel)}, {x + 1, y + 16, Rgb(s.ColorShadow)},
            {x + 17, y + 17, Rgb(s.ColorLeftSel)}};
        // Used for two rows: highlighting a grayed item must change none of these points. The
        // image becomes a BTNSHADOW silhouette at its normal place, with a BTNHIGHLIGHT copy one
        // pixel down and right that shows at (x + 16, y + 16).
        const QList<Probe> grayed{
            {l, mid, Rgb(s.ColorLeft)}, {l + 27, mid, Rgb(s.ColorRight)}, {l + 28, t + 2, Rgb(s.ColorRight)},
            {l + 1, t + 1, Rgb(s.ColorLeft)}, // no cell
            {x, y, Sys(COLOR_BTNSHADOW)}, {x + 15, y + 15, Sys(COLOR_BTNSHADOW)}, {x + 16, y + 16, Sys(COLOR_BTNHIGHLIGHT)},
            {x - 1, y - 1, Rgb(s.ColorLeft)}};
        QTest::newRow("grayed") << uint(ODS_GRAYED) << grayed;
        QTest::newRow("grayed and highlighted") << uint(ODS_GRAYED | ODS_SELECTED) << grayed;
        // The cell is filled flat, without the raised edge of a highlighted item, and ends at l +
        // 24. The point (x, y) expects the cell colour, so the red square must not show there.
        QTest::newRow("checked with image") << uint(ODS_CHECKED) << QList<Probe>{
            {l + 1, t + 1, Rgb(s.ColorLeftSel)}, {l + 24, t + 24, Rgb(s.ColorLeftSel)}, {x, y, Rgb(s.ColorLeftSel)},
            {l + 25, mid, Rgb(s.ColorLeft)}};
    }
    void itemStates()
    {
        QFETCH(uint, state);
        QFETCH(QList<Probe>, probes);
        // Index 0 is the first image of the list, the red square made in init().
        const QImage image = Paint(QStringLiteral("保存报告\tF5"), 0, state);
        for (const Probe& p : probes)
            QVERIFY2(image.pixel(p.x, p.y) == p.colour,
                     qPrintable(QStringLiteral("(%1, %2): %3 instead of %4").arg(p.x).arg(p.y)
                                    .arg(image.pixel(p.x, p.y), 8, 16).arg(p.colour, 8, 16)));
    }

    // Border styles on a highlighted item with and without an icon: where the selection
    // rectangle starts and what its edge and the icon cell's edge are.
    void borderStyles_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("icon");
        QTest::addColumn<int>("srLeft");
        QTest::addColumn<QRgb>("srTopLeft");
        QTest::addColumn<QRgb>("srBottomRight");
        QTest::addColumn<QRgb>("cellTopLeft");
        QTest::addColumn<QRgb>("cellBottomRight");
        // The BorderColor, ColorRightSel and ColorLeftSel that ReportWindowSettings puts into the
        // engine. These literals must change together with it.
        const QRgb frame = Rgb(0x804000), fill = Rgb(0xFFE8D0), sel = Rgb(0xDBDBDB);
        const QRgb hi = Sys(COLOR_BTNHIGHLIGHT), shadow = Sys(COLOR_BTNSHADOW);
        const int l = kItem.left;
        // Styles 0 to 3 let the selection start at l + 1, over the icon cell. borderStyles()
        // returns before the cell checks for such rows, so their last two columns are not read.
        QTest::newRow("0 icon") << 0 << true << l + 1 << fill << fill << sel << sel;
        QTest::newRow("1 icon") << 1 << true << l + 1 << frame << frame << sel << sel;
        QTest::newRow("2 icon") << 2 << true << l + 1 << hi << shadow << sel << sel;
        QTest::newRow("3 icon") << 3 << true << l + 1 << shadow << hi << sel << sel;
        // With an icon, styles 4 and 5 keep the cell apart and start the selection at l + 27. They
        // differ only in the cell's edge, raised for 4 and sunken for 5.
        QTest::newRow("4 icon") << 4 << true << l + 27 << frame << frame << hi << shadow;
        QTest::newRow("5 icon") << 5 << true << l + 27 << frame << frame << shadow << hi;
        // A style outside 0 to 5 gives the same result as 0: filled, without an edge.
        QTest::newRow("9 icon: none") << 9 << true << l + 1 << fill << fill << sel << sel;
        QTest::newRow("1 no icon") << 1 << false << l + 1 << frame << frame << fill << fill;
        // Without an icon there is no cell to keep apart, so styles 4 and 5 start at l + 1 with a
        // plain frame, just like style 1.
        QTest::newRow("4 no icon") << 4 << false << l + 1 << frame << frame << fill << fill;
        QTest::newRow("5 no icon") << 5 << false << l + 1 << frame << frame << fill << fill;
    }
    void borderStyles()
    {
        QFETCH(int, style);
        QFETCH(bool, icon);
        QFETCH(int, srLeft);
        QFETCH(QRgb, srTopLeft);
        QFETCH(QRgb, srBottomRight);
        QFETCH(QRgb, cellTopLeft);
        QFETCH(QRgb, cellBottomRight);
        S().BorderSytleSel = style;
        const QImage image = Paint(QStringLiteral("x"), icon ? 0 : -1, ODS_SELECTED);
        // The selection's first row and its last row and column: 5, 28 and 161. The probes sit
        // five pixels from the corners, where two edges of different colour meet.
        const int t = kItem.top + 1, b = kItem.bottom - 2, r = kItem.right - 2;
        QCOMPARE(image.pixel(srLeft, t + 5), srTopLeft);
        QCOMPARE(image.pixel(srLeft + 5, t), srTopLeft);
        QCOMPARE(image.pixel(r, t + 5), srBottomRight);
        QCOMPARE(image.pixel(srLeft + 5, b), srBottomRight);
        // One pixel to the left lies column l in the left strip when the selection starts at l +
        // 1, or column l + 26 in the right area when it starts at l + 27.
        QCOMPARE(image.pixel(srLeft - 1, t + 5), srLeft == kItem.left + 1 ? Rgb(0xD28E00) : Rgb(0xF0F0F0)); // left of it
        if (srLeft == kItem.left + 1)
            return; // the selection covers the icon cell
        // The cell covers l + 1 to l + 24 and the same span downwards. These four points are on
        // its edges, and (l + 2, t + 2) below is the first pixel inside.
        QCOMPARE(image.pixel(kItem.left + 1, kItem.top + 6), cellTopLeft);
        QCOMPARE(image.pixel(kItem.left + 6, kItem.top + 1), cellTopLeft);
        QCOMPARE(image.pixel(kItem.left + 24, kItem.top + 20), cellBottomRight);
        QCOMPARE(image.pixel(kItem.left + 20, kItem.top + 24), cellBottomRight);
        QCOMPARE(image.pixel(kItem.left + 2, kItem.top + 2), Rgb(0xDBDBDB));
    }

    // Fill styles 0 to 4 on a highlighted item without an icon and border style 0: the
    // selection rectangle is (l + 1, t + 1, r - 1, b - 1).
    void fillStyles_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // For styles 3 and 4 the probes come in mirrored pairs: row 5 goes with row 23 - 5 = 18,
        // and column 21 with column 99 - 21 = 78.
        QTest::addColumn<QList<Probe>>("probes");
        QTest::addColumn<uint>("start");
        QTest::addColumn<uint>("end");
        const COLORREF a = 0xFFE8D0, z = 0xFFFFFF;
        // sr of a 102 x 26 item at (3, 4): (4, 5)-(104, 29), 100 x 24.
        const int l = 4, t = 5;
        QTest::newRow("0 solid") << 0 << 102 << 26 << QList<Probe>{{l, t, Rgb(a)}, {l + 99, t + 23, Rgb(a)}, {l + 50, t + 12, Rgb(a)}} << uint(a) << uint(z);
        // The step count is the width of the selection, 100, so column i has step i of 100. Column
        // 100 is already outside and shows ColorRight.
        QTest::newRow("1 left to right") << 1 << 102 << 26 << QList<Probe>{
            {l, t, Step(a, z, 0, 100)}, {l + 1, t + 23, Step(a, z, 1, 100)}, {l + 50, t + 12, Step(a, z, 50, 100)},
            {l + 50, t, Rgb(RGB(232, 244, 255))}, // halves to even: 23.5 -> 24, 11.5 -> 12
            {l + 99, t + 5, Step(a, z, 99, 100)}, {l + 100, t + 5, Rgb(0xF0F0F0)}} << uint(a) << uint(z);
        // As style 1 but by rows: the count is the height of 24, and row 12 is exactly half way.
        QTest::newRow("2 top to bottom") << 2 << 102 << 26 << QList<Probe>{
            {l, t, Step(a, z, 0, 24)}, {l + 99, t + 1, Step(a, z, 1, 24)}, {l + 50, t + 12, Step(a, z, 12, 24)},
            {l + 50, t + 23, Step(a, z, 23, 24)}, {l + 50, t + 24, Rgb(0xF0F0F0)}} << uint(a) << uint(z);
        // 24 rows: n = 10, rows 0..10 and 23..13 graded, the middle rows 11 and 12 Colorjb.
        QTest::newRow("3 to the middle, rows") << 3 << 102 << 26 << QList<Probe>{
            {l, t, Rgb(a)}, {l + 50, t + 23, Rgb(a)}, {l + 5, t + 5, Step(a, z, 5, 10)}, {l + 5, t + 18, Step(a, z, 5, 10)},
            {l + 5, t + 10, Rgb(z)}, {l + 5, t + 11, Rgb(z)}, {l + 5, t + 12, Rgb(z)}, {l + 5, t + 13, Rgb(z)},
            {l + 5, t + 3, Step(a, z, 3, 10)}} << uint(a) << uint(z);
        // 100 columns: n = round(300 / 7) = 43, columns 0..43 and 99..56 graded.
        QTest::newRow("4 to the middle, columns") << 4 << 102 << 26 << QList<Probe>{
            {l, t, Rgb(a)}, {l + 99, t + 20, Rgb(a)}, {l + 21, t + 3, Step(a, z, 21, 43)}, {l + 78, t + 3, Step(a, z, 21, 43)},
            {l + 43, t + 3, Rgb(z)}, {l + 50, t + 3, Rgb(z)}, {l + 56, t + 3, Rgb(z)}, {l + 1, t + 3, Step(a, z, 1, 43)}} << uint(a) << uint(z);
        // Too thin to grade: solid Colorjb only.
        QTest::newRow("3 one row") << 3 << 102 << 3 << QList<Probe>{{l, t, Rgb(z)}, {l + 99, t, Rgb(z)}} << uint(a) << uint(z);
        // A width of 3 leaves one column after the margin on both sides. By the rule for style 4,
        // n would be round(3 / 7) = 0, so no graded step exists.
        QTest::newRow("4 one column") << 4 << 3 << 26 << QList<Probe>{{l, t, Rgb(z)}, {l, t + 23, Rgb(z)}} << uint(a) << uint(z);
        // Halves to the even neighbour: 2.5 -> 2 (red), 7.5 -> 8 (green), 0.5 -> 0 (blue).
        QTest::newRow("1 halves to even") << 1 << 4 << 26 << QList<Probe>{
            {l, t, Rgb(0x000000)}, {l + 1, t, Rgb(RGB(2, 8, 0))}, {l + 2, t, Rgb(0xD28E00)}} << 0u << uint(RGB(5, 15, 1));
        // An unknown fill style paints no selection at all: the left strip and the right area show
        // through with their normal colours.
        QTest::newRow("7 none") << 7 << 102 << 26 << QList<Probe>{{l, t, Rgb(0xD28E00)}, {l + 50, t + 12, Rgb(0xF0F0F0)}} << uint(a) << uint(z);
    }
    void fillStyles()
    {
        QFETCH(int, style);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QList<Probe>, probes);
        QFETCH(uint, start);
        QFETCH(uint, end);
        S().ColSytleSel = style;
        // Without a border the outermost pixels of the selection show the fill itself, which the
        // probes at its edges rely on.
        S().BorderSytleSel = 0;
        S().ColorRightSel = start;
        S().Colorjb = end;
        // The left strip takes its width from ItemHeight, so it has to match the rectangle's
        // height for the probes beside the selection to hold.
        S().ItemHeight = int16_t(height);
        // Empty text and no icon keep glyphs and images off the probe points.
        const QImage image = Paint(QString(), -1, ODS_SELECTED, false, {3, 4, 3 + width, 4 + height});
        for (const Probe& p : probes)
            QVERIFY2(image.pixel(p.x, p.y) == p.colour,
                     qPrintable(QStringLiteral("(%1, %2): %3 instead of %4").arg(p.x).arg(p.y)
                                    .arg(image.pixel(p.x, p.y), 8, 16).arg(p.colour, 8, 16)));
    }

    void separatorIsEtched()
    {
        const QImage image = Paint(QString(), -1, 0, false, kItem, MFT_SEPARATOR);
        const int y = kItem.top + 13;
        // The line starts one pixel after the 26 pixel strip, at column 30, and runs to the item's
        // last column, 162. It is two rows high: shadow on row 17, highlight on row 18.
        const int start = kItem.left + 26 + 1;
        QCOMPARE(image.pixel(start, y), Sys(COLOR_BTNSHADOW));
        QCOMPARE(image.pixel(kItem.right - 1, y), Sys(COLOR_BTNSHADOW));
        QCOMPARE(image.pixel(start + 10, y + 1), Sys(COLOR_BTNHIGHLIGHT));
        QCOMPARE(image.pixel(start - 1, y), Rgb(0xF0F0F0));
        QCOMPARE(image.pixel(start + 10, y - 1), Rgb(0xF0F0F0));
        QCOMPARE(image.pixel(start + 10, y + 2), Rgb(0xF0F0F0));
        QCOMPARE(image.pixel(kItem.left, y), Rgb(0xD28E00));
    }

    // The caption from the left of the text rectangle, the shortcut right-aligned in it.
    void shortcutText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<UINT>("state");
        QTest::newRow("tab") << QStringLiteral("保存报告\tF5") << UINT(0);
        QTest::newRow("no tab") << QStringLiteral("保存报告") << UINT(0);
        QTest::newRow("highlighted") << QStringLiteral("用户设置\tCtrl+U") << UINT(ODS_SELECTED);
    }
    void shortcutText()
    {
        QFETCH(QString, text);
        QFETCH(UINT, state);
        // Equal to the ColorForeSel set in init(), so the text is red in both the normal and the
        // highlighted rows.
        S().ColorFore = 0x0000FF;
        // A solid fill and no border leave a single background colour, so every other pixel in the
        // scanned area counts as text.
        S().ColSytleSel = 0;
        S().BorderSytleSel = 0;
        const QImage image = Paint(text, -1, state);
        const QRgb background = Rgb(state ? 0xFFE8D0 : 0xF0F0F0);
        // The text rectangle runs from 33 to 155, the right end exclusive.
        const int left = kItem.left + 26 + 4, right = kItem.right - 8;
        QList<int> inkColumns;
        // Collects, from left to right, the columns with at least one pixel off the background, so
        // front() and back() are the outer ends of the text. The scan begins before the text
        // rectangle and ends after it, to catch text that starts too early or runs too far.
        for (int x = kItem.left + 26; x < kItem.right - 1; ++x) {
            for (int y = kItem.top + 2; y < kItem.bottom - 2; ++y) {
                if (image.pixel(x, y) != background) {
                    inkColumns.append(x);
                    break;
                }
            }
        }
        QVERIFY(!inkColumns.isEmpty());
        const QFontMetrics fm(MenuFont());
        const qsizetype tab = text.indexOf(QChar(9));
        const QString caption = tab < 0 ? text : text.left(tab);
        // A glyph may begin slightly after its origin, hence the tolerance of three pixels.
        QVERIFY(inkColumns.front() >= left && inkColumns.front() < left + 3);
        const int captionEnd = left + fm.horizontalAdvance(caption);
        if (tab < 0) {
            // Without a tab nothing may appear to the right of the caption.
            QVERIFY(inkColumns.back() <= captionEnd);
            return;
        }
        // The shortcut ends at right, so its start follows from its own width, not from the end of
        // the caption.
        const int shortcutStart = right - fm.horizontalAdvance(text.mid(tab + 1));
        QVERIFY(inkColumns.back() < right && inkColumns.back() >= right - 3);
        // The gap between caption and shortcut must be empty, so the tab leaves no mark of its
        // own.
        for (int x : inkColumns)
            QVERIFY2(x <= captionEnd || x >= shortcutStart, qPrintable(QString::number(x)));
        const bool shortcutInk = std::any_of(inkColumns.begin(), inkColumns.end(), [&](int x) { return x >= shortcutStart; });
        QVERIFY(shortcutInk);
    }

    void grayedTextIsGreyOverWhite()
    {
        // Highlighted as well as grayed: the text must keep its disabled look in that case too.
        const QImage image = Paint(QStringLiteral("保存报告"), -1, ODS_GRAYED | ODS_SELECTED);
        bool grey = false, white = false;
        for (int x = kItem.left + 30; x < kItem.right - 8; ++x)
            for (int y = kItem.top; y < kItem.bottom; ++y) {
                // A single pixel of each exact colour is enough. The background here is 0xF0F0F0,
                // so white can only come from the text.
                grey |= image.pixel(x, y) == Rgb(0x808080);
                white |= image.pixel(x, y) == Rgb(0xFFFFFF);
            }
        QVERIFY(grey);
        QVERIFY(white);
    }

    void underlinedMnemonic()
    {
        S().ColorFore = 0x000000;
        const QImage plain = Paint(QStringLiteral("AB"), -1, 0);
        const QImage marked = Paint(QStringLiteral("&AB"), -1, 0);
        QVERIFY(plain != marked); // the A is underlined, the "&" not drawn
        // The underline only adds pixels to the same letters, so the marked text must have more
        // ink than the plain one.
        int inkPlain = 0, inkMarked = 0;
        for (int x = kItem.left + 26; x < kItem.right; ++x)
            for (int y = kItem.top; y < kItem.bottom; ++y) {
                inkPlain += plain.pixel(x, y) != Rgb(0xF0F0F0);
                inkMarked += marked.pixel(x, y) != Rgb(0xF0F0F0);
            }
        QVERIFY(inkMarked > inkPlain);
    }

    // A checked item without an image shows the check picture when there is one.
    void checkPicture_data()
    {
        QTest::addColumn<bool>("withPicture");
        QTest::addColumn<int>("type");
        QTest::addColumn<UINT>("state");
        // A type of 0 leaves SelIcon unset, while -1 in the last row assigns an empty picture.
        // Both must look the same.
        QTest::newRow("none") << false << 0 << UINT(ODS_CHECKED);
        QTest::newRow("bitmap") << true << int(vb::vbPicTypeBitmap) << UINT(ODS_CHECKED);
        QTest::newRow("icon") << true << int(vb::vbPicTypeIcon) << UINT(ODS_CHECKED);
        QTest::newRow("bitmap, highlighted") << true << int(vb::vbPicTypeBitmap) << UINT(ODS_CHECKED | ODS_SELECTED);
        QTest::newRow("empty picture") << false << -1 << UINT(ODS_CHECKED);
    }
    void checkPicture()
    {
        QFETCH(bool, withPicture);
        QFETCH(int, type);
        QFETCH(UINT, state);
        // With this style the selection also covers the icon cell, so the highlighted picture
        // stands on ColorRightSel rather than on ColorLeftSel.
        S().BorderSytleSel = 0;
        const QRgb green = 0xFF00FF00;
        // The picture is 20 pixels square, larger than the space for it, so the probes can tell
        // whether it is held to BitmapWidth.
        if (withPicture)
            S().SelIcon = qnmenu::MakePictureObject(SolidPicture(green, 20, type));
        else if (type < 0)
            S().SelIcon = qnmenu::MakePictureObject(vb::Picture::Empty());
        const QImage image = Paint(QStringLiteral("x"), -1, state);
        const qnmenu::MenuSettings& s = S();
        const int x = ImageX(s), y = ImageY(s);
        if (!withPicture) {
            // Being checked alone does not fill the cell: the strip keeps ColorLeft.
            QCOMPARE(image.pixel(x, y), Rgb(0xD28E00));
            QCOMPARE(image.pixel(x + 8, y + 8), Rgb(0xD28E00));
        } else if (!(state & ODS_SELECTED)) {
            QCOMPARE(image.pixel(x, y), green);
            QCOMPARE(image.pixel(x + 15, y + 15), green);
            QCOMPARE(image.pixel(x + 16, y + 16), Rgb(0xD28E00)); // BitmapWidth square only
        } else {
            // The same raised position and shadow as for a highlighted list image: picture up to x
            // + 14, shadow to x + 16, plain fill from x + 17.
            QCOMPARE(image.pixel(x - 1, y - 1), green);
            QCOMPARE(image.pixel(x + 14, y + 14), green);
            QCOMPARE(image.pixel(x + 16, y + 16), Rgb(s.ColorShadow));
            QCOMPARE(image.pixel(x + 17, y + 17), Rgb(s.ColorRightSel));
        }
    }

    void barItem_data()
    {
        QTest::addColumn<UINT>("state");
        QTest::addColumn<QRgb>("inside");
        QTest::addColumn<QRgb>("topLeft");
        QTest::addColumn<QRgb>("bottomRight");
        QTest::newRow("normal") << UINT(0) << Sys(COLOR_MENU) << Sys(COLOR_MENU) << Sys(COLOR_MENU);
        // The edge is sunken, dark at the top left and light at the bottom right, around a
        // ColorLeft fill.
        QTest::newRow("highlighted") << UINT(ODS_SELECTED) << Rgb(0xD28E00) << Sys(COLOR_BTNSHADOW) << Sys(COLOR_BTNHIGHLIGHT);
    }
    void barItem()
    {
        QFETCH(UINT, state);
        QFETCH(QRgb, inside);
        QFETCH(QRgb, topLeft);
        QFETCH(QRgb, bottomRight);
        // A smaller rectangle, 60 x 19. A bar item has no icon strip, so its first and last
        // columns belong to the edge.
        const RECT rc{3, 4, 63, 23};
        const QImage image = Paint(QString(), -1, state, true, rc);
        QCOMPARE(image.pixel(rc.left + 1, rc.top + 1), inside);
        QCOMPARE(image.pixel(rc.left, rc.top + 5), topLeft);
        QCOMPARE(image.pixel(rc.right - 1, rc.top + 5), bottomRight);
    }

    void imageIndexNotHeldDrawsNothing()
    {
        // The list holds one image, so 7 is out of range. The strip must stay unpainted at the
        // image's place and the engine must still be installed afterwards.
        const QImage image = Paint(QStringLiteral("x"), 7, 0);
        QCOMPARE(image.pixel(ImageX(S()), ImageY(S())), Rgb(0xD28E00));
        QVERIFY(engine_->engine->IsInstalled());
    }

    void splitRgb()
    {
        // The bytes are in the order blue, green, red from high to low, so 0x804000 has no red.
        const qnmenu::Rgb16 c = qnmenu::SplitRGB(0x804000);
        QCOMPARE(int(c.red), 0x00);
        QCOMPARE(int(c.green), 0x40);
        QCOMPARE(int(c.blue), 0x80);
        // The 0x80 here is in the fourth byte, which belongs to no channel. The blue byte below it
        // is 0.
        QCOMPARE(int(qnmenu::SplitRGB(0x80000005).blue), 0); // a system-colour reference by its low bytes
    }
};

QTEST_MAIN(PaintTest)
#include "paint_test.moc"
