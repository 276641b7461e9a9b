// Window handles and the per-window procedure chain, in the manner of Win32 subclassing: a
// window's messages go to the procedure at the head of its chain, which may pass them on to the
// procedure it replaced. Qt events of the window are turned into these messages.
#pragma once

#include <QPoint>
#include <QRect>
#include <cstdint>

class QWidget;

using HWND = int32_t; // 32-bit handle values, as they cross dispatch interfaces; 0 is none
using UINT = uint32_t;
using WPARAM = intptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
constexpr UINT WM_SETTINGCHANGE = 0x001A;
constexpr UINT WM_GETMINMAXINFO = 0x0024;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_MEASUREITEM = 0x002C;
constexpr UINT WM_NCPAINT = 0x0085;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_MENUSELECT = 0x011F;
constexpr UINT WM_MENUCHAR = 0x0120;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_HOTKEY = 0x0312;
constexpr LRESULT HTCAPTION = 2;

// WM_SIZE wParam.
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;
// WM_SYSCOMMAND wParam (the low four bits are the system's own and ignored).
constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_RESTORE = 0xF120;

struct MINMAXINFO {
    QPoint ptReserved;
    QPoint ptMaxSize;
    QPoint ptMaxPosition;
    QPoint ptMinTrackSize;
    QPoint ptMaxTrackSize;
};

// A window procedure. Plain function pointers, so that a procedure can be recognised by identity.
using WNDPROC = LRESULT (*)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The handle of a top-level widget (made on first use, stable while the widget lives), and back.
// Values are not given again while in use; a destroyed widget's handle is unknown from then on
// (every call below with it does nothing and returns 0 or null). A FormBase has its handle from
// construction. GUI thread only.
HWND HwndOf(QWidget* window);
QWidget* WidgetOf(HWND hwnd);

// Replaces the head of the window's chain and returns the procedure it replaced (the bottom of
// every chain is DefWindowProc). Null for a window that does not exist. A null procedure puts
// DefWindowProc back. On a shown window the size limits are asked again soon after (not inside
// this call), so that a new or removed WM_GETMINMAXINFO answer takes effect.
WNDPROC SetWindowProc(HWND hwnd, WNDPROC procedure);
WNDPROC GetWindowProc(HWND hwnd);
// Calls previous (DefWindowProc when null).
LRESULT CallWindowProc(WNDPROC previous, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Sends the message to the head of the window's chain. An exception of a procedure reaches the
// caller; for messages made from Qt events it is logged.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The window's own handling, at the bottom of its chain.
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Messages made from the window's Qt events (a procedure that does not pass one on keeps the
// window's own handling of that event from running):
//   WM_PAINT          the window's paint event; DefWindowProc runs the widget's painting (a form's
//                     Paint). Until the call returns, a procedure may open a QPainter on
//                     WidgetOf(hwnd) after passing the message on: it paints above the window's
//                     own painting (child widgets are painted later, above both).
//   WM_SIZE           resize, and minimising or restoring: wParam SIZE_*, lParam width | height << 16
//                     (the widget's size in pixels); DefWindowProc runs the widget's resize handling.
//   WM_CLOSE          a close request; DefWindowProc closes (a form unloads); not passed on, the
//                     window stays open. Sent by code, DefWindowProc closes the window likewise.
//   WM_GETMINMAXINFO  asked at each show, at maximising and after the chain changed; lParam points
//                     to a MINMAXINFO filled with the widget's own minimum and maximum size and the
//                     screen's available area (ptMaxPosition in screen coordinates). The track sizes
//                     become the widget's minimum and maximum size; ptMaxPosition and ptMaxSize are
//                     the area a frameless window maximises to.
//   WM_SYSCOLORCHANGE the application palette changed; WM_SETTINGCHANGE the application font did.
// DefWindowProc of the other messages:
//   WM_COMMAND        the window's command handler (win/windowservices.h) with LOWORD(wParam).
//   WM_SYSCOMMAND     SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE (a minimised window comes back as it
//                     was, else to normal), SC_CLOSE (sends WM_CLOSE).
//   WM_NCLBUTTONDOWN  with HTCAPTION: moves the window with the mouse while a button is down and
//                     returns when all are up (the window manager's move where it has one; then the
//                     call returns at once). A maximised or minimised window does not move.
// Any other message returns 0.
