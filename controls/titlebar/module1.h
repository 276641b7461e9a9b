// The frame services behind the title bar's methods: the window's caption, its four-ring border,
// its size limit and the drag by the bar. The records live on the user-interface thread that
// made them; several windows are framed at once, one window at a time is size-limited.
#pragma once

#include "activex/dispatchref.h"
#include "gdi/dc.h"
#include "win/wndproc.h"

// The window handle of a window object (its hWnd); Nothing is error 91.
HWND WindowHandleOf(const DispatchRef& window);

// Releases the mouse and starts the system's move of the window, as a press on its caption
// does; returns when the move has ended.
void DragForm(const DispatchRef& window);
// Flips the window's border bit (taking the caption away, or giving it back on a second call),
// then shrinks the window by 50 twips each way and grows it back, so the frame is worked out anew.
void RemoveCaption(const DispatchRef& window);

// Puts BorderWindowProc at the head of the window's chain with the two colours; on a window whose
// head is BorderWindowProc already only the colours change.
void InstallBorder(const DispatchRef& window, COLORREF color1, COLORREF color2);
// Puts back the procedure the window had when InstallBorder ran (cutting out any installed
// after it) and takes the rings away. The record stays until the window is gone. A window that
// was never framed stays as it is.
void RemoveBorder(const DispatchRef& window);
LRESULT BorderWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PaintFormBorder(HWND hwnd, COLORREF color1, COLORREF color2);

// Limits the tracking size of one window (pixels); ignored while a window is limited.
void InstallMinMax(HWND hwnd, int minw, int minh, int maxw, int maxh);
void RemoveMinMax();
LRESULT MinMaxWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
