// The preview area of both print previews (the report's and the statistics'): the page picture
// Picpaper inside Picprview, the bars VScroll1 and HScroll1 and the corner ShapeJ.
//
//   PreviewScrolling scrolling({picprview, picpaper, vscroll1, hscroll1, shapej});
//   scrolling.Layout();        // after a resize or a new page size (LayoutPreviewScrollBars)
//   scrolling.ToOrigin();      // the page back at the top left, both bars at 0
//
// A bar's change moves the page picture by minus its value (twips).
#pragma once

#include <QRect>

class QScrollBar;
class QWidget;

// Where the bars go, in twips, for an area of A x B and a page picture of P x Q.
struct PreviewScrollGeometry {
    QRect hbar, vbar, corner;
    bool hVisible = false, vVisible = false, cornerVisible = false;
    int hMax = 0, vMax = 0;
    friend bool operator==(const PreviewScrollGeometry&, const PreviewScrollGeometry&) = default;
};

constexpr int kScrollBarSize = 255; // twips

PreviewScrollGeometry LayoutPreviewScrollBars(int A, int B, int P, int Q);

class PreviewScrolling {
public:
    struct Widgets {
        QWidget* Picprview;
        QWidget* Picpaper;
        QScrollBar* VScroll1;
        QScrollBar* HScroll1;
        QWidget* ShapeJ;
    };
    explicit PreviewScrolling(const Widgets& widgets);
    void Layout();
    void ToOrigin();
    const Widgets& Parts() const { return w_; }

private:
    void VScroll1_Change();
    void HScroll1_Change();
    Widgets w_;
};
