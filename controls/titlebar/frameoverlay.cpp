/*
 * Draws the four rings of a framed window on a child widget that covers it. Ensure finds or makes
 * the window's overlay, Show brings its colours, size and place in the stack up to date, and
 * paintEvent draws with DrawFrameRings. The window owns the overlay as its parent.
 */
#include "controls/titlebar/frameoverlay.h"

#include <QPainter>

namespace {
constexpr const char* kOverlayName = "qntitlebarFrameRings";
}

void DrawFrameRings(HDC hdc, int w, int h, COLORREF color1, COLORREF color2)
{
    const COLORREF colours[4] = {color1, color2, color1, color1};
    // Right and bottom are exclusive: at w = 480, ring 1 spans 1 to 479 and colours columns 1 and
    // 478.
    for (int ring = 0; ring < 4; ++ring)
        FrameRect(hdc, RECT{ring, ring, w - ring, h - ring}, colours[ring]);
}

FrameOverlay::FrameOverlay(QWidget* window)
    : QWidget(window)
{
    setObjectName(QLatin1String(kOverlayName));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

FrameOverlay* FrameOverlay::Find(const QWidget* window)
{
    // The class declares no Q_OBJECT, so the type matches any QWidget child and the name does the
    // selecting.
    return window ? window->findChild<FrameOverlay*>(QLatin1String(kOverlayName), Qt::FindDirectChildrenOnly) : nullptr;
}

FrameOverlay* FrameOverlay::Ensure(QWidget* window)
{
    if (!window)
        return nullptr;
    if (FrameOverlay* overlay = Find(window))
        return overlay;
    return new FrameOverlay(window);
}

void FrameOverlay::Show(COLORREF color1, COLORREF color2)
{
    QWidget* window = parentWidget();
    bool changed = color1 != color1_ || color2 != color2_;
    color1_ = color1;
    color2_ = color2;
    if (geometry() != window->rect()) {
        setGeometry(window->rect());
        changed = false; // the move repaints
    }
    // Controls made after the frame would cover it.
    const QObjectList& siblings = window->children();
    // The last child is on top; windows of their own are skipped, as they do not share this stack.
    for (qsizetype i = siblings.size() - 1; i >= 0; --i) {
        auto* widget = qobject_cast<QWidget*>(siblings[i]);
        if (!widget || widget->isWindow())
            continue;
        if (widget != this)
            raise();
        break;
    }
    // An unconditional update would cause another paint, which calls Show again.
    if (isHidden())
        show();
    else if (changed)
        update();
}

void FrameOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const HDC hdc = CreatePainterDc(&painter);
    DrawFrameRings(hdc, width(), height(), color1_, color2_);
    ReleasePainterDc(hdc);
}
