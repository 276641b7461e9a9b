// A drawing surface that logs every drawing call with fixed metrics, for exact geometry tests:
// a line is as high as the font size and every character is half the size wide.
//
//   RecordingSurface page;
//   renderer.Draw(page);
//   auto texts = page.Texts(); // {text, x, y, font size} in order
#pragma once

#include "print/drawingsurface.h"

#include <QList>

class RecordingSurface : public DrawingSurface {
public:
    struct Call {
        enum Kind { Text, Line, Picture, NewPage, EndDoc, Cls } kind;
        QString text;
        float x = 0, y = 0, x2 = 0, y2 = 0; // a line's end or a picture's width and height
        PrintFont font;
        uint32_t color = 0;
    };

    double TextWidth(const QString& text) override;
    double TextHeight(const QString& text) override;
    void PaintPicture(const QImage& picture, float x, float y, float width, float height) override;
    void NewPage() override;
    void EndDoc() override;
    void Cls() override;

    const QList<Call>& Calls() const { return calls_; }
    QList<Call> Of(Call::Kind kind) const;
    // The first text call whose text is text; null when there is none.
    const Call* FindText(const QString& text) const;
    int Count(Call::Kind kind) const { return int(Of(kind).size()); }
    void Clear() { calls_.clear(); }

protected:
    void DrawText(float x, float y, const QString& text) override;
    void DrawLine(float x1, float y1, float x2, float y2) override;

private:
    QList<Call> calls_;
};
