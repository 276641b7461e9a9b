// The four one-pixel rings of a framed window, painted above the window and all its controls.
// The window here has no frame of its own beyond its client area, so the rings lie on the
// outer pixels of that area; the overlay lets every mouse event through.
#pragma once

#include "gdi/dc.h"

#include <QWidget>

class FrameOverlay final : public QWidget {
public:
    // The window's overlay, made on first use; null for no window.
    static FrameOverlay* Ensure(QWidget* window);
    static FrameOverlay* Find(const QWidget* window);

    // Colours as given to DrawFrmBorder (0x00BBGGRR); repaints only when something changed, so
    // that it can be called from the window's own painting.
    void Show(COLORREF color1, COLORREF color2);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    explicit FrameOverlay(QWidget* window);
    COLORREF color1_ = 0;
    COLORREF color2_ = 0;
};

// Draws the rings onto a DC whose origin is the window's outer top-left corner, for a window of
// w x h pixels: ring 1 colour 1 at 0, ring 2 colour 2 at 1, rings 3 and 4 colour 1 at 2 and 3.
void DrawFrameRings(HDC hdc, int w, int h, COLORREF color1, COLORREF color2);
