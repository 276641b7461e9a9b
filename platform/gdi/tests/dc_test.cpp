// DC handles and state, colours, lines, rectangles, edges, system colours and metrics.
#include "gdi/dc.h"
#include "gdi/edge.h"
#include "gdi/system.h"
#include "testcanvas.h"
#include "forms/vbcolor.h"

#include <QtTest>

namespace {
// An expected pixel: a system colour index, or -1 for the untouched background.
struct Probe {
    // Canvas coordinates, which are also DC coordinates because the tests draw without an offset.
    QPoint at;
    // An index into the system colour table, not a COLORREF; Expected() turns it into a pixel
    // value.
    int color;
};
using Probes = QVector<Probe>;
// Must stay outside the range of the real indexes, since Expected() tests for it before any table
// lookup.
constexpr int BG = -1;

// The background is picked out before GetSysColor is called. GetSysColor(-1) answers black, so
// without this branch an untouched pixel would be compared with black instead of the canvas
// colour.
QRgb Expected(int color) { return color == BG ? kCanvasBackground : Rgb(GetSysColor(color)); }
// Serves only the failure message of drawEdgeColours(), where a bare table index is enough to find
// the colour.
QString Name(int color) { return color == BG ? QStringLiteral("background") : QString::number(color); }
} // namespace
// addColumn and QFETCH pass values through Qt's metatype system, so the vector needs this
// declaration. It specialises a Qt template and therefore has to stand outside the anonymous
// namespace.
Q_DECLARE_METATYPE(Probes)

class DcTest : public QObject {
    Q_OBJECT
private slots:
    void colorRefIsBlueGreenRed_data()
    {
        // Qt Test checks the type of each value against its column at run time, hence the u suffix
        // on every literal below.
        QTest::addColumn<uint>("colorRef");
        QTest::addColumn<QColor>("color");
        QTest::newRow("0x0000FF is red") << 0x0000FFu << QColor(255, 0, 0);
        QTest::newRow("0x00FF00 is green") << 0x00FF00u << QColor(0, 255, 0);
        QTest::newRow("0xFF0000 is blue") << 0xFF0000u << QColor(0, 0, 255);
        // Read from the low byte up: D0 is red, E8 is green and FF is blue.
        QTest::newRow("mixed") << 0xFFE8D0u << QColor(0xD0, 0xE8, 0xFF);
        // The low three bytes give red 00, green 40 and blue 80; the 01 on top changes nothing.
        QTest::newRow("top byte ignored") << 0x01804000u << QColor(0x00, 0x40, 0x80);
        // In VB this value would mean system colour 15. Here only its low byte counts and gives
        // red 0x0F; translating such values is the work of vb::ToQColor.
        QTest::newRow("system colour value not translated") << 0x8000000Fu << QColor(0x0F, 0, 0);
    }
    void colorRefIsBlueGreenRed()
    {
        QFETCH(uint, colorRef);
        QFETCH(QColor, color);
        QCOMPARE(ColorRefToQColor(colorRef), color);
        QCOMPARE(ColorRefToQColor(colorRef).alpha(), 255);
        // The way back yields 24 bits only, so the row with 0x01804000 has to be compared as
        // 0x804000.
        QCOMPARE(RGB(color.red(), color.green(), color.blue()), colorRef & 0xFFFFFFu);
        QCOMPARE(GetRValue(colorRef), color.red());
        QCOMPARE(GetBValue(colorRef), color.blue());
    }

    void handles()
    {
        QImage image(4, 4, QImage::Format_RGB32);
        QPainter painter(&image);
        // Two DCs on one painter must get different handles: a handle stands for the DC, with its
        // own state and lifetime, and not for the painter.
        const HDC a = CreatePainterDc(&painter);
        const HDC b = CreatePainterDc(&painter);
        QVERIFY(a != 0 && b != 0 && a != b);
        QCOMPARE(PainterOf(a), &painter);
        // Releasing one DC ends that handle only. The painter belongs to the test and stays
        // active.
        ReleasePainterDc(a);
        QCOMPARE(PainterOf(a), nullptr);
        // A dead handle makes calls fail quietly: drawing returns false and a setter returns 0,
        // with no crash.
        QVERIFY(!FillRect(a, {0, 0, 1, 1}, 0));
        QCOMPARE(SetTextColor(a, 0xFF), 0u);
        QCOMPARE(CreatePainterDc(nullptr), 0);
        ReleasePainterDc(b);
        ReleasePainterDc(b); // twice is harmless
    }

    void imageDcOwnsItsPainter()
    {
        QImage image(6, 6, QImage::Format_RGB32);
        // A new QImage has undefined pixels, so without this fill the check of the unpainted pixel
        // below would mean nothing.
        image.fill(Qt::black);
        const HDC dc = CreateImageDc(&image);
        QVERIFY(dc);
        QVERIFY(PainterOf(dc)->isActive());
        // Right and bottom are exclusive, so pixels 1 and 2 are filled in both directions and (3,
        // 3) stays black.
        FillRect(dc, {1, 1, 3, 3}, 0x0000FF);
        ReleasePainterDc(dc); // ends the painter, so the pixels are final
        QCOMPARE(image.pixel(1, 1), qRgb(255, 0, 0));
        QCOMPARE(image.pixel(3, 3), qRgb(0, 0, 0));
        // A painter cannot be started on an image without pixels, so no handle is given out.
        QImage null;
        QCOMPARE(CreateImageDc(&null), 0);
    }

    void stateDefaultsAndExchanges()
    {
        Canvas c;
        QCOMPARE(GetTextColor(c.dc), 0x000000u);
        QCOMPARE(GetBkColor(c.dc), 0xFFFFFFu);
        QCOMPARE(GetBkMode(c.dc), OPAQUE);
        QCOMPARE(GetDCBrushColor(c.dc), 0xFFFFFFu);
        QCOMPARE(GetCurrentFont(c.dc), c.painter.font());
        // Setters return the value they replace, as in GDI, which lets a caller save and restore
        // state.
        QCOMPARE(SetTextColor(c.dc, 0x123), 0x000000u);
        QCOMPARE(GetTextColor(c.dc), 0x123u);
        QCOMPARE(SetBkMode(c.dc, TRANSPARENT), OPAQUE);
        // 0 is the failure value. The mode set one line earlier must survive, which the next check
        // proves.
        QCOMPARE(SetBkMode(c.dc, 7), 0); // refused
        QCOMPARE(GetBkMode(c.dc), TRANSPARENT);
        QFont font("DejaVu Sans");
        font.setPixelSize(20);
        // Before the first SelectFont the DC reports the painter's font, so that is what comes
        // back as the previous one.
        const QFont before = SelectFont(c.dc, font);
        QCOMPARE(before, c.painter.font());
        QCOMPARE(GetCurrentFont(c.dc), font);
        QCOMPARE(c.painter.font(), before); // the painter's own state is untouched
    }

    void fillRectCoversHalfOpenRectangle_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("filled");
        // Each row looks at one pixel of the same drawing. The rectangle (3, 4, 10, 12) covers
        // columns 3 to 9 and rows 4 to 11, that is 7 by 8 pixels.
        QTest::newRow("top-left") << QPoint(3, 4) << true;
        QTest::newRow("last column") << QPoint(9, 4) << true;
        QTest::newRow("last row") << QPoint(3, 11) << true;
        QTest::newRow("bottom-right inside") << QPoint(9, 11) << true;
        // The first column not filled; together with the row for column 9 this pins the right edge
        // to the pixel.
        QTest::newRow("right edge outside") << QPoint(10, 5) << false;
        QTest::newRow("bottom edge outside") << QPoint(5, 12) << false;
        QTest::newRow("left of it") << QPoint(2, 5) << false;
        QTest::newRow("above it") << QPoint(5, 3) << false;
    }
    void fillRectCoversHalfOpenRectangle()
    {
        QFETCH(QPoint, at);
        QFETCH(bool, filled);
        Canvas c;
        QVERIFY(FillRect(c.dc, {3, 4, 10, 12}, 0x0000FF));
        FillRect(c.dc, {20, 20, 20, 30}, 0x00FF00); // empty: nothing
        // If the corners were swapped into order this would fill 25 to 29, so (27, 27) below shows
        // that it is not done.
        FillRect(c.dc, {30, 30, 25, 25}, 0x00FF00); // inverted: nothing
        QCOMPARE(c.At(at.x(), at.y()), filled ? qRgb(255, 0, 0) : kCanvasBackground);
        QCOMPARE(c.At(20, 20), kCanvasBackground);
        QCOMPARE(c.At(27, 27), kCanvasBackground);
    }

    void frameRectIsInsideTheRectangle_data()
    {
        QTest::addColumn<QRect>("rect"); // left, top, right, bottom as x1, y1, x2, y2
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("framed");
        // QRect built from two points keeps the second one as its right() and bottom(). These
        // therefore return 12 and 9 unchanged, ready to serve as the exclusive edges of a RECT;
        // the constructor taking width and height would not do that.
        const QRect r(QPoint(2, 3), QPoint(12, 9));
        QTest::newRow("top-left corner") << r << QPoint(2, 3) << true;
        QTest::newRow("top row") << r << QPoint(6, 3) << true;
        QTest::newRow("right column is right - 1") << r << QPoint(11, 5) << true;
        QTest::newRow("bottom row is bottom - 1") << r << QPoint(6, 8) << true;
        QTest::newRow("bottom-right corner") << r << QPoint(11, 8) << true;
        QTest::newRow("not at right") << r << QPoint(12, 5) << false;
        QTest::newRow("not at bottom") << r << QPoint(6, 9) << false;
        // The first pixel inside a frame one pixel thick, so it catches both a thicker frame and a
        // filled one.
        QTest::newRow("inside untouched") << r << QPoint(3, 4) << false;
        // With left 5 and right 6 the left and right columns fall on the same x = 5, and the frame
        // must still be drawn.
        QTest::newRow("one pixel wide") << QRect(QPoint(5, 5), QPoint(6, 9)) << QPoint(5, 7) << true;
        QTest::newRow("one pixel wide, right of it") << QRect(QPoint(5, 5), QPoint(6, 9)) << QPoint(6, 7) << false;
    }
    void frameRectIsInsideTheRectangle()
    {
        QFETCH(QRect, rect);
        QFETCH(QPoint, at);
        QFETCH(bool, framed);
        Canvas c;
        QVERIFY(FrameRect(c.dc, {rect.x(), rect.y(), rect.right(), rect.bottom()}, 0x00FF00));
        QCOMPARE(c.At(at.x(), at.y()), framed ? qRgb(0, 255, 0) : kCanvasBackground);
    }

    void lineToLeavesTheEndPoint_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QVector<QPoint>>("painted");
        QTest::addColumn<QVector<QPoint>>("unpainted");
        // Columns 2 to 5 are painted and 6 is left out, so a line from x1 to x2 covers |x2 - x1|
        // pixels.
        QTest::newRow("rightwards") << QPoint(2, 5) << QPoint(6, 5) << QVector<QPoint>{{2, 5}, {5, 5}}
                                    << QVector<QPoint>{{6, 5}, {1, 5}};
        // The excluded end follows the direction of drawing: the start at 6 is painted, the end at
        // 2 is not.
        QTest::newRow("leftwards") << QPoint(6, 5) << QPoint(2, 5) << QVector<QPoint>{{6, 5}, {3, 5}}
                                   << QVector<QPoint>{{2, 5}, {7, 5}};
        QTest::newRow("downwards") << QPoint(4, 1) << QPoint(4, 8) << QVector<QPoint>{{4, 1}, {4, 7}}
                                   << QVector<QPoint>{{4, 8}};
        QTest::newRow("upwards") << QPoint(4, 8) << QPoint(4, 1) << QVector<QPoint>{{4, 8}, {4, 2}}
                                 << QVector<QPoint>{{4, 1}};
        // (2, 1) lies right beside the line and must stay clean, which rules out smoothing or a
        // wider pen.
        QTest::newRow("diagonal") << QPoint(1, 1) << QPoint(5, 5) << QVector<QPoint>{{1, 1}, {2, 2}, {4, 4}}
                                  << QVector<QPoint>{{5, 5}, {2, 1}};
        // Start and end are the same point, and as the end is excluded nothing at all is painted.
        QTest::newRow("zero length") << QPoint(3, 3) << QPoint(3, 3) << QVector<QPoint>{}
                                     << QVector<QPoint>{{3, 3}};
    }
    void lineToLeavesTheEndPoint()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(QVector<QPoint>, painted);
        QFETCH(QVector<QPoint>, unpainted);
        Canvas c;
        // Blue in COLORREF order, which is why the painted pixels are compared with qRgb(0, 0,
        // 255).
        SelectPen(c.dc, 0xFF0000);
        // Preset to a value that the DC does not hold, so that the 0 found afterwards must have
        // been written by MoveToEx. A new DC starts at the origin.
        POINT previous{-1, -1};
        QVERIFY(MoveToEx(c.dc, from.x(), from.y(), &previous));
        QCOMPARE(previous.x, 0);
        QVERIFY(LineTo(c.dc, to.x(), to.y()));
        POINT now;
        // Used here to read the position, by way of the old one it hands back. LineTo moves the
        // position onto the end point although that pixel is not painted, so joined lines have no
        // gap and no pixel drawn twice.
        MoveToEx(c.dc, 0, 0, &now);
        QCOMPARE(QPoint(now.x, now.y), to);
        for (const QPoint& p : painted) QCOMPARE(c.At(p.x(), p.y()), qRgb(0, 0, 255));
        for (const QPoint& p : unpainted) QCOMPARE(c.At(p.x(), p.y()), kCanvasBackground);
    }

    void drawEdgeColours_data()
    {
        QTest::addColumn<uint>("edge");
        QTest::addColumn<uint>("flags");
        QTest::addColumn<Probes>("probes");
        // Rectangle (2, 2, 12, 12): outer ring on 2 and 11, inner ring on 3 and 10.
        auto ring = [](int lt, int rb, int in = 0) {
            // With in = 0 the ring lies on 2 and 11, with in = 1 on 3 and 10.
            const int a = 2 + in, b = 11 - in;
            // Only the top-left corner has the light side's colour lt. The top-right and
            // bottom-left corners belong to the right and bottom sides and take rb, so the order
            // in which the sides are painted matters.
            return Probes{{{a, a}, lt}, {{6, a}, lt}, {{a, 6}, lt}, {{b, a}, rb}, {{a, b}, rb},
                          {{b, b}, rb}, {{6, b}, rb}, {{b, 6}, rb}};
        };
        // Joins the probes of two rings and adds the centre, which must stay background because
        // none of these edges fills its middle. The first list is taken by value since it is
        // appended to.
        auto both = [](Probes a, const Probes& b) { return a << b << Probe{{6, 6}, BG}; };
        // BF_SOFT changes the top-left colour of a raised outer ring from COLOR_3DLIGHT to
        // COLOR_BTNHIGHLIGHT; compare the plain row further down. The probe at (3, 3) makes sure
        // that no second ring appears.
        QTest::newRow("raised outer, soft (button style 2)")
            << BDR_RAISEDOUTER << (BF_RECT | BF_SOFT)
            << both(ring(COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW), Probes{{{3, 3}, BG}});
        // Here soft turns the top-left from COLOR_BTNSHADOW into COLOR_3DDKSHADOW, while the
        // bottom-right stays as in the plain row.
        QTest::newRow("sunken outer, soft (button style 3)")
            << BDR_SUNKENOUTER << (BF_RECT | BF_SOFT)
            << both(ring(COLOR_3DDKSHADOW, COLOR_BTNHIGHLIGHT), Probes{{{3, 3}, BG}});
        // Without an outer ring the inner one moves out to 2 and 11 and leaves no gap, so (3, 3)
        // is background.
        QTest::newRow("raised inner alone sits on the edge")
            << BDR_RAISEDINNER << BF_RECT << both(ring(COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW), Probes{{{3, 3}, BG}});
        QTest::newRow("sunken outer")
            << BDR_SUNKENOUTER << BF_RECT << both(ring(COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT), Probes{});
        QTest::newRow("raised outer") << BDR_RAISEDOUTER << BF_RECT << ring(COLOR_3DLIGHT, COLOR_3DDKSHADOW);
        QTest::newRow("sunken inner") << BDR_SUNKENINNER << BF_RECT << ring(COLOR_3DDKSHADOW, COLOR_3DLIGHT);
        QTest::newRow("EDGE_RAISED")
            << EDGE_RAISED << BF_RECT
            << both(ring(COLOR_3DLIGHT, COLOR_3DDKSHADOW), ring(COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, 1));
        // Compared with the plain row above, the two light colours change places between the rings
        // and both dark ones stay where they are.
        QTest::newRow("EDGE_RAISED soft")
            << EDGE_RAISED << (BF_RECT | BF_SOFT)
            << both(ring(COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW), ring(COLOR_3DLIGHT, COLOR_BTNSHADOW, 1));
        QTest::newRow("EDGE_SUNKEN")
            << EDGE_SUNKEN << BF_RECT
            << both(ring(COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT), ring(COLOR_3DDKSHADOW, COLOR_3DLIGHT, 1));
        // A sunken outer ring around a raised inner one: the same two colours, reversed from one
        // ring to the next, look like a groove.
        QTest::newRow("EDGE_ETCHED")
            << EDGE_ETCHED << BF_RECT
            << both(ring(COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT), ring(COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, 1));
        // The reverse of etched, a raised outer ring around a sunken inner one, which looks like a
        // ridge.
        QTest::newRow("EDGE_BUMP")
            << EDGE_BUMP << BF_RECT
            << both(ring(COLOR_3DLIGHT, COLOR_3DDKSHADOW), ring(COLOR_3DDKSHADOW, COLOR_3DLIGHT, 1));
        // With one side selected both rings become plain rows, 2 and 3, over the full width from 2
        // to 11. No right side is drawn, so (11, 2) keeps the top colour.
        QTest::newRow("etched top only (menu separator)")
            << EDGE_ETCHED << BF_TOP
            << Probes{{{2, 2}, COLOR_BTNSHADOW}, {{11, 2}, COLOR_BTNSHADOW}, {{2, 3}, COLOR_BTNHIGHLIGHT},
                      {{11, 3}, COLOR_BTNHIGHLIGHT}, {{12, 2}, BG}, {{2, 4}, BG}, {{2, 11}, BG}};
        // The left side runs down to row 10 and the corner (2, 11) goes to the bottom side, as in
        // the full rings.
        QTest::newRow("left and bottom only")
            << BDR_SUNKENOUTER << (BF_LEFT | BF_BOTTOM)
            << Probes{{{2, 2}, COLOR_BTNSHADOW}, {{2, 10}, COLOR_BTNSHADOW}, {{2, 11}, COLOR_BTNHIGHLIGHT},
                      {{11, 11}, COLOR_BTNHIGHLIGHT}, {{6, 2}, BG}, {{11, 6}, BG}};
        // Contradictory bits for one ring select no colour, so it is skipped; the call itself
        // still succeeds.
        QTest::newRow("raised and sunken in one ring draw nothing")
            << (BDR_RAISEDOUTER | BDR_SUNKENOUTER) << BF_RECT << Probes{{{2, 2}, BG}, {{11, 11}, BG}};
    }
    void drawEdgeColours()
    {
        QFETCH(uint, edge);
        QFETCH(uint, flags);
        QFETCH(Probes, probes);
        Canvas c;
        RECT r{2, 2, 12, 12};
        // The rectangle goes in by address because BF_ADJUST lets DrawEdge write the remaining
        // inner area back into it.
        QVERIFY(DrawEdge(c.dc, &r, edge, flags));
        QCOMPARE(r.left, 2); // no BF_ADJUST
        // A plain comparison would not say which probe failed. QFAIL reports the place and both
        // values in hex, and leaves the test at the first mismatch.
        for (const Probe& p : probes) {
            const QRgb got = c.At(p.at.x(), p.at.y());
            if (got != Expected(p.color))
                QFAIL(qPrintable(QStringLiteral("(%1, %2): %3, expected %4 (%5)")
                                     .arg(p.at.x()).arg(p.at.y()).arg(got, 8, 16).arg(Expected(p.color), 8, 16)
                                     .arg(Name(p.color))));
        }
    }

    void drawEdgeAdjust_data()
    {
        QTest::addColumn<uint>("edge");
        QTest::addColumn<uint>("flags");
        // The four numbers fill QRect's x, y, width and height, so the last two hold right and
        // bottom only by agreement with the comparison below. Do not read them through right() or
        // bottom().
        QTest::addColumn<QRect>("adjusted"); // left, top, right, bottom
        // Each ring takes one pixel from every side drawn: 2 + 2 = 4 at the left and top, 18 - 2 =
        // 16 at the right and bottom.
        QTest::newRow("two rings all round") << EDGE_SUNKEN << (BF_RECT | BF_ADJUST) << QRect(4, 4, 16, 16);
        QTest::newRow("one ring all round") << BDR_RAISEDINNER << (BF_RECT | BF_ADJUST) << QRect(3, 3, 17, 17);
        // Only the side that is drawn moves: top goes from 2 to 4 and the other three keep their
        // values.
        QTest::newRow("top only") << EDGE_ETCHED << (BF_TOP | BF_ADJUST) << QRect(2, 4, 18, 18);
        QTest::newRow("without BF_ADJUST") << EDGE_RAISED << BF_RECT << QRect(2, 2, 18, 18);
    }
    void drawEdgeAdjust()
    {
        QFETCH(uint, edge);
        QFETCH(uint, flags);
        QFETCH(QRect, adjusted);
        Canvas c;
        RECT r{2, 2, 18, 18};
        DrawEdge(c.dc, &r, edge, flags);
        QCOMPARE(QRect(r.left, r.top, r.right, r.bottom), adjusted);
    }

    void systemColoursComeFromTheVbTable_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<uint>("vbColor");
        // A VB system colour is the table index with the top bit set, so the expected value is
        // built from the index itself and goes through vb::ToQColor.
        for (int i : {COLOR_MENU, COLOR_HIGHLIGHT, COLOR_BTNFACE, COLOR_BTNSHADOW, COLOR_GRAYTEXT, COLOR_BTNTEXT,
                      COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW, COLOR_3DLIGHT, COLOR_MENUBAR})
            QTest::newRow(qPrintable(QString::number(i))) << i << (0x80000000u | uint(i));
        // An index outside the table gives black and no error, here and for the negative one
        // below.
        QTest::newRow("past the table is black") << 31 << 0x00000000u;
        QTest::newRow("negative is black") << -1 << 0x00000000u;
    }
    void systemColoursComeFromTheVbTable()
    {
        QFETCH(int, index);
        QFETCH(uint, vbColor);
        QCOMPARE(ColorRefToQColor(GetSysColor(index)), vb::ToQColor(vbColor));
        // A brush is represented by its colour value, so the result can go straight to FillRect
        // and there is nothing to delete.
        QCOMPARE(GetSysColorBrush(index), GetSysColor(index));
    }
    void edgeColoursAreDistinct()
    {
        // The edge probes above only tell the rings apart if these differ.
        QSet<COLORREF> colours{GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW),
                               GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT)};
        QCOMPARE(colours.size(), 4);
        // If the canvas had one of the ring colours, a ring drawn by mistake would pass as
        // untouched background. The conversion is needed because the set holds COLORREF values and
        // the canvas colour is a QRgb.
        QVERIFY(!colours.contains(vb::FromQColor(QColor::fromRgb(kCanvasBackground))));
    }

    void systemMetrics_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("value");
        // The expected sizes are fixed numbers and do not depend on the desktop's style or font;
        // only the screen size is read at run time, in its own test.
        QTest::newRow("SM_CXMENUCHECK") << SM_CXMENUCHECK << 13;
        QTest::newRow("SM_CYMENUCHECK") << SM_CYMENUCHECK << 13;
        QTest::newRow("SM_CYMENU") << SM_CYMENU << 19;
        QTest::newRow("SM_CXEDGE") << SM_CXEDGE << 2;
        QTest::newRow("SM_CYEDGE") << SM_CYEDGE << 2;
        QTest::newRow("SM_CXBORDER") << SM_CXBORDER << 1;
        QTest::newRow("SM_CXFRAME") << SM_CXFRAME << 4;
        QTest::newRow("SM_CXDLGFRAME") << SM_CXDLGFRAME << 3;
        QTest::newRow("SM_CYCAPTION") << SM_CYCAPTION << 19;
        QTest::newRow("SM_CXVSCROLL") << SM_CXVSCROLL << 16;
        QTest::newRow("SM_CXICON") << SM_CXICON << 32;
        QTest::newRow("SM_CXSMICON") << SM_CXSMICON << 16;
        // Unknown indexes give 0, as GetSystemMetrics does on Windows.
        QTest::newRow("unknown") << 9999 << 0;
    }
    void systemMetrics()
    {
        QFETCH(int, index);
        QFETCH(int, value);
        QCOMPARE(GetSystemMetrics(index), value);
    }
    void screenMetricsAreThePrimaryScreen()
    {
        // The whole screen is meant and not availableGeometry(), which would leave out panels and
        // taskbars.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(GetSystemMetrics(SM_CXSCREEN), screen.width());
        QCOMPARE(GetSystemMetrics(SM_CYSCREEN), screen.height());
    }
};

// Creates the application object before any test runs; fonts and the primary screen need it. The
// .moc file follows because a Q_OBJECT class defined in a .cpp file needs its generated code
// included there.
QTEST_MAIN(DcTest)
#include "dc_test.moc"
