#include "forms/xcbpointerpin.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

constexpr int kReassertMs = 100;

xcb_screen_t* ScreenOf(xcb_connection_t* c)
{
    // The screen of DISPLAY, as Qt opens it.
    char* host = nullptr;
    int display = 0;
    int number = 0;
    if (xcb_parse_display(nullptr, &host, &display, &number))
        std::free(host);
    else
        number = 0;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    xcb_screen_t* first = it.rem ? it.data : nullptr;
    for (int i = 0; it.rem; xcb_screen_next(&it), ++i) {
        if (i == number)
            return it.data;
    }
    return first;
}

// A cursor whose mask is empty: nothing of it is drawn.
xcb_cursor_t BlankCursor(xcb_connection_t* c, xcb_window_t root)
{
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, 1, pixmap, root, 1, 1);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    const uint32_t foreground = 0;
    xcb_create_gc(c, gc, pixmap, XCB_GC_FOREGROUND, &foreground);
    const xcb_rectangle_t all{0, 0, 1, 1};
    xcb_poly_fill_rectangle(c, pixmap, gc, 1, &all);
    const xcb_cursor_t cursor = xcb_generate_id(c);
    xcb_create_cursor(c, cursor, pixmap, pixmap, 0, 0, 0, 0, 0, 0, 0, 0);
    xcb_free_gc(c, gc);
    xcb_free_pixmap(c, pixmap);
    return cursor;
}

} // namespace

std::unique_ptr<XcbPointerPin> XcbPointerPin::PinToBottomRight(xcb_connection_t* c)
{
    if (!c || xcb_connection_has_error(c))
        return nullptr;
    xcb_screen_t* screen = ScreenOf(c);
    if (!screen || screen->width_in_pixels == 0 || screen->height_in_pixels == 0)
        return nullptr;

    std::unique_ptr<XcbPointerPin> pin(new XcbPointerPin);
    pin->connection_ = c;
    pin->corner_ = QPoint(screen->width_in_pixels - 1, screen->height_in_pixels - 1);
    const auto x = int16_t(pin->corner_.x());
    const auto y = int16_t(pin->corner_.y());

    pin->window_ = xcb_generate_id(c);
    const uint32_t overrideRedirect = 1;
    xcb_create_window(c, 0, pin->window_, screen->root, x, y, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
    xcb_map_window(c, pin->window_);
    pin->cursor_ = BlankCursor(c, screen->root);
    xcb_warp_pointer(c, XCB_NONE, screen->root, 0, 0, 0, 0, x, y);

    // Another client may hold a grab for a moment (a window manager's move, a menu): try a while.
    for (int attempt = 0; attempt < 5 && !pin->Grab(); ++attempt)
        QThread::msleep(20);
    if (!pin->grabbed_)
        qWarning("cursor lock: the pointer grab is refused for now; the pointer is moved to the corner");
    xcb_flush(c);

    if (QCoreApplication* app = QCoreApplication::instance()) {
        pin->reassert_ = new QTimer(app);
        XcbPointerPin* self = pin.get();
        QObject::connect(pin->reassert_, &QTimer::timeout, pin->reassert_, [self] { self->Grab(); });
        pin->reassert_->start(kReassertMs);
    }
    return pin;
}

bool XcbPointerPin::Grab()
{
    xcb_connection_t* c = connection_;
    if (!c || xcb_connection_has_error(c))
        return false;
    // A grab this client already holds is replaced, with its confinement set anew.
    const auto cookie = xcb_grab_pointer(c, 0, window_, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                                         window_, cursor_, XCB_CURRENT_TIME);
    xcb_grab_pointer_reply_t* reply = xcb_grab_pointer_reply(c, cookie, nullptr);
    grabbed_ = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(reply);
    return grabbed_;
}

XcbPointerPin::~XcbPointerPin()
{
    delete reassert_.data();
    xcb_connection_t* c = connection_;
    if (!c || xcb_connection_has_error(c))
        return;
    xcb_ungrab_pointer(c, XCB_CURRENT_TIME); // does nothing unless this client holds the grab
    xcb_destroy_window(c, window_);
    xcb_free_cursor(c, cursor_);
    // A round trip: the pointer is free when the unlock returns, for every other client too.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}
