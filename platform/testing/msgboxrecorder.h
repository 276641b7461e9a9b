// Records every message box a test provokes and answers it, so no test blocks on a box.
// While it lives no box is shown; queued answers are used first, then the box's default answer
// (OK on OK boxes, Yes on Yes/No boxes, Retry on Retry/Cancel, Abort on Abort/Retry/Ignore).
#pragma once

#include "forms/msgbox.h"

#include <QList>
#include <QString>

class MsgBoxRecorder {
public:
    MsgBoxRecorder();
    ~MsgBoxRecorder();
    MsgBoxRecorder(const MsgBoxRecorder&) = delete;
    MsgBoxRecorder& operator=(const MsgBoxRecorder&) = delete;

    // The answers the next boxes get, in order.
    void Answer(int answer) { answers_ << answer; }
    void Answer(const QList<int>& answers) { answers_ << answers; }

    const QList<MsgBoxRecord>& Boxes() const { return boxes_; }
    int Count() const { return int(boxes_.size()); }
    bool IsEmpty() const { return boxes_.isEmpty(); }
    // The last box; an empty record when there was none.
    MsgBoxRecord Last() const { return boxes_.isEmpty() ? MsgBoxRecord{} : boxes_.last(); }
    QStringList Prompts() const;
    void Clear() { boxes_.clear(); answers_.clear(); }

    // The answer a box gets when no answer is queued.
    static int DefaultAnswer(int buttons);

private:
    QList<MsgBoxRecord> boxes_;
    QList<int> answers_;
};
