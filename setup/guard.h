// The setup tool's event handlers run guarded: an error they raise does not leave the handler.
#pragma once

#include <functional>

// Runs handler; an error it raises becomes a critical box "错误" with the error's text.
void RunHandler(const std::function<void()>& handler);
