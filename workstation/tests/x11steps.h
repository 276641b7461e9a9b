// Steps of the tests that run on a real X server: letting its events arrive, waiting for a
// condition, and input from another client (xdotool).
#pragma once

#include <QStringList>
#include <functional>

// Lets the events of the X server arrive for a while.
void Settle(int ms = 150);
// Processes events until the condition holds; false when ms pass first.
bool WaitFor(const std::function<bool()>& condition, int ms = 3000);
// Runs xdotool with the arguments, then lets the events arrive.
void Xdotool(const QStringList& arguments);
