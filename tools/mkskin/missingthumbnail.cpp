/*
 * Paints the square picture on an opaque grey ground. landscape() draws a small scene once, and
 * missingImageThumbnail() draws that image twice, moved and turned differently and clipped to
 * opposite sides of one zig-zag. Both clip shapes are built from tearLine(), so the torn edges
 * match and the ground shows in the gap.
 */
#include "missingthumbnail.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kPictureWidth = 68;
constexpr int kPictureHeight = 54;

// A small landscape picture: frame, sky, sun and two hills.
QImage landscape()
{
    QImage img(kPictureWidth, kPictureHeight, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    // With antialiasing on, a one-pixel pen is sharp when its centre runs along half pixels: from
    // 0.5 to 67.5 it fills columns 0 and 67 of the 68.
    const QRectF frame(0.5, 0.5, kPictureWidth - 1, kPictureHeight - 1);
    p.setPen(QPen(QColor(0x86, 0x86, 0x86), 1));
    p.setBrush(QColor(0xF4, 0xF4, 0xF4));
    p.drawRect(frame);

    const QRectF inner(5, 5, kPictureWidth - 10, kPictureHeight - 10);
    QLinearGradient sky(inner.topLeft(), inner.bottomLeft());
    sky.setColorAt(0, QColor(0xD9, 0xDD, 0xE2));
    sky.setColorAt(1, QColor(0xEC, 0xEE, 0xF0));
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRect(inner);
    // The hills have feet at right + 6 and left - 4; the clip keeps them off the pale margin and
    // the frame.
    p.setClipRect(inner);

    p.setBrush(QColor(0xB4, 0xB8, 0xBE));
    p.drawEllipse(QPointF(inner.left() + 15, inner.top() + 11), 5, 5);

    QPainterPath far;
    far.moveTo(inner.left() + 14, inner.bottom());
    far.lineTo(inner.left() + 38, inner.top() + 14);
    far.lineTo(inner.right() + 6, inner.bottom());
    far.closeSubpath();
    p.setBrush(QColor(0x9C, 0xA2, 0xAA));
    p.drawPath(far);

    QPainterPath near;
    near.moveTo(inner.left() - 4, inner.bottom());
    near.lineTo(inner.left() + 18, inner.top() + 22);
    near.lineTo(inner.left() + 40, inner.bottom());
    near.closeSubpath();
    p.setBrush(QColor(0x7E, 0x85, 0x8E));
    p.drawPath(near);
    p.end();
    return img;
}

// The tear: a zig-zag from top to bottom; points are in picture coordinates.
QPolygonF tearLine()
{
    return QPolygonF({{36, -1}, {31, 9}, {38, 18}, {30, 28}, {37, 38}, {31, 47}, {34, kPictureHeight + 1}});
}

QPainterPath leftOfTear()
{
    QPolygonF poly = tearLine();
    // These corners lie one pixel outside the picture, so the clip cuts along the tear and leaves
    // the outer edges whole.
    poly << QPointF(-1, kPictureHeight + 1) << QPointF(-1, -1);
    QPainterPath path;
    path.addPolygon(poly);
    path.closeSubpath();
    return path;
}

QPainterPath rightOfTear()
{
    QPolygonF poly = tearLine();
    poly << QPointF(kPictureWidth + 1, kPictureHeight + 1) << QPointF(kPictureWidth + 1, -1);
    QPainterPath path;
    path.addPolygon(poly);
    path.closeSubpath();
    return path;
}

} // namespace

QImage missingImageThumbnail()
{
    const int n = kThumbnailSize;
    QImage img(n, n, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient bg(0, 0, 0, n);
    bg.setColorAt(0, QColor(0xD8, 0xD8, 0xD8));
    bg.setColorAt(1, QColor(0xC8, 0xC8, 0xC8));
    p.fillRect(img.rect(), bg);
    p.setPen(QColor(0xA8, 0xA8, 0xA8));
    p.drawRect(0, 0, n - 1, n - 1);

    // The picture torn in two: the right half slips down and away from the left.
    const QImage pic = landscape();
    // The 7 and 4 subtracted are the right half's shift below, so the pair is centred as a whole
    // and then lowered by 4: (133 - 68 - 7) / 2 = 29 and (133 - 54 - 4) / 2 + 4 = 41.5.
    const QPointF origin((n - kPictureWidth - 7) / 2.0, (n - kPictureHeight - 4) / 2.0 + 4);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);

    p.save();
    p.translate(origin);
    p.rotate(-3);
    // Set after the turn, the clip is in picture coordinates and turns with the half it cuts.
    p.setClipPath(leftOfTear());
    p.drawImage(QPointF(0, 0), pic);
    p.restore();

    p.save();
    p.translate(origin + QPointF(7, 4));
    p.rotate(4);
    p.setClipPath(rightOfTear());
    p.drawImage(QPointF(0, 0), pic);
    p.restore();
    p.end();
    return img;
}
