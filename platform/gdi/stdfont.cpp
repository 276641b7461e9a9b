/*
 * Translates between StdFont and QFont in both directions; the charset has no counterpart in
 * QFont, so a round trip keeps it only if the caller passes it back in.
 */
#include "gdi/stdfont.h"
#include "forms/fonts.h"

#include <cmath>
#include <mutex>

namespace vb {

void StdFont::SetSize(double points) { size_ = std::nearbyint(points * 10000.0) / 10000.0; }

QFont ToQFont(const StdFont& font)
{
    static std::once_flag substitutes;
    // Must precede the use of the family name; call_once also covers simultaneous first calls.
    std::call_once(substitutes, RegisterFontSubstitutes);
    QFont f;
    f.setFamily(font.Name());
    if (font.Size() > 0) f.setPointSizeF(font.Size());
    const int weight = font.Weight();
    f.setWeight(weight >= 1 && weight <= 1000 ? QFont::Weight(weight) : QFont::Normal);
    f.setItalic(font.Italic());
    f.setUnderline(font.Underline());
    f.setStrikeOut(font.Strikethrough());
    return f;
}

StdFont StdFontFromQFont(const QFont& font, int16_t charset)
{
    StdFont f;
    f.SetName(font.family());
    if (font.pointSizeF() > 0) f.SetSize(font.pointSizeF());
    else if (font.pixelSize() > 0) f.SetSize(font.pixelSize() * 72.0 / 96.0);
    f.SetWeight(int16_t(font.weight()));
    f.SetItalic(font.italic());
    f.SetUnderline(font.underline());
    f.SetStrikethrough(font.strikeOut());
    f.SetCharset(charset);
    return f;
}

} // namespace vb
