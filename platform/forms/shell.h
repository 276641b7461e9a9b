// ShellExecute in the manner of Win32, over QDesktopServices::openUrl: opens a file with the
// program the desktop associates with it. A test hook takes the request instead of the desktop.
#pragma once

#include "win/wndproc.h"

#include <QString>
#include <cstdint>
#include <functional>

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;

// Results of ShellExecute: above 32 for success, else one of these.
constexpr intptr_t SE_ERR_FNF = 2;       // the file does not exist
constexpr intptr_t SE_ERR_NOASSOC = 31;  // nothing opens it (or the verb is not "open")
constexpr intptr_t kShellExecuteOk = 42;

struct ShellRequest {
    HWND hwnd = 0;
    QString verb;
    QString file; // absolute, as opened
    QString parameters;
    QString directory;
    int show = SW_SHOWNORMAL;
};

// verb "open" (any case) or empty; file relative to directory when it is relative (to the current
// folder when directory is empty). Parameters are not passed to a document. A file that does not
// exist gives SE_ERR_FNF and opens nothing.
intptr_t ShellExecute(HWND hwnd, const QString& verb, const QString& file, const QString& parameters,
                      const QString& directory, int show);

// While set, the hook gets each request that passed the checks and answers whether it opened.
using ShellExecuteHook = std::function<bool(const ShellRequest&)>;
void SetShellExecuteHook(ShellExecuteHook hook);
