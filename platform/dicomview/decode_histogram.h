// The contrast-stretched window of a monochrome image: the range of its modality values with a
// share of the pixels left out at each end of the histogram, so that a few outliers (air outside
// the body, a metal marker, a burnt-in label) do not squeeze the rest into a few grey levels.
#pragma once

#include "dicomview/imagesource.h"

class DiPixel;

namespace dicomview {

// The values v from the one at rank clip * n to the one at rank n - 1 - clip * n of the n values
// in sorted order, as center (low + high + 1) / 2 and width high - low + 1; none when they are
// one value (a flat image) or pixels is not integer data.
std::optional<Window> ClippedHistogramWindow(const DiPixel& pixels, double clip);

} // namespace dicomview
