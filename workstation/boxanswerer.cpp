/*
 * The hook set by InstallBoxAnswerer passes each box's text line to the sink and then returns the
 * first button's code as the answer.
 */
#include "boxanswerer.h"

QString BoxLine(const MsgBoxRecord& box)
{
    QString text = box.prompt;
    // CR LF goes first, so that a pair yields one \n mark, not two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
    text.replace(QLatin1Char('\r'), QLatin1String("\\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return QStringLiteral("box: title=%1 icon=%2 buttons=%3 text=%4")
        .arg(box.title)
        .arg(box.icon())
        .arg(box.buttons & 0x0F)
        .arg(text);
}

int FirstButtonAnswer(int buttons)
{
    // Bits above the low four don't matter: vbYesNo + vbQuestion (36) masks to 4 and answers
    // vbYes.
    switch (buttons & 0x0F) {
    case vb::vbAbortRetryIgnore:
        return vb::vbAbort;
    case vb::vbYesNoCancel:
    case vb::vbYesNo:
        return vb::vbYes;
    case vb::vbRetryCancel:
        return vb::vbRetry;
    default:
        return vb::vbOK;
    }
}

void InstallBoxAnswerer(LineSink out)
{
    SetMsgBoxHook([out = std::move(out)](const MsgBoxRecord& box) {
        out(BoxLine(box));
        return FirstButtonAnswer(box.buttons);
    });
}
