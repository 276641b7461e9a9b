// Hot keys taken from the whole X desktop: passive key grabs on the root window. With
// owner_events 0 a grabbed press is reported to the root, so no window of any client sees it;
// the native event filter takes it from Qt's event stream. Each combination is grabbed with and
// without Lock and NumLock, which the server otherwise counts as modifiers.
#include "win/hotkey_backend.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QList>
#include <QVector>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

namespace win::hotkey {
namespace {

constexpr xcb_keysym_t kEscape = 0xff1b;
constexpr xcb_keysym_t kDelete = 0xffff;
constexpr xcb_keysym_t kF1 = 0xffbe;
constexpr xcb_keysym_t kNumLock = 0xff7f;

// The keysym of a virtual-key code, 0 for a key hot keys do not use. Letters are grabbed by
// their lower-case keysym, the one on the key's first level.
xcb_keysym_t KeysymOf(UINT vk)
{
    if (vk >= 'A' && vk <= 'Z')
        return xcb_keysym_t('a' + (vk - 'A'));
    if (vk >= '0' && vk <= '9')
        return xcb_keysym_t(vk);
    if (vk >= VK_F1 && vk < VK_F1 + 12)
        return kF1 + (vk - VK_F1);
    if (vk == VK_ESCAPE)
        return kEscape;
    if (vk == VK_DELETE)
        return kDelete;
    return 0;
}

uint16_t ServerModifiersOf(UINT modifiers)
{
    return uint16_t((modifiers & MOD_ALT ? XCB_MOD_MASK_1 : 0) | (modifiers & MOD_CONTROL ? XCB_MOD_MASK_CONTROL : 0)
        | (modifiers & MOD_SHIFT ? XCB_MOD_MASK_SHIFT : 0));
}

constexpr uint16_t kCoreModifiers = 0xff; // Shift, Lock, Control, Mod1-Mod5

struct Grab {
    Combination combination;
    uint16_t modifiers = 0; // without Lock and NumLock
    QVector<xcb_keycode_t> keycodes;
    uint16_t ignoredMask = 0; // Lock | NumLock as they were when grabbed
};

class X11Backend final : public QAbstractNativeEventFilter, public Backend {
public:
    X11Backend(xcb_connection_t* connection, PressHandler onPress)
        : connection_(connection)
        , onPress_(std::move(onPress))
    {
        for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem; xcb_screen_next(&it))
            roots_.append(it.data->root);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    // Runs while the connection is open (the hot-key table gives everything back before the
    // application closes it).
    ~X11Backend() override
    {
        for (const Grab& grab : std::as_const(grabs_))
            Ungrab(grab);
        if (!grabs_.isEmpty())
            xcb_flush(connection_);
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    QString Name() const override { return QStringLiteral("x11"); }

    bool Take(Combination combination) override
    {
        const xcb_keysym_t keysym = KeysymOf(combination.vk);
        if (keysym == 0 || Find(combination) >= 0)
            return false;
        Grab grab;
        grab.combination = combination;
        grab.modifiers = ServerModifiersOf(combination.modifiers);
        grab.keycodes = KeycodesOf(keysym);
        grab.ignoredMask = XCB_MOD_MASK_LOCK | NumLockMask();
        if (grab.keycodes.isEmpty())
            return false;

        QVector<xcb_void_cookie_t> cookies;
        for (uint16_t variant : Variants(grab.ignoredMask)) {
            for (xcb_window_t root : std::as_const(roots_)) {
                for (xcb_keycode_t keycode : std::as_const(grab.keycodes))
                    cookies.append(xcb_grab_key_checked(connection_, 0, root, grab.modifiers | variant, keycode,
                        XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
            }
        }
        bool refused = false;
        for (const xcb_void_cookie_t& cookie : std::as_const(cookies)) {
            if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
                refused = true; // BadAccess: another client holds one of the variants
                std::free(error);
            }
        }
        if (refused) {
            // Ungrabbing releases only this client's grabs; the other client keeps its own.
            Ungrab(grab);
            xcb_flush(connection_);
            return false;
        }
        grabs_.append(grab);
        return true;
    }

    void Give(Combination combination) override
    {
        const qsizetype index = Find(combination);
        if (index < 0)
            return;
        Ungrab(grabs_.at(index));
        xcb_flush(connection_);
        grabs_.remove(index);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const uint8_t type = event->response_type & ~0x80;
        if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
            return false;
        // Press and release events share one layout.
        const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
        const Grab* grab = Match(key->detail, key->state);
        if (type == XCB_KEY_RELEASE) {
            // The release of a taken press, whatever modifiers were let go first.
            if (pressed_.removeAll(key->detail) > 0)
                return true;
            return grab != nullptr;
        }
        if (!grab)
            return false;
        pressed_.append(key->detail);
        onPress_(grab->combination);
        return true;
    }

private:
    static QVector<uint16_t> Variants(uint16_t ignoredMask)
    {
        QVector<uint16_t> variants {0, XCB_MOD_MASK_LOCK};
        const uint16_t numLock = ignoredMask & ~XCB_MOD_MASK_LOCK;
        if (numLock)
            variants << numLock << uint16_t(numLock | XCB_MOD_MASK_LOCK);
        return variants;
    }

    void Ungrab(const Grab& grab) const
    {
        for (uint16_t variant : Variants(grab.ignoredMask)) {
            for (xcb_window_t root : roots_) {
                for (xcb_keycode_t keycode : grab.keycodes)
                    xcb_ungrab_key(connection_, keycode, root, grab.modifiers | variant);
            }
        }
    }

    qsizetype Find(Combination combination) const
    {
        for (qsizetype i = 0; i < grabs_.size(); ++i) {
            if (grabs_.at(i).combination == combination)
                return i;
        }
        return -1;
    }

    // The grab a key event belongs to: its keycode, and exactly its modifiers once Lock and
    // NumLock are left out. Events reported to our own windows count as well (while one of our
    // popups holds the keyboard, the server reports keys to it instead of the root).
    const Grab* Match(xcb_keycode_t keycode, uint16_t state) const
    {
        for (const Grab& grab : grabs_) {
            if ((state & kCoreModifiers & ~grab.ignoredMask) == grab.modifiers && grab.keycodes.contains(keycode))
                return &grab;
        }
        return nullptr;
    }

    QVector<xcb_keycode_t> KeycodesOf(xcb_keysym_t keysym) const
    {
        QVector<xcb_keycode_t> keycodes;
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection_);
        if (!symbols)
            return keycodes;
        if (xcb_keycode_t* list = xcb_key_symbols_get_keycode(symbols, keysym)) {
            for (xcb_keycode_t* k = list; *k != XCB_NO_SYMBOL; ++k) {
                if (!keycodes.contains(*k))
                    keycodes.append(*k);
            }
            std::free(list);
        }
        xcb_key_symbols_free(symbols);
        return keycodes;
    }

    // The modifier (Mod1-Mod5) that Num_Lock sets, 0 when no key of the keyboard is Num_Lock.
    uint16_t NumLockMask() const
    {
        uint16_t mask = 0;
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection_);
        if (!symbols)
            return 0;
        xcb_keycode_t* numLock = xcb_key_symbols_get_keycode(symbols, kNumLock);
        xcb_key_symbols_free(symbols);
        if (!numLock)
            return 0;
        const auto cookie = xcb_get_modifier_mapping(connection_);
        if (xcb_get_modifier_mapping_reply_t* reply = xcb_get_modifier_mapping_reply(connection_, cookie, nullptr)) {
            const xcb_keycode_t* map = xcb_get_modifier_mapping_keycodes(reply);
            const int perModifier = reply->keycodes_per_modifier;
            for (int modifier = 3; modifier < 8 && !mask; ++modifier) { // Mod1 .. Mod5
                for (int j = 0; j < perModifier && !mask; ++j) {
                    const xcb_keycode_t code = map[modifier * perModifier + j];
                    for (xcb_keycode_t* k = numLock; code != 0 && *k != XCB_NO_SYMBOL; ++k) {
                        if (*k == code) {
                            mask = uint16_t(1u << modifier);
                            break;
                        }
                    }
                }
            }
            std::free(reply);
        }
        std::free(numLock);
        return mask;
    }

    xcb_connection_t* connection_;
    PressHandler onPress_;
    QVector<xcb_window_t> roots_;
    QVector<Grab> grabs_;
    QVector<xcb_keycode_t> pressed_;
};

} // namespace

std::unique_ptr<Backend> MakeX11Backend(PressHandler onPress)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return nullptr;
    return std::make_unique<X11Backend>(connection, std::move(onPress));
}

} // namespace win::hotkey
