// The cursor lock: an override cursor that hides the pointer over this process's windows and,
// on X11, a pointer grab confined to the desktop's bottom-right pixel (see XcbPointerPin).
#include "forms/cursorlock.h"

#include "forms/xcbpointerpin.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QThread>

#include <memory>

namespace {

struct LockState {
    bool locked = false;
    int locks = 0;
    int unlocks = 0;
    // The application that holds the override cursor and whose X connection holds the pin;
    // null once that application is gone, so nothing is released through a dead connection.
    QPointer<QGuiApplication> app;
    std::unique_ptr<XcbPointerPin> pin;
    // At exit the X connection may already be closed; the server drops the grab by itself.
    ~LockState()
    {
        if (pin)
            pin->Abandon();
    }
};

LockState& State()
{
    static LockState state;
    return state;
}

QGuiApplication* GuiAppOnItsThread()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return nullptr;
    return app;
}

xcb_connection_t* XcbConnection(QGuiApplication* app)
{
    if (auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>())
        return x11->connection();
    return nullptr;
}

} // namespace

namespace cursor {

void Lock()
{
    LockState& s = State();
    if (s.locked)
        return;
    s.locked = true;
    ++s.locks;

    QGuiApplication* app = GuiAppOnItsThread();
    if (!app)
        return;
    s.app = app;
    QGuiApplication::setOverrideCursor(Qt::BlankCursor);
    if (xcb_connection_t* connection = XcbConnection(app)) {
        s.pin = XcbPointerPin::PinToBottomRight(connection);
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QCursor::setPos(screen, screen->virtualGeometry().bottomRight());
    }
}

void Unlock()
{
    LockState& s = State();
    if (!s.locked)
        return;
    s.locked = false;
    ++s.unlocks;

    std::shared_ptr<XcbPointerPin> pin = std::move(s.pin);
    QGuiApplication* app = s.app;
    s.app = nullptr;
    if (!app || app != QCoreApplication::instance()) {
        if (pin)
            pin->Abandon();
        return;
    }
    auto release = [pin]() mutable {
        pin.reset();
        QGuiApplication::restoreOverrideCursor();
    };
    if (QThread::currentThread() == app->thread())
        release();
    else
        QMetaObject::invokeMethod(app, release, Qt::QueuedConnection);
}

bool IsLocked()
{
    return State().locked;
}

int LockCount()
{
    return State().locks;
}

int UnlockCount()
{
    return State().unlocks;
}

} // namespace cursor
