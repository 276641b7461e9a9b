/*
 * Answers text measurements from the current font size alone and appends each drawing call to one
 * list, in call order, with the font and colour in force at that moment. Tests read the list back
 * whole, by kind or by text.
 */
#include "recordingsurface.h"

double RecordingSurface::TextWidth(const QString& text)
{
    // Whole characters: a surrogate pair is one character.
    return text.toUcs4().size() * Font().size / 2.0;
}

double RecordingSurface::TextHeight(const QString&)
{
    return Font().size;
}

void RecordingSurface::DrawText(float x, float y, const QString& text)
{
    calls_.append({Call::Text, text, x, y, 0, 0, Font(), ForeColor()});
}

void RecordingSurface::DrawLine(float x1, float y1, float x2, float y2)
{
    calls_.append({Call::Line, QString(), x1, y1, x2, y2, Font(), ForeColor()});
}

void RecordingSurface::PaintPicture(const QImage&, float x, float y, float width, float height)
{
    // The width and height go into x2 and y2 as sizes, not as a far corner; the image is not kept.
    calls_.append({Call::Picture, QString(), x, y, width, height, Font(), ForeColor()});
}

void RecordingSurface::NewPage()
{
    calls_.append({Call::NewPage, QString(), 0, 0, 0, 0, Font(), ForeColor()});
}

void RecordingSurface::EndDoc()
{
    calls_.append({Call::EndDoc, QString(), 0, 0, 0, 0, Font(), ForeColor()});
}

void RecordingSurface::Cls()
{
    // The base goes first, so the entry logs the font and colour it leaves behind.
    DrawingSurface::Cls();
    calls_.append({Call::Cls, QString(), 0, 0, 0, 0, Font(), ForeColor()});
}

QList<RecordingSurface::Call> RecordingSurface::Of(Call::Kind kind) const
{
    QList<Call> out;
    for (const Call& c : calls_)
        if (c.kind == kind)
            out.append(c);
    return out;
}

// The result points into calls_, so a later drawing call or Clear() can leave it dangling.
const RecordingSurface::Call* RecordingSurface::FindText(const QString& text) const
{
    for (const Call& c : calls_)
        if (c.kind == Call::Text && c.text == text)
            return &c;
    return nullptr;
}
