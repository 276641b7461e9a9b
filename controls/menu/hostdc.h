// A device context standing for a window's own one: it measures text in the window's font (as
// a form that keeps its own DC with its font selected).
#pragma once

#include "gdi/dc.h"
#include "win/wndproc.h"

#include <QImage>
#include <QPainter>

namespace qnmenu {

class HostDc {
public:
    explicit HostDc(HWND window);
    ~HostDc();
    HostDc(const HostDc&) = delete;
    HostDc& operator=(const HostDc&) = delete;
    HDC dc() const { return dc_; }

private:
    QImage image_;
    HDC dc_ = 0;
};

} // namespace qnmenu
