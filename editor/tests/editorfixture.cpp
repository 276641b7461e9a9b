/*
 * Prepares the process-wide state a report window needs, opens windows on it, and undoes it on
 * destruction. The constructor registers the data source for the component's report database, sets
 * the hospital and user globals and installs a hook that turns modal windows into a recorded name,
 * an optional step and an unload. Open connects the database if needed, sets the window's values
 * and then loads and shows it. Because the globals are shared, one fixture has to be gone before
 * the next is made.
 */
#include "editorfixture.h"

#include "com/com.h"
#include "core/mmain.h"
#include "core/modcreatedns.h"
#include "core/modadoconnect.h"
#include "forms/formbase.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStringList>
#include <QTest>


EditorFixture::EditorFixture(bool withWorkstation) : component_(withWorkstation)
{
    // As the entry finds it: COM initialised by the plug-in (the window's controls are COM
    // objects of this thread) and the report database's data source registered.
    CoInitialize(nullptr);
    CreateAccessDsn(QStringLiteral("qnyx"), component_.ReportDatabase());
    gHospitalName = QStringLiteral("测试医院");
    gUserId = QStringLiteral("1");
    gUserName = QStringLiteral("张医生");
    // A window shown modal by a command returns at once.
    FormBase::SetModalHook([this](FormBase* form) {
        shownForms_ << form->objectName();
        if (modalStep_)
            modalStep_(form);
        form->Unload();
        return 0;
    });
}

EditorFixture::~EditorFixture()
{
    CloseAllDb();
    // The hook captures this fixture, so it must not outlive it.
    FormBase::SetModalHook(nullptr);
    CoUninitialize();
}

std::unique_ptr<DataRecord> EditorFixture::Open(const QString& openStatus, const QString& savebj,
                                                const QString& updateId, const QString& efilmId)
{
    // The connection is global and stays open for further windows of the same fixture.
    if (!gReportConn || !gReportConn->IsOpen())
        OpenReportDatabase();
    auto window = std::make_unique<DataRecord>();
    window->SetOpenStatus(openStatus);
    window->SetSavebj(savebj);
    if (!updateId.isEmpty())
        window->SetUpdateId(updateId);
    if (!efilmId.isEmpty())
        window->SetEfilmID(efilmId);
    window->Text1(); // the first touch loads
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    QApplication::processEvents();
    return window;
}

QList<MsgBoxRecord> EditorFixture::TakeBoxes()
{
    return boxes_.Take();
}

QStringList EditorFixture::TakeShownForms()
{
    QStringList taken;
    taken.swap(shownForms_);
    return taken;
}

qint64 EditorFixture::InsertReport(const QMap<QString, QVariant>& columns)
{
    return component_.InsertReport(columns);
}

QVariantList EditorFixture::ReportRow(qint64 ctid)
{
    return component_.ReportRow(ctid);
}

qint64 EditorFixture::Count(const QString& sql, const QVariantList& parameters)
{
    return component_.CountReport(sql, parameters);
}

void TypeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        // Key code 0 with a text: the widget takes the character from the text, so any script
        // works.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}
