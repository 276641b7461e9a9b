#include "controls/titlebar/titlebarsurface.h"

#include "controls/titlebar/uctitlebar.h"
#include "gdi/blit.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

ImageElement::ImageElement(QWidget* surface, Element which)
    : QWidget(surface)
    , which_(which)
{
    static const char* const kNames[kElementCount] = {"Image1", "Image2", "Image3", "Image4"};
    setObjectName(QLatin1String(kNames[int(which)]));
    setMouseTracking(true);
}

void ImageElement::ShowPicture(const vb::Picture& picture)
{
    if (picture == shown_)
        return;
    shown_ = picture;
    update();
}

void ImageElement::paintEvent(QPaintEvent*)
{
    const QImage image = shown_.Image();
    if (image.isNull())
        return;
    QPainter painter(this);
    const HDC hdc = CreatePainterDc(&painter);
    if (shown_.Type() == vb::vbPicTypeIcon)
        DrawIconEx(hdc, 0, 0, image, width(), height(), DI_NORMAL);
    else
        StretchBlt(hdc, 0, 0, width(), height(), image, 0, 0, image.width(), image.height(), SRCCOPY);
    ReleasePainterDc(hdc);
}

void ImageElement::mousePressEvent(QMouseEvent* event)
{
    if (owner_)
        owner_->ElementPressed(which_, event);
}

void ImageElement::mouseMoveEvent(QMouseEvent* event)
{
    if (owner_)
        owner_->ElementMoved(which_, event);
}

void ImageElement::mouseReleaseEvent(QMouseEvent* event)
{
    if (owner_)
        owner_->ElementReleased(which_, event);
}

void ImageElement::mouseDoubleClickEvent(QMouseEvent*)
{
    // The second press of a double click is no press of its own: its release clicks nothing.
}

TitleBarSurface::TitleBarSurface(UCtitlebar* owner)
    : owner_(owner)
{
    setMouseTracking(true);
    // Created in the design's order, each above the one before.
    for (Element which : {Element::Image4, Element::Image3, Element::Image2, Element::Image1}) {
        auto* element = new ImageElement(this, which);
        element->SetOwner(owner);
        elements_[int(which)] = element;
    }
    // The design's places (twips): 120,120 for the icon, 3600 / 3960 / 4320,120 for the
    // buttons, each 255 x 255, on a surface of 4665 x 330.
    ElementAt(Element::Image1)->setGeometry(8, 8, 17, 17);
    ElementAt(Element::Image2)->setGeometry(240, 8, 17, 17);
    ElementAt(Element::Image3)->setGeometry(264, 8, 17, 17);
    ElementAt(Element::Image4)->setGeometry(288, 8, 17, 17);
    ElementAt(Element::Image2)->setToolTip(QStringLiteral("最小化"));
    ElementAt(Element::Image3)->setToolTip(QStringLiteral("最大化"));
    ElementAt(Element::Image4)->setToolTip(QStringLiteral("关闭"));
    resize(311, 22);
}

void TitleBarSurface::Detach()
{
    owner_ = nullptr;
    for (ImageElement* element : elements_)
        element->Detach();
}

bool TitleBarSurface::OnlyElementsExposed(const QPaintEvent* event) const
{
    for (const QRect& part : event->region()) {
        bool inside = false;
        for (const ImageElement* element : elements_)
            inside = inside || (element->isVisible() && element->geometry().contains(part));
        if (!inside)
            return false;
    }
    return true;
}

void TitleBarSurface::paintEvent(QPaintEvent* event)
{
    if (!owner_)
        return;
    // A repaint behind an element that changed its picture is not a paint of the bar.
    owner_->SurfacePaintRequested(OnlyElementsExposed(event));
    QPainter painter(this);
    owner_->Render(painter);
}

void TitleBarSurface::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (owner_)
        owner_->SurfaceResized();
}

void TitleBarSurface::mousePressEvent(QMouseEvent* event)
{
    if (owner_)
        owner_->SurfacePressed(event);
}

void TitleBarSurface::mouseMoveEvent(QMouseEvent* event)
{
    if (owner_)
        owner_->SurfaceMoved(event);
}

void TitleBarSurface::mouseReleaseEvent(QMouseEvent* event)
{
    if (owner_)
        owner_->SurfaceReleased(event);
}

void TitleBarSurface::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Not a second press: a double click only toggles maximise, it never starts a drag.
    if (owner_)
        owner_->SurfaceDoubleClicked(event);
}
