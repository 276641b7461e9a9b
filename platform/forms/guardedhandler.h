// Event handlers of the windows run guarded: an error they raise does not leave the
// handler but is shown.
#pragma once

#include <functional>

// Runs handler; an error it raises (vb::Error or any other exception) becomes a critical
// box "错误" with the error's text.
void RunGuarded(const std::function<void()>& handler);
