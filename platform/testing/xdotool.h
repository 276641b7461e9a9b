// Input from another X client (xdotool) for tests under an X server: the keys and clicks pass the
// server's grabs and focus as a user's would. The waits are bounded polls that let the events of
// the server arrive; each press returns once its events had time to be handled.
#pragma once

#include <QPoint>
#include <QStringList>
#include <functional>

class QWidget;

namespace xdotool {

// What the keys from another client need and lack: "needs an X server", "needs xdotool", or
// nullptr when nothing is missing.
const char* Missing();
// Lets the events of the server arrive for a while.
void Settle(int ms = 150);
// Processes events until the condition holds; false when the time ran out first.
bool WaitFor(const std::function<bool()>& condition, int ms = 3000);
// Runs xdotool with the arguments ("key", "ctrl+k"), then settles.
void Run(const QStringList& arguments);
// Key combinations in xdotool's names, pressed one after another.
void Keys(const QStringList& keys);
// Text typed key by key (Chinese text too: xdotool maps each character to a spare key).
void Type(const QString& text);
// A left click at a point of the screen, or at a point of the widget (its centre by default).
void ClickAt(QPoint global);
void Click(QWidget* widget);
// Gives the widget's window the input focus (there may be no window manager to do it) and waits
// until the application sees it active.
bool FocusWindow(QWidget* widget);

} // namespace xdotool
