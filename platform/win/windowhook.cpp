/*
 * Turns a widget's Qt events into window messages and gives the held event back to the widget if a
 * message gets to the bottom of the procedure chain. An event goes from eventFilter through
 * Convert and Send to the installed procedures, then to Default, where DeliverPending hands it
 * over. A shared table finds a hook by handle or by widget; the constructor enters it there and
 * the widget's destruction takes it out. Procedures may destroy the widget at nearly any step, so
 * widget_ is tested again after calls that can run them.
 */
#include "win/windowhook.h"

#include "win/windowdrag.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QHash>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <exception>
#include <limits>

namespace win {
namespace {

constexpr HWND kFirstHandle = 0x00010010;

struct HandleTable {
    QHash<HWND, WindowHook*> byHandle;
    QHash<const QWidget*, WindowHook*> byWidget;
    HWND next = kFirstHandle;

    // Counts up and wraps; a value still in use is skipped, so no two live windows share one.
    HWND Allocate()
    {
        for (;;) {
            const HWND candidate = next;
            next = candidate == std::numeric_limits<HWND>::max() ? kFirstHandle : candidate + 1;
            if (!byHandle.contains(candidate))
                return candidate;
        }
    }
};

HandleTable& Table()
{
    static HandleTable table;
    return table;
}

// Width goes in the low 16 bits and height in the next 16: 800 x 600 gives 0x02580320.
LPARAM MakeSizeParam(QSize size)
{
    return LPARAM((size.width() & 0xFFFF) | ((size.height() & 0xFFFF) << 16));
}

// Procedures can write any numbers into the size limits, so each side is brought into the range Qt
// accepts: (-5, 40) becomes 0 x 40.
QSize ToSize(QPoint p)
{
    return QSize(std::clamp(p.x(), 0, QWIDGETSIZE_MAX), std::clamp(p.y(), 0, QWIDGETSIZE_MAX));
}

// Call this from inside a catch block only: the bare throw rethrows the exception being handled,
// and with none it would end the program.
void LogFailure(const char* what) noexcept
{
    try {
        throw;
    } catch (const std::exception& e) {
        qWarning("window procedure failed on %s: %s", what, e.what());
    } catch (...) {
        qWarning("window procedure failed on %s", what);
    }
}

} // namespace

WindowHook::Busy::Busy(WindowHook* h)
    : hook(h)
{
    ++hook->busy_;
}

// Guards nest, and the outermost one deletes a hook whose widget died meanwhile. Code that runs
// after its guard has gone must not touch the hook.
WindowHook::Busy::~Busy()
{
    if (--hook->busy_ == 0 && hook->orphaned_)
        delete hook;
}

WindowHook* WindowHook::Find(HWND hwnd)
{
    return Table().byHandle.value(hwnd, nullptr);
}

WindowHook* WindowHook::Find(const QWidget* widget)
{
    return Table().byWidget.value(widget, nullptr);
}

// The hook has no parent. The table keeps track of it, and it deletes itself once the widget is
// gone.
WindowHook* WindowHook::Ensure(QWidget* widget)
{
    if (WindowHook* hook = Find(widget))
        return hook;
    return new WindowHook(widget, Table().Allocate());
}

WindowHook::WindowHook(QWidget* widget, HWND hwnd)
    : widget_(widget)
    , key_(widget)
    , hwnd_(hwnd)
    , head_(&::DefWindowProc)
{
    Table().byHandle.insert(hwnd, this);
    Table().byWidget.insert(widget, this);
    // The direct connection clears the table during the widget's destruction, before a new widget
    // could get the same address and find the old hook.
    connect(widget, &QObject::destroyed, this, [this] { OnWidgetDestroyed(); }, Qt::DirectConnection);
    widget->installEventFilter(this);
    WatchWindowHandle();
}

WindowHook::~WindowHook() = default;

void WindowHook::OnWidgetDestroyed()
{
    // The entries go at once even when the hook must live on for calls still on the stack, so a
    // lookup no longer finds it.
    Table().byHandle.remove(hwnd_);
    Table().byWidget.remove(key_);
    if (busy_ > 0)
        orphaned_ = true;
    else
        delete this;
}

// The caller gets the old head so that its procedure can pass messages on. A hidden window needs
// no new limits here, because the Show event asks for them.
WNDPROC WindowHook::SetHead(WNDPROC procedure)
{
    const WNDPROC previous = head_;
    head_ = procedure;
    if (widget_ && widget_->isVisible())
        ScheduleSizeLimits();
    return previous;
}

// The native window may appear only after the hook is made, or be replaced later, so this runs
// again on Show and WinIdChange and moves the filter to the current one.
void WindowHook::WatchWindowHandle()
{
    QWindow* handle = widget_ ? widget_->windowHandle() : nullptr;
    if (handle == windowHandle_)
        return;
    if (windowHandle_)
        windowHandle_->removeEventFilter(this);
    windowHandle_ = handle;
    if (handle)
        handle->installEventFilter(this);
}

bool WindowHook::eventFilter(QObject* watched, QEvent* event)
{
    Busy busy(this);
    if (!widget_)
        return false;
    if (watched == widget_)
        return FilterWidgetEvent(event);
    if (watched == windowHandle_)
        ObserveWindowEvent(event);
    return false;
}

// Returning true stops Qt's normal delivery, as the widget gets a converted event through Default
// instead. While passThrough_ is raised, these events go straight to the widget.
bool WindowHook::FilterWidgetEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Paint:
        if (passThrough_)
            return false;
        Convert(event, WM_PAINT, 0, 0);
        return true;
    case QEvent::Resize:
        if (passThrough_)
            return false;
        Convert(event, WM_SIZE, SizeType(), MakeSizeParam(static_cast<QResizeEvent*>(event)->size()));
        return true;
    case QEvent::Close:
        if (passThrough_)
            return false;
        if (!Convert(event, WM_CLOSE, 0, 0))
            event->ignore(); // a procedure kept the window open
        return true;
    case QEvent::ApplicationPaletteChange:
        if (passThrough_)
            return false;
        Convert(event, WM_SYSCOLORCHANGE, 0, 0);
        return true;
    case QEvent::ApplicationFontChange:
        if (passThrough_)
            return false;
        Convert(event, WM_SETTINGCHANGE, 0, 0);
        return true;
    case QEvent::Show:
        WatchWindowHandle();
        AskSizeLimits();
        return false;
    case QEvent::WinIdChange:
        WatchWindowHandle();
        return false;
    case QEvent::WindowStateChange:
        OnStateChange(static_cast<QWindowStateChangeEvent*>(event)->oldState());
        return false;
    case QEvent::WindowBlocked:
        blocked_ = true;
        return false;
    case QEvent::WindowUnblocked:
        blocked_ = false;
        return false;
    default:
        return false;
    }
}

// Mouse events are watched on the QWindow because those over child widgets pass through it too.
// StartDrag uses the position kept here.
void WindowHook::ObserveWindowEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        lastMouseGlobal_ = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        mouseSeen_ = true;
        break;
    case QEvent::WindowBlocked:
        blocked_ = true;
        break;
    case QEvent::WindowUnblocked:
        blocked_ = false;
        break;
    default:
        break;
    }
}

bool WindowHook::Convert(QEvent* event, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages nest: a procedure handling WM_CLOSE may resize the window, which converts a second
    // event. Putting the outer record back lets the close still be delivered afterwards, and no
    // pointer to a finished event stays behind.
    const Pending outer = pending_;
    pending_ = {event, false};
    Send(message, wParam, lParam);
    const bool delivered = pending_.delivered;
    pending_ = outer;
    return delivered;
}

// An exception leaves the delivered mark as it was, so a close whose procedure throws before
// passing it on counts as refused.
void WindowHook::Send(UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    // Exceptions of procedures must not cross Qt's dispatch.
    try {
        ::SendMessage(hwnd_, message, wParam, lParam);
    } catch (...) {
        LogFailure(message == WM_PAINT ? "WM_PAINT" : "a window event");
    }
}

// False means the message did not come from the event being converted, and the caller must act by
// itself. A procedure that passes the same message on twice gets true again, without a second
// delivery.
bool WindowHook::DeliverPending(int qtEventType)
{
    if (!pending_.event || pending_.event->type() != qtEventType)
        return false;
    if (!pending_.delivered) {
        // Marked before the call, so a handler that sends the same message again cannot receive
        // this event twice.
        pending_.delivered = true;
        // The widget's own handling, past every event filter (ours included).
        static_cast<QObject*>(widget_.data())->event(pending_.event);
    }
    return true;
}

LRESULT WindowHook::Default(UINT message, WPARAM wParam, LPARAM /*lParam*/)
{
    Busy busy(this);
    QWidget* widget = widget_;
    if (!widget)
        return 0;
    QObject* object = widget; // QObject::event is public, QWidget's is not
    switch (message) {
    case WM_PAINT:
        if (!DeliverPending(QEvent::Paint))
            widget->update();
        return 0;
    case WM_SIZE:
        if (!DeliverPending(QEvent::Resize)) {
            // Calling event() directly skips the filter, which would turn this resize into another
            // WM_SIZE.
            QResizeEvent resize(widget->size(), widget->size());
            object->event(&resize);
        }
        return 0;
    case WM_CLOSE:
        if (!DeliverPending(QEvent::Close)) {
            // The procedures have already seen this WM_CLOSE, so the close event that close()
            // raises must not be converted into a second one.
            ++passThrough_;
            widget->close();
            --passThrough_;
        }
        return 0;
    case WM_SYSCOLORCHANGE:
        if (!DeliverPending(QEvent::ApplicationPaletteChange)) {
            QEvent change(QEvent::ApplicationPaletteChange);
            object->event(&change);
        }
        return 0;
    case WM_SETTINGCHANGE:
        if (!DeliverPending(QEvent::ApplicationFontChange)) {
            QEvent change(QEvent::ApplicationFontChange);
            object->event(&change);
        }
        return 0;
    case WM_COMMAND:
        if (commandHandler) {
            const auto handler = commandHandler; // the handler may replace itself
            try {
                handler(int(wParam & 0xFFFF));
            } catch (...) {
                LogFailure("WM_COMMAND");
            }
        }
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits are not part of the command: 0xF032 is handled as 0xF030.
        switch (wParam & 0xFFF0) {
        case SC_MINIMIZE:
            SetState(1);
            break;
        case SC_MAXIMIZE:
            SetState(2);
            break;
        case SC_RESTORE:
            // Clearing just the minimised flag brings a window that was maximised before back to
            // maximised; a second restore then gives the normal size.
            if (widget->windowState() & Qt::WindowMinimized)
                Unminimize();
            else
                SetState(0);
            break;
        case SC_CLOSE:
            ::SendMessage(hwnd_, WM_CLOSE, 0, 0);
            break;
        default:
            break;
        }
        return 0;
    case WM_NCLBUTTONDOWN:
        if (wParam == HTCAPTION)
            StartDrag();
        return 0;
    default:
        return 0;
    }
}

void WindowHook::StartDrag()
{
    // The message may come to a child's handle, but the top-level window moves, so its own hook
    // supplies the state and the mouse position.
    QWidget* top = widget_->window();
    WindowHook* topHook = Ensure(top);
    if (topHook->State() != 0) // a maximised or minimised window does not move
        return;
    if (QGuiApplication::mouseButtons() == Qt::NoButton)
        return;
    // The platform's own move is preferred; the nested loop serves where it is refused.
    if (QWindow* handle = top->windowHandle(); handle && handle->startSystemMove())
        return;
    const QPoint start = topHook->mouseSeen_ ? topHook->lastMouseGlobal_ : QCursor::pos();
    RunWindowDrag(top, start);
}

WPARAM WindowHook::SizeType() const
{
    switch (State()) {
    case 1:
        return SIZE_MINIMIZED;
    case 2:
        return SIZE_MAXIMIZED;
    default:
        return SIZE_RESTORED;
    }
}

// Gives 0 for normal, 1 for minimised and 2 for maximised or full screen. Minimised is tested
// first, so a maximised window that is minimised reports 1.
int WindowHook::State() const
{
    if (!widget_)
        return 0;
    const Qt::WindowStates state = widget_->windowState();
    if (state & Qt::WindowMinimized)
        return 1;
    if (ownMaximized_ || (state & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return 2;
    return 0;
}

void WindowHook::Unminimize()
{
    if (widget_ && (widget_->windowState() & Qt::WindowMinimized))
        widget_->setWindowState(widget_->windowState() & ~Qt::WindowMinimized);
}

void WindowHook::SetState(int state)
{
    Busy busy(this);
    QWidget* widget = widget_;
    if (!widget)
        return;
    constexpr Qt::WindowStates kMinMax = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
    switch (state) {
    case 0:
        widget->setWindowState(widget->windowState() & ~kMinMax);
        if (ownMaximized_ && widget_) {
            // Cleared before the geometry changes, so the WM_SIZE this causes reports
            // SIZE_RESTORED.
            ownMaximized_ = false;
            widget->setGeometry(normalGeometry_);
        }
        break;
    case 1:
        widget->setWindowState(widget->windowState() | Qt::WindowMinimized);
        break;
    case 2:
        if (widget->windowFlags() & Qt::FramelessWindowHint) {
            // No window manager frame to maximise with (and none at all on a bare X server):
            // fill the area the size-limit answer gives.
            if (!ownMaximized_) {
                // Saved on the first maximise only; a repeat would store the filled area as the
                // normal geometry.
                normalGeometry_ = widget->geometry();
                ownMaximized_ = true;
            }
            Unminimize();
            AskSizeLimits();
            if (widget_)
                widget->setGeometry(maximizedRect_);
        } else {
            widget->setWindowState((widget->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        }
        break;
    default:
        break;
    }
}

void WindowHook::OnStateChange(Qt::WindowStates old)
{
    const Qt::WindowStates now = widget_->windowState();
    if ((now & Qt::WindowMaximized) && !(old & Qt::WindowMaximized))
        AskSizeLimits();
    // Minimising and restoring keep the size; the window hears of it all the same.
    if (widget_ && bool(now & Qt::WindowMinimized) != bool(old & Qt::WindowMinimized))
        Send(WM_SIZE, SizeType(), MakeSizeParam(widget_->size()));
}

void WindowHook::AskSizeLimits()
{
    Busy busy(this);
    QWidget* widget = widget_;
    if (!widget)
        return;
    // The defaults are the widget's own limits; it may have changed them since we applied ours.
    if (!limitsApplied_ || widget->minimumSize() != appliedMin_ || widget->maximumSize() != appliedMax_) {
        // Without this test limits would build up. If the widget's minimum is 100 x 50 and a
        // procedure raises it to 200 x 50, the next ask still offers 100 x 50. If the program then
        // sets 300 x 50, that differs from the applied value and becomes the new base.
        baseMin_ = widget->minimumSize();
        baseMax_ = widget->maximumSize();
    }
    const QScreen* screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : widget->geometry();

    MINMAXINFO info;
    info.ptMaxSize = QPoint(available.width(), available.height());
    info.ptMaxPosition = available.topLeft();
    info.ptMinTrackSize = QPoint(baseMin_.width(), baseMin_.height());
    info.ptMaxTrackSize = QPoint(baseMax_.width(), baseMax_.height());
    // Procedures edit info in place through the pointer, which is valid only during this call.
    Send(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    if (!widget_)
        return;

    maximizedRect_ = QRect(info.ptMaxPosition, ToSize(info.ptMaxSize));
    const QSize minimum = ToSize(info.ptMinTrackSize);
    widget->setMinimumSize(minimum);
    // The minimum wins a conflict: 400 x 300 with a maximum of 300 x 500 gives a maximum of 400 x
    // 500.
    widget->setMaximumSize(ToSize(info.ptMaxTrackSize).expandedTo(minimum));
    appliedMin_ = widget->minimumSize();
    appliedMax_ = widget->maximumSize();
    limitsApplied_ = true;
}

void WindowHook::ScheduleSizeLimits()
{
    // Asked later, not inside the SetWindowProc call: the procedure being installed may not
    // have stored its previous procedure yet.
    if (limitsQueued_)
        return;
    limitsQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before asking, so a procedure installed during the ask can queue another
            // round.
            limitsQueued_ = false;
            if (widget_ && widget_->isVisible())
                AskSizeLimits();
        },
        Qt::QueuedConnection);
}

} // namespace win
