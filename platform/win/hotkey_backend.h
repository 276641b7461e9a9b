// The two ways hot keys are taken from the keyboard. A backend only takes and gives back key
// combinations and reports presses of the ones it holds; which window a combination belongs to
// is kept by the hot-key table (hotkey.cpp). Internal to platform/win.
#pragma once

#include "win/hotkey.h"

#include <functional>
#include <memory>

namespace win::hotkey {

struct Combination {
    UINT modifiers = 0; // MOD_ALT | MOD_CONTROL | MOD_SHIFT
    UINT vk = 0;
    friend bool operator==(const Combination&, const Combination&) = default;
};

// Called on a press of a held combination, from inside event dispatch: it must only queue work.
using PressHandler = std::function<void(Combination)>;

class Backend {
public:
    virtual ~Backend() = default;
    virtual QString Name() const = 0;
    // False when the key has no meaning here or the combination cannot be had; then nothing of
    // it stays taken.
    virtual bool Take(Combination combination) = 0;
    virtual void Give(Combination combination) = 0;
};

// Root-window grabs on the X server; null when the application has no X connection.
std::unique_ptr<Backend> MakeX11Backend(PressHandler onPress);
// An event filter over every window of the process.
std::unique_ptr<Backend> MakeApplicationBackend(PressHandler onPress);

} // namespace win::hotkey
