// The statistics window: its load, the choices that count, a run and the header it keeps, the
// layout on resize, and the preview, paging, print-out and print settings over described
// printers that print to PDF files.
#include "componentfixture.h"
#include "windowtestcase.h"
#include "core/mmain.h"
#include "core/modadoconnect.h"
#include "core/modcreatedns.h"
#include "core/modini.h"
#include "describedprinters.h"
#include "modaldriver.h"
#include "msgboxrecorder.h"
#include "print/currentprinter.h"
#include "printing/printerpanel.h"
#include "statfixture.h"
#include "statistics/frmtj2.h"
#include "statistics/frmtjpset.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

const QString kNoData = QStringLiteral("当前没有统计数据，打印取消");
const QString kNoPrinter = QStringLiteral("未打印机，安装打印机后才能使用打印设置功能。");

// Qt emits activated for a user's choice but not for setCurrentIndex, so the signal is emitted by
// hand. Without it the form would see the index change but no choice made from the list.
void Choose(QComboBox* list, int index)
{
    list->setCurrentIndex(index);
    emit list->activated(index);
}

// Replaces the edit text the way a user would. The whole text travels in one key event with
// Key_unknown, because Chinese characters have no key code of their own. The list must be
// editable, or lineEdit() is null.
void Type(QComboBox* list, const QString& text)
{
    list->lineEdit()->selectAll();
    list->lineEdit()->del();
    QTest::sendKeyEvent(QTest::KeyAction::Click, list->lineEdit(), Qt::Key_unknown, text, Qt::NoModifier);
}

// Waits at most ten seconds for the program. One that cannot start or prints nothing gives an
// empty string, which the callers' checks then report as a mismatch.
QString Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Takes the number after "Pages:" in the output of pdfinfo: "Pages:   3" loses its first six
// characters, is trimmed and gives 3. Without such a line, as for a missing PDF, the result is -1,
// which matches no expected count.
int PdfPages(const QString& file)
{
    const QString info = Run(QStringLiteral("pdfinfo"), {file});
    for (const QString& line : info.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

} // namespace

// One object serves every test, so init and cleanup rebuild the databases and printers around each
// test and each data row, while the output folder lasts for the whole run.
class FrmTJ2Test : public WindowTestCase {
    Q_OBJECT
    std::unique_ptr<ComponentFixture> fixture_;
    std::unique_ptr<DescribedPrinters> printers_;
    QTemporaryDir out_;

    QString Ini() const { return fixture_->ComponentFolder() + QStringLiteral("/option/grid.ini"); }
    QString Pdf() const { return out_.filePath(QStringLiteral("grid.pdf")); }
    // Replaces the described printers by one PDF printer that prints to Pdf(), or by an empty list
    // for a machine without printers.
    void Install(bool withPrinter)
    {
        QList<DescribedPrinter> list;
        if (withPrinter)
            list << DescribedPrinter{QStringLiteral("PDF"), {{QStringLiteral("A4"), 9}}, 9, false, Pdf()};
        // The old set goes first. Assigning the new one directly would construct it while the old
        // one still exists.
        printers_.reset();
        printers_ = std::make_unique<DescribedPrinters>(list);
    }
    // The type is set before show and EnsureLoaded, so that the load already finds it. Tests that
    // change grid.ini or the databases for the load do so before calling this.
    std::unique_ptr<FrmTJ2> Open(const QString& type = QStringLiteral("CR"))
    {
        auto form = std::make_unique<FrmTJ2>();
        form->SetOpenStatus(type);
        form->show();
        form->EnsureLoaded();
        return form;
    }
    // A run of the statistic over March 2024.
    void RunMarch(FrmTJ2& form, int statistic, const QString& department = {})
    {
        // Statistics count from 1 and list indexes from 0, so statistic 3 is index 2.
        Choose(form.Cboxm(), statistic - 1);
        // Both dates have to be set, since the load puts them on today.
        form.Txtcxdate1()->setDate(QDate(2024, 3, 1));
        form.Txtcxdate2()->setDate(QDate(2024, 3, 31));
        // The department goes in as edit text, so a name missing from the list, such as 儿科, can be
        // used too. Empty text means no department condition.
        form.Cbosection()->setEditText(department);
        form.cmdTJ_Click();
    }
    // 100 more CR reports in March: statistic 1 then fills several pages.
    void AddManyReports()
    {
        // The recursive query counts i from 1 to 100 and adds one row for each, Q1 to Q100. Type
        // CR and the date 2024-03-20 let the rows pass the filters of Open's default type and
        // RunMarch.
        fixture_->ExecReport(QStringLiteral(
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < 100) "
            "insert into reports (obligate5, brname, sectionoffice, rpdate, times, Modality) "
            "select 'Q' || i, '病人' || i, '内科', '2024-03-20', 10, 'CR' from n"));
    }
    // Sends real mouse events to the widget with that object name, so its enabled state and the
    // button used both take part. A name not found fails the test and returns before the null
    // pointer is used.
    static void Press(FrmTJ2& form, const char* button, Qt::MouseButton which = Qt::LeftButton)
    {
        QWidget* widget = form.findChild<QWidget*>(QString::fromLatin1(button));
        QVERIFY(widget);
        QTest::mousePress(widget, which, Qt::NoModifier, QPoint(10, 10));
        QTest::mouseRelease(widget, which, Qt::NoModifier, QPoint(10, 10));
    }

private slots:
    // The fixture comes first because Ini() asks it for the folder and the rows go into its
    // database. The stored printer is PDF, which Install has just described, so a load can select
    // it.
    void init()
    {
        fixture_ = std::make_unique<ComponentFixture>(false);
        fixture_->ExecReport(QStringLiteral("insert into section (ksid, ksname) values ('1', '内科'), ('2', '外科')"));
        AddStatisticsReports(*fixture_);
        CreateAccessDsn(QStringLiteral("qnyx"), AppFile(QStringLiteral("\\data.mdb")));
        Install(true);
        // The current printer is shared by the whole process, so a selection left by the previous
        // test is dropped.
        CurrentPrinter().Reset();
        QVERIFY(WriteIni(QStringLiteral("printer"), QStringLiteral("mPrinter"), QStringLiteral("PDF"), Ini()));
        // The output folder outlives each test, and a PDF left by an earlier one could pass for
        // this test's print-out.
        QFile::remove(Pdf());
    }
    // Takes things down in reverse: the connections close before the fixture that holds their
    // databases goes.
    void cleanup()
    {
        CloseAllDb();
        printers_.reset();
        fixture_.reset();
    }

    void load()
    {
        MsgBoxRecorder boxes;
        auto form = Open(QStringLiteral("XA"));
        QVERIFY(boxes.IsEmpty());
        QCOMPARE(form->CboModality()->currentText(), QStringLiteral("XA")); // not listed, still used
        // The type XA appears as the edit text and adds no fifth item to the four listed types.
        QCOMPARE(form->CboModality()->count(), 4);
        // The two departments that init inserted.
        QCOMPARE(form->Cbosection()->count(), 2);
        QCOMPARE(form->Cbosection()->currentText(), QString());
        QCOMPARE(form->Cboxm()->count(), 6);
        // Item data run from 1 to 6, so the last item, at index 5, carries 6.
        QCOMPARE(form->Cboxm()->itemData(5).toInt(), 6);
        QCOMPARE(form->Cboxm()->currentIndex(), -1);
        QCOMPARE(form->Cboxm()->currentText(), QString());
        QCOMPARE(form->Txtcxdate1()->date(), QDate::currentDate());
        QCOMPARE(form->Txtcxdate2()->date(), QDate::currentDate());
        QVERIFY(!form->Button(QStringLiteral("Cpageup")).Enabled());
        QVERIFY(!form->Button(QStringLiteral("Cpagedown")).Enabled());
        QVERIFY(form->Picprview()->isHidden());
        // 2 is the maximized state in Visual Basic's numbering, and 0, which the resize test sets,
        // is the normal one.
        QCOMPARE(form->WindowState(), 2);
        QCOMPARE(form->CurrentPage(), 1);
        QCOMPARE(form->MSHFlexGrid1()->model()->rowCount(), 0);
    }

    // A failing list query is told and ends the load: no statistics to choose.
    void failingListEndsTheLoad()
    {
        // The department list is read from this table, so its query fails during the load.
        fixture_->ExecReport(QStringLiteral("drop table section"));
        MsgBoxRecorder boxes;
        auto form = Open();
        QCOMPARE(boxes.Count(), 1);
        QVERIFY(boxes.Last().prompt.contains(QStringLiteral("section")));
        QCOMPARE(boxes.Last().title, QStringLiteral("错误"));
        // The load stops before it fills the list of statistics, which leaves a later run with
        // nothing to choose and just the prompt to show.
        QCOMPARE(form->Cboxm()->count(), 0);
        boxes.Clear();
        form->cmdTJ_Click();
        QCOMPARE(boxes.Prompts(), QStringList{QStringLiteral("请选择统计项目")});
    }

    // Only a choice from the list counts, for the statistic and for the type.
    void choices_data()
    {
        // The action is a list of steps separated by ", " and carried out in order. The expected
        // value is what ChosenStatistic() returns afterwards, with 0 for no choice.
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("chosen");
        QTest::newRow("chosen") << "choose" << 1;
        QTest::newRow("typed over a choice") << "choose, type" << 0;
        QTest::newRow("typed only") << "type" << 0;
        QTest::newRow("typed, Enter") << "type, enter" << 0;
        QTest::newRow("chosen again after typing") << "type, choose" << 1;
    }
    void choices()
    {
        QFETCH(QString, action);
        QFETCH(int, chosen);
        auto form = Open();
        for (const QString& step : action.split(QStringLiteral(", "))) {
            if (step == QLatin1String("choose"))
                Choose(form->Cboxm(), 0);
            // The typed text equals the first item exactly. A form that matched by text would take
            // it as statistic 1, so this row tells a typed entry from a chosen one.
            if (step == QLatin1String("type"))
                Type(form->Cboxm(), QStringLiteral("病人基本信息统计"));
            if (step == QLatin1String("enter"))
                QTest::keyClick(form->Cboxm()->lineEdit(), Qt::Key_Return);
        }
        QCOMPARE(form->ChosenStatistic(), chosen);
        // Typing and Enter add no item to the list, although an editable combo box can insert
        // entered text.
        QCOMPARE(form->Cboxm()->count(), 6);
        MsgBoxRecorder boxes;
        form->cmdTJ_Click();
        // Looks for the one prompt instead of comparing the whole list, because a run that does
        // start may show messages of its own, such as the one for no data on today's date.
        QCOMPARE(boxes.Prompts().contains(QStringLiteral("请选择统计项目")), chosen == 0);
    }
    void typeTakenOnlyFromTheList()
    {
        auto form = Open();
        // CT is a listed type, yet typing it and pressing Enter leaves CR in force. Choosing index
        // 1, which is CT, changes it.
        Type(form->CboModality(), QStringLiteral("CT"));
        QTest::keyClick(form->CboModality()->lineEdit(), Qt::Key_Return);
        QCOMPARE(form->OpenStatus(), QStringLiteral("CR"));
        Choose(form->CboModality(), 1);
        QCOMPARE(form->OpenStatus(), QStringLiteral("CT"));
    }

    // No statistic chosen: the grid keeps its last result.
    void runWithoutChoiceKeepsTheGrid()
    {
        MsgBoxRecorder boxes;
        auto form = Open();
        // Gives the grid a result first, so that there is something the refused run could wrongly
        // clear.
        RunMarch(*form, 3);
        const int rows = form->Grid().RowCount();
        // Typing over the chosen item drops the choice, as the choices test shows.
        Type(form->Cboxm(), QStringLiteral("别的"));
        form->cmdTJ_Click();
        QCOMPARE(boxes.Last().prompt, QStringLiteral("请选择统计项目"));
        QCOMPARE(boxes.Last().icon(), vb::vbCritical);
        QCOMPARE(form->Grid().RowCount(), rows);
    }

    // The result shows in the grid; the page header is the run's, whatever the filters say later.
    void runAndItsHeader()
    {
        auto form = Open();
        RunMarch(*form, 1, QStringLiteral("内科"));
        QVERIFY(form->HasResult());
        QCOMPARE(form->MSHFlexGrid1()->model()->rowCount(), 5);
        // The last of the five rows is the totals row, with its label in the first column.
        QCOMPARE(form->MSHFlexGrid1()->model()->index(4, 0).data().toString(), QStringLiteral("合计人次："));
        QCOMPARE(form->MSHFlexGrid1()->model()->index(0, 8).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        // At 15 twips to a pixel, 1200 / 15 = 80.
        QCOMPARE(form->MSHFlexGrid1()->columnWidth(0), 80); // 1200 twips
        const StatHeader header{QStringLiteral("CR 病人基本信息统计"),
                                QStringLiteral("统计时间： 2024-03-01 至 2024-03-31   科室：内科")};
        QCOMPARE(form->Header().title, header.title);
        QCOMPARE(form->Header().period, header.period);
        // Statistic, first date, department and type all change here without a new run. The header
        // must still read CR and March, or a print-out would describe other filters than the ones
        // its rows came from.
        Choose(form->Cboxm(), 2);
        form->Txtcxdate1()->setDate(QDate(2023, 1, 1));
        form->Cbosection()->setEditText(QString());
        Choose(form->CboModality(), 1);
        QCOMPARE(form->Header().title, header.title);
        QCOMPARE(form->Header().period, header.period);
    }

    // A run without rows is no data; the workload always has data.
    void noData()
    {
        MsgBoxRecorder boxes;
        auto form = Open();
        // Before the first run both commands refuse, each with its own message box, hence the
        // prompt twice.
        form->CmdPrint_Click();
        form->CmdPrintView_Click();
        QCOMPARE(boxes.Prompts(), (QStringList{kNoData, kNoData}));
        QCOMPARE(boxes.Last().title, QStringLiteral("提示"));
        QCOMPARE(boxes.Last().icon(), vb::vbInformation);
        // No report belongs to this department, so the run ends without a result row and the
        // preview refuses as it did before any run.
        RunMarch(*form, 1, QStringLiteral("儿科"));
        QVERIFY(!form->HasResult());
        boxes.Clear();
        form->CmdPrintView_Click();
        QCOMPARE(boxes.Prompts(), QStringList{kNoData});
        QVERIFY(form->Picprview()->isHidden());
        // With the same department the workload still writes its single row of counts, and that is
        // a result.
        RunMarch(*form, 5, QStringLiteral("儿科"));
        QVERIFY(form->HasResult());
    }

    void resize_data()
    {
        QTest::addColumn<int>("width");  // twips
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("widthFollows");
        QTest::addColumn<bool>("heightFollows");
        // The sizes are set against a start of 9000 by 7000 twips. The narrow row tries just a
        // small width and the low row just a small height, so each direction is seen to stop on
        // its own.
        QTest::newRow("large") << 12000 << 9000 << true << true;
        QTest::newRow("narrow") << 4500 << 9000 << false << true;
        QTest::newRow("low") << 12000 << 3900 << true << false;
    }
    void resize()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, widthFollows);
        QFETCH(bool, heightFollows);
        auto form = Open();
        // The load leaves the window maximized. It has to be normal before a size of its own can
        // be given.
        form->SetWindowState(0);
        form->resize(9000 / 15, 7000 / 15);
        // Lets the pending resize events run, so that the size read next is that of the finished
        // layout.
        QApplication::processEvents();
        const QSize grid = form->MSHFlexGrid1()->size();
        form->resize(width / 15, height / 15);
        QApplication::processEvents();
        const int inner = form->ScaleWidth(), innerHeight = form->ScaleHeight();
        // Checks both directions in one comparison: the width must differ from the start when it
        // follows and be equal when it does not.
        QCOMPARE(form->MSHFlexGrid1()->width() == grid.width(), !widthFollows);
        QCOMPARE(form->MSHFlexGrid1()->height() == grid.height(), !heightFollows);
        if (widthFollows) {
            // The grid keeps 240 twips less than the inner width: 12000 - 240 = 11760 twips, or
            // 784 pixels. The panel Pictj has the same width.
            QCOMPARE(form->MSHFlexGrid1()->width() * 15, inner - 240);
            QCOMPARE(form->Pictj()->width(), form->MSHFlexGrid1()->width());
            ControlSite* close = form->Controls().Site(QStringLiteral("command4"));
            // The right edge of this button stays 200 twips from the inner edge at each width that
            // the layout follows.
            QCOMPARE(close->Left(), inner - close->Width() - 200);
        }
        // The four amounts add up to 3120 twips. An inner height of 9000 leaves 5880 for the grid,
        // or 392 pixels; 3900 would leave 780, and there the grid keeps its former height.
        if (heightFollows)
            QCOMPARE(form->MSHFlexGrid1()->height() * 15, innerHeight - 1095 - 330 - 1335 - 360);
    }

    // Preview: page 1 first, the page count, the paging buttons, paging by the left button only.
    void previewAndPaging()
    {
        AddManyReports();
        auto form = Open();
        RunMarch(*form, 1);
        form->CmdPrintView_Click();
        QVERIFY(!form->Picprview()->isHidden());
        QVERIFY(!form->PicprviewTool()->isHidden());
        QVERIFY(!form->Pictj()->isEnabled());
        QCOMPARE(form->Button(QStringLiteral("CmdPrintView")).Caption(), QStringLiteral("取消预览"));
        const int pages = form->PageCount();
        // The paging checks below need at least two pages. On failure the message gives the count
        // found.
        QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));
        QCOMPARE(form->Labelpagecount()->text(), QStringLiteral("共 %1 页").arg(pages));
        QCOMPARE(form->CurrentPage(), 1);
        QVERIFY(!form->Button(QStringLiteral("Cpageup")).Enabled());
        QVERIFY(form->Button(QStringLiteral("Cpagedown")).Enabled());
        // A4 at the screen's 96 dpi, less the printer's unprintable edges.
        QCOMPARE(form->PreviewImage().width(), qRound(form->Metrics().W * 96 / 72.0));

        Press(*form, "Cpagedown", Qt::RightButton);
        QCOMPARE(form->CurrentPage(), 1);
        // Starts at 2 because page 1 is already shown, so three pages take two presses.
        for (int p = 2; p <= pages; ++p)
            Press(*form, "Cpagedown");
        QCOMPARE(form->CurrentPage(), pages);
        QVERIFY(form->Button(QStringLiteral("Cpageup")).Enabled());
        QVERIFY(!form->Button(QStringLiteral("Cpagedown")).Enabled());
        // A disabled button receives no mouse events, so the handler is called directly to show
        // that it stops at the last page by itself.
        form->Cpagedown_MouseDown(1);
        QCOMPARE(form->CurrentPage(), pages);
        Press(*form, "Cpageup");
        QCOMPARE(form->CurrentPage(), pages - 1);

        // The same button closes the preview. That enables the filter panel again, puts the page
        // back to 1 and restores the caption.
        form->CmdPrintView_Click();
        QVERIFY(form->Picprview()->isHidden());
        QVERIFY(form->Pictj()->isEnabled());
        QCOMPARE(form->CurrentPage(), 1);
        QCOMPARE(form->Button(QStringLiteral("CmdPrintView")).Caption(), QStringLiteral("预  览"));
    }

    // The whole print-out is one PDF of the preview's pages with the title, period, headers and
    // totals; "print this page" makes a document of that page alone.
    void printToPdf()
    {
        AddManyReports();
        auto form = Open();
        RunMarch(*form, 1);
        form->CmdPrintView_Click();
        const int pages = form->PageCount();
        form->CmdPrint_Click();
        // The print-out covers all pages although the preview shows page 1.
        QCOMPARE(PdfPages(Pdf()), pages);
        // The -layout option keeps the text in its printed columns, and the last "-" sends it to
        // standard output, where Run reads it.
        const QString text = Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Pdf(), QStringLiteral("-")});
        for (const QString& expected : {QStringLiteral("CR 病人基本信息统计"), QStringLiteral("统计时间： 2024-03-01 至 2024-03-31"),
                                        QStringLiteral("病人姓名"), QStringLiteral("合计人次："), QStringLiteral("合计金额："),
                                        QStringLiteral("1235.75"), QStringLiteral("第 %1 页").arg(pages)})
            QVERIFY2(text.contains(expected), qPrintable(expected));

        // Without this the page count below could come from the full print-out if the next command
        // wrote nothing.
        QFile::remove(Pdf());
        // Goes on to page 2, so that the single page printed is not simply the first.
        form->Cpagedown_MouseDown(1);
        form->CmdPrintNow_Click();
        QCOMPARE(PdfPages(Pdf()), 1);
        const QString page2 = Run(QStringLiteral("pdftotext"), {Pdf(), QStringLiteral("-")});
        // The lone page keeps its number within the whole result instead of starting again at 1.
        // The period belongs to page 1, so it must be missing here.
        QVERIFY(page2.contains(QStringLiteral("第 2 页")));
        QVERIFY(!page2.contains(QStringLiteral("统计时间")));
    }

    // Without printers the print commands refuse; the preview works on A4.
    void noPrinters()
    {
        // Replaces the printer that init installed, before the form loads.
        Install(false);
        MsgBoxRecorder boxes;
        ModalDriver driver;
        auto form = Open();
        RunMarch(*form, 3);
        form->CmdPrint_Click();
        form->CmdPrintNow_Click();
        form->CmdPrintSet_Click();
        QCOMPARE(boxes.Prompts(), (QStringList{kNoPrinter, kNoPrinter, kNoPrinter}));
        QCOMPARE(boxes.Last().title, QStringLiteral("错误"));
        // The driver records modal dialogs. None was shown, so the settings command refused before
        // opening its dialog.
        QVERIFY(driver.Shown().isEmpty());
        form->CmdPrintView_Click();
        QCOMPARE(form->PageCount(), 1);
        // At 96 dpi the width is 595 * 96 / 72 = 793.3 and the height 842 * 96 / 72 = 1122.7,
        // rounded to 793 and 1123.
        QCOMPARE(form->PreviewImage().size(), QSize(793, 1123)); // 595 x 842 points
    }

    // New settings: the preview shows them at once, on a page that still exists.
    void settingsChangeTheOpenPreview()
    {
        AddManyReports();
        auto form = Open();
        RunMarch(*form, 1);
        form->CmdPrintView_Click();
        const int pages = form->PageCount();
        // Stands on the last page, because that is the page that disappears when the new settings
        // need fewer pages.
        while (form->CurrentPage() < pages)
            form->Cpagedown_MouseDown(1);
        const int top = form->Metrics().T;
        // Stands in for the font dialog, which would wait for a user. It returns the current font
        // with just the size changed to 6; the colour picker is left empty because the test does
        // not use it.
        PrinterPanel::SetPickers(
            [](const PrintFont& initial, QWidget*) {
                PrintFont font = initial;
                font.size = 6;
                return std::optional<PrintFont>(font);
            },
            {});
        // The callback runs when the dialog is shown and plays the user. The cast relies on the
        // settings dialog being the one shown, which the check of Shown() confirms afterwards.
        ModalDriver driver([](FormBase* dialog) {
            auto* settings = static_cast<FrmTJpset*>(dialog);
            settings->A1Fontset_Click();
            settings->Ttop()->setText(QStringLiteral("0"));
            settings->Tbotton()->setText(QStringLiteral("0.5"));
            settings->Tleft()->setText(QStringLiteral("10.5"));
            settings->Tright()->setText(QStringLiteral("11.5"));
            settings->buttonSave_Click();
            return 0;
        });
        form->CmdPrintSet_Click();
        QCOMPARE(driver.Shown(), QStringList{QStringLiteral("FrmTJpset")});
        QVERIFY(form->Button(QStringLiteral("CmdPrintSet")).Enabled());
        QVERIFY(form->Metrics().T != top);
        // A half goes to the even neighbour: 10.5 becomes 10, 11.5 becomes 12 and 0.5 becomes 0.
        // Ordinary rounding would give 11 for the left margin.
        QCOMPARE(form->Metrics().L, 10); // halves to even
        QCOMPARE(form->Metrics().R, 12);
        QCOMPARE(form->Metrics().B, 0);
        // The pickers are static, so they are emptied once the dialog is done.
        PrinterPanel::SetPickers({}, {});
        // A smaller font and smaller margins fit more rows on a page. The old last page no longer
        // exists, and the preview moves to the new last one.
        QVERIFY(form->PageCount() < pages);
        QCOMPARE(form->CurrentPage(), form->PageCount());
        QCOMPARE(form->Labelpagecount()->text(), QStringLiteral("共 %1 页").arg(form->PageCount()));
    }

    // Back after another printer: the window goes back to the file's printer.
    void settingsLeftWithBack()
    {
        Install(false);
        printers_.reset();
        // PDF stands second, so its selection after the load can only come from grid.ini and not
        // from its place in the list.
        printers_ = std::make_unique<DescribedPrinters>(QList<DescribedPrinter>{
            {QStringLiteral("Other"), {{QStringLiteral("A4"), 9}}, 9}, {QStringLiteral("PDF"), {{QStringLiteral("A4"), 9}}, 9, false, Pdf()}});
        auto form = Open();
        QCOMPARE(CurrentPrinter().DeviceName(), QStringLiteral("PDF"));
        ModalDriver driver([](FormBase* dialog) {
            auto* settings = static_cast<FrmTJpset*>(dialog);
            settings->cboPrinter()->setCurrentIndex(0);
            // Choosing in the dialog changes the current printer at once. The callback then
            // returns without a save, so the window itself has to select the stored printer again.
            emit settings->cboPrinter()->activated(0);
            return 0;
        });
        form->CmdPrintSet_Click();
        QCOMPARE(CurrentPrinter().DeviceName(), QStringLiteral("PDF"));
    }

    // The screen grid takes the print font and colours.
    void gridLook()
    {
        // The settings are written before Open because the form reads them. Colours are stored
        // with red in the lowest byte, so 255 is pure red.
        QVERIFY(WriteIni(QStringLiteral("font"), QStringLiteral("mforecolor"), QStringLiteral("255"), Ini()));
        QVERIFY(WriteIni(QStringLiteral("font"), QStringLiteral("mFontsize"), QStringLiteral("14"), Ini()));
        auto form = Open();
        RunMarch(*form, 3);
        QCOMPARE(form->MSHFlexGrid1()->font().pointSizeF(), 14.0);
        QCOMPARE(form->MSHFlexGrid1()->model()->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    }
};

// Supplies main with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(FrmTJ2Test)
#include "frmtj2_test.moc"
