// Hot keys taken inside the process: an application-wide event filter sees every key event of
// every window before the window or its focus widget does.
#include "win/hotkey_backend.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QList>
#include <QObject>

namespace win::hotkey {
namespace {

// The virtual-key code of a Qt key, 0 for a key hot keys do not use.
UINT VirtualKeyOf(int key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return UINT('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return UINT('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return VK_F1 + UINT(key - Qt::Key_F1);
    if (key == Qt::Key_Escape)
        return VK_ESCAPE;
    if (key == Qt::Key_Delete)
        return VK_DELETE;
    return 0;
}

bool IsKnown(UINT vk)
{
    return (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9') || (vk >= VK_F1 && vk < VK_F1 + 12)
        || vk == VK_ESCAPE || vk == VK_DELETE;
}

// The combination of a key event; false when a modifier hot keys cannot have is held (Meta).
bool CombinationOf(const QKeyEvent* event, Combination* out)
{
    const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
    if (held & ~(Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier))
        return false;
    out->vk = VirtualKeyOf(event->key());
    out->modifiers = (held & Qt::AltModifier ? MOD_ALT : 0) | (held & Qt::ControlModifier ? MOD_CONTROL : 0)
        | (held & Qt::ShiftModifier ? MOD_SHIFT : 0);
    return out->vk != 0;
}

class ApplicationBackend final : public QObject, public Backend {
public:
    explicit ApplicationBackend(PressHandler onPress)
        : onPress_(std::move(onPress))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    QString Name() const override { return QStringLiteral("application"); }

    bool Take(Combination combination) override
    {
        if (!IsKnown(combination.vk) || taken_.contains(combination))
            return false;
        taken_.append(combination);
        return true;
    }

    void Give(Combination combination) override { taken_.removeAll(combination); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        Combination combination;
        const bool held = CombinationOf(key, &combination) && taken_.contains(combination);
        switch (type) {
        case QEvent::ShortcutOverride:
            if (!held)
                return false;
            // Accepted: no shortcut or access key of the focus widget takes the key; the key press
            // that follows is taken below.
            key->accept();
            return true;
        case QEvent::KeyPress:
            if (!held)
                return false;
            pressed_.append(key->key());
            onPress_(combination);
            return true;
        default:
            // The release of a taken press, whatever modifiers were let go first.
            if (pressed_.removeAll(key->key()) > 0)
                return true;
            return held;
        }
    }

private:
    PressHandler onPress_;
    QList<Combination> taken_;
    QList<int> pressed_;
};

} // namespace

std::unique_ptr<Backend> MakeApplicationBackend(PressHandler onPress)
{
    return std::make_unique<ApplicationBackend>(std::move(onPress));
}

} // namespace win::hotkey
