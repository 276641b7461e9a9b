#pragma once
// The caption bar's minimise, maximise, restore and close buttons, normal and pressed.
#include <QImage>

enum class TitleGlyph { Close, Minimise, Maximise, Restore };

// Edge of a button picture in pixels: the bar's default button size, so a picture is never stretched.
inline constexpr int kTitleButtonSize = 15;

// A 15 x 15 opaque button face with its glyph; pressed = darker face, inner shadow and the glyph
// moved one pixel right and down.
QImage titleButton(TitleGlyph glyph, bool pressed);
