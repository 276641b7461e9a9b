// The preview area's bars: their geometry as a table, and the page picture following them.
#include "previewscroll.h"

#include <QScrollBar>
#include <QtTest>

Q_DECLARE_METATYPE(PreviewScrollGeometry)

class PreviewScrollTest : public QObject {
    Q_OBJECT
private slots:
    void layout_data();
    void layout();
    void pageFollowsTheBarsAndReturnsToOrigin();
};

// Each row gives the area A by B and the page P by Q. A visible bar takes 255 off the other bar's
// length, so with both shown 10000 by 7000 leaves 9745 and 6745. A maximum is the overhang plus
// 400: 11900 - 10000 + 400 = 2300.
void PreviewScrollTest::layout_data()
{
    QTest::addColumn<QList<int>>("APBQ");
    QTest::addColumn<bool>("h");
    QTest::addColumn<bool>("v");
    QTest::addColumn<QList<int>>("sizes"); // hbar width, vbar height, H max, V max
    QTest::newRow("both bars") << QList<int>{10000, 7000, 11900, 16840} << true << true << QList<int>{9745, 6745, 2300, 10240};
    QTest::newRow("only V, full height") << QList<int>{10000, 7000, 5950, 8420} << false << true << QList<int>{9745, 7000, 0, 1820};
    QTest::newRow("only H, full width") << QList<int>{10000, 7000, 12000, 5000} << true << false << QList<int>{10000, 6745, 2400, 0};
    // A page exactly as wide as the area already gets the bar, with only the extra 400 to scroll.
    QTest::newRow("P = A shows H") << QList<int>{10000, 7000, 10000, 100} << true << false << QList<int>{10000, 6745, 400, 0};
    // 60000 - 7000 + 400 = 53400, which a signed 16-bit scroll value could not hold.
    QTest::newRow("beyond 16 bits") << QList<int>{10000, 7000, 12000, 60000} << true << true << QList<int>{9745, 6745, 2400, 53400};
}

void PreviewScrollTest::layout()
{
    QFETCH(QList<int>, APBQ);
    QFETCH(bool, h);
    QFETCH(bool, v);
    QFETCH(QList<int>, sizes);
    const auto g = LayoutPreviewScrollBars(APBQ[0], APBQ[1], APBQ[2], APBQ[3]);
    QCOMPARE(g.hVisible, h);
    QCOMPARE(g.vVisible, v);
    QCOMPARE(g.cornerVisible, h && v);
    QCOMPARE(g.hbar.width(), sizes[0]);
    QCOMPARE(g.vbar.height(), sizes[1]);
    QCOMPARE(g.hMax, sizes[2]);
    QCOMPARE(g.vMax, sizes[3]);
    // The positions hold for hidden bars too, so these checks need no condition on h or v.
    QCOMPARE(g.hbar.topLeft(), QPoint(0, APBQ[1] - 255));
    QCOMPARE(g.vbar.topLeft(), QPoint(APBQ[0] - 255, 0));
    QCOMPARE(g.corner, QRect(APBQ[0] - 255, APBQ[1] - 255, 255, 255));
}

void PreviewScrollTest::pageFollowsTheBarsAndReturnsToOrigin()
{
    QWidget area;
    area.resize(400, 300);
    auto* paper = new QWidget(&area);
    paper->resize(800, 1200);
    auto* vbar = new QScrollBar(Qt::Vertical, &area);
    auto* hbar = new QScrollBar(Qt::Horizontal, &area);
    auto* corner = new QWidget(&area);
    PreviewScrolling scrolling({&area, paper, vbar, hbar, corner});
    scrolling.Layout();
    // Layout counts 15 units to the pixel: the 900 pixels that do not fit give 13500, and the
    // extra 400 makes 13900.
    QCOMPARE(vbar->maximum(), (1200 - 300) * 15 + 400);
    QCOMPARE(vbar->singleStep(), 400);
    QCOMPARE(hbar->pageStep(), 600);
    vbar->setValue(1500);
    hbar->setValue(300);
    // 1500 / 15 = 100 pixels up and 300 / 15 = 20 to the left. The page moves on setValue alone,
    // with no second Layout call.
    QCOMPARE(paper->pos(), QPoint(-20, -100));
    scrolling.ToOrigin();
    QCOMPARE(paper->pos(), QPoint(0, 0));
    QCOMPARE(vbar->value(), 0);
    QCOMPARE(hbar->value(), 0);
    // A page smaller than the area: the maximum is 0, never negative, and the page stays put.
    paper->resize(100, 100);
    scrolling.Layout();
    QCOMPARE(vbar->maximum(), 0);
    QCOMPARE(hbar->maximum(), 0);
    QCOMPARE(paper->pos(), QPoint(0, 0));
}

QTEST_MAIN(PreviewScrollTest)
#include "previewscroll_test.moc"
