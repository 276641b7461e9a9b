// Rounding to the nearest integer with halves going to the even neighbour, as VB's CInt/CLng and
// the layout arithmetic of the controls do: Nearest(2.5) = 2, Nearest(3.5) = 4.
#pragma once

#include <cmath>

namespace vb {
// std::nearbyint rounds in the current rounding mode, which is to-nearest-even unless a caller
// changed it; std::lround would send halves away from zero.
inline int Nearest(double value) { return static_cast<int>(std::nearbyint(value)); }
} // namespace vb
