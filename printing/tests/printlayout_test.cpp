// The layout file's number grammar and its validation: every key the page needs, empty, a word,
// a comma as decimal point.
#include "layoutfixture.h"
#include "printlayout.h"

#include <QtTest>

class PrintLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void numberGrammar_data();
    void numberGrammar();
    void flags_data();
    void flags();
    void validation_data();
    void validation();
    void valuesOfAUsableFile();
    void numbersIgnoreTheLocale();
};

// Blanks around a number and a missing leading zero are accepted, but a number followed by letters
// is refused as a whole. The value column counts only where ok is true.
void PrintLayoutTest::numberGrammar_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("whole") << "12" << true << 12.0;
    QTest::newRow("blanks around") << " 12 " << true << 12.0;
    QTest::newRow("point") << "10.5" << true << 10.5;
    QTest::newRow("leading point") << ".5" << true << 0.5;
    QTest::newRow("negative") << "-4" << true << -4.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("word") << "abc" << false << 0.0;
    QTest::newRow("trailing letters") << "12a" << false << 0.0;
    QTest::newRow("comma") << "1,2" << false << 0.0;
    QTest::newRow("exponent") << "1e3" << false << 0.0;
    QTest::newRow("hex") << "&H10" << false << 0.0;
}

void PrintLayoutTest::numberGrammar()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    const auto parsed = ParseLayoutNumber(text);
    QCOMPARE(parsed.has_value(), ok);
    // An empty optional must not be dereferenced, so refused texts stop at the check above.
    if (ok)
        QCOMPARE(*parsed, value);
}

void PrintLayoutTest::flags_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value"); // -1: unusable
    QTest::newRow("True") << "True" << 1;
    QTest::newRow("true") << "true" << 1;
    QTest::newRow("1") << "1" << 1;
    // Both 1 and -1 mean true, -1 being the number that Visual Basic's True converts to.
    QTest::newRow("-1") << "-1" << 1;
    QTest::newRow("False") << "False" << 0;
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("yes") << "yes" << -1;
}

void PrintLayoutTest::flags()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    const auto flag = ParseLayoutFlag(text);
    // Folds the three outcomes into one number: true is 1, false is 0 and no usable flag is -1.
    QCOMPARE(flag ? int(*flag) : -1, value);
}

// Each row changes one value of the fixture's file. invalid is the key that must be reported, or
// empty when the file stays usable. Keys of the section parameter are reported bare, font keys
// with their section, as in font3.mFontsize.
void PrintLayoutTest::validation_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("invalid");
    const char* numbers[] = {"bTop", "bBotton", "bLeft", "bRight", "hjj", "hjj2", "djj1", "djj2", "djj3", "djj4", "Zoom"};
    // Eleven keys with four bad values each make 44 rows; addRow formats the key into the row
    // name, which keeps the names distinct.
    for (const char* key : numbers) {
        QTest::addRow("%s empty", key) << "parameter" << key << "" << key;
        QTest::addRow("%s word", key) << "parameter" << key << "abc" << key;
        QTest::addRow("%s comma", key) << "parameter" << key << "1,5" << key;
        QTest::addRow("%s missing", key) << "parameter" << key << QString() << key;
    }
    QTest::newRow("LineColor word") << "parameter" << "LineColor" << "red" << "LineColor";
    // 16777216 is 0x1000000, one more than the largest 24-bit colour, 0xFFFFFF.
    QTest::newRow("LineColor too big") << "parameter" << "LineColor" << "16777216" << "LineColor";
    QTest::newRow("bpic empty") << "parameter" << "bpic" << "" << "bpic";
    QTest::newRow("bjy word") << "parameter" << "bjy" << "yes" << "bjy";
    QTest::newRow("font size empty") << "font3" << "mFontsize" << "" << "font3.mFontsize";
    QTest::newRow("font size comma") << "font9" << "mFontsize" << "10,5" << "font9.mFontsize";
    QTest::newRow("font colour word") << "font1" << "mforecolor" << "x" << "font1.mforecolor";
    QTest::newRow("font flag empty") << "font6" << "mFontUnderline" << "" << "font6.mFontUnderline";
    // Keys the page can do without.
    QTest::newRow("PicWidth word") << "parameter" << "PicWidth" << "wide" << "";
    QTest::newRow("PicHeight empty") << "parameter" << "PicHeight" << "" << "";
    QTest::newRow("mPaper empty") << "printer" << "mPaper" << "" << "";
    QTest::newRow("mColor word") << "printer" << "mColor" << "x" << "";
    QTest::newRow("rpthead empty") << "parameter" << "rpthead" << "" << "";
    QTest::newRow("number with blanks") << "parameter" << "bTop" << " 36 " << "";
}

void PrintLayoutTest::validation()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, invalid);
    LayoutFixture layout;
    layout.Set(section, key, value);
    layout.Write();
    const PrintLayoutFile file = PrintLayoutFile::Read(layout.File());
    // The fixture's other values must be valid, so that the changed key is the first invalid one
    // wherever it stands in the order of checking.
    QCOMPARE(file.FirstInvalidKey(), invalid);
    if (!invalid.isEmpty())
        QCOMPARE(file.InvalidMessage(),
                 QStringLiteral("打印配置文件options_CT.ini中") + invalid + QStringLiteral("的值无效，请在报告打印设置中修改"));
}

void PrintLayoutTest::valuesOfAUsableFile()
{
    LayoutFixture layout;
    layout.Set(QStringLiteral("parameter"), QStringLiteral("PicWidth"), QStringLiteral("wide"));
    layout.Set(QStringLiteral("font6"), QStringLiteral("mFontsize"), QStringLiteral("10.5"));
    layout.Set(QStringLiteral("font6"), QStringLiteral("mFontBold"), QStringLiteral("true"));
    layout.Set(QStringLiteral("font6"), QStringLiteral("mforecolor"), QStringLiteral("16711680"));
    layout.Write();
    const PrintLayout v = PrintLayoutFile::Read(layout.File()).Values();
    // bLeft, the font name, LineColor, xm and rptfoot are not set above: they come from the
    // fixture's own file.
    QCOMPARE(v.bLeft, 50.0f);
    QCOMPARE(v.PicWidth, 0.0f); // a word counts as 0
    QCOMPARE(v.fonts[6].size, 10.5f);
    QVERIFY(v.fonts[6].bold);
    // 16711680 is 0xFF0000, so the colour needs more than 16 bits.
    QCOMPARE(v.fonts[6].color, 16711680u);
    QCOMPARE(v.fonts[6].name, QStringLiteral("宋体"));
    QCOMPARE(v.LineColor, 255u);
    QCOMPARE(v.xm[21], QStringLiteral("23"));
    QCOMPARE(v.rptfoot, QStringLiteral("FOOT"));
}

void PrintLayoutTest::numbersIgnoreTheLocale()
{
    const QLocale before;
    // German writes a decimal comma and uses the point to group digits, so locale-dependent
    // parsing would not read 2.5 as two and a half.
    QLocale::setDefault(QLocale(QLocale::German));
    LayoutFixture layout;
    layout.Set(QStringLiteral("parameter"), QStringLiteral("hjj2"), QStringLiteral("2.5"));
    layout.Write();
    const PrintLayoutFile file = PrintLayoutFile::Read(layout.File());
    // Restored before the checks, because a failing QVERIFY or QCOMPARE returns from the function
    // at once and would leave German as the default for later tests.
    QLocale::setDefault(before);
    QVERIFY(file.FirstInvalidKey().isEmpty());
    QCOMPARE(file.Values().hjj2, 2.5f);
}

QTEST_MAIN(PrintLayoutTest)
#include "printlayout_test.moc"
