// System-wide hot keys in the manner of Win32 RegisterHotKey: while registered, a key
// combination belongs to the window that registered it. Each press posts WM_HOTKEY to that
// window's procedure chain, queued (never sent from inside native event dispatch), with wParam
// the hot key's id and lParam MAKELPARAM(modifiers, virtual-key code). The pressed key reaches
// no control of the process, whichever window has the focus.
//
// On X11 the keys are grabbed on the root window (with the Lock and NumLock variants), so they
// are taken from every program of the desktop; another client that holds a combination makes its
// registration fail. On other platforms (Wayland, offscreen) an application-wide event filter
// takes them in every window of the process; REPCORE_HOTKEYS=application chooses that way on
// X11 as well.
//
// GUI thread only. Registrations end with UnregisterHotKey or when the window is destroyed.
#pragma once

#include "win/wndproc.h"

#include <QString>

constexpr UINT MOD_ALT = 0x0001;
constexpr UINT MOD_CONTROL = 0x0002;
constexpr UINT MOD_SHIFT = 0x0004;

// Virtual-key codes the system uses (letters and digits are their upper-case ASCII codes).
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_DELETE = 0x2E;
constexpr UINT VK_F1 = 0x70; // VK_F1 + n - 1 for Fn, up to F12

constexpr LPARAM MakeHotkeyLParam(UINT modifiers, UINT vk) { return LPARAM((vk << 16) | (modifiers & 0xFFFF)); }

// False when the window does not exist, the id is already registered for it, the combination is
// registered already (in this process or, on X11, grabbed by another client) or the key is
// unknown.
bool RegisterHotKey(HWND hwnd, int id, UINT modifiers, UINT vk);
// False when the window has no hot key of that id.
bool UnregisterHotKey(HWND hwnd, int id);

// Which way the keys are taken: "x11" or "application".
QString HotkeyBackendName();

// The window that has the keyboard focus among this process's windows, 0 when none has it (an
// other program is in front). Its caption, empty for none.
HWND GetForegroundWindow();
QString GetWindowText(HWND hwnd);
