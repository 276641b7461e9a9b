// Tests of windows: a recorder that answers every message box, a click on a control by its name,
// and text put into a line edit as typed keys would put it (QTest::keyClicks cannot take Chinese
// text). Header only; for executables that link Qt Test.
#pragma once

#include "activex/controlcontainer.h"
#include "activex/controlsite.h"
#include "forms/msgbox.h"

#include <QLineEdit>
#include <QList>
#include <QString>
#include <QTest>

namespace testing {

// While it lives, every box is recorded and answered with answer instead of being shown.
class MsgBoxRecorder {
public:
    explicit MsgBoxRecorder(int answer = vb::vbOK)
    {
        SetMsgBoxHook([this, answer](const MsgBoxRecord& box) {
            boxes_ << box;
            return answer;
        });
    }
    ~MsgBoxRecorder() { SetMsgBoxHook(nullptr); }
    MsgBoxRecorder(const MsgBoxRecorder&) = delete;
    MsgBoxRecorder& operator=(const MsgBoxRecorder&) = delete;

    const QList<MsgBoxRecord>& Boxes() const { return boxes_; }

private:
    QList<MsgBoxRecord> boxes_;
};

// A left click near the top left corner of the control's widget; false when there is none.
inline bool ClickControl(const ControlContainer& controls, const QString& name)
{
    ControlSite* site = controls.Site(name);
    if (!site || !site->Control().Widget())
        return false;
    QTest::mouseClick(site->Control().Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    return true;
}

// Replaces the text of the box.
inline void TypeText(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    edit->del();
    if (!text.isEmpty())
        QTest::sendKeyEvent(QTest::KeyAction::Click, edit, Qt::Key_unknown, text, Qt::NoModifier);
}

} // namespace testing
