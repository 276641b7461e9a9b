/*
 * Runs the xdotool program as a separate process while this application keeps handling its own
 * events. The key, typing, click and focus helpers build argument lists for Run, which waits for
 * the process to end and then settles.
 */
#include "xdotool.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QWidget>
#include <QWindow>

namespace xdotool {

const char* Missing()
{
    if (QGuiApplication::platformName() != u"xcb")
        return "needs an X server";
    // execute() gives a negative value when the program cannot be started, so this covers an
    // absent xdotool as well as a failing one.
    if (QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("version")}) != 0)
        return "needs xdotool";
    return nullptr;
}

void Settle(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool WaitFor(const std::function<bool()>& condition, int ms)
{
    QDeadlineTimer deadline(ms);
    // The condition is tested before the deadline, so one that already holds returns true even
    // with ms at 0.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void Run(const QStringList& arguments)
{
    // The events are handled while xdotool runs: a character it types through a spare key must be
    // read before it gives the key back.
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (process.waitForStarted(3000))
        WaitFor([&process] { return process.state() == QProcess::NotRunning; }, 10000);
    Settle();
}

void Keys(const QStringList& keys)
{
    Run(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40")} + keys);
}

void Type(const QString& text)
{
    Run({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("100"), text});
}

void ClickAt(QPoint global)
{
    Run({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
         QStringLiteral("click"), QStringLiteral("1")});
}

void Click(QWidget* widget)
{
    ClickAt(widget->mapToGlobal(widget->rect().center()));
}

bool FocusWindow(QWidget* widget)
{
    QWidget* window = widget->window();
    // winId() creates the native window if there is none yet, so windowHandle() is set for the
    // wait below.
    Run({QStringLiteral("windowfocus"), QString::number(window->winId())});
    return WaitFor([window] {
        // Without the first test, two null pointers would count as a match.
        return QGuiApplication::focusWindow() && QGuiApplication::focusWindow() == window->windowHandle();
    });
}

} // namespace xdotool
