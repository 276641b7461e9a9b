// Records every message box a test provokes and answers it, so no test blocks on a box.
// While it lives no box is shown; queued answers are used first, then the answerer if one is set,
// else the box's default answer (OK on OK boxes, Yes on Yes/No boxes, Retry on Retry/Cancel, Abort
// on Abort/Retry/Ignore).
#pragma once

#include "forms/msgbox.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class MsgBoxRecorder {
public:
    using Answerer = std::function<int(const MsgBoxRecord&)>;

    MsgBoxRecorder();
    ~MsgBoxRecorder();
    MsgBoxRecorder(const MsgBoxRecorder&) = delete;
    MsgBoxRecorder& operator=(const MsgBoxRecorder&) = delete;

    // The answers the next boxes get, in order.
    void Answer(int answer) { answers_ << answer; }
    void Answer(const QList<int>& answers) { answers_ << answers; }
    // Answers the boxes no queued answer is left for (instead of the default answer).
    void SetAnswerer(Answerer answerer) { answerer_ = std::move(answerer); }

    // The boxes so far, read like a list.
    const QList<MsgBoxRecord>& Boxes() const { return boxes_; }
    qsizetype size() const { return boxes_.size(); }
    bool isEmpty() const { return boxes_.isEmpty(); }
    const MsgBoxRecord& first() const { return boxes_.first(); }
    const MsgBoxRecord& last() const { return boxes_.last(); }
    const MsgBoxRecord& operator[](qsizetype i) const { return boxes_[i]; }
    MsgBoxRecord value(qsizetype i) const { return boxes_.value(i); }
    QList<MsgBoxRecord>::const_iterator begin() const { return boxes_.begin(); }
    QList<MsgBoxRecord>::const_iterator end() const { return boxes_.end(); }
    QStringList Prompts() const;
    // Hands out the boxes so far and forgets them (queued answers stay).
    QList<MsgBoxRecord> Take()
    {
        QList<MsgBoxRecord> taken;
        taken.swap(boxes_);
        return taken;
    }
    // Forgets the boxes and the queued answers (the answerer stays).
    void clear()
    {
        boxes_.clear();
        answers_.clear();
    }

    // The answer a box gets when no answer is queued and no answerer is set.
    static int DefaultAnswer(int buttons);

private:
    QList<MsgBoxRecord> boxes_;
    QList<int> answers_;
    Answerer answerer_;
};
