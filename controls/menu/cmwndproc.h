// The module of the menu engine's window procedure: the thread's current engine and the
// procedure that every subclassed window of the thread runs.
#pragma once

#include "win/wndproc.h"

#include <cstdint>
#include <memory>

namespace qnmenu {

class Cqnmenu;

// The thread's current engine (replacing and releasing the previous one; null clears it).
void SetMenuEngine(std::shared_ptr<Cqnmenu> engine);
std::shared_ptr<Cqnmenu> GetMenuEngine();

// The window procedure of a converted window. Each window reaches the engine installed on it
// (so that two converted windows keep their own previous procedures), else the current one.
LRESULT MenuWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

int16_t HiWord(int32_t value); // the high 16 bits, signed
int16_t LoWord(int32_t value); // the low 16 bits, signed
int32_t MakeLong(int16_t low, int16_t high);

// ---- for the engine ----
void RegisterInstalledEngine(HWND hwnd, const std::shared_ptr<Cqnmenu>& engine);
void UnregisterInstalledEngine(HWND hwnd, const Cqnmenu* engine);
std::shared_ptr<Cqnmenu> InstalledEngine(HWND hwnd);

} // namespace qnmenu
