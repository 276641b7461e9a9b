// For the hot-key tests: a window procedure that records every WM_HOTKEY it receives.
#pragma once

#include "win/wndproc.h"

#include <QList>

struct Message {
    HWND hwnd;
    WPARAM wParam;
    LPARAM lParam;
};
inline QList<Message> g_messages;

inline LRESULT RecordHotkeys(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_HOTKEY)
        return DefWindowProc(hwnd, message, wParam, lParam);
    g_messages.append({hwnd, wParam, lParam});
    return 0;
}
