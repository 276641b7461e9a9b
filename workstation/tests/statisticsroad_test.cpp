// The statistics through the workstation stand-in and the real plug-in and component: F9 in the
// report window opens the statistics on the demo study's type; each statistic runs over the
// reports of the day; the preview pages; the print-out goes to the private CUPS scheduler's PDF
// queue (when the test script started one); the print settings change the margins of the open
// preview. Offscreen the keys and clicks are Qt events; on an X server (label x11) they come from
// xdotool. STATISTICS_PNG names a folder for pictures of the window with a result and the preview.
#include "democontent.h"
#include "forms/formbase.h"
#include "forms/msgbox.h"
#include "installedworkstation.h"
#include "ini/profile.h"
#include "xdotool.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTableView>
#include <QTest>
#include <functional>

namespace {

// xcb is Qt's platform name for an X server; the answer picks between xdotool and Qt events, and
// the length of the waits, throughout the test.
bool OnX11()
{
    return QGuiApplication::platformName() == u"xcb";
}

using xdotool::Settle;
using xdotool::WaitFor;

// What a program writes out (pdfinfo, pdftotext).
QString Output(const QString& program, const QStringList& arguments)
{
    // A program that cannot start, or has written nothing when the 20 seconds are over, yields an
    // empty string and no error.
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(20000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A left click on the widget's middle: from another X client on a server, else as a Qt event.
void Click(QWidget* widget)
{
    // A name that findChild does not find arrives here as null; the click is then left out instead
    // of crashing.
    if (!widget)
        return;
    if (OnX11()) {
        xdotool::Click(widget);
        Settle(50);
    } else {
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(widget->width() / 2, widget->height() / 2));
    }
}

// Both arguments must mean the same key, since only one of them is used per platform. The xdotool
// press names no window, so the target has to be made active first.
void Key(QWidget* window, Qt::Key key, const char* keysym)
{
    if (OnX11()) {
        xdotool::Keys({QString::fromLatin1(keysym)});
        Settle(150);
    } else {
        QTest::keyClick(window, key);
        Settle(50); // hot keys are delivered queued
    }
}

// The number follows the six characters of "Pages:", so "Pages:     3" gives 3. Without such a
// line, as when the file does not exist yet, the result is -1, which lets a caller poll for a
// value above 0.
int PdfPages(const QString& file)
{
    for (const QString& line : Output(QStringLiteral("pdfinfo"), {file}).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

} // namespace

// Everything runs inside a single CreateReport call: the report window opens the statistics, these
// open the print settings, and the modal hook is entered again, nested, for each of them. The two
// function members let the test put its own steps into that chain.
class StatisticsRoadTest : public QObject {
    Q_OBJECT
    InstalledWorkstation installed_;
    QList<MsgBoxRecord> boxes_;
    std::function<void(FormBase*)> statistics_; // runs inside the statistics window's modal show
    std::function<void(FormBase*)> settings_;   // inside the print settings dialog's
    QString type_;

private slots:
    void initTestCase()
    {
        // A skip in initTestCase leaves out the test function as well, so nothing runs half
        // equipped.
        if (const char* missing = OnX11() ? xdotool::Missing() : nullptr)
            QSKIP(missing);
        QString error;
        QVERIFY2(installed_.SetUp(&error), qPrintable(error));
        type_ = demo::Studies().first().modality;

        // The day's reports of the demo's type: 70 of them, over three departments.
        auto connection = installed_.OpenReports();
        ado::Error dbError;
        qint64 rows = 0;
        // The expected totals depend on these rows: 70 reports at 20.5 make 1435.00, and obligate4
        // is '是' for each fifth one, so 14 reports make 287.00. The two placeholders take today's
        // date and then the type.
        QVERIFY2(connection->Execute(
                     QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 70) "
                                    "insert into reports (obligate5, brname, sex, age, sectionoffice, utpatientid, rpdate, "
                                    "times, obligate4, Modality, crjcfs, crjp, crfh, yx) "
                                    "select 'D' || i, '演示病人' || i, '男', '岁', '科室' || (i % 3), '医生' || (i % 4), ?, "
                                    "20.5, case when i % 5 = 0 then '是' else '否' end, ?, '摄片', '是', '是', '是' from n"),
                     {QDate::currentDate().toString(Qt::ISODate), type_}, &rows, &dbError),
                 qPrintable(dbError.description));
        if (!qEnvironmentVariableIsEmpty("REPCORE_TEST_PRINTER"))
            profile::WriteString(QStringLiteral("printer"), QStringLiteral("mPrinter"),
                                 qEnvironmentVariable("REPCORE_TEST_PRINTER"),
                                 installed_.Component() + QStringLiteral("/option/grid.ini"));

        SetMsgBoxHook([this](const MsgBoxRecord& box) {
            boxes_ << box;
            return vb::vbOK;
        });
        // Takes the place of the blocking modal loop. The window must be shown and active before
        // it is driven, and it is unloaded afterwards whatever its name, so an unexpected form
        // cannot hang the run.
        FormBase::SetModalHook([this](FormBase* form) {
            form->show();
            form->activateWindow();
            QApplication::setActiveWindow(form);
            Settle(OnX11() ? 300 : 10);
            if (form->objectName() == u"DataRecord") {
                Key(form, Qt::Key_F9, "F9");
            } else if (form->objectName() == u"FrmTJ2" && statistics_) {
                statistics_(form);
            } else if (form->objectName() == u"FrmTJpset" && settings_) {
                settings_(form);
            }
            form->Unload();
            return 0;
        });
    }
    void cleanupTestCase()
    {
        SetMsgBoxHook(nullptr);
        FormBase::SetModalHook(nullptr);
    }

    void statisticsRoad()
    {
        // Filled inside the hook and checked only after CreateReport has returned, because a
        // failing QVERIFY in a lambda would leave just the lambda. The starting values fail the
        // checks if a step is never reached.
        struct Seen {
            QString type;
            QStringList totals;
            QString pageLabel;
            int pages = 0;
            int pageAfterPaging = 0;
            int pdfPages = -1;
            QString pdfText;
            QSize previewBefore, previewAfter;
            bool marginsShown = false;
        } seen;
        const QString pdf = qEnvironmentVariable("REPCORE_TEST_PDF");
        const QString pictures = qEnvironmentVariable("STATISTICS_PNG");

        statistics_ = [&](FormBase* form) {
            auto* cboxm = form->findChild<QComboBox*>(QStringLiteral("Cboxm"));
            auto* grid = form->findChild<QTableView*>(QStringLiteral("MSHFlexGrid1"));
            seen.type = form->findChild<QComboBox*>(QStringLiteral("CboModality"))->currentText();
            for (int s = 0; s < 6; ++s) {
                cboxm->setCurrentIndex(s);
                // setCurrentIndex alone does not emit activated, which Qt sends for a user's
                // choice, so the signal is sent by hand.
                emit cboxm->activated(s);
                Click(form->findChild<QWidget*>(QStringLiteral("cmdTJ")));
                WaitFor([grid] { return grid->model()->rowCount() > 1; }, 3000);
                // The totals stand in the last row. Its cells are joined with bars and empty ones
                // are kept, so the expected strings also fix the column in which each total
                // stands.
                const int last = grid->model()->rowCount() - 1;
                QStringList row;
                for (int c = 0; c < grid->model()->columnCount(); ++c)
                    row << grid->model()->index(last, c).data().toString();
                seen.totals << row.join(QLatin1Char('|'));
            }
            // Statistic 1 again, for the pictures and the print-out.
            cboxm->setCurrentIndex(0);
            emit cboxm->activated(0);
            Click(form->findChild<QWidget*>(QStringLiteral("cmdTJ")));
            if (!pictures.isEmpty())
                form->grab().save(pictures + QStringLiteral("/statistics-result.png"));

            auto* label = form->findChild<QLabel*>(QStringLiteral("Labelpagecount"));
            auto* paper = form->findChild<QLabel*>(QStringLiteral("Picpaper"));
            Click(form->findChild<QWidget*>(QStringLiteral("CmdPrintView")));
            seen.pageLabel = label->text();
            // "共 3 页" split at the blanks has "3" at index 1. A label of another shape gives 0 and
            // fails the check for at least two pages.
            seen.pages = seen.pageLabel.split(QLatin1Char(' ')).value(1).toInt();
            if (!pictures.isEmpty())
                form->grab().save(pictures + QStringLiteral("/statistics-preview.png"));
            // Kept as an image of its own, since the label's picture is replaced when the page
            // turns.
            const QImage page1 = paper->pixmap().toImage();
            seen.previewBefore = page1.size();
            auto page = [&](const char* button) {
                QWidget* w = form->findChild<QWidget*>(QString::fromLatin1(button));
                if (OnX11()) {
                    Click(w);
                } else {
                    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
                    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
                }
                return paper->pixmap().toImage();
            };
            const bool turned = page("Cpagedown") != page1;
            // 2 means that paging down changed the picture and paging up brought back exactly the
            // first one. If the first click changes nothing, the second is not made and the result
            // is 1.
            seen.pageAfterPaging = turned && page("Cpageup") == page1 ? 2 : 1;

            if (!pdf.isEmpty()) {
                // A file left from an earlier run would satisfy the wait below at once.
                QFile::remove(pdf);
                Click(form->findChild<QWidget*>(QStringLiteral("CmdPrint")));
                // The queue writes the file after the click has returned, so pdfinfo is asked
                // again until it can read a page count, for up to 30 seconds.
                if (WaitFor([&] { return PdfPages(pdf) > 0; }, 30000)) {
                    seen.pdfPages = PdfPages(pdf);
                    seen.pdfText = Output(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
                }
            }

            // Wider margins in the settings: the open preview shows them at once.
            Click(form->findChild<QWidget*>(QStringLiteral("Cpageup")));
            if (pdf.isEmpty()) {
                Click(form->findChild<QWidget*>(QStringLiteral("command4")));
                return;
            }
            const QImage before = paper->pixmap().toImage();
            // Set before the button is clicked, because the dialog is driven while that click is
            // still being handled.
            settings_ = [&](FormBase* dialog) {
                for (const char* box : {"Ttop", "Tleft"})
                    dialog->findChild<QLineEdit*>(QString::fromLatin1(box))->setText(QStringLiteral("80"));
                if (!pictures.isEmpty())
                    dialog->grab().save(pictures + QStringLiteral("/statistics-settings.png"));
                Click(dialog->findChild<QWidget*>(QStringLiteral("buttonSave")));
            };
            Click(form->findChild<QWidget*>(QStringLiteral("CmdPrintSet")));
            settings_ = nullptr;
            const QImage after = paper->pixmap().toImage();
            seen.previewAfter = after.size();
            // A null picture would also differ from the one before, so it is ruled out first.
            seen.marginsShown = !after.isNull() && after != before;
            if (!pictures.isEmpty())
                form->grab().save(pictures + QStringLiteral("/statistics-preview-margins.png"));
            Click(form->findChild<QWidget*>(QStringLiteral("command4")));
        };
        QCOMPARE(installed_.Host().CreateReport(demo::StudyUid(demo::Studies().first().number), QStringLiteral("1")), 1);
        // The function holds references to locals of this test and must not outlive them.
        statistics_ = nullptr;

        // Checked first, since the prompt of an unexpected box explains more than a wrong total.
        QVERIFY2(boxes_.isEmpty(), boxes_.isEmpty() ? "" : qPrintable(boxes_.first().prompt));
        QCOMPARE(seen.type, type_);
        const QString total = QStringLiteral("1435.00");
        QCOMPARE(seen.totals.size(), 6);
        QCOMPARE(seen.totals[0], QStringLiteral("合计人次：|70||||||合计金额：|") + total);
        QCOMPARE(seen.totals[1], QStringLiteral("合计|70|") + total);
        QCOMPARE(seen.totals[2], QStringLiteral("合计|70|") + total);
        QCOMPARE(seen.totals[3], QStringLiteral("合计|70|") + total);
        QVERIFY2(seen.totals[4].startsWith(QStringLiteral("70|")), qPrintable(seen.totals[4]));
        // The sixth statistic counts only the 14 reports marked '是': 14 × 20.5 = 287.00.
        QCOMPARE(seen.totals[5], QStringLiteral("合计人次：|14||||||合计金额：|287.00"));
        QVERIFY2(seen.pages >= 2, qPrintable(seen.pageLabel));
        QCOMPARE(seen.pageLabel, QStringLiteral("共 %1 页").arg(seen.pages));
        QCOMPARE(seen.pageAfterPaging, 2);
        // The skip comes this late so that totals and paging are still checked without a queue;
        // the margins and the PDF were not exercised then.
        if (pdf.isEmpty())
            QSKIP("no PDF queue: the test script starts the private CUPS scheduler");
        QVERIFY(seen.marginsShown);
        // Margins move the content on the sheet; the sheet itself keeps its size.
        QCOMPARE(seen.previewAfter, seen.previewBefore);
        QCOMPARE(seen.pdfPages, seen.pages);
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        // arg replaces both %1 marks with the same day, so the period runs from today to today.
        for (const QString& expected :
             {type_ + QStringLiteral(" 病人基本信息统计"), QStringLiteral("统计时间： %1 至 %1").arg(today),
              QStringLiteral("病人姓名"), QStringLiteral("开单医师"), QStringLiteral("合计人次："), total})
            QVERIFY2(seen.pdfText.contains(expected), qPrintable(expected));
    }
};

QTEST_MAIN(StatisticsRoadTest)
#include "statisticsroad_test.moc"
