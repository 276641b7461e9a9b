// Synthetic pixel data for the demo images: simple patterns that depend on the series, the
// instance and the frame, so that every image and frame differs from its neighbours.
#pragma once

#include "democontent.h"

#include <QByteArray>

namespace demo {

struct PixelFormat {
    int bitsAllocated = 8;
    int bitsStored = 8;
    int pixelRepresentation = 0; // 1 = signed
    double rescaleIntercept = 0;
    double rescaleSlope = 1;
    bool hasRescale = false;
    double windowCenter = 0;
    double windowWidth = 0;
};

PixelFormat FormatOf(const Series& series);

// The pixel data of one image, every frame in turn, in host byte order (8 or 16 bits a sample).
QByteArray PhantomPixels(const Series& series, int instanceNumber);

} // namespace demo
