// One look of the colour button: the picture and text parts filled in the look's colours, the
// image drawn for the look and the border, composed off screen; the caption is drawn over it on
// the window itself.
#pragma once

#include "buttonlayout.h"
#include "buttonproperties.h"

#include <QFont>
#include <QImage>
#include <functional>

class DrawPic;
class QPainter;

struct LookColours {
    COLORREF picture = 0;
    COLORREF text = 0;
    COLORREF caption = 0;
};

// Looks 0 and 3 take the normal colours, 1 the move colours, 2 the down colours; any other
// look is black throughout.
LookColours ColoursOfLook(const ButtonProperties& properties, int look);

// Border styles 0 to 5 on a DC; any other style draws nothing.
void DrawButtonBorder(HDC hdc, const ButtonRects& rects, int style, COLORREF bordercolor);

struct ButtonFace {
    QImage frame; // whole-button size; null until a look was composed on a laid-out button
    QString caption;
    QFont font;
    COLORREF captionColor = 0;
    RECT textRect;
};

// Composes a look with the given border style from the last layout. drawPic gives the button's
// DrawPic object (made on first use); picture errors from it reach the caller.
ButtonFace ComposeLook(const ButtonProperties& properties, const ButtonRects& rects, const LayoutPicture& picture,
                       int look, int borderStyle, const std::function<DrawPic&()>& drawPic);

// The frame at (0, 0), then the caption: one line centred in the text part and clipped to it,
// transparent, in the look's caption colour.
void PaintButtonFace(QPainter* painter, const ButtonFace& face);
