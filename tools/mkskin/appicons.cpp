#include "appicons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

// Both icons are designed on a 32-unit grid; at 16 px the strokes are widened a little so that
// they stay visible.
QImage canvas(int size)
{
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    return img;
}

void beginOnGrid(QPainter &p, int size)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(size / 32.0, size / 32.0);
}

} // namespace

QImage reportIcon(int size)
{
    const bool small = size < 24;
    QImage img = canvas(size);
    QPainter p(&img);
    beginOnGrid(p, size);

    // A report sheet with a folded corner; its outline lies on pixel centres at both sizes.
    const double l = small ? 5 : 5.5, t = small ? 3 : 2.5, r = small ? 27 : 26.5, b = small ? 29 : 29.5;
    const double fold = small ? 6 : 6.5;
    const QPolygonF sheet({{l, t}, {r - fold, t}, {r, t + fold}, {r, b}, {l, b}});
    QLinearGradient paper(QPointF(0, t), QPointF(0, b));
    paper.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
    paper.setColorAt(1, QColor(0xE4, 0xEC, 0xF5));
    const QPen outline(QColor(0x5E, 0x7A, 0x9C), small ? 2 : 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    p.setPen(outline);
    p.setBrush(paper);
    p.drawPolygon(sheet);
    p.setBrush(QColor(0xC9, 0xD6, 0xE6));
    p.drawPolygon(QPolygonF({{r - fold, t}, {r - fold, t + fold}, {r, t + fold}}));

    // The scan on the sheet: the scanner's ring around a body section.
    const QPointF centre(small ? 15 : 15.5, small ? 13 : 12.5);
    p.setPen(QPen(QColor(0x1E, 0x6B, 0xC0), small ? 3.4 : 2.6));
    p.setBrush(QColor(0xA9, 0xCD, 0xF0));
    p.drawEllipse(centre, small ? 6 : 6.2, small ? 6 : 6.2);

    // Two lines of report text.
    p.setPen(QPen(QColor(0x6A, 0x7E, 0x96), 2, Qt::SolidLine, Qt::FlatCap));
    const double x0 = small ? 9 : 9.5, x1 = small ? 23 : 22.5;
    const double top = small ? 23 : 22;
    for (double y : {top, top + 4})
        p.drawLine(QPointF(x0, y), QPointF(x1, y));
    p.end();
    return img;
}

QImage setupIcon(int size)
{
    const bool small = size < 24;
    QImage img = canvas(size);
    QPainter p(&img);
    beginOnGrid(p, size);

    const QPointF c(15, 15);
    const int teeth = 8;
    const double outer = 13.5, root = 10.5, hole = small ? 4.2 : 4.5;
    QPainterPath gear;
    for (int i = 0; i < teeth; ++i) {
        // Each tooth spans a quarter of its sector at the tip and half of it at the root.
        const double a = 2 * M_PI * i / teeth;
        const double step = 2 * M_PI / teeth;
        const QPointF pts[] = {
            c + QPointF(std::cos(a - step * 0.25), std::sin(a - step * 0.25)) * root,
            c + QPointF(std::cos(a - step * 0.13), std::sin(a - step * 0.13)) * outer,
            c + QPointF(std::cos(a + step * 0.13), std::sin(a + step * 0.13)) * outer,
            c + QPointF(std::cos(a + step * 0.25), std::sin(a + step * 0.25)) * root,
            c + QPointF(std::cos(a + step * 0.75), std::sin(a + step * 0.75)) * root,
        };
        if (i == 0)
            gear.moveTo(pts[0]);
        else
            gear.lineTo(pts[0]);
        for (int k = 1; k < 5; ++k)
            gear.lineTo(pts[k]);
    }
    gear.closeSubpath();
    QPainterPath bore;
    bore.addEllipse(c, hole, hole);
    gear = gear.subtracted(bore);

    QLinearGradient steel(QPointF(0, 2), QPointF(0, 28));
    steel.setColorAt(0, QColor(0x8F, 0xA9, 0xC6));
    steel.setColorAt(1, QColor(0x3E, 0x5C, 0x80));
    p.setPen(small ? Qt::NoPen : QPen(QColor(0x2C, 0x42, 0x5E), 1));
    p.setBrush(steel);
    p.drawPath(gear);

    // A green badge at the lower right: the connection the tool configures.
    const QPointF badge(small ? 24 : 25, small ? 24 : 25);
    const double r = small ? 7.5 : 6.5;
    p.setPen(QPen(Qt::white, small ? 2 : 1.5));
    p.setBrush(QColor(0x2E, 0x9E, 0x4F));
    p.drawEllipse(badge, r, r);
    p.setPen(QPen(Qt::white, small ? 2.6 : 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const double k = r * 0.5;
    p.drawPolyline(QPolygonF({badge + QPointF(-k, 0.1 * k), badge + QPointF(-0.2 * k, 0.8 * k),
                              badge + QPointF(k, -0.7 * k)}));
    p.end();
    return img;
}
