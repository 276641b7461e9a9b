#pragma once
// Colours shared by the skin pictures, so the buttons sit cleanly on the caption bar.
#include <QColor>

namespace skinpalette {

// Caption bar: a light blue-grey gradient from top to bottom, a highlight row above and a
// darker edge row below.
inline const QColor captionHighlight{0xF8, 0xFA, 0xFD};
inline const QColor captionTop{0xEC, 0xF0, 0xF6};
inline const QColor captionBottom{0xC8, 0xD3, 0xE0};
inline const QColor captionEdge{0xA4, 0xB3, 0xC6};

// Title-bar buttons.
inline const QColor buttonFace{0xF6, 0xF8, 0xFB};
inline const QColor buttonFaceDown{0xC4, 0xCF, 0xDC};
inline const QColor buttonShadowDown{0xA5, 0xB2, 0xC2};
inline const QColor buttonBorder{0x7C, 0x8F, 0xA8};
inline const QColor buttonBorderDown{0x56, 0x6A, 0x85};
inline const QColor buttonGlyph{0x22, 0x33, 0x4A};

// Window background: the window colour &HE0E0E0 with a fainter lattice.
inline const QColor windowBase{0xE0, 0xE0, 0xE0};
inline const QColor windowLattice{0xD7, 0xD9, 0xDD};

} // namespace skinpalette
