// Text output with the DrawText rules, in the DC's font, text colour and background mode.
// Text is measured with QFontMetrics of that font on the DC's paint device, one line being
// ascent + descent high.
//
// Control characters are never handed to Qt: without DT_EXPANDTABS a tab is one glyph, measured
// and drawn as a space; in one-line text CR and LF are glyphs too, drawn the same way.
#pragma once

#include "gdi/dc.h"

#include <QString>

constexpr uint32_t DT_TOP = 0x0000;
constexpr uint32_t DT_LEFT = 0x0000;
constexpr uint32_t DT_CENTER = 0x0001;
constexpr uint32_t DT_RIGHT = 0x0002;
constexpr uint32_t DT_VCENTER = 0x0004; // with DT_SINGLELINE only
constexpr uint32_t DT_BOTTOM = 0x0008;  // with DT_SINGLELINE only
constexpr uint32_t DT_WORDBREAK = 0x0010;
constexpr uint32_t DT_SINGLELINE = 0x0020;
constexpr uint32_t DT_EXPANDTABS = 0x0040; // tab stops every 8 average character widths
constexpr uint32_t DT_NOCLIP = 0x0100;
constexpr uint32_t DT_CALCRECT = 0x0400;
constexpr uint32_t DT_NOPREFIX = 0x0800;
constexpr uint32_t DT_END_ELLIPSIS = 0x8000; // "..." replaces the end of a line that does not fit

// Draws the text in the rectangle, clipped to it unless DT_NOCLIP. Without DT_NOPREFIX "&x"
// draws x underlined (the last such mark of a line counts) and "&&" draws "&". Lines break at
// CR, LF and CR LF unless DT_SINGLELINE, and with DT_WORDBREAK where a line break is allowed
// (spaces, between CJK characters) so that lines fit the width; a word wider than the width
// stays whole. With OPAQUE background each line's box is first filled with the background colour.
// With DT_CALCRECT nothing is drawn: right becomes left + the widest line, bottom top + the height.
// Returns the height of the text; with DT_VCENTER or DT_BOTTOM, the offset from top to the bottom
// of the drawn text. 0 on an unknown handle or a null rectangle.
int DrawText(HDC hdc, const QString& text, RECT* rect, uint32_t format);

// The width and height of one line of text, no prefix processing, a tab as one glyph.
bool GetTextExtentPoint32(HDC hdc, const QString& text, SIZE* size);

struct TEXTMETRIC {
    int tmHeight = 0;
    int tmAscent = 0;
    int tmDescent = 0;
    int tmExternalLeading = 0;
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
    int tmWeight = 0; // 400 normal, 700 bold
};
bool GetTextMetrics(HDC hdc, TEXTMETRIC* metrics);
QString GetTextFace(HDC hdc); // the family of the DC's font
