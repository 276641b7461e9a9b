/*
 * Computes two small opaque tiles pixel by pixel, without a painter, from the shared palette. The
 * caption tile varies only from row to row, while the background tile picks one of two colours by
 * position.
 */
#include "tiles.h"

#include "skinpalette.h"

#include <algorithm>

namespace {

constexpr int kCaptionTileWidth = 32; // wide enough to keep the number of tiles per paint small
constexpr int kBackgroundTile = 16;
constexpr int kLatticePeriod = 8;

QRgb lerp(const QColor &a, const QColor &b, double t)
{
    // Adding 0.5 rounds to the nearest value, as the channels are not negative: from 236 to 200 at
    // t = 1/19 gives 234.1, stored as 234.
    const auto ch = [t](int x, int y) { return int(x + (y - x) * t + 0.5); };
    return qRgb(ch(a.red(), b.red()), ch(a.green(), b.green()), ch(a.blue(), b.blue()));
}

} // namespace

QImage captionTile()
{
    QImage img(kCaptionTileWidth, kCaptionHeight, QImage::Format_RGB32);
    // The first and last rows have fixed colours, so the gradient spans rows 1 to 20 and t runs
    // from 0 / 19 to 19 / 19.
    for (int y = 0; y < kCaptionHeight; ++y) {
        QRgb c;
        if (y == 0)
            c = skinpalette::captionHighlight.rgb();
        else if (y == kCaptionHeight - 1)
            c = skinpalette::captionEdge.rgb();
        else
            c = lerp(skinpalette::captionTop, skinpalette::captionBottom,
                     double(y - 1) / (kCaptionHeight - 3));
        auto *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        std::fill(row, row + kCaptionTileWidth, c);
    }
    return img;
}

QImage backgroundTile()
{
    QImage img(kBackgroundTile, kBackgroundTile, QImage::Format_RGB32);
    for (int y = 0; y < kBackgroundTile; ++y) {
        auto *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < kBackgroundTile; ++x) {
            // Adding 16 keeps the difference positive and, as a multiple of 8, leaves the
            // remainder alone: x = 3, y = 11 gives 8, on the lattice.
            const bool onLattice = (x + y) % kLatticePeriod == 0
                                   || (x - y + kBackgroundTile) % kLatticePeriod == 0;
            row[x] = (onLattice ? skinpalette::windowLattice : skinpalette::windowBase).rgb();
        }
    }
    return img;
}
