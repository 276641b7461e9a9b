/*
 * Gives each thread a current menu engine and a table of the engines installed on its windows, and
 * runs the window procedure that feeds menu messages to them. A message goes to the engine
 * registered for its window, else to the current one, and what the engine leaves unhandled goes on
 * to the previous procedure. Handlers run inside Guarded, so an exception in one uninstalls the
 * engine and the message is answered with 0.
 */
#include "cmwndproc.h"

#include "cqnmenu.h"
#include "menu/ownerdraw.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <map>
#include <optional>

namespace qnmenu {

namespace {

struct Installed {
    QPointer<QWidget> widget; // the entry counts only while this window lives
    std::shared_ptr<Cqnmenu> engine;
};

struct ThreadState {
    std::shared_ptr<Cqnmenu> current;
    std::map<HWND, Installed> installed;
};

thread_local ThreadState t_state;

// Runs on the application's thread, so it reaches only that thread's t_state; the state of another
// thread goes when that thread ends.
void ClearOnQuit()
{
    t_state.current.reset();
    t_state.installed.clear();
}

void PurgeDestroyedWindows()
{
    for (auto it = t_state.installed.begin(); it != t_state.installed.end();) {
        // The handle is looked up again as well, since it may by now belong to another widget.
        if (!it->second.widget || WidgetOf(it->first) != it->second.widget)
            it = t_state.installed.erase(it);
        else
            ++it;
    }
}

// Runs an engine handler; an error uninstalls the engine and gives nothing.
template <class F>
auto Guarded(Cqnmenu& engine, F&& handler) -> std::optional<decltype(handler())>
{
    try {
        return handler();
    } catch (...) {
        engine.UninstallAfterError();
        return std::nullopt;
    }
}

} // namespace

void SetMenuEngine(std::shared_ptr<Cqnmenu> engine)
{
    static thread_local bool cleanupRegistered = false;
    // Only the application's own thread registers, and once; with no application yet, a later call
    // tries again.
    if (!cleanupRegistered && QCoreApplication::instance()
        && QCoreApplication::instance()->thread() == QThread::currentThread()) {
        qAddPostRoutine(&ClearOnQuit); // engines hold fonts and pictures: gone before the application
        cleanupRegistered = true;
    }
    t_state.current = std::move(engine);
}

std::shared_ptr<Cqnmenu> GetMenuEngine()
{
    return t_state.current;
}

void RegisterInstalledEngine(HWND hwnd, const std::shared_ptr<Cqnmenu>& engine)
{
    PurgeDestroyedWindows();
    t_state.installed[hwnd] = {WidgetOf(hwnd), engine};
}

void UnregisterInstalledEngine(HWND hwnd, const Cqnmenu* engine)
{
    const auto it = t_state.installed.find(hwnd);
    // An engine removes only its own entry, not that of an engine installed on the window since.
    if (it != t_state.installed.end() && it->second.engine.get() == engine)
        t_state.installed.erase(it);
}

std::shared_ptr<Cqnmenu> InstalledEngine(HWND hwnd)
{
    const auto it = t_state.installed.find(hwnd);
    if (it == t_state.installed.end() || !it->second.widget || WidgetOf(hwnd) != it->second.widget)
        return nullptr;
    return it->second.engine;
}

int16_t HiWord(int32_t value)
{
    // The step through uint16_t gives the signed reading: 0xFFFF0000 yields -1, which OnMenuSelect
    // tests for.
    return int16_t(uint16_t(uint32_t(value) >> 16));
}

int16_t LoWord(int32_t value)
{
    return int16_t(uint16_t(uint32_t(value) & 0xFFFFu));
}

int32_t MakeLong(int16_t low, int16_t high)
{
    // Each half passes through uint16_t so that a negative low cannot fill the high half: (-1, 2)
    // gives 0x2FFFF.
    return int32_t((uint32_t(uint16_t(low))) | (uint32_t(uint16_t(high)) << 16));
}

LRESULT MenuWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // This shared pointer keeps the engine alive when an error in its handler drops its table
    // entry.
    std::shared_ptr<Cqnmenu> engine = InstalledEngine(hWnd);
    if (!engine)
        engine = GetMenuEngine();
    if (!engine)
        return DefWindowProc(hWnd, uMsg, wParam, lParam);
    const WNDPROC previous = engine->PrevWndProc();
    auto callPrevious = [&] { return CallWindowProc(previous, hWnd, uMsg, wParam, lParam); };
    const int32_t w = int32_t(wParam);
    const int32_t l = int32_t(lParam);

    switch (uMsg) {
    case WM_MEASUREITEM: {
        const auto handled = Guarded(*engine, [&] { return engine->OnMeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)); });
        // An empty result means an error; a false one means unhandled and goes on to the previous
        // procedure.
        if (!handled)
            return 0;
        return *handled ? 1 : callPrevious();
    }
    case WM_DRAWITEM: {
        const auto handled = Guarded(*engine, [&] { return engine->OnDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)); });
        if (!handled)
            return 0;
        return *handled ? 1 : callPrevious();
    }
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
        if (!Guarded(*engine, [&] { return engine->GetMenuFont(true); }))
            return 0;
        return callPrevious();
    case WM_INITMENUPOPUP:
        callPrevious(); // the window's own handling first: its caption and state changes are read
        Guarded(*engine, [&] {
            engine->OnInitMenuPopup(HMENU(wParam), LoWord(l), HiWord(l) != 0);
            return true;
        });
        return 0;
    case WM_MENUSELECT:
        if (!Guarded(*engine, [&] {
                engine->OnMenuSelect(LoWord(w), HiWord(w), HMENU(lParam));
                return true;
            }))
            return 0;
        return callPrevious();
    case WM_MENUCHAR: {
        const auto answer = Guarded(*engine, [&] { return engine->OnMenuChar(LoWord(w), HiWord(w), HMENU(lParam)); });
        if (!answer)
            return 0;
        return *answer != 0 ? LRESULT(uint32_t(*answer)) : callPrevious();
    }
    default:
        return callPrevious();
    }
}

} // namespace qnmenu
