// Pins the X pointer to one pixel: an invisible override-redirect window of 1x1 at that pixel and
// an active pointer grab confined to it, with a blank grab cursor. The X server ends the grab and
// destroys the window by itself if the process dies.
//
// The grab is asserted again every 100 ms while the event loop runs: the X server drops the
// confinement when any other client merely tries a pointer grab of its own, and this process's
// own popups replace the grab and release it when they close.
#pragma once

#include <QPoint>
#include <QPointer>
#include <cstdint>
#include <memory>

class QTimer;
struct xcb_connection_t;

class XcbPointerPin {
public:
    // Pins the pointer to the bottom-right pixel of the root window of the connection's screen.
    // Null when there is no usable screen. A grab refused by the server (another client holds
    // one) leaves the pointer warped to the corner, and the grab is tried again later.
    static std::unique_ptr<XcbPointerPin> PinToBottomRight(xcb_connection_t* connection);
    ~XcbPointerPin(); // ungrabs and destroys the window

    // Releases nothing: the connection has gone away with its application.
    void Abandon() { connection_ = nullptr; }
    QPoint Corner() const { return corner_; }
    bool Grabbed() const { return grabbed_; }

    XcbPointerPin(const XcbPointerPin&) = delete;
    XcbPointerPin& operator=(const XcbPointerPin&) = delete;

private:
    XcbPointerPin() = default;
    bool Grab();
    xcb_connection_t* connection_ = nullptr;
    uint32_t window_ = 0;
    uint32_t cursor_ = 0;
    bool grabbed_ = false;
    QPoint corner_;
    QPointer<QTimer> reassert_; // a child of the application, gone with it
};
