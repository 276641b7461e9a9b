/*
 * Keeps a window's style word in a dynamic property of its widget and turns the caption bits into
 * Qt's frameless hint. The setter stores the word before it touches the flags, and the getter
 * prefers that word to one derived from the border style.
 */
#include "controls/titlebar/windowstyle.h"

#include "win/windowservices.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr const char* kStyleProperty = "qntitlebarWindowStyle";
}

uint32_t GetWindowStyle(HWND hwnd)
{
    const QWidget* window = WidgetOf(hwnd);
    if (!window)
        return 0;
    const QVariant stored = window->property(kStyleProperty);
    if (stored.isValid())
        return stored.toUInt();
    return BorderStyleOf(window) == 0 ? 0 : WS_CAPTION;
}

void SetWindowStyle(HWND hwnd, uint32_t style)
{
    QWidget* window = WidgetOf(hwnd);
    if (!window)
        return;
    window->setProperty(kStyleProperty, QVariant::fromValue(style));
    // Both bits must be set: WS_BORDER alone (0x00800000) still makes the window frameless.
    const bool captioned = (style & WS_CAPTION) == WS_CAPTION;
    const Qt::WindowFlags flags = window->windowFlags();
    const Qt::WindowFlags wanted = captioned ? flags & ~Qt::FramelessWindowHint : flags | Qt::FramelessWindowHint;
    if (wanted == flags)
        return;
    const bool shown = window->isVisible();
    window->setWindowFlags(wanted);
    if (shown)
        window->show();
}
