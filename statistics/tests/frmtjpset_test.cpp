// The statistics' print settings dialog over described printers: what it loads from grid.ini,
// the order of its checks, what its save writes (and leaves alone), Back, and a failed write.
#include "componentfixture.h"
#include "windowtestcase.h"
#include "core/modini.h"
#include "describedprinters.h"
#include "msgboxrecorder.h"
#include "print/currentprinter.h"
#include "printing/printerpanel.h"
#include "statistics/frmtjpset.h"
#include "statistics/gridprintsettings.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <memory>

namespace {

QByteArray Bytes(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

// The tests choose by position: 0 is Laser, 1 is PDF and 2 is the printer without papers. Laser
// and PDF share paper 9, but 1 and 8 belong to one printer each, so a stored paper shows whose
// list was used.
QList<DescribedPrinter> Printers()
{
    return {{QStringLiteral("Laser"), {{QStringLiteral("Letter"), 1, QPageSize(QPageSize::Letter)}, {QStringLiteral("A4"), 9}}, 9},
            {QStringLiteral("PDF"), {{QStringLiteral("A4"), 9}, {QStringLiteral("A3"), 8, QPageSize(QPageSize::A3)}}, 9},
            {QStringLiteral("NoPapers"), {}, 0}};
}

} // namespace

// Each test gets a new fixture with its own grid.ini. Most tests set keys, open the dialog, act on
// its controls and then read the file back.
class FrmTJpsetTest : public WindowTestCase {
    Q_OBJECT
    std::unique_ptr<ComponentFixture> fixture_;
    std::unique_ptr<DescribedPrinters> printers_;

    QString Ini() const { return fixture_->ComponentFolder() + QStringLiteral("/option/grid.ini"); }
    // Reads the file itself and not the dialog, so it shows what was really written. A missing key
    // gives an empty string.
    QString Key(const char* section, const char* key) const
    {
        return ReadIni(QString::fromLatin1(section), QString::fromLatin1(key), QString(), Ini());
    }
    void Set(const char* section, const char* key, const QString& value)
    {
        QVERIFY(WriteIni(QString::fromLatin1(section), QString::fromLatin1(key), value, Ini()));
    }
    // Loads the dialog without running it modally, so the test keeps control. Keys have to be set
    // before this call, since the load reads them.
    std::unique_ptr<FrmTJpset> Open()
    {
        auto dialog = std::make_unique<FrmTJpset>();
        dialog->show();
        dialog->EnsureLoaded();
        return dialog;
    }
    // Emits activated by hand, which setCurrentIndex does not do. The dialog's reaction to a new
    // printer, such as refilling the papers, hangs on a user's choice.
    static void Choose(QComboBox* list, int index)
    {
        list->setCurrentIndex(index);
        emit list->activated(index);
    }

private slots:
    void init()
    {
        fixture_ = std::make_unique<ComponentFixture>(false);
        printers_ = std::make_unique<DescribedPrinters>(Printers());
        Set("printer", "mPrinter", QStringLiteral("PDF"));
        // Paper 8 is A3, the second paper of the PDF printer, so a load that ignored the key and
        // took the first paper would be noticed.
        Set("printer", "mPaper", QStringLiteral("8"));
    }
    void cleanup()
    {
        // The pickers are static and would outlast the test. Emptying them here also covers a test
        // that failed halfway.
        PrinterPanel::SetPickers({}, {});
        printers_.reset();
        fixture_.reset();
    }

    void loadsTheFile()
    {
        Set("parameter", "bTop", QStringLiteral("12.5"));
        Set("printer", "mDirection", QStringLiteral("2"));
        auto dialog = Open();
        QCOMPARE(dialog->cboPrinter()->currentText(), QStringLiteral("PDF"));
        QCOMPARE(CurrentPrinter().DeviceName(), QStringLiteral("PDF"));
        // The stored number 8 is looked up among the papers of the stored printer and shown by its
        // name.
        QCOMPARE(dialog->ComboPaper()->currentText(), QStringLiteral("A3"));
        QCOMPARE(dialog->ComboColor()->currentText(), QStringLiteral("单色输出"));
        QCOMPARE(dialog->ComboDirection()->currentText(), QStringLiteral("横向打印"));
        QCOMPARE(dialog->ComboQuality()->currentText(), QStringLiteral("高级打印质量"));
        // The margin keeps its fraction as text; rounding to whole points happens later, in the
        // page metrics.
        QCOMPARE(dialog->Ttop()->text(), QStringLiteral("12.5"));
        QCOMPARE(dialog->Tright()->text(), QStringLiteral("30"));
        QCOMPARE(dialog->Font().name, QStringLiteral("宋体"));
        QCOMPARE(dialog->Font().size, 10.5f);
    }

    // Saving without a change writes every key again with its value; Zoom and keys of no
    // setting stay as they were.
    void saveUnchanged()
    {
        // No control of the dialog stands for this key, so a save that rebuilt the file from the
        // settings alone would lose it.
        Set("parameter", "Foreign", QStringLiteral("保留"));
        const QByteArray before = Bytes(Ini());
        MsgBoxRecorder boxes;
        auto dialog = Open();
        dialog->buttonSave_Click();
        QVERIFY(boxes.IsEmpty());
        QVERIFY(!dialog->IsLoaded());
        // Comparing bytes covers the order of the keys, their spelling and the encoding as well as
        // the values.
        QCOMPARE(Bytes(Ini()), before);
    }

    void savesWhatWasChosen()
    {
        // Both pickers answer at once in place of the system dialogs. The font one starts from the
        // font it is given, so italic, which it does not touch, must be saved as False.
        PrinterPanel::SetPickers(
            [](const PrintFont& initial, QWidget*) {
                PrintFont font = initial;
                font.name = QStringLiteral("黑体");
                font.size = 12.5f;
                font.color = 0x0000FF;
                font.bold = true;
                return std::optional<PrintFont>(font);
            },
            [](uint32_t, QWidget*) { return std::optional<uint32_t>(0xFF0000); });
        auto dialog = Open();
        // The printer is chosen before the paper, because a new printer brings its own paper list.
        // Index 0 below then means Letter, paper 1, and not the A4 of the PDF printer.
        Choose(dialog->cboPrinter(), 0);
        // The choice takes effect at once, before any save.
        QCOMPARE(CurrentPrinter().DeviceName(), QStringLiteral("Laser"));
        dialog->ComboPaper()->setCurrentIndex(0);
        dialog->ComboColor()->setCurrentIndex(1);
        dialog->ComboQuality()->setCurrentIndex(0);
        dialog->Ttop()->setText(QStringLiteral("12.5"));
        dialog->A1Fontset_Click();
        dialog->LineSet_Click();
        MsgBoxRecorder boxes;
        dialog->buttonSave_Click();
        QVERIFY(boxes.IsEmpty());
        QCOMPARE(Key("printer", "mPrinter"), QStringLiteral("Laser"));
        QCOMPARE(Key("printer", "mPaper"), QStringLiteral("1"));
        // The file holds the setting's value and not the list position: index 1 is stored as 2
        // here, and the quality at index 0 as -1.
        QCOMPARE(Key("printer", "mColor"), QStringLiteral("2"));
        QCOMPARE(Key("printer", "mQuality"), QStringLiteral("-1"));
        QCOMPARE(Key("parameter", "bTop"), QStringLiteral("12.5"));
        // 0xFF0000 is 16711680 in decimal, and the font colour 0x0000FF is 255.
        QCOMPARE(Key("parameter", "LineColor"), QStringLiteral("16711680"));
        // Zoom has no control in the dialog and keeps its value.
        QCOMPARE(Key("parameter", "Zoom"), QStringLiteral("1"));
        QCOMPARE(Key("font", "mFontname"), QStringLiteral("黑体"));
        QCOMPARE(Key("font", "mFontsize"), QStringLiteral("12.5"));
        QCOMPARE(Key("font", "mforecolor"), QStringLiteral("255"));
        QCOMPARE(Key("font", "mFontBold"), QStringLiteral("True"));
        QCOMPARE(Key("font", "mFontItalic"), QStringLiteral("False"));
        // Reads the saved margin back through the settings reader, so writer and reader are seen
        // to agree on the number format.
        QCOMPARE(ReadGridPrintSettings(Ini()).top, 12.5);
    }

    void cancelledPickersChangeNothing()
    {
        // An empty optional is what a picker returns when the user cancels.
        PrinterPanel::SetPickers([](const PrintFont&, QWidget*) { return std::optional<PrintFont>(); },
                                 [](uint32_t, QWidget*) { return std::optional<uint32_t>(); });
        // A colour other than the default 0, so a cancel that reset the colour would show.
        Set("parameter", "LineColor", QStringLiteral("255"));
        auto dialog = Open();
        const PrintFont font = dialog->Font();
        dialog->A1Fontset_Click();
        dialog->LineSet_Click();
        QCOMPARE(dialog->Font(), font);
        QCOMPARE(dialog->LineColor(), 255u);
        // The sample field shows the stored 255 as red, since red is the lowest byte.
        QCOMPARE(dialog->Tlinecolor()->palette().color(QPalette::Window), QColor(Qt::red));
    }

    // The first failing check is told, its box gets the focus with its text selected, and
    // nothing is written.
    void checks_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("focus");
        // Two checks fail here at once, and the printer's message must win. This row fixes the
        // order; the others break one thing each.
        QTest::newRow("no printer before an empty margin") << "typed printer, empty top" << "请选择正确的打印机" << "设置错误" << "cboPrinter";
        QTest::newRow("printer without papers") << "NoPapers" << "请选择正确的打印纸张" << "设置错误" << "ComboPaper";
        QTest::newRow("colour typed") << "typed colour" << "请选择正确的打印颜色模式设置" << "设置错误" << "ComboColor";
        QTest::newRow("quality 3 in the file") << "quality 3" << "请选择正确的打印质量设置" << "设置错误" << "ComboQuality";
        QTest::newRow("top empty") << "empty top" << "上边距应该为数字" << "错误" << "Ttop";
        QTest::newRow("bottom with a comma") << "bottom 1,5" << "下边距应该为数字" << "错误" << "Tbotton";
        QTest::newRow("left hexadecimal") << "left &H10" << "左边距应该为数字" << "错误" << "Tleft";
        QTest::newRow("right a word") << "right abc" << "右边距应该为数字" << "错误" << "Tright";
    }
    void checks()
    {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(QString, focus);
        // This value has to be in the file before the bytes are noted and the dialog is opened.
        // The list offers no quality 3, so none is selected after the load.
        if (setup == QLatin1String("quality 3"))
            Set("printer", "mQuality", QStringLiteral("3"));
        const QByteArray before = Bytes(Ini());
        MsgBoxRecorder boxes;
        auto dialog = Open();
        // Choosing this printer shows a message of its own about the missing papers, which the
        // Clear further down removes.
        if (setup == QLatin1String("NoPapers"))
            Choose(dialog->cboPrinter(), 2);
        if (setup.startsWith(QLatin1String("typed printer")))
            dialog->cboPrinter()->setEditText(QStringLiteral("Other"));
        if (setup == QLatin1String("typed colour"))
            dialog->ComboColor()->setEditText(QStringLiteral("彩色"));
        // Matches both "empty top" and "typed printer, empty top", so the first row gets its
        // second error here.
        if (setup.endsWith(QLatin1String("empty top")))
            dialog->Ttop()->clear();
        if (setup == QLatin1String("bottom 1,5"))
            dialog->Tbotton()->setText(QStringLiteral("1,5"));
        if (setup == QLatin1String("left &H10"))
            dialog->Tleft()->setText(QStringLiteral("&H10"));
        if (setup == QLatin1String("right abc"))
            dialog->Tright()->setText(QStringLiteral("abc"));
        // Drops the messages of loading and choosing, so that the comparison sees just what the
        // save says.
        boxes.Clear();
        dialog->buttonSave_Click();
        QCOMPARE(boxes.Prompts(), QStringList{message});
        QCOMPARE(boxes.Last().title, title);
        QCOMPARE(boxes.Last().icon(), vb::vbCritical);
        // A refused save leaves the dialog open for a correction.
        QVERIFY(dialog->IsLoaded());
        // Asks the dialog and not the application, so the answer does not depend on the window
        // being active on the desktop.
        QWidget* focused = dialog->focusWidget();
        QVERIFY(focused);
        // In an editable combo box the inner line edit can hold the focus, and its parent then
        // carries the expected name. A margin box such as Ttop is found directly.
        QWidget* owner = focused->objectName() == focus ? focused : focused->parentWidget();
        QCOMPARE(owner ? owner->objectName() : QString(), focus);
        // For an emptied box both texts are empty, so this says something about rows with text,
        // such as "1,5".
        if (auto* edit = qobject_cast<QLineEdit*>(focused))
            QCOMPARE(edit->selectedText(), edit->text());
        QCOMPARE(Bytes(Ini()), before);
    }

    void printerWithoutPapersSaysSo()
    {
        MsgBoxRecorder boxes;
        auto dialog = Open();
        Choose(dialog->cboPrinter(), 2);
        QCOMPARE(boxes.Prompts(), QStringList{QStringLiteral("该打印机无有效的打印纸张大小")});
        QCOMPARE(boxes.Last().title, QStringLiteral("打印"));
        // The papers of the previous printer are gone too, so none of them can be saved with this
        // printer.
        QCOMPARE(dialog->ComboPaper()->count(), 0);
    }

    // A stored printer that is not installed: the current one is chosen and saved.
    void storedPrinterNotInstalled()
    {
        Set("printer", "mPrinter", QStringLiteral("Gone"));
        // Selected before the dialog opens, because the dialog falls back on the current printer.
        // Laser differs from the PDF that init stored, so the source of the name is clear.
        CurrentPrinter().Select(QStringLiteral("Laser"));
        auto dialog = Open();
        QCOMPARE(dialog->cboPrinter()->currentText(), QStringLiteral("Laser"));
        dialog->buttonSave_Click();
        // The save replaces the missing printer's name, so the next load finds an installed one.
        QCOMPARE(Key("printer", "mPrinter"), QStringLiteral("Laser"));
    }

    void backWritesNothing()
    {
        const QByteArray before = Bytes(Ini());
        auto dialog = Open();
        // Makes a real change first. Otherwise an unchanged file would prove little, since a save
        // without changes also leaves the same bytes.
        Choose(dialog->cboPrinter(), 0);
        QCOMPARE(CurrentPrinter().DeviceName(), QStringLiteral("Laser"));
        ControlSite* back = dialog->Controls().Site(QStringLiteral("buttonBack"));
        QTest::mouseClick(back->Control().Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QVERIFY(!dialog->IsLoaded());
        QCOMPARE(Bytes(Ini()), before);
    }

    // Missing or malformed keys give their defaults and no message.
    void malformedKeys()
    {
        // Each key is wrong in its own way: a word for a number, an empty value, a decimal comma,
        // a colour name, a letter for a size and a word that is neither True nor False.
        Set("printer", "mPaper", QStringLiteral("abc"));
        Set("printer", "mColor", QString());
        Set("parameter", "bTop", QStringLiteral("1,5"));
        Set("parameter", "LineColor", QStringLiteral("red"));
        Set("font", "mFontsize", QStringLiteral("x"));
        Set("font", "mFontBold", QStringLiteral("yes"));
        MsgBoxRecorder boxes;
        auto dialog = Open();
        QVERIFY(boxes.IsEmpty());
        // Paper falls back to A4 and not to the 8 that init had stored, since that value has been
        // overwritten.
        QCOMPARE(dialog->ComboPaper()->currentText(), QStringLiteral("A4"));
        QCOMPARE(dialog->ComboColor()->currentText(), QStringLiteral("单色输出"));
        // "1,5" is rejected as a whole and gives the default 30, not the 1 before the comma.
        QCOMPARE(dialog->Ttop()->text(), QStringLiteral("30"));
        QCOMPARE(dialog->LineColor(), 0u);
        QCOMPARE(dialog->Font().size, 10.5f);
        QCOMPARE(dialog->Font().bold, false);
    }

    // A file that cannot be written: the message names it, and the dialog stays open.
    void failedWrite()
    {
        // The file has to go before a folder can take its name. A folder cannot be opened for
        // writing, so the write fails without relying on file permissions.
        QVERIFY(QFile::remove(Ini()));
        QVERIFY(QDir().mkpath(Ini())); // a folder where the file should be
        MsgBoxRecorder boxes;
        auto dialog = Open();
        // Whatever the load said is dropped; the test is about the save's message alone.
        boxes.Clear();
        dialog->buttonSave_Click();
        // The path is shown with the platform's own separators, while Ini() builds it with forward
        // slashes.
        QCOMPARE(boxes.Prompts(), QStringList{QStringLiteral("无法写入文件") + QDir::toNativeSeparators(Ini()) +
                                              QStringLiteral("，打印设置没有保存")});
        QCOMPARE(boxes.Last().title, QStringLiteral("错误"));
        QCOMPARE(boxes.Last().icon(), vb::vbCritical);
        QVERIFY(dialog->IsLoaded());
    }

    // Rows marked false carry 0.0 as a filler, because their value is not compared.
    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");
        QTest::newRow("whole") << "40" << true << 40.0;
        QTest::newRow("fraction") << "12.5" << true << 12.5;
        QTest::newRow("blanks and sign") << "  -3.25 " << true << -3.25;
        QTest::newRow("plus") << "+7" << true << 7.0;
        QTest::newRow("leading point") << ".5" << true << 0.5;
        QTest::newRow("trailing point") << "5." << true << 5.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("comma") << "1,5" << false << 0.0;
        // Grouping is refused like the decimal comma, so "1,000" is read neither as 1000 nor as 1.
        QTest::newRow("grouping") << "1,000" << false << 0.0;
        QTest::newRow("hexadecimal") << "&H10" << false << 0.0;
        QTest::newRow("exponent") << "1e3" << false << 0.0;
        QTest::newRow("two signs") << "--1" << false << 0.0;
    }
    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, value);
        const std::optional<double> parsed = ParseSettingsNumber(text);
        QCOMPARE(parsed.has_value(), valid);
        // An empty optional must not be dereferenced, so the value is compared just for valid
        // text.
        if (valid)
            QCOMPARE(*parsed, value);
    }
};

// The dialog is a widget and needs the QApplication that this main creates. The moc output follows
// because the test class is declared in this source file.
QTEST_MAIN(FrmTJpsetTest)
#include "frmtjpset_test.moc"
