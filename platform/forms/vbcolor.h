// VB colour values (0x00BBGGRR, system colours 0x800000nn) and twips.
#pragma once

#include <QColor>
#include <QRect>
#include <cstdint>

namespace vb {
constexpr int kTwipsPerPixel = 15;
constexpr int TwipsToPixels(int twips) { return (twips + (twips >= 0 ? kTwipsPerPixel / 2 : -kTwipsPerPixel / 2)) / kTwipsPerPixel; }
constexpr int PixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }
// A rectangle of a design (twips) on the screen (pixels), each side rounded alike.
constexpr QRect TwipsToPixels(const QRect& twips)
{
    return QRect(TwipsToPixels(twips.x()), TwipsToPixels(twips.y()), TwipsToPixels(twips.width()),
                 TwipsToPixels(twips.height()));
}
// A VB colour as QColor; system colours come from a fixed table.
QColor ToQColor(uint32_t vbColor);
uint32_t FromQColor(const QColor& color);
} // namespace vb
