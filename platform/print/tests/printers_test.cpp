// The printer catalogue's paper codes and the process's current printer over a catalogue of
// described printers.
#include "describedprinters.h"
#include "print/currentprinter.h"

#include <QtTest>

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for its
// namesake. The current printer is shared by the whole process, so each test that uses it puts its
// own catalogue in place first.
class PrintersTest : public QObject {
    Q_OBJECT
private slots:
    void paperCodes_data();
    void paperCodes();
    void currentPrinterStartsWithDefault();
    void settingsEachOnItsOwn_data();
    void settingsEachOnItsOwn();
    void orientationTurnsThePage();
    void noPrinterInstalled();
    void cupsQueue();
};

void PrintersTest::paperCodes_data()
{
    QTest::addColumn<QList<QPageSize>>("sizes");
    QTest::addColumn<QList<int>>("codes");
    const QPageSize a4(QPageSize::A4), letter(QPageSize::Letter), a0(QPageSize::A0);
    const QPageSize custom(QSizeF(100, 200), QPageSize::Millimeter, QStringLiteral("Custom"));
    const QPageSize custom2(QSizeF(120, 220), QPageSize::Millimeter, QStringLiteral("Custom 2"));
    QTest::newRow("win32 kept") << QList<QPageSize>{letter, a4} << QList<int>{1, 9};
    // The first custom size takes 256, A4 keeps 9 without using up a number, A0 has no Win32 value
    // and takes 257, and the second custom size takes 258.
    QTest::newRow("others from 256") << QList<QPageSize>{custom, a4, a0, custom2} << QList<int>{256, 9, 257, 258};
}

void PrintersTest::paperCodes()
{
    QFETCH(QList<QPageSize>, sizes);
    QFETCH(QList<int>, codes);
    QList<int> got;
    for (const PaperInfo& p : AssignPaperCodes(sizes))
        got << p.code;
    QCOMPARE(got, codes);
    // A second call must start again at 256; a counter kept between calls would fail here.
    QList<int> again;
    for (const PaperInfo& p : AssignPaperCodes(sizes))
        again << p.code;
    QCOMPARE(again, codes); // the same codes every time
}

void PrintersTest::currentPrinterStartsWithDefault()
{
    DescribedPrinters printers({{QStringLiteral("Laser"), {{QStringLiteral("A4"), 9}}, 9}, {QStringLiteral("Other"), {}, 0}});
    // Nothing has been selected yet, so this first question is what makes EnsureDevice pick the
    // default.
    QCOMPARE(CurrentPrinter().DeviceName(), QStringLiteral("Laser"));
    QCOMPARE(CurrentPrinter().PaperSize(), uint16_t(9));
    // A failed Select must leave the earlier printer current, which the next line checks.
    QVERIFY(!CurrentPrinter().Select(QStringLiteral("NoSuchPrinter")));
    QCOMPARE(CurrentPrinter().DeviceName(), QStringLiteral("Laser"));
    // This printer has no papers and a starting code of 0, yet Select succeeds, since the paper is
    // no condition for it.
    QVERIFY(CurrentPrinter().Select(QStringLiteral("Other")));
    QCOMPARE(CurrentPrinter().DeviceName(), QStringLiteral("Other"));
}

void PrintersTest::settingsEachOnItsOwn_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("taken");
    QTest::newRow("paper listed") << "paper" << 1 << true;
    // A code above 32767 would turn negative in a signed 16-bit value, so this row guards the
    // unsigned type.
    QTest::newRow("paper above 32767") << "paper" << 40000 << true;
    // 8 is a valid number but not among the printer's papers, so the lookup refuses it.
    QTest::newRow("paper not listed") << "paper" << 8 << false;
    QTest::newRow("mono") << "color" << 1 << true;
    QTest::newRow("colour 3") << "color" << 3 << false;
    QTest::newRow("landscape") << "direction" << 2 << true;
    QTest::newRow("direction 0") << "direction" << 0 << false;
    QTest::newRow("draft") << "quality" << -1 << true;
    // One step below the range: unchecked, -5 would give index 4 in a table of four resolutions.
    QTest::newRow("quality -5") << "quality" << -5 << false;
}

void PrintersTest::settingsEachOnItsOwn()
{
    QFETCH(QString, setting);
    QFETCH(int, value);
    QFETCH(bool, taken);
    DescribedPrinters printers({{QStringLiteral("Laser"),
                                 {{QStringLiteral("Letter"), 1, QPageSize(QPageSize::Letter)},
                                  {QStringLiteral("A4"), 9},
                                  {QStringLiteral("Roll"), 40000, QPageSize(QPageSize::A5)}},
                                 9}});
    PrinterState& p = CurrentPrinter();
    // The first getter selects the default printer, so these are its starting settings, read
    // before the setter runs.
    const int before[] = {p.PaperSize(), p.ColorMode(), p.Orientation(), p.PrintQuality()};
    bool ok = false;
    int now = 0, was = 0;
    if (setting == "paper") {
        // The comma operator runs from left to right, so the getter sees the state after the
        // setter.
        ok = p.SetPaperSize(uint16_t(value)), now = p.PaperSize(), was = before[0];
    } else if (setting == "color") {
        ok = p.SetColorMode(value), now = p.ColorMode(), was = before[1];
    } else if (setting == "direction") {
        ok = p.SetOrientation(value), now = p.Orientation(), was = before[2];
    } else {
        ok = p.SetPrintQuality(value), now = p.PrintQuality(), was = before[3];
    }
    QCOMPARE(ok, taken);
    // An accepted value must read back unchanged, and a refused one must leave the old value:
    // after asking for paper 8 the code is still 9.
    QCOMPARE(now, taken ? value : was);
}

void PrintersTest::orientationTurnsThePage()
{
    DescribedPrinters printers({{QStringLiteral("Laser"), {{QStringLiteral("A4"), 9}}, 9}});
    const QSizeF portrait = CurrentPrinter().PrintableSize();
    QVERIFY(portrait.height() > portrait.width());
    QVERIFY(CurrentPrinter().SetOrientation(2));
    const QSizeF landscape = CurrentPrinter().PrintableSize();
    // Turning the page swaps its sides, so the former height becomes the new width. PrintableSize
    // is asked again because it returns a copy.
    QCOMPARE(landscape.width(), portrait.height());
}

void PrintersTest::noPrinterInstalled()
{
    // With no printers described there is no default to select, so EnsureDevice fails and each
    // call below takes its path without a printer.
    DescribedPrinters printers({});
    QVERIFY(!CurrentPrinter().IsValid());
    QVERIFY(CurrentPrinter().DeviceName().isEmpty());
    QVERIFY(!CurrentPrinter().SetPaperSize(9));
    // A default QSizeF is one that Qt counts as invalid, so callers can test the result with
    // isValid().
    QCOMPARE(CurrentPrinter().PrintableSize(), QSizeF());
    QVERIFY(CurrentPrinter().Device() == nullptr);
}

// The test script's private scheduler and its PDF queue (scripts/cups-test-server.sh).
void PrintersTest::cupsQueue()
{
    const QString queue = qEnvironmentVariable("REPCORE_TEST_PRINTER");
    if (queue.isEmpty())
        QSKIP("no CUPS test queue: REPCORE_TEST_PRINTER is not set (scripts/cups-test-server.sh start)");
    // Null brings back the CUPS catalogue and also resets the current printer, so nothing from a
    // described catalogue carries over.
    SetInstalledPrinters(nullptr);
    bool listed = false;
    for (const PrinterDevice& device : InstalledPrinters().Printers())
        listed = listed || device.deviceName == queue;
    QVERIFY(listed);
    const auto papers = InstalledPrinters().Papers(queue);
    // The pointer test comes first, as papers holds no value when the platform reports a failure.
    QVERIFY(papers && papers->size() > 10);
    QList<int> codes;
    for (const PaperInfo& paper : *papers) {
        // Codes from 256 up must be unique, while lower ones may repeat, because two sizes can
        // report the same Win32 value: 9 twice passes, 256 twice fails. The check comes before the
        // append, or each code would find itself.
        QVERIFY2(!codes.contains(paper.code) || paper.code < 256, qPrintable(paper.name));
        codes << paper.code;
    }
    QVERIFY(codes.contains(9));
    // Asks the queue a second time and compares the codes in order, so a changed numbering or a
    // changed order fails.
    QCOMPARE(codes, [&] {
        QList<int> again;
        const auto second = InstalledPrinters().Papers(queue);
        for (const PaperInfo& paper : *second)
            again << paper.code;
        return again;
    }());
    QVERIFY(CurrentPrinter().Select(queue));
    QVERIFY(CurrentPrinter().SetPaperSize(9));
    // A4 is 595 x 842 points; with 20 points of margin in each direction, 575 x 822 remain. toSize
    // rounds off the fractions.
    QCOMPARE(CurrentPrinter().PrintableSize().toSize(), QSize(575, 822));
    QVERIFY(CurrentPrinter().SetOrientation(2));
    QCOMPARE(CurrentPrinter().PrintableSize().toSize(), QSize(822, 575));
    // Drops the QPrinter now, while the application object still exists.
    CurrentPrinter().Reset();
}

// Supplies main() with the application object. The moc output is included after it because the
// Q_OBJECT class is defined in this source file and must be complete by then.
QTEST_MAIN(PrintersTest)
#include "printers_test.moc"
