/*
 * Turns a window's VB-style dialog settings into a Qt file dialog and returns the chosen path.
 * Both show functions take one path: the settings become a plain request, which goes either to the
 * installed hook or to a modal QFileDialog. Building the request shows nothing, so the translation
 * of filter and flags works without a window.
 */
#include "forms/filedialog.h"

#include <QApplication>
#include <QStringList>

namespace {

FileDialogHook& Hook()
{
    static FileDialogHook hook;
    return hook;
}

QString Show(const CommonDialogSettings& settings, bool save)
{
    const FileDialogRequest request = MakeFileDialogRequest(settings, save);
    if (Hook()) return Hook()(request);

    QFileDialog dialog(QApplication::activeWindow(), request.title, request.folder);
    dialog.setOptions(request.options);
    dialog.setAcceptMode(request.acceptMode);
    dialog.setFileMode(request.fileMode);
    if (!request.nameFilter.isEmpty()) dialog.setNameFilter(request.nameFilter);
    if (dialog.exec() != QDialog::Accepted) return {};
    // value(0) gives an empty string for an empty list, the same answer as Cancel.
    return dialog.selectedFiles().value(0);
}

} // namespace

QString ToQtNameFilter(const QString& vbFilter)
{
    // "Text|*.txt;*.log|All|*.*" splits into four parts and becomes "Text (*.txt *.log);;All (*)".
    // An empty filter splits into one part, so the loop does not run and the result is empty.
    const QStringList parts = vbFilter.split(u'|');
    QStringList filters;
    // Pairs of label and patterns; a label without patterns at the end is dropped, as Windows does.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
            const QString trimmed = pattern.trimmed();
            if (trimmed.isEmpty()) continue;
            patterns << (trimmed == QLatin1String("*.*") ? QStringLiteral("*") : trimmed);
        }
        // A pair without a usable pattern is left out whole: "A||B|*.b" gives only "B (*.b)".
        if (patterns.isEmpty()) continue;
        filters << parts[i] + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return filters.join(QStringLiteral(";;"));
}

FileDialogRequest MakeFileDialogRequest(const CommonDialogSettings& settings, bool save)
{
    FileDialogRequest request;
    request.acceptMode = save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen;
    request.fileMode = !save && (settings.flags & commondialog::kFileMustExist) ? QFileDialog::ExistingFile
                                                                                : QFileDialog::AnyFile;
    // Qt's own dialog on every desktop, so that it behaves the same everywhere.
    request.options = QFileDialog::DontUseNativeDialog;
    // The sense is reversed: the VB flag asks for the prompt, while Qt prompts unless told not to.
    if (!(settings.flags & commondialog::kOverwritePrompt)) request.options |= QFileDialog::DontConfirmOverwrite;
    request.title = settings.dialogTitle;
    request.nameFilter = ToQtNameFilter(settings.filter);
    request.folder = settings.initDir;
    return request;
}

QString ShowSaveDialog(const CommonDialogSettings& settings)
{
    return Show(settings, true);
}

QString ShowOpenDialog(const CommonDialogSettings& settings)
{
    return Show(settings, false);
}

void SetFileDialogHook(FileDialogHook hook)
{
    Hook() = std::move(hook);
}
