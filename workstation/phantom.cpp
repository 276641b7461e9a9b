/*
 * Computes pixel values from formulas, so no image files are needed. PhantomPixels walks over
 * frames, rows and columns, asks Intensity for a brightness at each point and scales it to the
 * sample type of the series. FormatOf describes the same sample types, so the two must be changed
 * together: bit depth, sign and rescale have to match the bytes written.
 */
#include "phantom.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace demo {
namespace {

// Intensity in [0, 1] of one pixel; the CT mapping below treats a negative value as outside the
// scanner's field of view.
double Intensity(const Series& series, double x, double y, int instance, int frame)
{
    // x and y run from -1 to 1 across the image.
    const double r = std::hypot(x, y);
    switch (series.phantom) {
    case Phantom::Gradient: {
        // Runs from 0.3 at the top left to 0.9 at the bottom right, plus 0.04 for each instance.
        // It can pass 1 for high instance numbers; PhantomPixels clamps it.
        double v = 0.3 + 0.35 * (x + 1) / 2 + 0.25 * (y + 1) / 2 + 0.04 * instance;
        auto inLung = [&](double cx) { return std::pow((x - cx) / 0.32, 2) + std::pow((y + 0.05) / 0.6, 2) < 1; };
        if (inLung(-0.42) || inLung(0.42))
            v *= 0.35;
        return v;
    }
    case Phantom::Circles: {
        if (r > 0.98)
            return -1;
        const double e = std::hypot(x / 0.8, y / 0.92);
        if (e > 1)
            return 0;
        if (e > 0.88)
            return 0.95;
        // Two small discs that move with the instance and pulse with the frame.
        const double t = 0.35 * instance + 0.8 * frame;
        // Between 0.07 and 0.17. This disc is tested first and so covers the fixed one at (-0.3,
        // 0.3) where they meet.
        const double radius = 0.12 + 0.05 * std::sin(0.7 * frame + instance);
        if (std::hypot(x - 0.35 * std::cos(t), y - 0.35 * std::sin(t)) < radius)
            return 0.7;
        if (std::hypot(x + 0.3, y - 0.3) < 0.08)
            return 0.45;
        return 0.52;
    }
    case Phantom::Rings:
        if (r > 0.98)
            return -1;
        return 0.5 + 0.45 * std::sin(r * 18 + instance);
    case Phantom::Checker: {
        // Twelve squares along each axis. The instance moves the rows by one whole square, so
        // light and dark swap between consecutive instances.
        const int cx = int(std::floor((x + 1) * 6)), cy = int(std::floor((y + 1) * 6 + instance));
        return (((cx + cy) & 1) ? 0.3 : 0.75) * (1 - 0.45 * std::min(r, 1.0));
    }
    }
    return 0;
}

} // namespace

PixelFormat FormatOf(const Series& series)
{
    PixelFormat f;
    switch (series.pixels) {
    case Pixels::Unsigned8:
        f.windowCenter = 128;
        f.windowWidth = 256;
        break;
    case Pixels::Signed16:
        f.bitsAllocated = 16;
        f.bitsStored = 16;
        f.pixelRepresentation = 1;
        f.hasRescale = true;
        // Undoes the 1024 that PhantomPixels adds: intensity 0 is stored as 24 and rescales to
        // -1000, intensity 1 is stored as 2024 and rescales to 1000.
        f.rescaleIntercept = -1024;
        f.rescaleSlope = 1;
        f.windowCenter = series.phantom == Phantom::Rings ? 500 : 40;
        f.windowWidth = series.phantom == Phantom::Rings ? 2000 : 400;
        break;
    case Pixels::Unsigned16:
        f.bitsAllocated = 16;
        f.bitsStored = 12;
        f.windowCenter = 2048;
        f.windowWidth = 4096;
        break;
    }
    return f;
}

QByteArray PhantomPixels(const Series& series, int instanceNumber)
{
    const int w = series.columns, h = series.rows, frames = std::max(series.frames, 1);
    const int bytes = series.pixels == Pixels::Unsigned8 ? 1 : 2;
    QByteArray data(qsizetype(w) * h * frames * bytes, Qt::Uninitialized);
    char* out = data.data();
    for (int frame = 0; frame < frames; ++frame)
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col) {
                // Samples the centre of the pixel: with 4 columns x is -0.75, -0.25, 0.25 and
                // 0.75.
                const double x = (col + 0.5) / w * 2 - 1, y = (row + 0.5) / h * 2 - 1;
                const double v = Intensity(series, x, y, instanceNumber, frame);
                switch (series.pixels) {
                case Pixels::Unsigned8:
                    *out++ = char(std::clamp(std::lround(v * 255), 0L, 255L));
                    break;
                case Pixels::Unsigned16: {
                    // 4095 is the largest value that fits the 12 stored bits.
                    const quint16 s = quint16(std::clamp(std::lround(v * 4095), 0L, 4095L));
                    std::memcpy(out, &s, 2);
                    out += 2;
                    break;
                }
                case Pixels::Signed16: {
                    // Hounsfield units from -1000 (air) to 1000 (bone); stored = HU + 1024, and
                    // -2000 outside the field of view.
                    const qint16 s = v < 0 ? qint16(-2000)
                                           : qint16(std::lround(-1000 + std::clamp(v, 0.0, 1.0) * 2000) + 1024);
                    std::memcpy(out, &s, 2);
                    out += 2;
                    break;
                }
                }
            }
    return data;
}

} // namespace demo
