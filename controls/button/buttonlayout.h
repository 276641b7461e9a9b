// The layout of the colour button: the whole button split into a picture part and a text part by
// a percentage, and the image rectangle centred in the picture part. All in the button's pixels.
#pragma once

#include "gdi/dc.h"

struct ButtonRects {
    RECT whole;
    RECT picture;
    RECT text;
    RECT image;
};

// What the layout needs of the button's picture: its kind and its own size in pixels.
struct LayoutPicture {
    bool present = false; // the button has a picture object (an empty one included)
    int type = 0;         // vbPicType*
    int width = 0;        // pixels
    int height = 0;
};

// Recomputes rects for a button of width x height pixels. style 1 puts the picture part above
// the text part, any other value at its left; persent is its share in per cent, not limited.
// The image rectangle is kept as it was unless the picture is a bitmap (imageSize square) or an
// icon (its own size). Results beyond 32 bits throw the overflow error.
void CalcLayout(int width, int height, int style, int persent, int imageSize, const LayoutPicture& picture,
                ButtonRects* rects);
