// The one drawing surface of report and grid printing, in points with the origin at the top left
// of the printable page, with the operations of VB's Printer object and PictureBox:
//
//   PainterSurface page(&printer);          // or a QImage for a preview picture
//   page.SetFontName("宋体"); page.SetFontSize(12);
//   page.CurrentX = 72; page.CurrentY = 72;
//   page.PrintLine("第一行");                // top left at (72, 72); then X = 0, Y += its height
//   page.SetDrawWidth(2); page.Line(72, 100, 500, 100);
//   page.NewPage(); ... page.EndDoc();       // on a printer; Cls() clears a picture
//
// A font setting the surface refuses (a size of 0 or less) leaves that property as it was.
#pragma once

#include "print/printfont.h"

#include <QImage>
#include <QString>
#include <cstdint>

class DrawingSurface {
public:
    virtual ~DrawingSurface();

    float CurrentX = 0;
    float CurrentY = 0;

    // Each returns false when the surface refuses the value (the property keeps its value).
    bool SetFontName(const QString& name);
    bool SetFontSize(float points);
    void SetFontBold(bool on);
    void SetFontItalic(bool on);
    void SetFontStrikethru(bool on);
    void SetFontUnderline(bool on);
    const PrintFont& Font() const { return font_; }
    // VB colour 0x00BBGGRR; used for text and lines.
    void SetForeColor(uint32_t vbColor) { foreColor_ = vbColor; }
    uint32_t ForeColor() const { return foreColor_; }
    // Pen width in device pixels.
    void SetDrawWidth(int pixels) { drawWidth_ = pixels > 0 ? pixels : 1; }
    int DrawWidth() const { return drawWidth_; }

    virtual double TextWidth(const QString& text) = 0;
    virtual double TextHeight(const QString& text) = 0;
    // Draws text with its top left at the current position, then CurrentX = 0 and CurrentY += the
    // text's height (one line height for an empty text).
    void PrintLine(const QString& text);
    // A line with the pen; the current position becomes the end point.
    void Line(float x1, float y1, float x2, float y2);
    virtual void PaintPicture(const QImage& picture, float x, float y, float width, float height) = 0;
    // Printer only: finish the sheet and start the next; finish the job and hand it over.
    virtual void NewPage() {}
    virtual void EndDoc() {}
    // Picture only: clear to the background; the current position becomes 0, 0.
    virtual void Cls();

protected:
    virtual void DrawText(float x, float y, const QString& text) = 0;
    virtual void DrawLine(float x1, float y1, float x2, float y2) = 0;
    // The font changed; metrics must follow it.
    virtual void FontChanged() {}

private:
    PrintFont font_{QStringLiteral("宋体"), 9};
    uint32_t foreColor_ = 0;
    int drawWidth_ = 1;
};
