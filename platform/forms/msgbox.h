// Message boxes in the manner of VB's MsgBox, over QMessageBox, with a hook that tests use to
// record each box and answer it.
#pragma once

#include <QString>
#include <functional>

namespace vb {
// Buttons (low nibble) and icons, as VB numbers them.
constexpr int vbOKOnly = 0;
constexpr int vbOKCancel = 1;
constexpr int vbAbortRetryIgnore = 2;
constexpr int vbYesNoCancel = 3;
constexpr int vbYesNo = 4;
constexpr int vbRetryCancel = 5;
constexpr int vbCritical = 16;
constexpr int vbQuestion = 32;
constexpr int vbExclamation = 48;
constexpr int vbInformation = 64;
constexpr int vbDefaultButton2 = 256;
// Answers.
constexpr int vbOK = 1;
constexpr int vbCancel = 2;
constexpr int vbAbort = 3;
constexpr int vbRetry = 4;
constexpr int vbIgnore = 5;
constexpr int vbYes = 6;
constexpr int vbNo = 7;
} // namespace vb

struct MsgBoxRecord {
    QString prompt;
    int buttons = 0; // buttons + icon + default button, as passed
    QString title;
    int icon() const { return buttons & 0x70; }
};

// Shows the box modal and returns the answer. title is the caller's (each library passes its own
// default title, as VB takes App.Title). The prompt is plain text. Escape answers vbCancel where
// the box has a Cancel button, vbOK on an OK-only box, and does nothing on Yes/No and
// Abort/Retry/Ignore boxes (as on Windows). Without a QApplication, or outside its thread, no box
// is shown and the answer is that of a dismissed box: vbOK, vbCancel, vbNo or vbAbort.
int MsgBox(const QString& prompt, int buttons, const QString& title);

// While a hook is set, no box is shown: the hook gets each box and returns its answer.
using MsgBoxHook = std::function<int(const MsgBoxRecord&)>;
void SetMsgBoxHook(MsgBoxHook hook);
