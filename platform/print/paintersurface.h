// The drawing surface over a QPainter: on a QPrinter (a print job, begun by the first drawing) or
// on a QImage (a preview picture, which keeps what is drawn). Coordinates are points; the device
// gets them times its dpi / 72. Text is measured alike for every device and every size (at a
// printer's resolution, growing exactly with the font size), so a preview at any zoom breaks its
// lines where the print does. Windows face names map to this system's fonts (宋体 -> AR PL UMing,
// 黑体 -> WenQuanYi Micro Hei), so a PDF carries the Chinese text.
#pragma once

#include "print/drawingsurface.h"

#include <QFont>
#include <QPainter>
#include <memory>

class QPaintDevice;
class QPrinter;

class PainterSurface : public DrawingSurface {
public:
    explicit PainterSurface(QPrinter* printer);
    // The picture's dots per metre give its dpi (see PreviewImage).
    explicit PainterSurface(QImage* picture);
    ~PainterSurface() override;

    // A white picture of width x height points at dpi dots per inch.
    static QImage PreviewImage(float widthPt, float heightPt, double dpi = 96);

    double TextWidth(const QString& text) override;
    double TextHeight(const QString& text) override;
    void PaintPicture(const QImage& picture, float x, float y, float width, float height) override;
    void NewPage() override;
    void EndDoc() override;
    void Cls() override;
    // True once EndDoc has handed a job over (or when nothing was begun).
    bool Ended() const { return !painter_.isActive(); }
    // Stops the print job: nothing reaches the printer.
    void Abort();

protected:
    void DrawText(float x, float y, const QString& text) override;
    void DrawLine(float x1, float y1, float x2, float y2) override;
    void FontChanged() override;

private:
    QPainter& Painter();
    const QFont& CurrentFont();
    const QFont& MeasureFont();
    double MeasureScale() const;
    double Scale() const { return scale_; }

    QPaintDevice* device_;
    QPrinter* printer_ = nullptr;
    QImage* picture_ = nullptr;
    QPainter painter_;
    QFont qfont_;
    double scale_ = 1; // device pixels per point
    bool fontDirty_ = true;
    QFont measureFont_;
    bool measureDirty_ = true;
};
