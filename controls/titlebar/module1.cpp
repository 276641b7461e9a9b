/*
 * Changes how a window behaves by replacing its window procedure and keeping the old one to call
 * and to restore. InstallBorder records two colours and puts BorderWindowProc in front, which lets
 * the earlier procedure handle a message first and then shows the overlay after sizing and
 * painting. The size limits work in a similar way, for one window per thread. The records are per
 * thread and are dropped when the window is destroyed.
 */
#include "controls/titlebar/module1.h"

#include "controls/titlebar/frameoverlay.h"
#include "controls/titlebar/windowstyle.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace {

struct BorderRecord {
    COLORREF color1 = 0;
    COLORREF color2 = 0;
    WNDPROC previous = nullptr;
};

struct MinMaxRecord {
    HWND hwnd = 0;
    int minw = 0, minh = 0, maxw = 0, maxh = 0;
    WNDPROC previous = nullptr; // null: no window is limited
};

// Records of this thread's framed windows, kept until each window is destroyed.
QHash<HWND, BorderRecord>& Borders()
{
    thread_local QHash<HWND, BorderRecord> records;
    return records;
}

MinMaxRecord& Limit()
{
    thread_local MinMaxRecord record;
    return record;
}

// Forgets the window's records when it is destroyed (its handle may later name another window).
void ForgetOnDestroy(HWND hwnd)
{
    QWidget* window = WidgetOf(hwnd);
    if (!window || window->property("qntitlebarWatched").toBool())
        return;
    // The property makes the handler connect once per window, though both installers call this.
    window->setProperty("qntitlebarWatched", true);
    // hwnd is captured as a number because the widget is already partly destroyed when the signal
    // comes.
    QObject::connect(window, &QObject::destroyed, [hwnd] {
        Borders().remove(hwnd);
        if (Limit().hwnd == hwnd)
            Limit() = MinMaxRecord{};
    });
}

float Twips(const DispatchRef& window, const char* name)
{
    return vb::CSng(window.Get(QString::fromLatin1(name)));
}

} // namespace

HWND WindowHandleOf(const DispatchRef& window)
{
    if (window.IsNothing())
        throw vb::MakeError(vb::kErrObjectNotSet);
    return vb::CLng(window.Get(QStringLiteral("hWnd")));
}

void DragForm(const DispatchRef& window)
{
    const HWND hwnd = WindowHandleOf(window);
    // A control being pressed may hold the mouse; it must let go before the window takes over the
    // drag.
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    SendMessage(hwnd, WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

void RemoveCaption(const DispatchRef& window)
{
    const HWND hwnd = WindowHandleOf(window);
    SetWindowStyle(hwnd, GetWindowStyle(hwnd) ^ WS_BORDER);
    const QString move = QStringLiteral("Move");
    // Shrinking and growing by 50 twips sends the window through a resize after the style change.
    // The second call reads the size again, since the first has changed it.
    window.Call(move, {Twips(window, "Left"), Twips(window, "Top"), Twips(window, "Width") - 50.0f,
                       Twips(window, "Height") - 50.0f});
    window.Call(move, {Twips(window, "Left"), Twips(window, "Top"), Twips(window, "Width") + 50.0f,
                       Twips(window, "Height") + 50.0f});
}

void InstallBorder(const DispatchRef& window, COLORREF color1, COLORREF color2)
{
    const HWND hwnd = WindowHandleOf(window);
    QWidget* widget = WidgetOf(hwnd);
    if (!widget)
        return;
    BorderRecord& record = Borders()[hwnd];
    record.color1 = color1;
    record.color2 = color2;
    // When the procedure is already in place only the colours change: saving it as its own
    // predecessor would make it call itself without end.
    if (GetWindowProc(hwnd) != &BorderWindowProc)
        record.previous = SetWindowProc(hwnd, &BorderWindowProc);
    ForgetOnDestroy(hwnd);
    widget->update(); // the next paint draws the frame
}

void RemoveBorder(const DispatchRef& window)
{
    const HWND hwnd = WindowHandleOf(window);
    const auto it = Borders().constFind(hwnd);
    if (it == Borders().constEnd())
        return;
    // The record stays until the window is destroyed, and the overlay is hidden, not deleted, so
    // that a later InstallBorder can use both again.
    SetWindowProc(hwnd, it->previous);
    if (FrameOverlay* overlay = FrameOverlay::Find(WidgetOf(hwnd)))
        overlay->hide();
}

LRESULT BorderWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto it = Borders().constFind(hwnd);
    if (it == Borders().constEnd())
        return DefWindowProc(hwnd, message, wParam, lParam);
    // Copied out of the record, since the call below may remove it and invalidate the iterator.
    const WNDPROC previous = it->previous;
    const LRESULT result = CallWindowProc(previous, hwnd, message, wParam, lParam);
    if (message == WM_SIZE || message == WM_PAINT || message == WM_NCPAINT) {
        // The previous procedure may have destroyed the window.
        const auto now = Borders().constFind(hwnd);
        if (now != Borders().constEnd())
            PaintFormBorder(hwnd, now->color1, now->color2);
    }
    return result;
}

void PaintFormBorder(HWND hwnd, COLORREF color1, COLORREF color2)
{
    if (FrameOverlay* overlay = FrameOverlay::Ensure(WidgetOf(hwnd)))
        overlay->Show(color1, color2);
}

void InstallMinMax(HWND hwnd, int minw, int minh, int maxw, int maxh)
{
    MinMaxRecord& record = Limit();
    // One window per thread is limited at a time: while a limit stands, further calls change
    // nothing, even for the same window.
    if (record.previous)
        return;
    const WNDPROC previous = SetWindowProc(hwnd, &MinMaxWindowProc);
    if (!previous)
        return; // no such window
    record = MinMaxRecord{hwnd, minw, minh, maxw, maxh, previous};
    ForgetOnDestroy(hwnd);
}

void RemoveMinMax()
{
    MinMaxRecord& record = Limit();
    if (!record.previous)
        return;
    SetWindowProc(record.hwnd, record.previous);
    record = MinMaxRecord{};
}

LRESULT MinMaxWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const MinMaxRecord record = Limit();
    if (message == WM_GETMINMAXINFO && lParam) {
        // Only the two tracking sizes are replaced; the other fields keep what the sender put in.
        // The message ends here with 1 and does not reach the previous procedure.
        MINMAXINFO info = *reinterpret_cast<const MINMAXINFO*>(lParam);
        info.ptMinTrackSize = QPoint(record.minw, record.minh);
        info.ptMaxTrackSize = QPoint(record.maxw, record.maxh);
        *reinterpret_cast<MINMAXINFO*>(lParam) = info;
        return 1;
    }
    return CallWindowProc(record.previous, hwnd, message, wParam, lParam);
}
