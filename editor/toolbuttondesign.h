// The pictures of the report window's tool-strip buttons, drawn in code: small flat icons on a
// transparent ground, one per command. Header only, so that the window's layout and its tests
// can use them without a library of their own.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

// A new value needs its own case in ToolButtonPicture; without one its picture stays fully
// transparent.
enum class ToolIcon { New, Modify, Save, Delete, Print, LoadTemplate, SaveTemplate, Statistics };

namespace tooldesign {

// The drawing functions use fixed coordinates for a square of this size. Changing the number alone
// would clip the icons or leave an empty margin, not scale them.
inline constexpr int kIconSize = 24; // pixels

// A sheet of paper with a folded corner, the ground of several icons.
inline void DrawSheet(QPainter& p, const QRectF& r, const QColor& fill = QColor(255, 255, 255))
{
    // The fold is 35 % of the width: a sheet 14 wide from x = 4.5 is cut from x = 13.6, 4.9 pixels
    // before its right edge.
    const qreal fold = r.width() * 0.35;
    QPolygonF sheet;
    sheet << r.topLeft() << QPointF(r.right() - fold, r.top()) << QPointF(r.right(), r.top() + fold)
          << r.bottomRight() << r.bottomLeft();
    p.setPen(QPen(QColor(70, 80, 100), 1.2));
    p.setBrush(fill);
    p.drawPolygon(sheet);
    // The flap lies inside the sheet's outline, so it has to be painted after the sheet.
    QPolygonF corner;
    corner << QPointF(r.right() - fold, r.top()) << QPointF(r.right() - fold, r.top() + fold)
           << QPointF(r.right(), r.top() + fold);
    p.setBrush(QColor(200, 210, 225));
    p.drawPolygon(corner);
}

// The first line lies at 45 % of the height and each further one 15 % lower, which keeps them
// below the fold. For a sheet from y = 2.5, 19 high, that is 11.05, 13.9 and 16.75. Up to four
// lines fit; a fifth would fall below the sheet.
inline void DrawTextLines(QPainter& p, const QRectF& r, int lines)
{
    p.setPen(QPen(QColor(120, 140, 170), 1.2));
    for (int i = 0; i < lines; ++i) {
        const qreal y = r.top() + r.height() * (0.45 + 0.15 * i);
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
    }
}

inline void DrawNew(QPainter& p)
{
    DrawSheet(p, QRectF(4.5, 2.5, 14, 19));
    DrawTextLines(p, QRectF(4.5, 2.5, 14, 19), 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 160, 60));
    // The disc's centre is (17.5, 17.5), where the two strokes of the plus cross.
    p.drawEllipse(QRectF(12, 12, 11, 11));
    p.setPen(QPen(Qt::white, 2.0));
    p.drawLine(QPointF(17.5, 14.5), QPointF(17.5, 20.5));
    p.drawLine(QPointF(14.5, 17.5), QPointF(20.5, 17.5));
}

inline void DrawModify(QPainter& p)
{
    DrawSheet(p, QRectF(3.5, 2.5, 14, 19));
    DrawTextLines(p, QRectF(3.5, 2.5, 14, 19), 3);
    // A pencil across the sheet.
    p.save();
    // Moves the origin first and then turns about it; in the other order the offset would be
    // turned too. The pencil's point at (0, 8.5) lands near (9, 20), at the lower left of the
    // sheet.
    p.translate(15, 14);
    p.rotate(45);
    p.setPen(QPen(QColor(90, 60, 20), 1.0));
    p.setBrush(QColor(250, 190, 40));
    // Shaft, rubber and tip share their edges at y = -9 and y = 4, so the three shapes read as one
    // pencil.
    p.drawRect(QRectF(-2.5, -9, 5, 13));
    p.setBrush(QColor(240, 120, 120));
    p.drawRect(QRectF(-2.5, -11, 5, 2));
    QPolygonF tip;
    tip << QPointF(-2.5, 4) << QPointF(2.5, 4) << QPointF(0, 8.5);
    p.setBrush(QColor(240, 220, 180));
    p.drawPolygon(tip);
    // Undoes the shift and the turn, so that later drawing with this painter is upright again.
    p.restore();
}

inline void DrawSave(QPainter& p)
{
    p.setPen(QPen(QColor(30, 50, 110), 1.2));
    p.setBrush(QColor(60, 100, 190));
    p.drawRoundedRect(QRectF(3.5, 3.5, 17, 17), 2, 2);
    p.setBrush(QColor(235, 240, 250));
    p.drawRect(QRectF(7.5, 3.5, 9, 6));
    p.setBrush(QColor(60, 100, 190));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(13, 4.5, 2, 4));
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(30, 50, 110), 1.0));
    // Under antialiasing a pen one pixel wide on a half coordinate fills exactly one row: 12.5
    // covers row 12. A whole coordinate would smear it over two.
    p.drawRect(QRectF(6.5, 12.5, 11, 8));
}

inline void DrawDelete(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 40, 40));
    p.drawEllipse(QRectF(3, 3, 18, 18));
    p.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 8), QPointF(16, 16));
    p.drawLine(QPointF(16, 8), QPointF(8, 16));
}

inline void DrawPrint(QPainter& p)
{
    p.setPen(QPen(QColor(60, 60, 70), 1.2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7.5, 2.5, 9, 7));
    p.setBrush(QColor(150, 155, 165));
    // The order makes the depth: the body covers the foot of the upper sheet, and the lower sheet
    // is painted over the body as if coming out of it.
    p.drawRoundedRect(QRectF(2.5, 8.5, 19, 9), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6.5, 14.5, 11, 7));
    p.setPen(QPen(QColor(120, 140, 170), 1.0));
    p.drawLine(QPointF(8.5, 17.5), QPointF(15.5, 17.5));
    p.drawLine(QPointF(8.5, 19.5), QPointF(15.5, 19.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 200, 80));
    p.drawEllipse(QRectF(17, 10.5, 2.5, 2.5));
}

// A sheet with a coloured arrow: down into the sheet (load) or up out of it (store).
inline void DrawTemplate(QPainter& p, bool load)
{
    // Narrower than the other sheets, to leave room for the arrow, which reaches x = 23.5.
    DrawSheet(p, QRectF(3.5, 4.5, 13, 17), QColor(255, 250, 225));
    DrawTextLines(p, QRectF(3.5, 4.5, 13, 17), 3);
    QPainterPath arrow;
    if (load) {
        arrow.moveTo(17, 2);
        arrow.lineTo(21, 2);
        arrow.lineTo(21, 9);
        arrow.lineTo(23.5, 9);
        arrow.lineTo(19, 14.5);
        arrow.lineTo(14.5, 9);
        arrow.lineTo(17, 9);
    } else {
        // The load arrow mirrored top to bottom, each y becoming 16.5 - y: the shoulder at 9 moves
        // to 7.5 and the point at 14.5 to 2.
        arrow.moveTo(17, 14.5);
        arrow.lineTo(21, 14.5);
        arrow.lineTo(21, 7.5);
        arrow.lineTo(23.5, 7.5);
        arrow.lineTo(19, 2);
        arrow.lineTo(14.5, 7.5);
        arrow.lineTo(17, 7.5);
    }
    // Filling would close the shape by itself, but the outline would lack the side back to the
    // first point.
    arrow.closeSubpath();
    p.setPen(QPen(QColor(20, 90, 40), 1.0));
    p.setBrush(load ? QColor(50, 170, 80) : QColor(230, 140, 30));
    p.drawPath(arrow);
}

inline void DrawStatistics(QPainter& p)
{
    p.setPen(QPen(QColor(60, 60, 70), 1.2));
    p.drawLine(QPointF(3, 2.5), QPointF(3, 21));
    p.drawLine(QPointF(3, 21), QPointF(21.5, 21));
    const QColor colours[] = {QColor(60, 110, 200), QColor(230, 140, 30), QColor(50, 170, 80)};
    const qreal heights[] = {8, 14, 11};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(colours[i]);
        p.setPen(QPen(colours[i].darker(140), 1.0));
        // Bars 4 wide start every 5.5 pixels and stand on y = 20.5, just above the axis. The
        // height is subtracted because y grows downwards: 8 gives a top at 12.5.
        p.drawRect(QRectF(5.5 + i * 5.5, 20.5 - heights[i], 4, heights[i]));
    }
}

} // namespace tooldesign

// The picture of one tool-strip button, kIconSize pixels square, ARGB with a transparent ground.
inline QImage ToolButtonPicture(ToolIcon icon)
{
    using namespace tooldesign;
    QImage image(kIconSize, kIconSize, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the ground has to be cleared before painting.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    switch (icon) {
    case ToolIcon::New: DrawNew(p); break;
    case ToolIcon::Modify: DrawModify(p); break;
    case ToolIcon::Save: DrawSave(p); break;
    case ToolIcon::Delete: DrawDelete(p); break;
    case ToolIcon::Print: DrawPrint(p); break;
    case ToolIcon::LoadTemplate: DrawTemplate(p, true); break;
    case ToolIcon::SaveTemplate: DrawTemplate(p, false); break;
    case ToolIcon::Statistics: DrawStatistics(p); break;
    }
    return image;
}
