// The print preview: what it hands the renderer from the report row, the paging states, the
// zoom, the layout dialog's return, printing, and a failed load.
#include "ado/ado.h"
#include "core/modadoconnect.h"
#include "core/modini.h"
#include "core/optionfiles.h"
#include "frmprintset.h"
#include "frmreport.h"
#include "modaldriver.h"
#include "printingfixture.h"
#include "reportvalues.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScrollBar>
#include <QtTest>

namespace {

// The preview of the fixture's report, loaded.
std::unique_ptr<Frmreport> Open(PrintingFixture& fixture, const QString& type = QStringLiteral("CT"))
{
    // The preview is given a pointer to the fixture, so the fixture has to outlive it; the tests
    // declare it first. The type is set before the label is touched, as the load needs it.
    auto preview = std::make_unique<Frmreport>(&fixture);
    preview->SetOpenStatus(type);
    preview->Labelpagecount(); // the first touch loads
    return preview;
}

// A report whose length is set by its findings: 3 lines fit on one page, 100 lines take at least
// three. The unit stands in age and the number in ageunit, as ReadPrintedReport expects them.
QMap<QString, QVariant> Report(int findingsLines)
{
    return {{"brname", "张三"},   {"sex", "男"},          {"age", "岁"},
            {"ageunit", "45"},    {"obligate5", "CT0001"}, {"Modality", "CT"},
            {"rpdate", "2024-03-05"}, {"checksymptom", FindingsText(findingsLines)},
            {"checkconclusion", "未见异常。"}, {"rpdr", "李医生"}, {"pgdr", "王医生"}};
}

// Gives -1 when pdfinfo cannot be run or prints no page count, so a failure cannot be taken for a
// real count.
int PdfPages(const QString& pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished();
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(info.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

// The handlers are called directly with the mouse button or the list index that a user's action
// would pass: button 1 turns the page, button 2 does nothing.
class FrmreportTest : public QObject {
    Q_OBJECT
private slots:
    void zoomText_data();
    void zoomText();
    void printedValues_data();
    void printedValues();
    void onePageReport();
    void pagingThroughALongReport();
    void rightButtonDoesNothing();
    void zoomShowsPageOneAtOrigin();
    void layoutDialogChangeShowsInPreview();
    void printsEveryPage();
    void failedLoad_data();
    void failedLoad();
    void unusableLayoutIsRepairedFromThePreview();
};

void FrmreportTest::zoomText_data()
{
    QTest::addColumn<float>("zoom");
    QTest::addColumn<QString>("text");
    QTest::newRow("1") << 1.0f << "100%";
    QTest::newRow("0.75") << 0.75f << "75%";
    QTest::newRow("0.3") << 0.3f << "30%";
    // As a float, 1.1 is about 1.10000002, so the percentage has to be rounded before it is
    // written. The last row shows that one decimal is kept: 0.333 gives 33.3% and not 33%.
    QTest::newRow("1.1") << 1.1f << "110%";
    QTest::newRow("0.333") << 0.333f << "33.3%";
}

void FrmreportTest::zoomText()
{
    QFETCH(float, zoom);
    QFETCH(QString, text);
    QCOMPARE(ZoomText(zoom), text);
}

// k is the index into values; -1 marks the rows that look at the first key image instead.
void FrmreportTest::printedValues_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("printed");
    QTest::newRow("fee 120") << "times" << QVariant(120) << 15 << " 120";
    QTest::newRow("fee 12.5") << "times" << QVariant(12.5) << 15 << " 12.5";
    QTest::newRow("fee Null") << "times" << QVariant() << 15 << "";
    QTest::newRow("fee -5") << "times" << QVariant(-5) << 15 << "-5";
    QTest::newRow("count 3") << "obligate1" << QVariant(3) << 21 << " 3";
    QTest::newRow("age with unit") << "ageunit" << QVariant("45") << 4 << "45岁";
    QTest::newRow("report date") << "rpdate" << QVariant("2024-03-05") << 11 << "2024-03-05";
    QTest::newRow("name") << "brname" << QVariant("张三") << 1 << "张三";
    QTest::newRow("image ref: its JPEG") << "pic1" << QVariant("a.jpg|b.dcm|1") << -1 << "a.jpg";
    // The path is taken only from exactly three parts. Two or four parts give an empty path, even
    // though the first part could be read.
    QTest::newRow("image ref: two parts") << "pic1" << QVariant("a.jpg|b.dcm") << -1 << "";
    QTest::newRow("image ref: four parts") << "pic1" << QVariant("a|b|c|d") << -1 << "";
}

void FrmreportTest::printedValues()
{
    QFETCH(QString, column);
    QFETCH(QVariant, stored);
    QFETCH(int, k);
    QFETCH(QString, printed);
    PrintingFixture fixture;
    // The unit is present in every row, so that the ageunit case has something to join to its
    // number; the tested column is then added or replaced.
    QMap<QString, QVariant> row{{"Modality", "CT"}, {"age", "岁"}};
    row[column] = stored;
    const qint64 ctid = fixture.ShowReport(row);
    // The row is read back through the database, so ReadPrintedReport meets the types a query
    // returns and not the QVariants of the table above.
    const DbResult result = QueryReportDatabase(QStringLiteral("select * from reports where ctid = ?"), {ctid});
    QCOMPARE(result.number, 0);
    // ReadPrintedReport reads the current row without moving, so the recordset is placed on it
    // here.
    result.data->MoveFirst();
    const PrintedReport report = ReadPrintedReport(*result.data);
    QCOMPARE(k < 0 ? report.keyImages[0] : report.values[size_t(k)], printed);
    QVERIFY(report.values[0].isEmpty());
    QVERIFY(report.values[34].isEmpty());
}

void FrmreportTest::onePageReport()
{
    PrintingFixture fixture;
    fixture.ShowReport(Report(3));
    auto preview = Open(fixture);
    QVERIFY(fixture.Boxes().isEmpty());
    // The first page is also the last, so the count is known at once and neither paging button has
    // anywhere to go.
    QCOMPARE(preview->Labelpagecount()->text(), QStringLiteral("共 1 页"));
    QVERIFY(!preview->Button(QStringLiteral("Cpageup")).Enabled());
    QVERIFY(!preview->Button(QStringLiteral("Cpagedown")).Enabled());
    QCOMPARE(preview->Combosf()->count(), 7);
    QCOMPARE(preview->Combosf()->currentText(), QStringLiteral("100%"));
    QVERIFY(!preview->PagePicture().isNull());
    QVERIFY(preview->isMaximized() || preview->WindowState() == 2);
}

void FrmreportTest::pagingThroughALongReport()
{
    PrintingFixture fixture;
    fixture.ShowReport(Report(100));
    auto preview = Open(fixture);
    // The number stays blank while the count is unknown; it is filled in once the last page has
    // been reached.
    QCOMPARE(preview->Labelpagecount()->text(), QStringLiteral("共   页"));
    QVERIFY(preview->Button(QStringLiteral("Cpagedown")).Enabled());
    QVERIFY(!preview->Button(QStringLiteral("Cpageup")).Enabled());
    int pages = 1;
    // The limit of 50 ends the loop if the button is never disabled, so that the test fails
    // instead of hanging.
    while (preview->Button(QStringLiteral("Cpagedown")).Enabled() && pages < 50) {
        const QImage before = preview->PagePicture();
        preview->Cpagedown_MouseDown(1);
        ++pages;
        QVERIFY(preview->PagePicture() != before);
        QVERIFY(preview->Button(QStringLiteral("Cpageup")).Enabled());
    }
    // With three pages or more, at least one middle page was passed on which both buttons were
    // enabled.
    QVERIFY(pages >= 3);
    QCOMPARE(preview->Renderer().TotalPages, pages);
    QCOMPARE(preview->Renderer().ShownPage, pages);
    QCOMPARE(preview->Labelpagecount()->text(), QStringLiteral("共 %1 页").arg(pages));
    // Going back from the last page takes one step less than there are pages: 4 pages need 3
    // steps.
    for (int p = pages; p > 1; --p)
        preview->Cpageup_MouseDown(1);
    QCOMPARE(preview->Renderer().ShownPage, 1);
    QVERIFY(!preview->Button(QStringLiteral("Cpageup")).Enabled());
    QVERIFY(preview->Button(QStringLiteral("Cpagedown")).Enabled());
    QVERIFY(fixture.Boxes().isEmpty());
}

void FrmreportTest::rightButtonDoesNothing()
{
    PrintingFixture fixture;
    fixture.ShowReport(Report(100));
    auto preview = Open(fixture);
    preview->Cpagedown_MouseDown(2);
    QCOMPARE(preview->Renderer().ShownPage, 1);
    QVERIFY(!preview->Button(QStringLiteral("Cpageup")).Enabled());
}

void FrmreportTest::zoomShowsPageOneAtOrigin()
{
    PrintingFixture fixture;
    fixture.ShowReport(Report(100));
    auto preview = Open(fixture);
    // The paper's size at 100%, for comparison with the size at 50%.
    const QSize full = preview->Picpaper()->size();
    preview->Cpagedown_MouseDown(1);
    auto* vbar = preview->findChild<QScrollBar*>(QStringLiteral("VScroll1"));
    // Scrolled to the end so that the return to the origin can be seen: the paper now lies above
    // the top edge and its y is negative.
    vbar->setValue(vbar->maximum());
    QVERIFY(preview->Picpaper()->y() < 0);
    preview->Combosf_Click(4); // "50%"
    QCOMPARE(preview->Renderer().PreviewZoom, 0.5f);
    QCOMPARE(preview->Renderer().ShownPage, 1);
    // A new zoom starts the drawing over, so the count is unknown again (0) and page 1 is shown,
    // although page 2 was open.
    QCOMPARE(preview->Renderer().TotalPages, 0);
    // One pixel of tolerance, because halving an odd width in whole numbers drops the half.
    QVERIFY(qAbs(preview->Picpaper()->width() - full.width() / 2) <= 1);
    QCOMPARE(preview->Picpaper()->pos(), QPoint(0, 0));
    QCOMPARE(vbar->value(), 0);
    QVERIFY(!preview->Button(QStringLiteral("Cpageup")).Enabled());
    QVERIFY(preview->Button(QStringLiteral("Cpagedown")).Enabled());
}

void FrmreportTest::layoutDialogChangeShowsInPreview()
{
    PrintingFixture fixture;
    fixture.ShowReport(Report(100));
    auto preview = Open(fixture);
    // 200% and page 2 both differ from what is expected after the dialog, so values left over from
    // before would be noticed.
    preview->Combosf_Click(0); // "200%"
    preview->Cpagedown_MouseDown(1);
    // The driver has to exist before the click: its callback edits and saves the dialog while
    // CmdPrintSet_Click is still running.
    ModalDriver driver([](FormBase* form) {
        auto* dialog = qobject_cast<Frmprintset*>(form);
        if (!dialog)
            return 0;
        dialog->Box(QStringLiteral("Tzoom"))->setText(QStringLiteral("0.75"));
        dialog->Box(QStringLiteral("Txthead"))->setText(QStringLiteral("改过的标题"));
        dialog->buttonSave_Click();
        return 0;
    });
    preview->CmdPrintSet_Click();
    QCOMPARE(driver.Shown(), QStringList{QStringLiteral("Frmprintset")});
    QVERIFY2(fixture.Boxes().isEmpty(), qPrintable(fixture.Boxes().Prompts().join(u' ')));
    QCOMPARE(ReadIni(QStringLiteral("parameter"), QStringLiteral("Zoom"), {}, OptionsFile(QStringLiteral("CT"))), QStringLiteral("0.75"));
    // The zoom comes from the file just saved and replaces the 200% chosen in the preview.
    QCOMPARE(preview->Combosf()->currentText(), QStringLiteral("75%"));
    QCOMPARE(preview->Renderer().ShownPage, 1);
    QCOMPARE(preview->Renderer().TotalPages, 0);
    // The renderer has to hold the layout as saved, not the one it read at the first load.
    QCOMPARE(preview->Renderer().Layout.rpthead, QStringLiteral("改过的标题"));
    QVERIFY(preview->Button(QStringLiteral("CmdPrintSet")).Enabled());
    QVERIFY(!preview->Button(QStringLiteral("Cpageup")).Enabled());
}

void FrmreportTest::printsEveryPage()
{
    // The pages are counted by an external tool; without it PdfPages would give -1 and the test
    // would fail for no fault of the print.
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        QSKIP("pdfinfo (poppler-utils) is not installed");
    PrintingFixture fixture;
    fixture.ShowReport(Report(100));
    auto preview = Open(fixture);
    preview->CmdPrint_Click();
    QVERIFY(fixture.Boxes().isEmpty());
    // The label and the buttons stay; the preview's count is not taken from the print.
    QCOMPARE(preview->Labelpagecount()->text(), QStringLiteral("共   页"));
    QCOMPARE(preview->Renderer().TotalPages, 0);
    const int printed = PdfPages(fixture.PdfFile());
    // PrintedPages is kept apart from TotalPages, so a print does not tell the preview a count it
    // has not found by paging.
    QCOMPARE(printed, preview->Renderer().PrintedPages);
    // Paging to the end lets the preview find its own count, which has to agree with the pages in
    // the PDF.
    while (preview->Button(QStringLiteral("Cpagedown")).Enabled())
        preview->Cpagedown_MouseDown(1);
    QCOMPARE(preview->Renderer().TotalPages, printed);
}

void FrmreportTest::failedLoad_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("message");
    QTest::newRow("no such report") << " 999" << kNoRowsText;
}

void FrmreportTest::failedLoad()
{
    QFETCH(QString, key);
    QFETCH(QString, message);
    PrintingFixture fixture;
    fixture.SetShownKey(key);
    // No report was put into the table for this key, so the load finds no row, and the one message
    // comes from the load itself.
    auto preview = Open(fixture);
    QCOMPARE(fixture.Boxes().size(), qsizetype(1));
    QCOMPARE(fixture.Boxes().last().prompt, message);
    QCOMPARE(fixture.Boxes().last().title, QStringLiteral("错误"));
    QCOMPARE(fixture.Boxes().last().icon(), vb::vbCritical);
    // The empty zoom list shows that the failed load fills in nothing that could be used without a
    // page.
    QCOMPARE(preview->Combosf()->count(), 0);
    QVERIFY(preview->PagePicture().isNull());
    QVERIFY(!preview->Button(QStringLiteral("CmdPrint")).Enabled());
    QVERIFY(!preview->Button(QStringLiteral("Cpageup")).Enabled());
    QVERIFY(!preview->Button(QStringLiteral("Cpagedown")).Enabled());
    // The layout dialog works on the type's file and needs no report row, so its button stays
    // enabled.
    QVERIFY(preview->Button(QStringLiteral("CmdPrintSet")).Enabled());
}

void FrmreportTest::unusableLayoutIsRepairedFromThePreview()
{
    PrintingFixture fixture;
    fixture.ShowReport(Report(100));
    // Written before the preview opens, since the layout is checked during the load.
    QVERIFY(WriteIni(QStringLiteral("parameter"), QStringLiteral("bTop"), QStringLiteral("abc"), OptionsFile(QStringLiteral("CT"))));
    auto preview = Open(fixture);
    // The whole list is compared, so the bad key is reported once. The message names the file
    // without its folder.
    QCOMPARE(fixture.Boxes().Prompts(),
             QStringList{QStringLiteral("打印配置文件options_CT.ini中bTop的值无效，请在报告打印设置中修改")});
    QVERIFY(preview->PagePicture().isNull());
    QVERIFY(!preview->Button(QStringLiteral("CmdPrint")).Enabled());
    QVERIFY(!preview->Button(QStringLiteral("Cpagedown")).Enabled());
    // The dialog opens on the same bad file, and a usable top margin is all it needs to save.
    ModalDriver driver([](FormBase* form) {
        if (auto* dialog = qobject_cast<Frmprintset*>(form)) {
            dialog->Box(QStringLiteral("Ttop"))->setText(QStringLiteral("36"));
            dialog->buttonSave_Click();
        }
        return 0;
    });
    preview->CmdPrintSet_Click();
    // Still only the message from the first load: neither the save nor the new load raised
    // another.
    QCOMPARE(fixture.Boxes().size(), qsizetype(1));
    // The same preview draws the page after the dialog returns; it does not have to be closed and
    // opened again.
    QVERIFY(!preview->PagePicture().isNull());
    QVERIFY(preview->Button(QStringLiteral("CmdPrint")).Enabled());
    QVERIFY(preview->Button(QStringLiteral("Cpagedown")).Enabled());
}

QTEST_MAIN(FrmreportTest)
#include "frmreport_test.moc"
