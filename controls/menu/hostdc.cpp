/*
 * Keeps a text-measuring context on a one-pixel image, using the window's font, or the
 * application's without a widget.
 */
#include "hostdc.h"

#include <QApplication>
#include <QWidget>

namespace qnmenu {

HostDc::HostDc(HWND window)
    : image_(1, 1, QImage::Format_RGB32)
{
    dc_ = CreateImageDc(&image_);
    const QWidget* widget = WidgetOf(window);
    SelectFont(dc_, widget ? widget->font() : QApplication::font());
}

HostDc::~HostDc()
{
    ReleasePainterDc(dc_);
}

} // namespace qnmenu
