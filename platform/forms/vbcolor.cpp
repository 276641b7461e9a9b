// VB colours. A system colour (0x800000nn) takes the Windows 2000 classic scheme's value of
// system colour index nn, fixed here so that every machine draws the forms alike.
#include "forms/vbcolor.h"

#include <array>

namespace {

constexpr uint32_t Rgb(int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; }

constexpr uint32_t kFace = Rgb(212, 208, 200);
constexpr uint32_t kShadow = Rgb(128, 128, 128);
constexpr uint32_t kWhite = Rgb(255, 255, 255);
constexpr uint32_t kBlack = Rgb(0, 0, 0);
constexpr uint32_t kCaption = Rgb(10, 36, 106);

// Indexed by the system colour number, as 0x00BBGGRR.
constexpr std::array<uint32_t, 31> kSystemColors = {
    kFace,              // 0  scroll bars
    Rgb(58, 110, 165),  // 1  desktop
    kCaption,           // 2  active title bar
    kShadow,            // 3  inactive title bar
    kFace,              // 4  menu background
    kWhite,             // 5  window background
    kBlack,             // 6  window frame
    kBlack,             // 7  menu text
    kBlack,             // 8  window text
    kWhite,             // 9  active title text
    kFace,              // 10 active border
    kFace,              // 11 inactive border
    kShadow,            // 12 MDI application workspace
    kCaption,           // 13 selected item background
    kWhite,             // 14 selected item text
    kFace,              // 15 button face
    kShadow,            // 16 button shadow
    kShadow,            // 17 grey (disabled) text
    kBlack,             // 18 button text
    kFace,              // 19 inactive title text
    kWhite,             // 20 button highlight
    Rgb(64, 64, 64),    // 21 3-D dark shadow
    kFace,              // 22 3-D light
    kBlack,             // 23 tool tip text
    Rgb(255, 255, 225), // 24 tool tip background
    kBlack,             // 25 not a system colour
    Rgb(0, 0, 128),     // 26 hot-tracked item
    Rgb(166, 202, 240), // 27 active title gradient
    Rgb(192, 192, 192), // 28 inactive title gradient
    kCaption,           // 29 highlighted menu item
    kFace,              // 30 menu bar
};

} // namespace

namespace vb {

QColor ToQColor(uint32_t vbColor)
{
    uint32_t rgb = vbColor & 0x00FFFFFFu;
    if ((vbColor & 0xFF000000u) == 0x80000000u) {
        // As GetSysColor: an index outside the table gives black.
        rgb = rgb < kSystemColors.size() ? kSystemColors[rgb] : kBlack;
    }
    return QColor(int(rgb & 0xFF), int(rgb >> 8 & 0xFF), int(rgb >> 16 & 0xFF));
}

uint32_t FromQColor(const QColor& color)
{
    const QColor c = color.toRgb();
    return Rgb(c.red(), c.green(), c.blue());
}

} // namespace vb
