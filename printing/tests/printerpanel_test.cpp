// The printer panel over described printers: the option lists and their codes, the paper list
// (codes, the current paper, no papers, a failing query, no printer), the printer choice that
// outlives the dialog, and the font and colour choices with OK and Cancel.
#include "describedprinters.h"
#include "msgboxrecorder.h"
#include "print/currentprinter.h"
#include "printerpanel.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

namespace {

// The window comes first because the boxes are made as its children, and the panel comes last
// because it is given their pointers. Destruction runs the other way round, so the panel goes
// before the widgets it points to. A test makes its DescribedPrinters before a Panel, since the
// printer list is filled during construction.
struct Panel {
    QWidget window;
    QComboBox* printer = new QComboBox(&window);
    QComboBox* paper = new QComboBox(&window);
    QComboBox* colour = new QComboBox(&window);
    QComboBox* direction = new QComboBox(&window);
    QComboBox* quality = new QComboBox(&window);
    QLineEdit* swatch = new QLineEdit(&window);
    PrinterPanel panel{{printer, paper, colour, direction, quality, swatch}};
    Panel()
    {
        printer->setEditable(true);
        panel.FillOptionLists();
        panel.InitPrinterCodes();
    }
    QList<uint> PaperCodes() const
    {
        QList<uint> codes;
        for (int i = 0; i < paper->count(); ++i)
            codes << paper->itemData(i).toUInt();
        return codes;
    }
};

// Laser is the ordinary case; Plotter's current paper has a code above 32767; OddPaper's current
// code 70 is not among its papers; NoPapers has an empty list and Broken fails the query. Plotter
// must stay at index 1, because choiceOutlivesTheDialog picks it by position.
QList<DescribedPrinter> Printers()
{
    return {
        {QStringLiteral("Laser"),
         {{QStringLiteral("Letter"), 1, QPageSize(QPageSize::Letter)}, {QStringLiteral("A4"), 9}, {QStringLiteral("Custom…"), 300}},
         9},
        {QStringLiteral("Plotter"), {{QStringLiteral("Roll 1"), 40000}, {QStringLiteral("A4"), 9}}, 40000},
        {QStringLiteral("OddPaper"), {{QStringLiteral("A4"), 9}, {QStringLiteral("A5"), 11}}, 70},
        {QStringLiteral("NoPapers"), {}, 0},
        {QStringLiteral("Broken"), {{QStringLiteral("A4"), 9}}, 9, true},
    };
}

} // namespace

class PrinterPanelTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after each test function and data row. The pickers are static and hold
    // lambdas that capture a test's locals by reference, so one left in place would refer to dead
    // variables.
    void cleanup() { PrinterPanel::SetPickers({}, {}); }
    void optionListsAndCodes_data();
    void optionListsAndCodes();
    void paperList_data();
    void paperList();
    void printerWithoutPapersSaysSo();
    void choiceOutlivesTheDialog();
    void noPrinterInstalled();
    void fontChoice_data();
    void fontChoice();
    void colourChoice_data();
    void colourChoice();
};

void PrinterPanelTest::optionListsAndCodes_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    QTest::newRow("mono") << "color" << 0 << "单色输出" << 1;
    QTest::newRow("colour") << "color" << 1 << "彩色输出" << 2;
    QTest::newRow("portrait") << "direction" << 0 << "纵向打印" << 1;
    QTest::newRow("landscape") << "direction" << 1 << "横向打印" << 2;
    // Quality codes are negative and count down from -1, so position p has code -(p + 1): position
    // 3 gives -4.
    QTest::newRow("draft") << "quality" << 0 << "草稿打印质量" << -1;
    QTest::newRow("low") << "quality" << 1 << "低级打印质量" << -2;
    QTest::newRow("medium") << "quality" << 2 << "中等打印质量" << -3;
    QTest::newRow("high") << "quality" << 3 << "高级打印质量" << -4;
}

void PrinterPanelTest::optionListsAndCodes()
{
    QFETCH(QString, list);
    QFETCH(int, position);
    QFETCH(QString, text);
    QFETCH(int, code);
    DescribedPrinters printers(Printers());
    Panel p;
    QCOMPARE(p.colour->count(), 2);
    QCOMPARE(p.direction->count(), 2);
    QCOMPARE(p.quality->count(), 4);
    QComboBox* box = list == "color" ? p.colour : list == "direction" ? p.direction : p.quality;
    QCOMPARE(box->itemText(position), text);
    box->setCurrentIndex(position);
    std::optional<int> got = list == "color"       ? PrinterPanel::SelectedCode(box, p.panel.ColorCodes)
                             : list == "direction" ? PrinterPanel::SelectedCode(box, p.panel.DirectionCodes)
                                                   : PrinterPanel::SelectedCode(box, p.panel.QualityCodes);
    QCOMPARE(got, std::optional<int>(code));
    // Clears the selection first, so that only SelectCode can bring the position back.
    box->setCurrentIndex(-1);
    const bool selected = list == "color"       ? PrinterPanel::SelectCode(box, p.panel.ColorCodes, code)
                          : list == "direction" ? PrinterPanel::SelectCode(box, p.panel.DirectionCodes, code)
                                                : PrinterPanel::SelectCode(box, p.panel.QualityCodes, code);
    QVERIFY(selected);
    QCOMPARE(box->currentIndex(), position);
    QVERIFY(!PrinterPanel::SelectCode(box, p.panel.QualityCodes, 7)); // not in the table: unchanged
    QCOMPARE(box->currentIndex(), position);
}

// selected is a position in codes, not a code: 9 stands second in 1, 9, 300 and gives 1. -1 means
// that no entry is selected.
void PrinterPanelTest::paperList_data()
{
    QTest::addColumn<QString>("printer");
    QTest::addColumn<QList<uint>>("codes");
    QTest::addColumn<int>("selected");
    QTest::newRow("A4 current, driver size 300") << "Laser" << QList<uint>{1, 9, 300} << 1;
    QTest::newRow("first entry current, code above 32767") << "Plotter" << QList<uint>{40000, 9} << 0;
    QTest::newRow("current paper not listed") << "OddPaper" << QList<uint>{9, 11} << -1;
    QTest::newRow("paper query fails: empty, silent") << "Broken" << QList<uint>{} << -1;
}

void PrinterPanelTest::paperList()
{
    QFETCH(QString, printer);
    QFETCH(QList<uint>, codes);
    QFETCH(int, selected);
    DescribedPrinters printers(Printers());
    MsgBoxRecorder boxes;
    Panel p;
    // A failing paper query does not make the selection fail: Broken is still chosen and becomes
    // the current printer, with its paper list empty.
    QVERIFY(p.panel.SelectPrinterNamed(printer));
    QCOMPARE(CurrentPrinter().DeviceName(), printer);
    QCOMPARE(p.PaperCodes(), codes);
    QCOMPARE(p.paper->currentIndex(), selected);
    QVERIFY(boxes.isEmpty());
    // Override cursors form a stack, so a busy cursor set during the selection and not restored on
    // some path would still be here. The failing printer's path is covered too.
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

void PrinterPanelTest::printerWithoutPapersSaysSo()
{
    DescribedPrinters printers(Printers());
    MsgBoxRecorder boxes;
    // Starts as true so that the check below also fails when no box appears and the answerer never
    // runs.
    bool cursorDuringBox = true;
    boxes.SetAnswerer([&](const MsgBoxRecord&) {
        cursorDuringBox = QApplication::overrideCursor() != nullptr;
        return vb::vbOK;
    });
    Panel p;
    // Fills the list first, so the empty list afterwards shows that the old papers were removed.
    QVERIFY(p.panel.SelectPrinterNamed(QStringLiteral("Laser")));
    QVERIFY(p.paper->count() > 0);
    QVERIFY(p.panel.SelectPrinterNamed(QStringLiteral("NoPapers")));
    QCOMPARE(p.paper->count(), 0);
    QVERIFY(!cursorDuringBox);
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QCOMPARE(boxes.Count(), 1);
    QCOMPARE(boxes.Last().prompt, QStringLiteral("该打印机无有效的打印纸张大小"));
    QCOMPARE(boxes.Last().title, QStringLiteral("打印"));
    QCOMPARE(boxes.Last().icon(), vb::vbInformation);
}

void PrinterPanelTest::choiceOutlivesTheDialog()
{
    DescribedPrinters printers(Printers());
    {
        Panel p;
        p.printer->setCurrentIndex(1);
        // QComboBox sends activated only for a choice made by the user, so setCurrentIndex above
        // does not trigger it and the test sends it itself.
        emit p.printer->activated(1); // the user's pick
        QCOMPARE(CurrentPrinter().DeviceName(), QStringLiteral("Plotter"));
        QCOMPARE(p.PaperCodes(), (QList<uint>{40000, 9}));
    }
    // The panel and its window are gone here; the choice lives on in CurrentPrinter.
    QCOMPARE(CurrentPrinter().DeviceName(), QStringLiteral("Plotter"));
}

void PrinterPanelTest::noPrinterInstalled()
{
    DescribedPrinters printers({});
    MsgBoxRecorder boxes;
    Panel p;
    QCOMPARE(p.printer->count(), 0);
    // With nothing to select, SelectPrinter stays silent, unlike the case of a printer that has no
    // papers.
    p.panel.SelectPrinter();
    QCOMPARE(p.paper->count(), 0);
    QVERIFY(boxes.isEmpty());
    QVERIFY(!p.panel.SelectPrinterNamed(QStringLiteral("Laser")));
}

void PrinterPanelTest::fontChoice_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("ok") << true;
    QTest::newRow("cancel") << false;
}

void PrinterPanelTest::fontChoice()
{
    QFETCH(bool, ok);
    const PrintFont before{QStringLiteral("宋体"), 10.5f, 0, false, false, false, false};
    PrintFont chosen = before;
    chosen.bold = true;
    chosen.color = 255;
    PrintFont seen;
    // The picker gets the current font and returns the new one, or nothing when cancelled.
    // PickPrintFont turns that into its true or false and leaves font unchanged on cancel.
    PrinterPanel::SetPickers(
        [&](const PrintFont& initial, QWidget*) -> std::optional<PrintFont> {
            seen = initial;
            return ok ? std::optional<PrintFont>(chosen) : std::nullopt;
        },
        {});
    DescribedPrinters printers(Printers());
    Panel p;
    PrintFont font = before;
    QCOMPARE(p.panel.PickPrintFont(font), ok);
    QCOMPARE(seen, before); // preset with all seven fields
    QCOMPARE(font, ok ? chosen : before);
}

void PrinterPanelTest::colourChoice_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("red") << true;
    QTest::newRow("cancel") << false;
}

void PrinterPanelTest::colourChoice()
{
    QFETCH(bool, ok);
    // Starts at a value other than 0xC0, so the check below shows that the picker was really
    // called with the line colour.
    uint32_t seen = 1;
    PrinterPanel::SetPickers({}, [&](uint32_t initial, QWidget*) -> std::optional<uint32_t> {
        seen = initial;
        return ok ? std::optional<uint32_t>(255) : std::nullopt;
    });
    DescribedPrinters printers(Printers());
    Panel p;
    p.panel.SetLineColor(0xC0);
    p.panel.PickLineColor();
    QCOMPARE(seen, 0xC0u);
    QCOMPARE(p.panel.LineColor(), ok ? 255u : 0xC0u);
    // Red is the lowest byte of the colour number, so 255 is pure red and 0xC0 a darker red.
    QCOMPARE(p.swatch->palette().color(QPalette::Base), ok ? QColor(255, 0, 0) : QColor(0xC0, 0, 0));
}

QTEST_MAIN(PrinterPanelTest)
#include "printerpanel_test.moc"
