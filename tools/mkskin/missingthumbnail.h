#pragma once
// The thumbnail shown for a key image whose file is missing.
#include <QImage>

// The thumbnail slot is 2000 x 2000 twips: 133 px at 15 twips per pixel.
inline constexpr int kThumbnailSize = 133;

// A neutral grey square with a torn picture in the middle; the top-left corner stays plain for
// the slot number the window draws there.
QImage missingImageThumbnail();
