// The record behind a window handle: the head of the window's procedure chain, the event filter
// that turns the window's Qt events into messages, and the window's own handling at the bottom
// of the chain. Internal to platform/win.
#pragma once

#include "win/wndproc.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <functional>

class QEvent;
class QWindow;

namespace win {

class WindowHook final : public QObject {
public:
    static WindowHook* Find(HWND hwnd);
    static WindowHook* Find(const QWidget* widget);
    static WindowHook* Ensure(QWidget* widget);

    HWND Handle() const { return hwnd_; }
    QWidget* Widget() const { return widget_; }
    WNDPROC Head() const { return head_; }
    WNDPROC SetHead(WNDPROC procedure);

    // DefWindowProc of the window.
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);

    int State() const;
    void SetState(int state);
    int borderStyle = 2;
    Qt::WindowType ownType = Qt::Widget; // the window type before a border style was put
    std::function<void(int id)> commandHandler;
    bool BlockedByQt() const { return blocked_; }

private:
    explicit WindowHook(QWidget* widget, HWND hwnd);
    ~WindowHook() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    bool FilterWidgetEvent(QEvent* event);
    void ObserveWindowEvent(QEvent* event);
    void WatchWindowHandle();
    // Sends the message for a Qt event through the chain; true when the bottom of the chain
    // handed the event to the widget.
    bool Convert(QEvent* event, UINT message, WPARAM wParam, LPARAM lParam);
    bool DeliverPending(int qtEventType);
    void Send(UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    void OnStateChange(Qt::WindowStates old);
    WPARAM SizeType() const;
    void AskSizeLimits();
    void ScheduleSizeLimits();
    void Unminimize();
    void StartDrag();
    void OnWidgetDestroyed();

    // The hook outlives every call of its own that is still on the stack (a procedure may
    // destroy the window from inside a message).
    struct Busy {
        explicit Busy(WindowHook* hook);
        ~Busy();
        WindowHook* hook;
    };

    QPointer<QWidget> widget_;
    const QWidget* key_; // the table's key; stays valid as a value after the widget is gone
    QPointer<QWindow> windowHandle_;
    HWND hwnd_;
    WNDPROC head_;
    int busy_ = 0;
    bool orphaned_ = false;

    struct Pending {
        QEvent* event = nullptr;
        bool delivered = false;
    };
    Pending pending_;
    int passThrough_ = 0;

    bool limitsApplied_ = false;
    bool limitsQueued_ = false;
    QSize baseMin_, baseMax_, appliedMin_, appliedMax_;
    QRect maximizedRect_;

    bool ownMaximized_ = false;
    QRect normalGeometry_;

    bool blocked_ = false;
    bool mouseSeen_ = false;
    QPoint lastMouseGlobal_;
};

} // namespace win
