/*
 * Keeps the font and the current position for surfaces that do the actual drawing and measuring.
 * Each accepted font change ends in FontChanged, where a derived surface can drop what it cached.
 * PrintLine and Line draw first, then move the position.
 */
#include "print/drawingsurface.h"

DrawingSurface::~DrawingSurface() = default;

bool DrawingSurface::SetFontName(const QString& name)
{
    if (name.trimmed().isEmpty())
        return false;
    font_.name = name;
    FontChanged();
    return true;
}

bool DrawingSurface::SetFontSize(float points)
{
    // The negated test also refuses NaN, which points <= 0 would let through.
    if (!(points > 0) || points > 2048)
        return false;
    font_.size = points;
    FontChanged();
    return true;
}

void DrawingSurface::SetFontBold(bool on)
{
    font_.bold = on;
    FontChanged();
}

void DrawingSurface::SetFontItalic(bool on)
{
    font_.italic = on;
    FontChanged();
}

void DrawingSurface::SetFontStrikethru(bool on)
{
    font_.strikethru = on;
    FontChanged();
}

void DrawingSurface::SetFontUnderline(bool on)
{
    font_.underline = on;
    FontChanged();
}

void DrawingSurface::PrintLine(const QString& text)
{
    DrawText(CurrentX, CurrentY, text);
    CurrentX = 0;
    CurrentY += float(TextHeight(text));
}

void DrawingSurface::Line(float x1, float y1, float x2, float y2)
{
    DrawLine(x1, y1, x2, y2);
    CurrentX = x2;
    CurrentY = y2;
}

void DrawingSurface::Cls()
{
    CurrentX = 0;
    CurrentY = 0;
}
