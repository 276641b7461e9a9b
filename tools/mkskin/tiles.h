#pragma once
// Tiled backgrounds: the caption bar's picture and the windows' background.
#include <QImage>

// The caption bar's height in pixels (330 twips at 15 twips per pixel).
inline constexpr int kCaptionHeight = 22;

// A tile of the caption bar, kCaptionHeight high: a vertical gradient, the same in every column,
// so the bar's tiling leaves no seam.
QImage captionTile();

// A 16 x 16 tile near the window colour &HE0E0E0 with a faint diagonal lattice whose period (8 px)
// divides the tile, so the tiled window shows a continuous pattern.
QImage backgroundTile();
