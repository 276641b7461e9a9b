// The common file dialog of the windows: a save or open dialog made from a window's dialog
// settings (VB-style filter, title, initial folder, flags). Cancel gives an empty name.
#pragma once

#include <QFileDialog>
#include <QString>
#include <cstdint>
#include <functional>

// The common dialog's settings, as a window makes them at load.
struct CommonDialogSettings {
    bool cancelError = false;
    int32_t property27 = 0; // stored only
    QString initDir;
    int32_t flags = 0;
    QString filter;
    QString dialogTitle;
};

// Flags of the common dialog that change the Qt dialog; the others have no counterpart here
// (0x4 hides a read-only box Qt's dialog does not have, 0x80000 asks for the explorer-style
// dialog, which Qt's is).
namespace commondialog {
constexpr int32_t kOverwritePrompt = 0x2;    // the save dialog asks before replacing a file
constexpr int32_t kFileMustExist = 0x1000;   // the open dialog takes only existing files
} // namespace commondialog

// The dialog as it would be shown.
struct FileDialogRequest {
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    QFileDialog::Options options;
    QString title;
    QString nameFilter; // Qt form, filters separated by ";;"
    QString folder;
};

// "label|patterns|label|patterns" to Qt's "label (patterns);;label (patterns)": each label is kept
// as written and followed by its patterns, ';' between patterns becoming a blank. "*.*" becomes "*",
// since on Windows it matches every name, with or without an extension.
QString ToQtNameFilter(const QString& vbFilter);

// The request a save (save = true) or open dialog makes of these settings.
FileDialogRequest MakeFileDialogRequest(const CommonDialogSettings& settings, bool save);

// Shows the dialog modal; the chosen file's full path, or empty on Cancel.
QString ShowSaveDialog(const CommonDialogSettings& settings);
QString ShowOpenDialog(const CommonDialogSettings& settings);

// Tests: a hook that answers every dialog (a path, or empty for Cancel) instead of showing it;
// an empty function shows dialogs again.
using FileDialogHook = std::function<QString(const FileDialogRequest&)>;
void SetFileDialogHook(FileDialogHook hook);
