#include "menu/trackpopup.h"

#include "menu/menupopup.h"
#include "menu/popuplayout.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include <optional>
#include <utility>

namespace {

bool g_tracking = false; // one menu is tracked at a time, as in a Win32 menu loop

WPARAM MakeWParam(UINT low, UINT high) { return WPARAM((low & 0xFFFFu) | (high & 0xFFFFu) << 16); }

QRect ScreenAround(QPoint point, QWidget* owner)
{
    QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = owner->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(point, QSize(1, 1));
}

// Shows the pop-up and runs a nested event loop until it is hidden. Nothing when the menu has
// no items. Returns whether it was shown and the chosen id.
std::pair<bool, std::optional<UINT>> RunPopup(HMENU menu, UINT flags, QPoint anchor, HWND owner, QWidget* ownerWidget)
{
    QPointer<MenuPopup> popup = new MenuPopup(menu, owner, flags, ownerWidget);
    if (!popup->Prepare()) {
        delete popup.data();
        return {false, std::nullopt};
    }
    popup->move(PlacePopup(anchor, popup->size(), flags, ScreenAround(anchor, ownerWidget)));
    QEventLoop loop;
    popup->SetOnHidden([&loop] { loop.quit(); });
    QObject::connect(popup, &QObject::destroyed, &loop, &QEventLoop::quit);
    popup->show();
    if (popup && popup->isVisible())
        loop.exec();
    std::optional<UINT> chosen;
    if (popup) {
        chosen = popup->Chosen();
        popup->SetOnHidden({});
        delete popup.data();
    }
    return {true, chosen};
}

} // namespace

int TrackPopupMenu(HMENU menu, UINT flags, int x, int y, HWND owner)
{
    QWidget* ownerWidget = WidgetOf(owner);
    if (g_tracking || !ownerWidget || GetMenuItemCount(menu) < 0)
        return 0;
    g_tracking = true;
    SendMessage(owner, WM_INITMENUPOPUP, WPARAM(menu), 0); // position 0, not a system menu
    auto [shown, chosen] = RunPopup(menu, flags, QPoint(x, y), owner, ownerWidget);
    g_tracking = false;

    // The menu loop has ended: the owner hears of it before the chosen command runs.
    SendMessage(owner, WM_MENUSELECT, MakeWParam(0, 0xFFFF), 0);
    if (flags & TPM_RETURNCMD)
        return chosen ? int(*chosen) : 0;
    if (chosen && !(flags & TPM_NONOTIFY))
        SendMessage(owner, WM_COMMAND, MakeWParam(*chosen, 0), 0);
    return shown ? 1 : 0;
}
