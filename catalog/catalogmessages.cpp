/*
 * Each helper passes its text to MsgBox with one fixed style; ConfirmDelete also turns the answer
 * into a bool.
 */
#include "catalogmessages.h"

#include "forms/msgbox.h"

void ShowCritical(const QString& text, const QString& title)
{
    MsgBox(text, vb::vbCritical, title);
}

void ShowInformation(const QString& text, const QString& title)
{
    MsgBox(text, vb::vbInformation, title);
}

bool ConfirmDelete(const QString& text)
{
    return MsgBox(text, vb::vbOKCancel, kHintTitle) == vb::vbOK;
}
