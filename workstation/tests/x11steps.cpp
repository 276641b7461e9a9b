/*
 * Keeps the application's events running while a test waits for a fixed time, for a condition, or
 * after an xdotool command.
 */
#include "x11steps.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QProcess>

void Settle(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool WaitFor(const std::function<bool()>& condition, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Blocks until xdotool has exited; its exit code is not passed on.
void Xdotool(const QStringList& arguments)
{
    QProcess::execute(QStringLiteral("xdotool"), arguments);
    Settle();
}
