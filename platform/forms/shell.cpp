/*
 * Checks the verb and then the file, passes an absolute path to the stored hook or, with none set,
 * to the desktop, and turns the yes or no into a Win32-style code.
 */
#include "forms/shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {
ShellExecuteHook& Hook()
{
    static ShellExecuteHook hook;
    return hook;
}
} // namespace

void SetShellExecuteHook(ShellExecuteHook hook)
{
    Hook() = std::move(hook);
}

intptr_t ShellExecute(HWND hwnd, const QString& verb, const QString& file, const QString& parameters,
                      const QString& directory, int show)
{
    if (!verb.isEmpty() && verb.compare(QLatin1String("open"), Qt::CaseInsensitive) != 0)
        return SE_ERR_NOASSOC;
    const QFileInfo target(QDir(directory).absoluteFilePath(file));
    // An empty name would resolve to the directory itself, which may well exist, so it is refused
    // separately.
    if (file.isEmpty() || !target.exists())
        return SE_ERR_FNF;
    const ShellRequest request{hwnd, verb, target.absoluteFilePath(), parameters, directory, show};
    const bool opened = Hook() ? Hook()(request) : QDesktopServices::openUrl(QUrl::fromLocalFile(request.file));
    return opened ? kShellExecuteOk : SE_ERR_NOASSOC;
}
