// What forms and skinned controls ask of a window besides its messages: its state, its border
// style, the handler of its menu commands and whether a modal window blocks it. Every call takes
// the top-level widget and works on the GUI thread.
#pragma once

#include <functional>

class QWidget;

// 0 normal, 1 minimised (whatever else is set), 2 maximised.
int WindowStateOf(const QWidget* window);
// A frameless window is maximised here, not by the window manager: its normal geometry is kept
// and it fills the maximised area that WM_GETMINMAXINFO answers (by default the available
// geometry of its screen); 0 puts the normal geometry back. Minimising goes to the window
// manager. Throws std::invalid_argument for a value other than 0, 1, 2.
void SetWindowStateOf(QWidget* window, int state);

// 0 none, 1 fixed single, 2 sizable, 3 fixed dialog, 4 fixed tool window, 5 sizable tool window;
// 2 until one is put. The system's windows draw their own caption and frame, so every style makes
// the window frameless; 4 and 5 make it a tool window. A shown window is shown again after the
// change (changing window flags hides it). Throws std::invalid_argument outside 0 to 5.
int BorderStyleOf(const QWidget* window);
void SetBorderStyleOf(QWidget* window, int style);

// Receives the identifier (low word of wParam) of each WM_COMMAND that reaches the bottom of the
// window's chain: the emulated menus send their item clicks so. An exception of the handler is
// logged. An empty handler removes it.
using CommandHandler = std::function<void(int id)>;
void SetCommandHandler(QWidget* window, CommandHandler handler);

// The stack of windows shown modal by the forms layer, innermost last (FormBase::ShowModal
// keeps it).
void PushModalWindow(QWidget* window);
void PopModalWindow(QWidget* window);
// True while a modal window above this one is open: one of the stack that this window is not
// part of (nor inside), or a modal dialog of Qt's own (QDialog::exec, message boxes) that blocks
// it. A window's own isEnabled() stays as it is.
bool IsBlockedByModal(const QWidget* window);
