// The report window's 26 hot keys: their table, the window procedure that acts on them and the
// caption test that keeps them to the report window.
#pragma once

#include "win/wndproc.h"

#include <QString>
#include <array>

struct HotkeyEntry {
    int id;         // 1 .. 26
    UINT modifiers; // 0 none, 1 Alt, 2 Ctrl
    UINT vk;        // virtual-key code
};

// In id order.
extern const std::array<HotkeyEntry, 26> kReportHotkeys;

// The procedure the report window had when LoadHotkey replaced it.
extern WNDPROC gOldWndProc;

LRESULT HotkeyWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The caption of the foreground window, empty when there is none or it has no caption.
QString GetForegroundTitle();

// The caption the hot keys act under: the report window's own.
inline const QString kReportWindowTitle = QStringLiteral("Lumora Report");
