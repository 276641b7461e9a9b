/*
 * Records each box before choosing its answer, so an answerer already finds it in Boxes().
 */
#include "msgboxrecorder.h"

MsgBoxRecorder::MsgBoxRecorder()
{
    SetMsgBoxHook([this](const MsgBoxRecord& box) {
        boxes_ << box;
        if (!answers_.isEmpty())
            return answers_.takeFirst();
        return answerer_ ? answerer_(box) : DefaultAnswer(box.buttons);
    });
}

MsgBoxRecorder::~MsgBoxRecorder()
{
    SetMsgBoxHook(nullptr);
}

QStringList MsgBoxRecorder::Prompts() const
{
    QStringList prompts;
    for (const MsgBoxRecord& box : boxes_)
        prompts << box.prompt;
    return prompts;
}

int MsgBoxRecorder::DefaultAnswer(int buttons)
{
    // The low four bits hold the button set, the higher ones icon and default button: 36 (Yes/No
    // with a question icon) becomes 4, answered Yes.
    switch (buttons & 0x0F) {
    case vb::vbYesNo:
    case vb::vbYesNoCancel: return vb::vbYes;
    case vb::vbRetryCancel: return vb::vbRetry;
    case vb::vbAbortRetryIgnore: return vb::vbAbort;
    default: return vb::vbOK;
    }
}
