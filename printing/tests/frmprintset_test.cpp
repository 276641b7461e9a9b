// The print layout dialog: its load from the type's file, the slot lists, the check order and
// the range checks, the save (what it writes, what it keeps), a type switch, a failed write.
#include "core/modini.h"
#include "core/optionfiles.h"
#include "frmprintset.h"
#include "print/currentprinter.h"
#include "printingfixture.h"
#include "readonlyfolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QtTest>

namespace {

const QString kRptxm = QStringLiteral("rptxm");

QString Read(const QString& section, const QString& key, const QString& type = QStringLiteral("CT"))
{
    // The default is empty, so a missing key reads the same as an empty one.
    return ReadIni(section, key, QString(), OptionsFile(type));
}

void Write(const QString& section, const QString& key, const QString& value, const QString& type = QStringLiteral("CT"))
{
    // A failed QVERIFY returns from this helper only: the test is marked as failed, but its body
    // runs on.
    QVERIFY(WriteIni(section, key, value, OptionsFile(type)));
}

// An unreadable file gives an empty array, the same as an empty file.
QByteArray Bytes(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The type has to be set before any control is touched, because the first touch loads the dialog
// from that type's file.
std::unique_ptr<Frmprintset> Open(const QString& type = QStringLiteral("CT"))
{
    auto dialog = std::make_unique<Frmprintset>();
    dialog->SetOpenStatus(type);
    dialog->CboModality(); // loads
    return dialog;
}

} // namespace

// Each test builds its own PrintingFixture before it opens the dialog, so the dialog is destroyed
// first and never outlives the fixture. Handlers such as buttonSave_Click are called directly, and
// messages are collected in fixture.Boxes() for the test to read.
class FrmprintsetTest : public QObject {
    Q_OBJECT
private slots:
    void loadShowsTheStoredLayout();
    void slotItems_data();
    void slotItems();
    void noneClearsTheSlot();
    void columnFollowsTheItem();
    void saveWithoutChangeKeepsEveryValue();
    void backLeavesTheFileAlone();
    void checks_data();
    void checks();
    void printerCheckComesFirst();
    void switchToTypeWithoutFile();
    void switchToTypeWithoutItems();
    void failedWriteKeepsTheDialogOpen_data();
    void failedWriteKeepsTheDialogOpen();
    void noPrinterInstalled();
    void fewerItemsThanSlots();
    void unusableFileOpensForRepair_data();
    void unusableFileOpensForRepair();
};

void FrmprintsetTest::loadShowsTheStoredLayout()
{
    PrintingFixture fixture;
    auto dialog = Open();
    QVERIFY2(fixture.Boxes().isEmpty(), qPrintable(fixture.Boxes().Prompts().join(u' ')));
    QCOMPARE(dialog->CboModality()->currentText(), QStringLiteral("CT"));
    QCOMPARE(dialog->CboModality()->count(), 4);
    QCOMPARE(dialog->Box(QStringLiteral("Ttop"))->text(), QStringLiteral("40"));
    QCOMPARE(dialog->Box(QStringLiteral("Tdjj4"))->text(), QStringLiteral("12"));
    QCOMPARE(dialog->Box(QStringLiteral("Txthead"))->text(), QStringLiteral("CT检查诊断报告单"));
    QVERIFY(dialog->Chkpic()->isChecked());
    // Each list holds 28 entries, "<无>" at index 0 and the report items after it, so a stored item
    // number is also its index. An empty key means no selection (-1), which is not the same as
    // index 0.
    for (int n = 1; n <= 28; ++n) {
        const QString xm = Read(kRptxm, QStringLiteral("xm%1").arg(n));
        QCOMPARE(dialog->Comboxm(n - 1)->count(), 28);
        QCOMPARE(dialog->Comboxm(n - 1)->currentIndex(), xm.isEmpty() ? -1 : xm.toInt());
    }
    QCOMPARE(dialog->Comboxm(0)->itemText(0), QStringLiteral("<无>"));
    QCOMPARE(dialog->Comboxm(0)->itemText(2), QStringLiteral("病人姓名"));
    // The list position and the report column are separate numbers: entry 2 goes with column 1,
    // entry 23 with column 19.
    QCOMPARE(dialog->Comboxm(0)->itemData(23).toInt(), 19); // 检查所见 -> checksymptom
    PrinterPanel& panel = dialog->Panel();
    QCOMPARE(panel.Combos().cboPrinter->currentText(), QStringLiteral("PDF"));
    // SelectedPaper and SelectedCode give codes and not list positions; 9 is the text that mPaper
    // holds in the file.
    QCOMPARE(panel.SelectedPaper(), std::optional<uint16_t>(9));
    QCOMPARE(PrinterPanel::SelectedCode(panel.Combos().ComboColor, panel.ColorCodes), std::optional<int>(1));
    QCOMPARE(PrinterPanel::SelectedCode(panel.Combos().ComboQuality, panel.QualityCodes), std::optional<int>(-4));
    QCOMPARE(dialog->FontSlots()[3].size, 10.5f);
    QVERIFY(dialog->FontSlots()[1].bold);
    // For looking at (PRINTSET_PNG names the picture).
    if (const QString shot = qEnvironmentVariable("PRINTSET_PNG"); !shot.isEmpty()) {
        // Showing the dialog and handling the pending events gives it its final layout before it
        // is grabbed.
        dialog->show();
        QApplication::processEvents();
        dialog->grab().save(shot);
    }
}

// What a stored xm value selects on load and what the next save makes of it. Values that select
// nothing are not kept: the save writes them back as empty.
void FrmprintsetTest::slotItems_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("saved");
    // A fraction is cut and not rounded: 3.7 selects entry 3 and is saved as "3".
    QTest::newRow("fraction") << "3.7" << 3 << "3";
    // Index 0 is "<无>", which counts as no choice, so the slot shows no selection instead of that
    // entry.
    QTest::newRow("0") << "0" << -1 << "";
    // The list ends at index 27, so 28 is one past its last entry.
    QTest::newRow("28") << "28" << -1 << "";
    QTest::newRow("empty") << "" << -1 << "";
    QTest::newRow("word") << "abc" << -1 << "";
}

void FrmprintsetTest::slotItems()
{
    QFETCH(QString, stored);
    QFETCH(int, selected);
    QFETCH(QString, saved);
    PrintingFixture fixture;
    Write(kRptxm, QStringLiteral("xm13"), stored);
    auto dialog = Open();
    // The keys count from 1 and the boxes from 0, so xm13 is shown by Comboxm(12).
    QCOMPARE(dialog->Comboxm(12)->currentIndex(), selected);
    dialog->buttonSave_Click();
    QVERIFY2(fixture.Boxes().isEmpty(), qPrintable(fixture.Boxes().Prompts().join(u' ')));
    QCOMPARE(Read(kRptxm, QStringLiteral("xm13")), saved);
    // The id comes from the selected entry: entry 3 carries column 2. A slot without a selection
    // empties both keys, so no id stays behind without its item.
    QCOMPARE(Read(kRptxm, QStringLiteral("id13")), saved.isEmpty() ? QString() : QStringLiteral("2"));
}

void FrmprintsetTest::noneClearsTheSlot()
{
    PrintingFixture fixture;
    auto dialog = Open();
    QCOMPARE(dialog->Comboxm(0)->currentIndex(), 1);
    dialog->Comboxm(0)->setCurrentIndex(0);
    // The handler is run here after the index is set; it turns the choice of "<无>" into no
    // selection, which the save then writes as empty keys.
    dialog->Comboxm_Click(0, 0);
    QCOMPARE(dialog->Comboxm(0)->currentIndex(), -1);
    dialog->buttonSave_Click();
    QCOMPARE(Read(kRptxm, QStringLiteral("xm1")), QString());
    QCOMPARE(Read(kRptxm, QStringLiteral("id1")), QString());
}

// The stored pair disagrees: item 2 belongs to column 1, but id5 says 7. The save takes the column
// from the selected entry and ignores the stored id, so a stale id is corrected even when nothing
// was edited.
void FrmprintsetTest::columnFollowsTheItem()
{
    PrintingFixture fixture;
    Write(kRptxm, QStringLiteral("xm5"), QStringLiteral("2"));
    Write(kRptxm, QStringLiteral("id5"), QStringLiteral("7"));
    auto dialog = Open();
    dialog->buttonSave_Click();
    QCOMPARE(Read(kRptxm, QStringLiteral("id5")), QStringLiteral("1"));
}

void FrmprintsetTest::saveWithoutChangeKeepsEveryValue()
{
    PrintingFixture fixture;
    // Read keeps the keys in memory, so this copy still holds the old values after the save has
    // written to the file.
    const PrintLayoutFile before = PrintLayoutFile::Read(OptionsFile(QStringLiteral("CT")));
    auto dialog = Open();
    dialog->buttonSave_Click();
    QVERIFY2(fixture.Boxes().isEmpty(), qPrintable(fixture.Boxes().Prompts().join(u' ')));
    const PrintLayoutFile after = PrintLayoutFile::Read(OptionsFile(QStringLiteral("CT")));
    // Sections and keys are simply crossed. A pair that does not belong together, such as font1
    // with bTop, has no value on either side and compares equal.
    for (const char* section : {"parameter", "font1", "font5", "font9", "rptxm"})
        for (const char* key : {"bTop", "hjj2", "djj3", "PicWidth", "Zoom", "bpic", "bjy", "LineColor", "rpthead", "rptfoot",
                                "mFontname", "mFontsize", "mforecolor", "mFontBold", "mFontUnderline", "xm1", "id1", "xm28",
                                "id28", "xm13", "id13"})
            QCOMPARE(after.Text(QString::fromLatin1(section), QString::fromLatin1(key)),
                     before.Text(QString::fromLatin1(section), QString::fromLatin1(key)));
    // PrintLayout has no field for machine, so this shows that the save keeps keys outside the
    // layout.
    QCOMPARE(Read(QStringLiteral("parameter"), QStringLiteral("machine")), QStringLiteral("CT-1"));
    QCOMPARE(Read(QStringLiteral("printer"), QStringLiteral("mPrinter")), QStringLiteral("PDF"));
    QCOMPARE(Read(QStringLiteral("printer"), QStringLiteral("mPaper")), QStringLiteral("9"));
}

void FrmprintsetTest::backLeavesTheFileAlone()
{
    PrintingFixture fixture;
    // Whole bytes are compared and not keys, so a rewrite that only changed the order, the blanks
    // or the encoding would show as well. The edits below are dropped when the dialog unloads.
    const QByteArray before = Bytes(OptionsFile(QStringLiteral("CT")));
    auto dialog = Open();
    dialog->Box(QStringLiteral("Ttop"))->setText(QStringLiteral("99"));
    dialog->Comboxm(0)->setCurrentIndex(-1);
    dialog->Button(QStringLiteral("buttonBack"));
    dialog->Unload();
    QCOMPARE(Bytes(OptionsFile(QStringLiteral("CT"))), before);
}

// Each row changes one box of a layout that is otherwise valid, so the message can be put down to
// that box.
void FrmprintsetTest::checks_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message"); // empty: the save goes through
    // The save trims the text: " 12 " reaches the file as "12".
    QTest::newRow("blanks around a number") << "Ttop" << " 12 " << "";
    QTest::newRow("top empty") << "Ttop" << "" << "上边距应该为数字";
    QTest::newRow("bottom 12a") << "Tbotton" << "12a" << "下边距应该为数字";
    // A comma is refused as a decimal point, since the files use "." whatever the locale.
    QTest::newRow("left with a comma") << "Tleft" << "1,2" << "左边距应该为数字";
    QTest::newRow("right") << "Tright" << "x" << "右边距应该为数字";
    // Both spacing boxes share one message, and so do both image sizes; the focus check in
    // checks() is what tells the boxes of a pair apart.
    QTest::newRow("spacing one") << "Thjj" << "x" << "行间距应该为数字";
    QTest::newRow("spacing two") << "Thjj2" << "x" << "行间距应该为数字";
    QTest::newRow("section one") << "Tdjj1" << "x" << "段距一应该为数字";
    QTest::newRow("section two") << "Tdjj2" << "x" << "段距二应该为数字";
    QTest::newRow("section three") << "Tdjj3" << "x" << "段距三应该为数字";
    QTest::newRow("section four") << "Tdjj4" << "" << "段距四应该为数字";
    QTest::newRow("image width") << "Tpicwidth" << "x" << "图片大小应该为数字";
    QTest::newRow("image height") << "Tpicheight" << "" << "图片大小应该为数字";
    QTest::newRow("zoom") << "Tzoom" << "x" << "预览倍数应该为数字";
    // The zoom has a stricter limit than the rest: 0 is refused here, while the messages for
    // margins, spacings and image sizes speak only of values below 0.
    QTest::newRow("zoom 0") << "Tzoom" << "0" << "预览倍数应该大于0";
    QTest::newRow("top negative") << "Ttop" << "-1" << "上边距不能小于0";
    QTest::newRow("spacing negative") << "Thjj2" << "-2" << "行间距不能小于0";
    QTest::newRow("section four negative") << "Tdjj4" << "-1" << "段距四不能小于0";
    QTest::newRow("image negative") << "Tpicwidth" << "-5" << "图片大小不能小于0";
    // 560 here and 802 in the next row pass the checks of the single box. They fail only in the
    // sum with the opposite margin, measured against the selected paper.
    QTest::newRow("left and right fill the width") << "Tleft" << "560" << "左边距与右边距之和应该小于纸张宽度";
    QTest::newRow("top and bottom fill the height") << "Ttop" << "802" << "上边距与下边距之和应该小于纸张高度";
}

void FrmprintsetTest::checks()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, message);
    PrintingFixture fixture;
    auto dialog = Open();
    // Shown because the visibility and the focus are checked after the refused save.
    dialog->show();
    const QByteArray before = Bytes(OptionsFile(QStringLiteral("CT")));
    dialog->Box(box)->setText(text);
    dialog->buttonSave_Click();
    // This branch reads bTop, so it fits only rows that edit Ttop; a row that expects another box
    // to save needs its own key here.
    if (message.isEmpty()) {
        QVERIFY2(fixture.Boxes().isEmpty(), qPrintable(fixture.Boxes().Prompts().join(u' ')));
        QCOMPARE(Read(QStringLiteral("parameter"), QStringLiteral("bTop")), text.trimmed());
        return;
    }
    // Exactly one message: the save stops at the first failed check. The unchanged bytes below
    // show that no key is written before the checks have passed.
    QCOMPARE(fixture.Boxes().size(), qsizetype(1));
    QCOMPARE(fixture.Boxes().last().prompt, message);
    QCOMPARE(fixture.Boxes().last().title, QStringLiteral("错误"));
    QCOMPARE(fixture.Boxes().last().icon(), vb::vbCritical);
    QCOMPARE(Bytes(OptionsFile(QStringLiteral("CT"))), before);
    QVERIFY(dialog->IsLoaded() && dialog->isVisible());
    // The dialog's focusWidget() names the child that was given the focus even when the window is
    // not active, so the test does not depend on the desktop. For a sum the focus is expected on
    // the first margin of the pair, otherwise on the box that was edited.
    QCOMPARE(dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString(),
             message.startsWith(QStringLiteral("左边距与")) ? QStringLiteral("Tleft")
             : message.startsWith(QStringLiteral("上边距与")) ? QStringLiteral("Ttop")
                                                              : box);
}

// Two settings are wrong at once, an empty top margin and no printer, and the printer is the one
// reported.
void FrmprintsetTest::printerCheckComesFirst()
{
    PrintingFixture fixture;
    auto dialog = Open();
    dialog->Box(QStringLiteral("Ttop"))->setText(QString());
    dialog->Panel().Combos().cboPrinter->setCurrentIndex(-1);
    dialog->buttonSave_Click();
    QCOMPARE(fixture.Boxes().size(), qsizetype(1));
    QCOMPARE(fixture.Boxes().last().prompt, QStringLiteral("请选择正确的打印机"));
    QCOMPARE(fixture.Boxes().last().title, QStringLiteral("设置错误"));
    fixture.Boxes().clear();
    // Ttop is still empty in this second round, so the quality message shows that this printer
    // setting is also checked before the margins.
    dialog->Panel().Combos().cboPrinter->setCurrentIndex(0);
    dialog->Panel().Combos().ComboQuality->setCurrentIndex(-1);
    dialog->buttonSave_Click();
    QCOMPARE(fixture.Boxes().last().prompt, QStringLiteral("请选择正确的打印质量设置"));
}

void FrmprintsetTest::switchToTypeWithoutFile()
{
    PrintingFixture fixture;
    QFile::remove(OptionsFile(QStringLiteral("MR")));
    auto dialog = Open();
    // An unsaved choice that tells keeping the boxes from reloading them: a reload of CT's file
    // would put the stored item back into slot 4.
    dialog->Comboxm(3)->setCurrentIndex(7);
    const int mr = dialog->CboModality()->findText(QStringLiteral("MR"));
    dialog->CboModality()->setCurrentIndex(mr);
    dialog->CboModality_Click(mr);
    QCOMPARE(fixture.Boxes().last().prompt, QStringLiteral("MR对应的配置文件丢失，不能进行打印设置操作"));
    // The list already stood on MR when the handler ran, so the refused switch has to set it back
    // to CT. Otherwise the list would name MR over CT's values.
    QCOMPARE(dialog->CboModality()->currentText(), QStringLiteral("CT"));
    QCOMPARE(dialog->Comboxm(3)->currentIndex(), 7);
    QCOMPARE(dialog->Box(QStringLiteral("Ttop"))->text(), QStringLiteral("40"));
}

void FrmprintsetTest::switchToTypeWithoutItems()
{
    PrintingFixture fixture;
    // MR keeps its layout file and loses only its report items, so the switch goes through without
    // a message.
    fixture.Component().ExecReport(QStringLiteral("delete from bgxm where bglx = 'MR'"));
    auto dialog = Open();
    const int mr = dialog->CboModality()->findText(QStringLiteral("MR"));
    dialog->CboModality()->setCurrentIndex(mr);
    dialog->CboModality_Click(mr);
    QVERIFY(fixture.Boxes().isEmpty());
    for (int k = 0; k < 28; ++k) {
        // Only "<无>" is left in each list. With no items to choose from, no slot shows a
        // selection, whatever numbers MR's file holds.
        QCOMPARE(dialog->Comboxm(k)->count(), 1);
        QCOMPARE(dialog->Comboxm(k)->currentIndex(), -1);
    }
    // The save now goes to MR's file, where the slots become empty because nothing is selected;
    // CT's file still has xm1 = 1.
    dialog->buttonSave_Click();
    QCOMPARE(Read(kRptxm, QStringLiteral("xm1"), QStringLiteral("MR")), QString()); // nothing of CT's slots
    QCOMPARE(Read(kRptxm, QStringLiteral("xm1")), QStringLiteral("1"));
}

void FrmprintsetTest::failedWriteKeepsTheDialogOpen_data()
{
    // One row makes the folder refuse the write, the other makes a text impossible to encode. Both
    // have to end in the same message with the file unchanged.
    QTest::addColumn<QString>("cause");
    QTest::newRow("a read-only option folder") << "folder";
    QTest::newRow("a character the file's code page cannot hold") << "text";
}

void FrmprintsetTest::failedWriteKeepsTheDialogOpen()
{
    QFETCH(QString, cause);
    PrintingFixture fixture;
    auto dialog = Open();
    dialog->show();
    const QString file = OptionsFile(QStringLiteral("CT"));
    const QByteArray before = Bytes(file);
    // Declared outside the branch so that the folder stays read-only until the save and the checks
    // after it are done.
    std::unique_ptr<ReadOnlyFolder> readOnly;
    if (cause == "folder") {
        readOnly = std::make_unique<ReadOnlyFolder>(QFileInfo(file).absolutePath());
        // Where the folder cannot be made read-only the save would succeed, so the row is skipped
        // instead of failing.
        if (!readOnly->Holds())
            QSKIP(qPrintable(readOnly->Failure()));
    } else {
        // The Chinese characters fit the code page and the emoji does not. The save has to fail as
        // a whole and not store a replacement character.
        dialog->Box(QStringLiteral("Txtfoot"))->setText(QStringLiteral("签名有效😀"));
    }
    dialog->buttonSave_Click();
    QCOMPARE(fixture.Boxes().size(), qsizetype(1));
    QCOMPARE(fixture.Boxes().last().prompt, QStringLiteral("无法写入文件") + file + QStringLiteral("，打印设置没有保存"));
    QCOMPARE(fixture.Boxes().last().icon(), vb::vbCritical);
    QCOMPARE(fixture.Boxes().last().title, QStringLiteral("错误"));
    QVERIFY(dialog->IsLoaded() && dialog->isVisible());
    QCOMPARE(Bytes(file), before); // nothing of the save reached the file
}

void FrmprintsetTest::noPrinterInstalled()
{
    // The explicit empty list replaces the fixture's usual printers, among them "PDF". The dialog
    // still opens without a message, and the lack of a printer is reported only at the save.
    PrintingFixture fixture(QList<DescribedPrinter>{});
    auto dialog = Open();
    QVERIFY(fixture.Boxes().isEmpty());
    QCOMPARE(dialog->Panel().Combos().cboPrinter->count(), 0);
    QCOMPARE(dialog->Panel().Combos().ComboPaper->count(), 0);
    dialog->buttonSave_Click();
    QCOMPARE(fixture.Boxes().last().prompt, QStringLiteral("请选择正确的打印机"));
}

void FrmprintsetTest::fewerItemsThanSlots()
{
    PrintingFixture fixture;
    // Leaves 20 items for CT, so each list has 21 entries with "<无>".
    fixture.Component().ExecReport(QStringLiteral("delete from bgxm where bglx = 'CT' and xmid > '20'"));
    auto dialog = Open();
    QVERIFY(fixture.Boxes().isEmpty());
    QCOMPARE(dialog->Comboxm(0)->count(), 21);
    // A stored number past the end of the shortened list gives no selection; it is not moved to
    // the last entry.
    QCOMPARE(dialog->Comboxm(20)->currentIndex(), -1); // xm21 = 23 is not listed
    // Entry 20 is now the last one and still carries its own column.
    QCOMPARE(dialog->Comboxm(0)->itemData(20).toInt(), 17);
}

// Each row spoils one key of a usable file. The dialog has to open on it all the same, as it is
// the place where the value is put right, and it refuses the save until that is done.
void FrmprintsetTest::unusableFileOpensForRepair_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::newRow("a margin that is a word") << "parameter" << "bTop" << "abc" << "上边距应该为数字";
    QTest::newRow("a comma in a spacing") << "parameter" << "djj3" << "1,5" << "段距三应该为数字";
    // A font has no text box of its own, so the message names the text whose font has to be set
    // again.
    QTest::newRow("a font size that is a word") << "font5" << "mFontsize" << "big" << "报告内容标题的字体大小无效，请重新设置字体";
    // An empty printer key leaves that setting alone when a page is printed, but the dialog asks
    // for a choice before it saves.
    QTest::newRow("no paper code: no paper") << "printer" << "mPaper" << "" << "请选择正确的打印纸张";
    QTest::newRow("no colour mode: none") << "printer" << "mColor" << "" << "请选择正确的打印颜色模式设置";
}

void FrmprintsetTest::unusableFileOpensForRepair()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, message);
    PrintingFixture fixture;
    Write(section, key, value);
    const QByteArray before = Bytes(OptionsFile(QStringLiteral("CT")));
    auto dialog = Open();
    QVERIFY(fixture.Boxes().isEmpty());
    // The bad text is shown as stored, so the user sees what to correct. Only Ttop and Tdjj3 are
    // mapped here; a row for another [parameter] key needs its box added.
    if (section == "parameter")
        QCOMPARE(dialog->Box(key == "bTop" ? QStringLiteral("Ttop") : QStringLiteral("Tdjj3"))->text(), value);
    dialog->buttonSave_Click();
    QCOMPARE(fixture.Boxes().last().prompt, message);
    // The refused save leaves the bad value in the file; it is neither dropped nor replaced by a
    // default.
    QCOMPARE(Bytes(OptionsFile(QStringLiteral("CT"))), before);
}

// The Q_OBJECT class lives in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(FrmprintsetTest)
#include "frmprintset_test.moc"
