/*
 * Carries out the handle-based calls on the WindowHook found for the handle; without one the
 * lookups give 0 or null. A caller that replaces the head with SetWindowProc keeps the procedure
 * it gets back and hands it to CallWindowProc, which takes a message down the chain to
 * DefWindowProc.
 */
#include "win/wndproc.h"

#include "win/windowhook.h"

#include <QWidget>

using win::WindowHook;

HWND HwndOf(QWidget* window)
{
    return window ? WindowHook::Ensure(window)->Handle() : 0;
}

QWidget* WidgetOf(HWND hwnd)
{
    const WindowHook* hook = WindowHook::Find(hwnd);
    return hook ? hook->Widget() : nullptr;
}

WNDPROC SetWindowProc(HWND hwnd, WNDPROC procedure)
{
    WindowHook* hook = WindowHook::Find(hwnd);
    if (!hook)
        return nullptr;
    // A null procedure would leave the window without any handling: its own handling stays.
    return hook->SetHead(procedure ? procedure : &DefWindowProc);
}

WNDPROC GetWindowProc(HWND hwnd)
{
    const WindowHook* hook = WindowHook::Find(hwnd);
    return hook ? hook->Head() : nullptr;
}

LRESULT CallWindowProc(WNDPROC previous, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return (previous ? previous : &DefWindowProc)(hwnd, message, wParam, lParam);
}

// Enters the chain at its head, whereas DefWindowProc goes straight to the hook's own handling.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const WindowHook* hook = WindowHook::Find(hwnd);
    return hook ? hook->Head()(hwnd, message, wParam, lParam) : 0;
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowHook* hook = WindowHook::Find(hwnd);
    return hook ? hook->Default(message, wParam, lParam) : 0;
}
