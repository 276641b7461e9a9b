/*
 * Keeps a page picture and its two scroll bars in step. Layout measures the widgets in pixels, has
 * LayoutPreviewScrollBars work out the geometry in twips and converts the result back. The bars'
 * values are twips too, and a change moves Picpaper to minus the value, so Layout has to run again
 * after either widget changes size.
 */
#include "previewscroll.h"

#include "forms/vbcolor.h"

#include <QScrollBar>
#include <QSignalBlocker>
#include <QWidget>

PreviewScrollGeometry LayoutPreviewScrollBars(int A, int B, int P, int Q)
{
    const int s = kScrollBarSize;
    PreviewScrollGeometry g;
    g.hbar = QRect(0, B - s, A - s, s);
    g.corner = QRect(A - s, B - s, s, s);
    g.vbar = QRect(A - s, 0, s, B - s);
    // An equal size already shows the bar. vbar then stops 255 short of the bottom to leave hbar
    // its strip.
    if (P >= A) {
        g.hVisible = true;
        g.vbar.setHeight(B - s);
    } else {
        g.vbar.setHeight(B);
    }
    if (Q >= B) {
        g.hbar.setWidth(A - s);
        g.vVisible = true;
    } else {
        g.hbar.setWidth(A);
    }
    g.cornerVisible = g.hVisible && g.vVisible;
    // No 16-bit limit; a page smaller than the area scrolls nowhere.
    g.hMax = std::max(0, P - A + 400);
    // The extra 400 exceeds the 255 that a bar covers, so the page's end can be scrolled clear of
    // it: B = 5000 and Q = 8000 give 3400, which puts the bottom edge at 4600, above hbar's top at
    // 4745.
    g.vMax = std::max(0, Q - B + 400);
    return g;
}

PreviewScrolling::PreviewScrolling(const Widgets& widgets) : w_(widgets)
{
    w_.VScroll1->setSingleStep(400);
    w_.VScroll1->setPageStep(1000);
    w_.HScroll1->setSingleStep(200);
    w_.HScroll1->setPageStep(600);
    w_.VScroll1->setMinimum(0);
    w_.HScroll1->setMinimum(0);
    // The lambdas hold this while the connections last as long as the bars, so the object must
    // keep its address and outlive the bars' signals.
    QObject::connect(w_.VScroll1, &QScrollBar::valueChanged, w_.VScroll1, [this] { VScroll1_Change(); });
    QObject::connect(w_.HScroll1, &QScrollBar::valueChanged, w_.HScroll1, [this] { HScroll1_Change(); });
}

static QRect ToPixels(const QRect& twips)
{
    return QRect(vb::TwipsToPixels(twips.x()), vb::TwipsToPixels(twips.y()), vb::TwipsToPixels(twips.width()),
                 vb::TwipsToPixels(twips.height()));
}

void PreviewScrolling::Layout()
{
    const int A = vb::PixelsToTwips(w_.Picprview->width()), B = vb::PixelsToTwips(w_.Picprview->height());
    const int P = vb::PixelsToTwips(w_.Picpaper->width()), Q = vb::PixelsToTwips(w_.Picpaper->height());
    const PreviewScrollGeometry g = LayoutPreviewScrollBars(A, B, P, Q);
    w_.HScroll1->setGeometry(ToPixels(g.hbar));
    w_.VScroll1->setGeometry(ToPixels(g.vbar));
    w_.ShapeJ->setGeometry(ToPixels(g.corner));
    w_.HScroll1->setVisible(g.hVisible);
    w_.VScroll1->setVisible(g.vVisible);
    w_.ShapeJ->setVisible(g.cornerVisible);
    // A lower maximum clamps the value, which moves the page as a change does.
    w_.HScroll1->setMaximum(g.hMax);
    w_.VScroll1->setMaximum(g.vMax);
    w_.HScroll1->raise();
    w_.VScroll1->raise();
    w_.ShapeJ->raise();
}

void PreviewScrolling::ToOrigin()
{
    w_.Picpaper->move(0, 0);
    // The page is already at the origin, so the bars are reset silently; signals resume on return.
    const QSignalBlocker v(w_.VScroll1), h(w_.HScroll1);
    w_.VScroll1->setValue(0);
    w_.HScroll1->setValue(0);
}

void PreviewScrolling::VScroll1_Change()
{
    w_.Picpaper->move(w_.Picpaper->x(), vb::TwipsToPixels(-w_.VScroll1->value()));
}

void PreviewScrolling::HScroll1_Change()
{
    w_.Picpaper->move(vb::TwipsToPixels(-w_.HScroll1->value()), w_.Picpaper->y());
}
