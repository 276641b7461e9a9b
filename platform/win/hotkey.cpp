// The process's hot-key table: which window and id each taken combination belongs to, and the
// queued delivery of WM_HOTKEY to that window's procedure chain.
#include "win/hotkey.h"

#include "win/hotkey_backend.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <QWindow>

#include <exception>

using win::hotkey::Backend;
using win::hotkey::Combination;

namespace {

constexpr UINT kKnownModifiers = MOD_ALT | MOD_CONTROL | MOD_SHIFT;

struct Registration {
    HWND hwnd = 0;
    int id = 0;
    Combination combination;
    quint64 serial = 0; // tells a registration from a later one with the same window and id
};

class HotkeyTable {
public:
    static HotkeyTable& Instance()
    {
        static HotkeyTable table;
        return table;
    }

    bool Register(HWND hwnd, int id, Combination combination)
    {
        QWidget* widget = WidgetOf(hwnd);
        if (!widget || !QCoreApplication::instance() || (combination.modifiers & ~kKnownModifiers))
            return false;
        if (IndexOf(hwnd, id) >= 0 || IndexOf(combination) >= 0)
            return false;
        Backend* backend = EnsureBackend();
        if (!backend || !backend->Take(combination))
            return false;
        registrations_.append({hwnd, id, combination, ++lastSerial_});
        Watch(widget, hwnd);
        return true;
    }

    bool Unregister(HWND hwnd, int id)
    {
        const qsizetype index = IndexOf(hwnd, id);
        if (index < 0)
            return false;
        const Combination combination = registrations_.takeAt(index).combination;
        if (backend_)
            backend_->Give(combination);
        return true;
    }

    QString BackendName()
    {
        Backend* backend = EnsureBackend();
        return backend ? backend->Name() : QString();
    }

private:
    HotkeyTable() = default;

    qsizetype IndexOf(HWND hwnd, int id) const
    {
        for (qsizetype i = 0; i < registrations_.size(); ++i) {
            if (registrations_.at(i).hwnd == hwnd && registrations_.at(i).id == id)
                return i;
        }
        return -1;
    }

    qsizetype IndexOf(Combination combination) const
    {
        for (qsizetype i = 0; i < registrations_.size(); ++i) {
            if (registrations_.at(i).combination == combination)
                return i;
        }
        return -1;
    }

    // X11 when the application runs on an X server, unless REPCORE_HOTKEYS=application asks
    // for the in-process way; the in-process way everywhere else.
    Backend* EnsureBackend()
    {
        if (backend_ || !QCoreApplication::instance())
            return backend_.get();
        auto onPress = [this](Combination combination) { Queue(combination); };
        const bool forced = qEnvironmentVariable("REPCORE_HOTKEYS") == QLatin1String("application");
        if (!forced && QGuiApplication::platformName() == QLatin1String("xcb"))
            backend_ = win::hotkey::MakeX11Backend(onPress);
        if (!backend_)
            backend_ = win::hotkey::MakeApplicationBackend(onPress);
        // Runs while the application object still has its platform connection.
        qAddPostRoutine(&HotkeyTable::OnApplicationExit);
        return backend_.get();
    }

    static void OnApplicationExit()
    {
        HotkeyTable& table = Instance();
        for (const Registration& registration : std::as_const(table.registrations_))
            table.backend_->Give(registration.combination);
        table.registrations_.clear();
        table.watched_.clear();
        table.backend_.reset();
    }

    // Registrations of a window end when it is destroyed.
    void Watch(QWidget* widget, HWND hwnd)
    {
        if (watched_.contains(hwnd))
            return;
        watched_.insert(hwnd);
        QObject::connect(widget, &QObject::destroyed, [this, hwnd] { OnWindowDestroyed(hwnd); });
    }

    void OnWindowDestroyed(HWND hwnd)
    {
        watched_.remove(hwnd);
        for (qsizetype i = registrations_.size() - 1; i >= 0; --i) {
            if (registrations_.at(i).hwnd != hwnd)
                continue;
            const Combination combination = registrations_.takeAt(i).combination;
            if (backend_)
                backend_->Give(combination);
        }
    }

    // Called from inside event dispatch: the window's procedure runs later, from the event
    // loop, so that it may open modal windows or destroy the window.
    void Queue(Combination combination)
    {
        const qsizetype index = IndexOf(combination);
        if (index < 0)
            return;
        const Registration registration = registrations_.at(index);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [this, registration] { Deliver(registration); }, Qt::QueuedConnection);
    }

    // A press that was queued before its registration ended is not delivered.
    void Deliver(const Registration& registration)
    {
        const qsizetype index = IndexOf(registration.hwnd, registration.id);
        if (index < 0 || registrations_.at(index).serial != registration.serial)
            return;
        const Combination& c = registration.combination;
        try {
            SendMessage(registration.hwnd, WM_HOTKEY, WPARAM(registration.id), MakeHotkeyLParam(c.modifiers, c.vk));
        } catch (const std::exception& e) {
            qWarning("window procedure failed on WM_HOTKEY: %s", e.what());
        } catch (...) {
            qWarning("window procedure failed on WM_HOTKEY");
        }
    }

    std::unique_ptr<Backend> backend_;
    QList<Registration> registrations_;
    QSet<HWND> watched_;
    quint64 lastSerial_ = 0;
};

} // namespace

bool RegisterHotKey(HWND hwnd, int id, UINT modifiers, UINT vk)
{
    return HotkeyTable::Instance().Register(hwnd, id, {modifiers, vk});
}

bool UnregisterHotKey(HWND hwnd, int id)
{
    return HotkeyTable::Instance().Unregister(hwnd, id);
}

QString HotkeyBackendName()
{
    return HotkeyTable::Instance().BackendName();
}

HWND GetForegroundWindow()
{
    // A hidden window can keep the focus on some platforms (offscreen); it is not in front.
    QWindow* focus = QGuiApplication::focusWindow();
    if (!focus || !focus->isVisible())
        return 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == focus)
            return HwndOf(widget);
    }
    return 0;
}

QString GetWindowText(HWND hwnd)
{
    const QWidget* widget = WidgetOf(hwnd);
    return widget ? widget->windowTitle() : QString();
}
