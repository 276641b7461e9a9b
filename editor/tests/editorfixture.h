// A report window on a component folder of its own: the shipped database (with its report types,
// item captions and user "1"), the build's pictures, icons and option files, the control libraries
// registered, and the report database opened as the entry opens it. Message boxes are recorded
// and answered from a queue (OK, or the box's first button, when the queue is empty).
#pragma once

#include "componentfixture.h"
#include "formtesting.h"
#include "editor/datarecord.h"
#include "forms/msgbox.h"
#include "msgboxrecorder.h"

#include <QComboBox>
#include <QList>
#include <QStringList>
#include <QMap>
#include <QVariant>
#include <functional>
#include <memory>

class EditorFixture {
public:
    explicit EditorFixture(bool withWorkstation = true);
    ~EditorFixture();

    ComponentFixture& Component() { return component_; }

    // A new window with its public values set, loaded (as by the entry's first field write) and
    // shown, not modal, with the focus. The report database is opened first when it is not open.
    std::unique_ptr<DataRecord> Open(const QString& openStatus, const QString& savebj,
                                     const QString& updateId = {}, const QString& efilmId = {});

    // Boxes shown so far, in order; Take hands them out and forgets them.
    const QList<MsgBoxRecord>& Boxes() const { return boxes_.Boxes(); }
    QList<MsgBoxRecord> TakeBoxes();
    // The windows shown modal so far (their object names), in order; Take hands them out.
    QStringList TakeShownForms();
    // A step each window shown modal runs before it is unloaded (clicks, typing); none by default.
    void SetModalStep(std::function<void(FormBase*)> step) { modalStep_ = std::move(step); }
    // The answer to the next box (vb::vbOK, vb::vbCancel ...); answers are used in order.
    void AnswerNext(int answer) { boxes_.Answer(answer); }

    // A report row written directly: column name -> value; the others stay Null. Returns ctid.
    qint64 InsertReport(const QMap<QString, QVariant>& columns);
    // All 38 columns of a report, in their order (Null as an invalid QVariant); empty when gone.
    QVariantList ReportRow(qint64 ctid);
    // Number of rows that a query on the report database returns (for counts).
    qint64 Count(const QString& sql, const QVariantList& parameters = {});

private:
    ComponentFixture component_;
    MsgBoxRecorder boxes_;
    QStringList shownForms_;
    std::function<void(FormBase*)> modalStep_;
};

using testing::Items;

// Sends text to a widget as typed keys (QTest::keyClicks cannot take Chinese text).
void TypeText(QWidget* widget, const QString& text);
