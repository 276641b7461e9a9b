#include "titlebuttons.h"

#include "skinpalette.h"

#include <QPainter>
#include <QPainterPath>

namespace {

QColor mix(const QColor &a, const QColor &b, double t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t,
                            a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

// The glyphs are laid out on whole pixels around the centre pixel (7, 7); (dx, dy) moves them.
void drawGlyph(QPainter &p, const QImage &face, TitleGlyph glyph, int dx, int dy)
{
    const QColor ink = skinpalette::buttonGlyph;
    switch (glyph) {
    case TitleGlyph::Minimise:
        p.fillRect(4 + dx, 9 + dy, 7, 2, ink);
        break;
    case TitleGlyph::Maximise:
        // A window outline; the thick top edge is its title bar.
        p.fillRect(4 + dx, 3 + dy, 7, 2, ink);
        p.fillRect(4 + dx, 10 + dy, 7, 1, ink);
        p.fillRect(4 + dx, 3 + dy, 1, 8, ink);
        p.fillRect(10 + dx, 3 + dy, 1, 8, ink);
        break;
    case TitleGlyph::Restore: {
        // Two overlapping windows; the front one hides the back one's lower left.
        const auto box = [&](int x, int y) {
            p.fillRect(x + dx, y + dy, 6, 2, ink);
            p.fillRect(x + dx, y + 5 + dy, 6, 1, ink);
            p.fillRect(x + dx, y + dy, 1, 6, ink);
            p.fillRect(x + 5 + dx, y + dy, 1, 6, ink);
        };
        box(6, 3);
        const QRect front(4 + dx, 8 + dy, 4, 3); // inside the front window
        p.drawImage(front.topLeft(), face, front);
        box(3, 6);
        break;
    }
    case TitleGlyph::Close: {
        // Two strokes through pixel centres (4..10), softened by antialiasing.
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(ink, 1.7, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(4.0 + dx, 4.0 + dy), QPointF(11.0 + dx, 11.0 + dy));
        p.drawLine(QPointF(11.0 + dx, 4.0 + dy), QPointF(4.0 + dx, 11.0 + dy));
        p.restore();
        break;
    }
    }
}

} // namespace

QImage titleButton(TitleGlyph glyph, bool pressed)
{
    const int n = kTitleButtonSize;
    const QColor face = pressed ? skinpalette::buttonFaceDown : skinpalette::buttonFace;
    const QColor border = pressed ? skinpalette::buttonBorderDown : skinpalette::buttonBorder;

    QImage img(n, n, QImage::Format_RGB32);
    // Corners take the bar's middle colour blended with the border: a slightly rounded button
    // on an opaque bitmap.
    const QColor bar = mix(skinpalette::captionTop, skinpalette::captionBottom, 0.5);
    img.fill(mix(bar, border, 0.35));

    QPainter p(&img);
    p.fillRect(1, 0, n - 2, n, border);
    p.fillRect(0, 1, n, n - 2, border);
    p.fillRect(1, 1, n - 2, n - 2, face);
    if (pressed) {
        p.fillRect(1, 1, n - 2, 1, skinpalette::buttonShadowDown);
        p.fillRect(1, 1, 1, n - 2, skinpalette::buttonShadowDown);
    } else {
        // A faint lower half gives the flat face a little depth.
        p.fillRect(1, n / 2 + 1, n - 2, n / 2 - 1, mix(face, skinpalette::captionBottom, 0.25));
    }
    p.end();
    const QImage blank = img.copy();
    p.begin(&img);
    drawGlyph(p, blank, glyph, pressed ? 1 : 0, pressed ? 1 : 0);
    p.end();
    return img;
}
