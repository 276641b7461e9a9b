// DrawBG runs inside a window's paint, and closing a message box repaints the window: so the
// box is posted out of the paint and shown once per window and path.
#include "controls/titlebar/backgrounderror.h"

#include "forms/msgbox.h"
#include "win/wndproc.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QTimer>
#include <QWidget>

namespace {

QSet<QString>& Reported()
{
    thread_local QSet<QString> reported;
    return reported;
}

QString Key(HWND hwnd, const QString& path)
{
    return QString::number(hwnd) + QLatin1Char('\n') + path;
}

} // namespace

void ReportBackgroundError(const DispatchRef& target, const QString& path)
{
    HWND hwnd = 0;
    if (!target.IsNothing()) {
        const auto handle = target.TryInvoke(QStringLiteral("hWnd"), MemberKind::PropGet, {});
        if (handle)
            hwnd = handle->ToLong().ValueOr(0);
    }
    const QString key = Key(hwnd, path);
    if (Reported().contains(key))
        return;
    Reported().insert(key);
    if (QWidget* window = WidgetOf(hwnd)) {
        // A later window with the same handle is another window.
        QObject::connect(window, &QObject::destroyed, [key] { Reported().remove(key); });
    }
    QObject* context = QCoreApplication::instance();
    if (!context)
        return;
    QTimer::singleShot(0, context, [] {
        MsgBox(QStringLiteral("载入背景图出错！"), vb::vbCritical, QStringLiteral("错误"));
    });
}
