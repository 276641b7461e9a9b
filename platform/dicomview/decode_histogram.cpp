/*
 * Finds the window by rank instead of by plain minimum and maximum. ClippedHistogramWindow picks
 * the integer type of the pixels, and Clipped finds the values at the two cut ranks, by counting
 * when the span of values is small and by partial sorting when it is wide. Both ways give the same
 * result.
 */
#include "dicomview/decode_histogram.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmimgle/dipixel.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace dicomview {
namespace {

template <typename T>
std::optional<Window> Clipped(const T* data, size_t n, double clip)
{
    // With 1000 pixels and a clip of 0.01, cut is 10 and the ranks are 10 and 989. The empty case
    // is tested first because n - 1 would wrap.
    const size_t cut = size_t(clip * double(n));
    if (n == 0 || cut >= n - 1 - cut)
        return std::nullopt;
    const size_t lowRank = cut, highRank = n - 1 - cut;
    const auto [minIt, maxIt] = std::minmax_element(data, data + n);
    // Held in 64 bits, as the span of 32-bit values does not fit in 32.
    const int64_t min = *minIt, range = int64_t(*maxIt) - min + 1;
    int64_t low = 0, high = 0;
    if (range <= (int64_t(1) << 22)) {
        // One bin per value (at most 16 MB): a single pass, the usual case for 8 to 16 bits.
        std::vector<uint32_t> bins(size_t(range), 0);
        for (size_t i = 0; i < n; ++i)
            ++bins[size_t(int64_t(data[i]) - min)];
        size_t seen = 0;
        bool haveLow = false;
        for (int64_t v = 0; v < range; ++v) {
            seen += bins[size_t(v)];
            // seen counts the values up to v, so the first v where it exceeds a rank is the value
            // at that rank.
            if (!haveLow && seen > lowRank) {
                low = min + v;
                haveLow = true;
            }
            if (seen > highRank) {
                high = min + v;
                break;
            }
        }
    } else {
        // nth_element reorders its input, so it works on a copy and leaves the image's pixels
        // alone.
        std::vector<T> copy(data, data + n);
        std::nth_element(copy.begin(), copy.begin() + lowRank, copy.end());
        low = copy[lowRank];
        std::nth_element(copy.begin(), copy.begin() + highRank, copy.end());
        high = copy[highRank];
    }
    if (low >= high)
        return std::nullopt;
    // Both ends belong to the window: 100 to 199 gives center 150 and width 100.
    return Window{(double(low) + double(high) + 1) / 2, double(high - low + 1)};
}

} // namespace

std::optional<Window> ClippedHistogramWindow(const DiPixel& pixels, double clip)
{
    const void* data = pixels.getData();
    const size_t n = pixels.getCount();
    if (!data || pixels.getPlanes() != 1)
        return std::nullopt;
    switch (pixels.getRepresentation()) {
    case EPR_Uint8: return Clipped(static_cast<const Uint8*>(data), n, clip);
    case EPR_Sint8: return Clipped(static_cast<const Sint8*>(data), n, clip);
    case EPR_Uint16: return Clipped(static_cast<const Uint16*>(data), n, clip);
    case EPR_Sint16: return Clipped(static_cast<const Sint16*>(data), n, clip);
    case EPR_Uint32: return Clipped(static_cast<const Uint32*>(data), n, clip);
    case EPR_Sint32: return Clipped(static_cast<const Sint32*>(data), n, clip);
    }
    return std::nullopt;
}

} // namespace dicomview
