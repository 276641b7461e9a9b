// Test fixture: an image with a painter and a DC on it, filled with a colour no system colour has.
#pragma once

#include "gdi/dc.h"

#include <QImage>
#include <QPainter>

constexpr QRgb kCanvasBackground = 0xFF123456;

struct Canvas {
    explicit Canvas(int w = 40, int h = 40, QImage::Format format = QImage::Format_RGB32) : image(w, h, format)
    {
        image.fill(QColor::fromRgba(kCanvasBackground));
        painter.begin(&image);
        dc = CreatePainterDc(&painter);
    }
    ~Canvas()
    {
        ReleasePainterDc(dc);
        if (painter.isActive()) painter.end();
    }
    // Ends drawing so the pixels can be read; the DC stays valid for state queries only.
    const QImage& Done()
    {
        if (painter.isActive()) painter.end();
        return image;
    }
    QRgb At(int x, int y) { return Done().pixel(x, y); }

    QImage image;
    QPainter painter;
    HDC dc = 0;
};

inline QRgb Rgb(COLORREF c) { return ColorRefToQColor(c).rgba(); }
