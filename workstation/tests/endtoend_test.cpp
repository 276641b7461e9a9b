// The whole road: the workstation stand-in calls the real plug-in, which starts the real report
// component through COM, on an installation of its own and the demo workstation.
#include "msgboxrecorder.h"
#include "ado/ado.h"
#include "com/com.h"
#include "connectworkstation.h"
#include "democontent.h"
#include "dicomview/dicomviewer.h"
#include "forms/cursorlock.h"
#include "forms/formbase.h"
#include "forms/msgbox.h"
#include "makedemo.h"
#include "odbc/odbcinst.h"
#include "installedworkstation.h"
#include "pluginhost.h"
#include "regsvr/selfregister.h"
#include "ini/profile.h"
#include "text/cp936.h"

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QFileInfo>
#include <QTableView>
#include <QTreeWidget>
#include <functional>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QFile>
#include <QLineEdit>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Calls CreateReport on the plug-in host as the workstation would and checks what the user would
// have seen and what reached the reports table. Forms do not wait for a user: a modal hook takes a
// Shown snapshot, hands the form to the running test's drive_ or preview_ function and then
// unloads it. Report() wraps the call, clearing the recorded boxes and windows first and counting
// cursor locks. The tests share one installation and its database and run in order; printing, for
// one, needs the CT report that the key-image test has saved.
struct Shown {
    QString openStatus, savebj, updateId, efilmId;
    QStringList trace;
    QMap<QString, QString> fields;
    bool cursorLocked = true;
};

// The marker "<missing>" tells an absent control, or one of another type, from a field that is
// merely empty.
QString FieldText(QWidget* form, const char* name)
{
    const QString objectName = QString::fromLatin1(name);
    if (auto* edit = form->findChild<QLineEdit*>(objectName)) return edit->text();
    if (auto* combo = form->findChild<QComboBox*>(objectName)) return combo->currentText();
    return QStringLiteral("<missing>");
}

// For looking at the viewer (ENDTOEND_PNG names the first picture): the image as opened, then
// tiled with the information overlay, inverted, and with a distance measured.
void SaveViewerPictures(QWidget* form, const QString& file)
{
    // A form without the viewer control yields no pictures and no failure, as these are only for
    // looking at.
    auto* viewer = form->findChild<dicomview::DicomViewer*>(QStringLiteral("ezDICOMX1"));
    if (!viewer)
        return;
    // Puts the suffix before the extension: "a.png" with "-tiled" becomes "a-tiled.png". The given
    // name has to contain ".png" for the pictures to get names of their own.
    auto named = [&file](const char* suffix) {
        return QString(file).replace(QStringLiteral(".png"), QString::fromLatin1(suffix) + QStringLiteral(".png"));
    };
    form->grab().save(file);
    viewer->SetInformation(true);
    viewer->SetTiling(2, 2, 1);
    viewer->grab().save(named("-tiled"));
    viewer->SetTiling(1, 1, 1);
    viewer->SetPalette(-1);
    viewer->SetMouseMode(5);
    // The measured line runs level at half height, from a quarter to three quarters of the width;
    // in a viewer 400 wide, from 100 to 300.
    const QPoint from(viewer->width() / 4, viewer->height() / 2), to(viewer->width() * 3 / 4, viewer->height() / 2);
    QTest::mousePress(viewer, Qt::LeftButton, {}, from);
    QTest::mouseMove(viewer, to);
    QTest::mouseRelease(viewer, Qt::LeftButton, {}, to);
    viewer->grab().save(named("-measured"));
    // The caller goes on to press Addpic on this same viewer, so the inversion, the overlay and
    // the measuring mode must not stay on.
    viewer->SetPalette(1);
    viewer->SetInformation(false);
    viewer->SetMouseMode(1);
}
} // namespace

// The tests build on each other's rows: study 3 is saved by wholeRoadOfANewReport, study 2 by
// keyImageOfASavedReport and then changed for printing, and study 1 is inserted directly. Moving a
// slot can change whether a study opens as new or as saved.
class EndToEndTest : public QObject {
    Q_OBJECT
    InstalledWorkstation installed_;
    QString component_;
    QString home_;
    // Refers into installed_, which therefore has to be declared before it.
    PluginHost& host_ = installed_.Host();
    MsgBoxRecorder boxes_;
    // One entry for each DataRecord window that the latest Report() call brought up; a print
    // preview adds none.
    QList<Shown> shown_;
    // Set by a test just before Report() and cleared after it, because the function captures that
    // test's local variables by reference.
    std::function<void(FormBase*)> drive_; // runs inside the report window's modal show
    std::function<void(FormBase*)> preview_; // runs inside the print preview's modal show
    int lockDelta_ = 0, unlockDelta_ = 0;

    // The whole call must lock the cursor once and release it once. A failed check here returns
    // only from this helper: the test counts as failed but runs on.
    void ExpectCursorFreedOnce()
    {
        QVERIFY(!cursor::IsLocked());
        QCOMPARE(lockDelta_, 1);
        QCOMPARE(unlockDelta_, 1);
    }

    std::shared_ptr<ado::Connection> OpenReports() { return installed_.OpenReports(); }

    // Clears the recorders and then makes the call, so each test sees only its own boxes and
    // windows. The result alone says little, as it is 1 for an unknown study and an unreachable
    // database too; the tests also look at shown_ and boxes_.
    int Report(const QString& study, const QString& user = QStringLiteral("1"))
    {
        boxes_.clear();
        shown_.clear();
        // The counters run on through all tests, so only the difference counts: 3 before and 4
        // after gives a delta of 1.
        const int locks = cursor::LockCount();
        const int unlocks = cursor::UnlockCount();
        const int result = host_.CreateReport(study, user);
        lockDelta_ = cursor::LockCount() - locks;
        unlockDelta_ = cursor::UnlockCount() - unlocks;
        return result;
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(installed_.SetUp(&error), qPrintable(error));
        component_ = installed_.Component();
        home_ = installed_.Home();

        FormBase::SetModalHook([this](FormBase* form) {
            // Filled before drive_ runs, so it holds the window as it was loaded and not what the
            // test then typed.
            Shown seen;
            seen.cursorLocked = cursor::IsLocked();
            seen.openStatus = form->property("OpenStatus").toString();
            seen.savebj = form->property("Savebj").toString();
            seen.updateId = form->property("UpdateIdout").toString();
            seen.efilmId = form->property("EfilmID").toString();
            // What the load made of the values: the type box, the study label, the inputs' state.
            if (auto* type = form->findChild<QLineEdit*>(QStringLiteral("Text23")))
                seen.trace << type->text();
            if (auto* study = form->findChild<QLabel*>(QStringLiteral("Label41")))
                seen.trace << study->text();
            // Text1 stands for the inputs' state: enabled for a new report, disabled when a saved
            // one is opened. This entry comes last, which wholeRoadOfANewReport relies on with
            // trace.last().
            if (auto* first = form->findChild<QLineEdit*>(QStringLiteral("Text1")))
                seen.trace << (first->isEnabled() ? QStringLiteral("editing") : QStringLiteral("viewing"));
            for (const char* name : {"Text1", "Text2", "Text3", "Text4", "Text9", "Text20"})
                seen.fields[QString::fromLatin1(name)] = FieldText(form, name);
            // The hook can be entered again while it runs: drive_ presses F8 in the report window,
            // and the preview this opens comes through here as Frmreport before the key press
            // returns.
            if (form->objectName() == u"DataRecord") {
                shown_ << seen;
                if (drive_)
                    drive_(form);
            } else if (form->objectName() == u"Frmreport" && preview_) {
                preview_(form);
            }
            // Unloads the form whether or not drive_ has closed it, so no window is carried over
            // into the next test.
            form->Unload();
            return 0;
        });
    }

    void cleanupTestCase()
    {
        // The hook captures this object and must not outlive it.
        FormBase::SetModalHook(nullptr);
    }

    void newReportIsPrefilledFromTheWorkstation()
    {
        // This test types and saves nothing, so study 2 is still a new report for
        // keyImageOfASavedReport.
        const QString study = demo::StudyUid(2); // CT, 李四, F
        QCOMPARE(Report(study), 1);
        QVERIFY(boxes_.isEmpty());
        QCOMPARE(shown_.size(), 1);
        const Shown& seen = shown_.first();
        QCOMPARE(seen.openStatus, QStringLiteral("CT"));
        QCOMPARE(seen.savebj, QStringLiteral("insert"));
        QCOMPARE(seen.efilmId, study);
        QCOMPARE(seen.trace, (QStringList{QStringLiteral("CT"), study, QStringLiteral("editing")}));
        // The demo's own record supplies the expected values, so they follow the demo content.
        const demo::Study* demoStudy = nullptr;
        for (const demo::Study& s : demo::Studies())
            if (s.uid == study) demoStudy = &s;
        QVERIFY(demoStudy);
        const demo::Patient* patient = demo::FindPatient(demoStudy->patientUid);
        QCOMPARE(seen.fields.value(QStringLiteral("Text1")), patient->id);
        QCOMPARE(seen.fields.value(QStringLiteral("Text2")), patient->name);
        // The workstation's F is shown as the Chinese word for female.
        QCOMPARE(seen.fields.value(QStringLiteral("Text3")), QStringLiteral("女"));
        QCOMPARE(seen.fields.value(QStringLiteral("Text4")), QStringLiteral("岁"));
        const QString date = demoStudy->date;
        // Turns "20240220" into "2024-02-20".
        QCOMPARE(seen.fields.value(QStringLiteral("Text9")), date.left(4) + u'-' + date.mid(4, 2) + u'-' + date.mid(6, 2));
        const QString time = demoStudy->time;
        // Turns "141500" into "14:15:00"; the six leading digits are used, so a fraction of a
        // second would be left out.
        QCOMPARE(seen.fields.value(QStringLiteral("Text20")), time.left(2) + u':' + time.mid(2, 2) + u':' + time.mid(4, 2));
        // The cursor has to be free while the window is up, not just after the call.
        QVERIFY(!seen.cursorLocked);
        ExpectCursorFreedOnce();
        QCOMPARE(CoApartmentDepth(), 0);
    }

    // A new study: prefilled, filled in with Enter moving through the fields, saved with F5,
    // found by a name search, selected from the list, closed with Esc; the next call of the same
    // study opens the saved report.
    void wholeRoadOfANewReport()
    {
        const QString study = demo::StudyUid(3); // MR
        const demo::Study* demoStudy = nullptr;
        for (const demo::Study& s : demo::Studies())
            if (s.uid == study) demoStudy = &s;
        QVERIFY(demoStudy);
        const demo::Patient* patient = demo::FindPatient(demoStudy->patientUid);
        // The driving function only records into these, and the checks follow after Report(): a
        // failed QCOMPARE inside the lambda would leave just the lambda, not the test.
        QStringList visited;
        QString listedId, foundName, loadedName, savedKey, savebjAfterSelect;
        bool closedByEsc = false;
        drive_ = [&](FormBase* form) {
            // The hook takes the place of the modal show, so the test shows and activates the form
            // itself; without that the focus would not move on Enter.
            form->show();
            form->activateWindow();
            QApplication::setActiveWindow(form);
            QApplication::processEvents();
            auto field = [form](const char* name) { return form->findChild<QWidget*>(QString::fromLatin1(name)); };
            // Events are processed twice, so that what the first pass posts is handled before the
            // next step looks at the form.
            auto press = [](QWidget* target, Qt::Key key) {
                QTest::keyClick(target, key);
                QApplication::processEvents();
                QApplication::processEvents();
            };
            // Enter from the patient number to the findings.
            field("Text1")->setFocus();
            QApplication::processEvents();
            // The limit of 30 ends the walk if the focus goes round in a circle; the expected
            // chain has 21 fields. Each name is noted before Enter is pressed, so Text15 is on the
            // list although it gets no Enter.
            for (int i = 0; i < 30 && QApplication::focusWidget(); ++i) {
                QWidget* at = QApplication::focusWidget();
                QString name = at->objectName();
                if (name.isEmpty() && at->parentWidget()) name = at->parentWidget()->objectName(); // a combo's line edit
                visited << name;
                if (name == u"Text15") break;
                press(at, Qt::Key_Return);
            }
            auto* sex = qobject_cast<QComboBox*>(field("Text3"));
            if (sex->currentText().isEmpty()) // the workstation had no M or F for this patient
                sex->setEditText(QStringLiteral("男"));
            qobject_cast<QLineEdit*>(field("ComboAge"))->setText(QStringLiteral("45"));
            qobject_cast<QComboBox*>(field("Combopart"))->setEditText(QStringLiteral("头颅"));
            qobject_cast<QPlainTextEdit*>(field("Text15"))->setPlainText(QStringLiteral("脑实质未见异常信号。\n中线结构居中。"));
            qobject_cast<QPlainTextEdit*>(field("Text16"))->setPlainText(QStringLiteral("头颅MR平扫未见异常。"));
            // F5 saves the report; the grid and UpdateIdout are read straight afterwards and have
            // to show the new row already.
            press(field("Text15"), Qt::Key_F5);
            auto* grid = form->findChild<QTableView*>(QStringLiteral("MSHFlexGrid1"));
            listedId = grid->model()->index(0, 0).data().toString();
            savedKey = form->property("UpdateIdout").toString();
            // Search by name, then select the row.
            qobject_cast<QLineEdit*>(field("Txtcx1"))->setText(patient->name);
            QWidget* find = field("ButtnFind");
            QTest::mouseClick(find, Qt::LeftButton, {}, find->rect().center());
            QApplication::processEvents();
            foundName = grid->model()->index(0, 1).data().toString();
            // The cell's rectangle is in viewport coordinates and the viewport receives the
            // table's mouse events, so the click goes there and not to the table.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 1)).center());
            QApplication::processEvents();
            loadedName = qobject_cast<QLineEdit*>(field("Text2"))->text();
            savebjAfterSelect = form->property("Savebj").toString();
            press(grid, Qt::Key_Escape);
            // Has to be read here: the hook unloads the form after drive_ returns, and then a
            // window that ignored Esc would be gone as well.
            closedByEsc = !form->isVisible();
        };
        QCOMPARE(Report(study), 1);
        // Cleared before the second Report() below, which must open the saved report without being
        // typed into.
        drive_ = nullptr;
        QVERIFY2(boxes_.isEmpty(), boxes_.isEmpty() ? "" : qPrintable(boxes_.first().prompt));
        QCOMPARE(shown_.size(), 1);
        // The order in which Enter moves the focus. It is not the numeric order of the names:
        // Text12, for instance, comes before Text11.
        const QStringList chain{"Text1", "Text2", "Text3", "ComboAge", "Text5", "Text6", "Text7", "Text17",
                                "Text8", "Text18", "Text19", "Text9", "Text10", "Text12", "Text11", "Text13",
                                "Combo7", "Combopart", "Combojs", "Text22", "Text15"};
        QCOMPARE(visited, chain);
        QCOMPARE(listedId, patient->id);
        QVERIFY(!savedKey.trimmed().isEmpty());
        QCOMPARE(foundName, patient->name);
        QCOMPARE(loadedName, patient->name);
        QCOMPARE(savebjAfterSelect, QStringLiteral("update"));
        QVERIFY(closedByEsc);

        auto connection = OpenReports();
        auto rows = ado::Recordset::Create();
        ado::Error error;
        QVERIFY(rows->Open(QStringLiteral("select ctid, obligate5, ageunit, checksymptom, Modality from reports "
                                          "where StudyInstanceUID = ?"),
                           {study}, connection, ado::CursorType::Keyset, ado::LockType::ReadOnly, 0, &error));
        // Exactly one row: saving, searching and selecting must not have added a second.
        QCOMPARE(rows->RecordCount(), 1);
        // The window's key is the ctid with a space in front, so a ctid of 7 is held as " 7".
        QCOMPARE(u' ' + rows->Text(0), savedKey);
        QCOMPARE(rows->Text(1), patient->id);
        QCOMPARE(rows->Text(2), QStringLiteral("45"));
        // The editor's "\n" is stored as "\r\n".
        QCOMPARE(rows->Text(3), QStringLiteral("脑实质未见异常信号。\r\n中线结构居中。"));
        QCOMPARE(rows->Text(4), QStringLiteral("MR"));
        connection.reset();

        // The same study now has a report, so it opens for update, under the same key and with its
        // inputs locked.
        QCOMPARE(Report(study), 1);
        QCOMPARE(shown_.size(), 1);
        QCOMPARE(shown_.first().savebj, QStringLiteral("update"));
        QCOMPARE(shown_.first().updateId, savedKey);
        QCOMPARE(shown_.first().fields.value(QStringLiteral("Text2")), patient->name);
        QCOMPARE(shown_.first().trace.last(), QStringLiteral("viewing"));
    }

    // Key images through the stand-in: the saved report's study tree opens a DICOM image, Addpic
    // keeps it as "img/<patient>-1.jpg" with its column, and the report shows the slot again when
    // it is opened the next time.
    void keyImageOfASavedReport()
    {
        const QString study = demo::StudyUid(2); // CT: its series, one of them JPEG 2000
        const demo::Study* demoStudy = nullptr;
        for (const demo::Study& s : demo::Studies())
            if (s.uid == study) demoStudy = &s;
        QVERIFY(demoStudy);
        const demo::Patient* patient = demo::FindPatient(demoStudy->patientUid);
        int seriesNodes = 0;
        QString opened, slotPath;
        drive_ = [&](FormBase* form) {
            form->show();
            QApplication::processEvents();
            auto field = [form](const char* name) { return form->findChild<QWidget*>(QString::fromLatin1(name)); };
            qobject_cast<QComboBox*>(field("Combopart"))->setEditText(QStringLiteral("胸部"));
            qobject_cast<QPlainTextEdit*>(field("Text15"))->setPlainText(QStringLiteral("两肺纹理清晰。"));
            qobject_cast<QPlainTextEdit*>(field("Text16"))->setPlainText(QStringLiteral("心肺未见异常。"));
            // The report is saved before a picture is added and F5 is not pressed again, so the
            // pic1 value checked below got into the row without another save.
            QTest::keyClick(field("Text15"), Qt::Key_F5);
            QApplication::processEvents();
            QApplication::processEvents();
            QWidget* imageTab = field("Labelshape2");
            QTest::mouseClick(imageTab, Qt::LeftButton, {}, imageTab->rect().center());
            auto* tree = form->findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
            seriesNodes = tree->topLevelItemCount();
            // Leaves early when the tree is empty; the check on seriesNodes after Report() then
            // reports it, instead of a crash on a null item.
            if (seriesNodes == 0)
                return;
            QTreeWidgetItem* series = tree->topLevelItem(0);
            // Scrolled into view first, so that the item's rectangle lies inside the viewport that
            // gets the click.
            tree->scrollToItem(series);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(series).center());
            QApplication::processEvents();
            opened = field("ezDICOMX1")->property("FileName").toString();
            // Pictures are made only when ENDTOEND_PNG is set; the test's result does not depend
            // on them.
            if (const QString shot = qEnvironmentVariable("ENDTOEND_PNG"); !shot.isEmpty())
                SaveViewerPictures(form, shot);
            QWidget* add = field("Addpic");
            QTest::mouseClick(add, Qt::LeftButton, {}, add->rect().center());
            QApplication::processEvents();
            slotPath = qobject_cast<QLineEdit*>(field("Txtpic0"))->text();
        };
        QCOMPARE(Report(study), 1);
        drive_ = nullptr;
        QVERIFY2(boxes_.isEmpty(), boxes_.isEmpty() ? "" : qPrintable(boxes_.first().prompt));
        QVERIFY(seriesNodes >= 2);
        QVERIFY2(opened.endsWith(QStringLiteral(".dcm")), qPrintable(opened));
        // With patient P0002 this is "img/P0002-1.jpg" in the component's folder.
        const QString jpeg = component_ + QStringLiteral("/img/") + patient->id + QStringLiteral("-1.jpg");
        QCOMPARE(QFileInfo(slotPath).absoluteFilePath(), QFileInfo(jpeg).absoluteFilePath());
        QVERIFY(QFileInfo(jpeg).isFile());

        auto connection = OpenReports();
        auto rows = ado::Recordset::Create();
        ado::Error error;
        QVERIFY(rows->Open(QStringLiteral("select pic1 from reports where StudyInstanceUID = ?"), {study}, connection,
                           ado::CursorType::Keyset, ado::LockType::ReadOnly, 0, &error));
        QCOMPARE(rows->RecordCount(), 1);
        // The column holds the slot's path, the DICOM file it was taken from and a 1, parted by
        // "|".
        QCOMPARE(rows->Text(0), slotPath + u'|' + opened + QStringLiteral("|1"));
        connection.reset();

        // Opens the report once more with a function that only reads, so the path can come from
        // nowhere but the saved row.
        QString shownAgain;
        drive_ = [&](FormBase* form) { shownAgain = form->findChild<QLineEdit*>(QStringLiteral("Txtpic0"))->text(); };
        QCOMPARE(Report(study), 1);
        drive_ = nullptr;
        QCOMPARE(shownAgain, slotPath);
    }

    // The saved CT report of the study, printed: F8 opens the preview maximised on page 1, the
    // pages are paged through and zoomed, and the print reaches the PDF queue of the test
    // scheduler with the page count the preview learnt.
    void printingASavedReport()
    {
        // Both are needed: the queue to print to, and the file that queue writes, from which the
        // result is read back.
        const QString queue = qEnvironmentVariable("REPCORE_TEST_PRINTER");
        const QString pdf = qEnvironmentVariable("REPCORE_TEST_PDF");
        if (queue.isEmpty() || pdf.isEmpty())
            QSKIP("no CUPS test queue: REPCORE_TEST_PRINTER and REPCORE_TEST_PDF are not set (scripts/cups-test-server.sh)");
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        const QString study = demo::StudyUid(2); // CT, saved by the key-image road
        QStringList findings;
        // Sixty numbered lines are enough to need a second page, and the numbers let the check on
        // the printed text find the first and the last line.
        for (int i = 1; i <= 60; ++i)
            findings << QStringLiteral("第%1行：两肺纹理清晰，未见明显实质性病变。").arg(i);
        auto connection = OpenReports();
        ado::Error error;
        qint64 changed = 0;
        QVERIFY(connection->Execute(QStringLiteral("update reports set checksymptom = ?, checkconclusion = ?, rpdr = ? "
                                                   "where StudyInstanceUID = ?"),
                                    {findings.join(QStringLiteral("\r\n")), QStringLiteral("胸部CT平扫未见异常。"),
                                     QStringLiteral("李医生"), study},
                                    &changed, &error));
        // Requires the row that keyImageOfASavedReport saved; with this test run on its own,
        // nothing would be updated and it would stop here.
        QCOMPARE(changed, qint64(1));
        connection.reset();
        // The report of a CT study takes its printer from the CT options file, so the test queue
        // is entered there.
        const QString options = component_ + QStringLiteral("/option/options_CT.ini");
        QVERIFY(profile::WriteString(QStringLiteral("printer"), QStringLiteral("mPrinter"), queue, options));
        // The ini file's bytes are decoded from the ANSI code page, to be compared with the
        // Unicode text out of the PDF.
        const QString hospital = ansi::Decode(profile::ReadString(QStringLiteral("system"), QStringLiteral("hname"),
                                                                  component_ + QStringLiteral("/pz.ini"), 144));
        // A PDF left from an earlier run could otherwise be taken for this job's output.
        QFile::remove(pdf);

        bool maximised = false, printDisabled = false;
        QString firstLabel, lastLabel, patientName;
        // Starts at 1 for the page the preview opens on; each press of the page-down button adds
        // one.
        int pages = 1, zoomedWidth = 0, fullWidth = 0;
        drive_ = [&](FormBase* form) {
            form->show();
            QApplication::processEvents();
            patientName = FieldText(form, "Text2");
            // The preview opens modally inside this key press, so preview_ has run to its end,
            // printing included, before the line returns.
            QTest::keyClick(form, Qt::Key_F8);
            QApplication::processEvents();
        };
        preview_ = [&](FormBase* preview) {
            preview->show();
            QApplication::processEvents();
            maximised = preview->WindowState() == 2;
            // The report window is still open behind the preview, and its print button has to be
            // disabled for that time.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == u"DataRecord")
                    if (QWidget* button = w->findChild<QWidget*>(QStringLiteral("ButtnPrint")))
                        printDisabled = !button->isEnabled();
            auto* label = preview->findChild<QLabel*>(QStringLiteral("Labelpagecount"));
            QWidget* paper = preview->findChild<QWidget*>(QStringLiteral("Picpaper"));
            fullWidth = paper->width();
            // Read before any paging, when the label has a blank in place of the number; the total
            // is learnt only by reaching the last page.
            firstLabel = label->text();
            if (const QString shot = qEnvironmentVariable("PREVIEW_PNG"); !shot.isEmpty())
                preview->grab().save(shot);
            QWidget* down = preview->findChild<QWidget*>(QStringLiteral("Cpagedown"));
            // Pages down until the button is disabled; the limit of 20 ends the loop should that
            // not happen.
            while (down->isEnabled() && pages < 20) {
                QTest::mousePress(down, Qt::LeftButton, {}, down->rect().center());
                QTest::mouseRelease(down, Qt::LeftButton, {}, down->rect().center());
                ++pages;
            }
            lastLabel = label->text();
            // One page back, so that printing starts from a page other than the last; the PDF must
            // still have the full count.
            QWidget* up = preview->findChild<QWidget*>(QStringLiteral("Cpageup"));
            QTest::mousePress(up, Qt::LeftButton, {}, up->rect().center());
            QTest::mouseRelease(up, Qt::LeftButton, {}, up->rect().center());
            auto* zoom = preview->findChild<QComboBox*>(QStringLiteral("Combosf"));
            // setCurrentIndex does not emit activated, which Qt reserves for a user's choice, so
            // the signal is emitted by hand.
            zoom->setCurrentIndex(4);
            emit zoom->activated(4); // "50%"
            zoomedWidth = paper->width();
            QWidget* print = preview->findChild<QWidget*>(QStringLiteral("CmdPrint"));
            QTest::mouseClick(print, Qt::LeftButton, {}, print->rect().center());
            // CUPS writes the job's file when it has run it.
            qint64 size = -1;
            // Waits up to 100 times 100 ms, about ten seconds, until the file has the same size
            // above zero twice running: sizes of 0, 4096 and 4096 end the wait at the third look.
            for (int i = 0; i < 100; ++i) {
                QTest::qWait(100);
                const qint64 now = QFileInfo(pdf).exists() ? QFileInfo(pdf).size() : -1;
                if (now > 0 && now == size)
                    break;
                size = now;
            }
        };
        QCOMPARE(Report(study), 1);
        drive_ = nullptr;
        preview_ = nullptr;
        QVERIFY2(boxes_.isEmpty(), boxes_.isEmpty() ? "" : qPrintable(boxes_.first().prompt));
        QVERIFY(maximised);
        QVERIFY(printDisabled);
        QCOMPARE(firstLabel, QStringLiteral("共   页"));
        QVERIFY(pages >= 2);
        QCOMPARE(lastLabel, QStringLiteral("共 %1 页").arg(pages));
        // A tolerance of one pixel covers the rounding of an odd width: half of 795 is 397 here
        // and may be 398 in the preview.
        QVERIFY(qAbs(zoomedWidth - fullWidth / 2) <= 1);

        QVERIFY2(QFileInfo(pdf).size() > 0, qPrintable(pdf));
        QProcess info;
        // pdfinfo comes with poppler-utils like pdftotext, whose presence was checked at the
        // start.
        info.start(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY(info.waitForFinished());
        const QString infoText = QString::fromUtf8(info.readAllStandardOutput());
        // The line break in the pattern ends the number, so 3 pages are not found in "Pages: 30".
        QVERIFY2(infoText.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))), qPrintable(infoText));
        QProcess text;
        // The "-" sends the text to standard output instead of a file.
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished());
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        // An empty string is contained in any text, so each expected value must also be non-empty;
        // this catches a hospital or patient name that was never read.
        for (const QString& expected : {hospital, QStringLiteral("CT检查诊断报告单"), QStringLiteral("病人姓名"), patientName,
                                        QStringLiteral("检查所见"), QStringLiteral("第1行：两肺纹理清晰"), QStringLiteral("第60行"),
                                        QStringLiteral("诊断意见"), QStringLiteral("胸部CT平扫未见异常。"), QStringLiteral("报告医师"),
                                        QStringLiteral("李医生")})
            QVERIFY2(!expected.isEmpty() && printed.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + printed));
        ExpectCursorFreedOnce();
    }

    void storedReportOpensWithoutTheWorkstation()
    {
        const QString study = demo::StudyUid(1);
        auto connection = OpenReports();
        ado::Error error;
        qint64 rows = 0;
        // Goes straight into the table with just a name, the study UID and the modality, so the
        // workstation has no part in this report.
        QVERIFY(connection->Execute(QStringLiteral("insert into reports (brname, StudyInstanceUID, Modality) values (?, ?, ?)"),
                                    {QStringLiteral("张三"), study, QStringLiteral("CR")}, &rows, &error));
        // Read before the connection is dropped, because the last row id belongs to the connection
        // that made the insert.
        const qint64 ctid = connection->LastInsertRowId();
        connection.reset();
        // Without the workstation's data source any workstation query would fail.
        SQLConfigDataSource(nullptr, ODBC_REMOVE_DSN, QStringLiteral("Microsoft Access Driver (*.mdb)"),
                            QStringLiteral("DSN=Lumora") + QChar(0) + QChar(0));
        const int result = Report(study);
        QString ignored;
        // Sets the data source up again before the first check: a failed comparison leaves the
        // function, and the later tests need the workstation.
        ConnectWorkstation(home_, qEnvironmentVariable("BUILD_DIR") + QStringLiteral("/component/libhostbridge.so"),
                           component_, [](const QString&) {}, &ignored);
        QCOMPARE(result, 1);
        // Only the window's study tree needs the workstation: one box, and the report opens.
        QCOMPARE(boxes_.size(), 1);
        QCOMPARE(boxes_.first().prompt, QStringLiteral("因网络故障或ODBC配置错误，与数据库连接失败\r\n网络出现故障"));
        QCOMPARE(shown_.size(), 1);
        QCOMPARE(shown_.first().savebj, QStringLiteral("update"));
        QCOMPARE(shown_.first().openStatus, QStringLiteral("CR"));
        // The key of the inserted row with its leading space, which shows that this very report
        // was opened.
        QCOMPARE(shown_.first().updateId, QStringLiteral(" %1").arg(ctid));
        ExpectCursorFreedOnce();
    }

    void unknownStudyShowsTheComponentsBox()
    {
        QCOMPARE(Report(QStringLiteral("1.2.3.4.5.6.7")), 1);
        // No report window may come up for a study the workstation does not know; the box takes
        // its place.
        QVERIFY(shown_.isEmpty());
        QCOMPARE(boxes_.size(), 1);
        QCOMPARE(boxes_.first().prompt, QStringLiteral("在Efilm数据库中没找到记录"));
        // The title tells who raised the box: "repcore" here, "hostbridge" where the component's
        // error is passed on by the bridge.
        QCOMPARE(boxes_.first().title, QStringLiteral("repcore"));
        QCOMPARE(boxes_.first().icon(), 0);
        ExpectCursorFreedOnce();
    }

    // Two ways for the report database to fail that must look the same to the user.
    void unreachableReportDatabaseShowsTheBridgesBox_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("missing data.mdb") << "missing";
        QTest::newRow("wrong password") << "password";
    }
    void unreachableReportDatabaseShowsTheBridgesBox()
    {
        QFETCH(QString, damage);
        const QString file = component_ + QStringLiteral("/data.mdb");
        const QString aside = file + QStringLiteral(".aside");
        // The database is moved aside, not deleted, since the other tests use it too.
        if (damage == u"missing") QVERIFY(QFile::rename(file, aside));
        if (damage == u"password") qputenv("REPCORE_DB_PASSWORD", "wrong");
        const int result = Report(demo::StudyUid(2));
        // Both kinds of damage are undone before the first comparison, because a failed one
        // returns at once and would leave the database out of reach for the tests that follow.
        // Clearing the variable does no harm in the "missing" case.
        if (damage == u"missing") QVERIFY(QFile::rename(aside, file));
        qunsetenv("REPCORE_DB_PASSWORD");
        QCOMPARE(result, 1);
        QVERIFY(shown_.isEmpty());
        QCOMPARE(boxes_.size(), 1);
        QCOMPARE(boxes_.first().prompt, QStringLiteral("因网络故障或ODBC配置错误，与数据库连接失败\r\n网络出现故障"));
        QCOMPARE(boxes_.first().title, QStringLiteral("hostbridge"));
        QCOMPARE(boxes_.first().icon(), vb::vbExclamation);
        // The failure path has to release the cursor just as a normal call does.
        ExpectCursorFreedOnce();
        QCOMPARE(CoApartmentDepth(), 0);
    }

    // An error raised while the window builds its controls reaches the workstation's user with its
    // own text, through the bridge's box.
    void unregisteredControlLibraryShowsItsErrorInTheBridgesBox()
    {
        const QString library = qEnvironmentVariable("BUILD_DIR") + QStringLiteral("/component/libhuebtn.so");
        QString error;
        // Passing true takes the library's registration away and false, below, puts it back; the
        // report window then cannot create this control.
        QVERIFY2(SUCCEEDED(RunSelfRegistration(library, true, &error)), qPrintable(error));
        const int result = Report(demo::StudyUid(2));
        // Registered again before the checks, so that a failure here does not spread to other
        // tests.
        QVERIFY2(SUCCEEDED(RunSelfRegistration(library, false, &error)), qPrintable(error));
        QCOMPARE(result, 1);
        QVERIFY(shown_.isEmpty());
        QCOMPARE(boxes_.size(), 1);
        // The box must name the class that could not be created and not fall back on the text for
        // an unknown error.
        QVERIFY2(boxes_.first().prompt.contains(QStringLiteral("huebtn.qnhuebtn")), qPrintable(boxes_.first().prompt));
        QVERIFY(!boxes_.first().prompt.contains(QStringLiteral("未知错误")));
        QCOMPARE(boxes_.first().title, QStringLiteral("hostbridge"));
        QCOMPARE(CoApartmentDepth(), 0);
    }
};

// The forms are widgets, so the test needs the full application object this macro creates.
QTEST_MAIN(EndToEndTest)
#include "endtoend_test.moc"
