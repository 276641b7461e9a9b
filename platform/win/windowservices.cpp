/*
 * Reads and changes the state, border style and command handler that a window's WindowHook keeps.
 * Reading goes through WindowHook::Find and has an answer for a window without a hook, while the
 * setters call WindowHook::Ensure. Beside the hooks there is one process-wide stack of modal
 * windows, which PushModalWindow and PopModalWindow change and IsBlockedByModal reads.
 */
#include "win/windowservices.h"

#include "win/windowhook.h"

#include <QPointer>
#include <QWidget>

#include <stdexcept>
#include <vector>

using win::WindowHook;

namespace {

// The entries are QPointers, so a window destroyed while on the stack reads as null instead of
// dangling.
std::vector<QPointer<QWidget>>& ModalStack()
{
    static std::vector<QPointer<QWidget>> stack;
    return stack;
}

QWidget* InnermostModal()
{
    auto& stack = ModalStack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (*it)
            return *it;
    }
    return nullptr;
}

} // namespace

int WindowStateOf(const QWidget* window)
{
    if (!window)
        return 0;
    if (const WindowHook* hook = WindowHook::Find(window))
        return hook->State();
    const Qt::WindowStates state = window->windowState();
    if (state & Qt::WindowMinimized)
        return 1;
    return state & (Qt::WindowMaximized | Qt::WindowFullScreen) ? 2 : 0;
}

void SetWindowStateOf(QWidget* window, int state)
{
    if (state < 0 || state > 2)
        throw std::invalid_argument("WindowState must be 0, 1 or 2");
    if (window)
        WindowHook::Ensure(window)->SetState(state);
}

int BorderStyleOf(const QWidget* window)
{
    const WindowHook* hook = WindowHook::Find(window);
    return hook ? hook->borderStyle : 2;
}

void SetBorderStyleOf(QWidget* window, int style)
{
    if (style < 0 || style > 5)
        throw std::invalid_argument("BorderStyle must be 0 to 5");
    if (!window)
        return;
    WindowHook* hook = WindowHook::Ensure(window);
    // Noted before the first change of flags, so that going from a tool style back to style 2
    // restores the window's first type. Qt::Widget counts as not yet noted, hence Qt::Window in
    // its place.
    if (hook->ownType == Qt::Widget)
        hook->ownType = window->windowType() == Qt::Widget ? Qt::Window : window->windowType();
    hook->borderStyle = style;

    const bool tool = style == 4 || style == 5;
    Qt::WindowFlags flags = window->windowFlags() & ~Qt::WindowType_Mask;
    flags |= tool ? Qt::Tool : hook->ownType;
    flags |= Qt::FramelessWindowHint;
    // Going from style 1 to 2 gives equal flags and ends here, so a shown window is not hidden and
    // shown for nothing.
    if (flags == window->windowFlags())
        return;
    // Has to be read before setWindowFlags, which hides the window.
    const bool shown = window->isVisible();
    window->setWindowFlags(flags);
    if (shown)
        window->show();
}

void SetCommandHandler(QWidget* window, CommandHandler handler)
{
    if (window)
        WindowHook::Ensure(window)->commandHandler = std::move(handler);
}

void PushModalWindow(QWidget* window)
{
    if (window)
        ModalStack().emplace_back(window);
}

void PopModalWindow(QWidget* window)
{
    auto& stack = ModalStack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (*it == window) {
            // A reverse iterator's base is one element further on, so the next one's base is the
            // match itself.
            stack.erase(std::next(it).base());
            break;
        }
    }
    // Destroyed windows lower down stay as nulls, which InnermostModal skips.
    while (!stack.empty() && !stack.back())
        stack.pop_back();
}

bool IsBlockedByModal(const QWidget* window)
{
    if (!window)
        return false;
    window = window->window();
    if (const WindowHook* hook = WindowHook::Find(window); hook && hook->BlockedByQt())
        return true;
    const QWidget* innermost = InnermostModal();
    if (!innermost)
        return false;
    // Windows owned by the innermost modal window (its dialogs) are above it, not below.
    for (const QWidget* w = window; w; w = w->parentWidget()) {
        if (w == innermost)
            return false;
    }
    return true;
}
