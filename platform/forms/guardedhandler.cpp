/*
 * Runs a handler and turns whatever it throws into an error box.
 */
#include "forms/guardedhandler.h"

#include "com/vberror.h"
#include "forms/msgbox.h"

#include <QString>
#include <exception>

void RunGuarded(const std::function<void()>& handler)
{
    QString text;
    try {
        handler();
        return;
    } catch (const vb::Error& error) {
        text = error.description;
    } catch (const std::exception& error) {
        text = QString::fromLocal8Bit(error.what());
    } catch (...) {
        text = QStringLiteral("未知错误");
    }
    // Shown after the catch blocks, so the box's event loop runs with no exception still being
    // handled.
    MsgBox(text, vb::vbCritical, QStringLiteral("错误"));
}
