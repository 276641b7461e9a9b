// StdFont: defaults, Bold and Weight, Size rounding, the QFont round trip and the face substitutes.
#include "gdi/stdfont.h"

#include <QFontInfo>
#include <QtTest>

using namespace vb;

namespace {
// Goes through the public setters, so a size in a data row is rounded exactly as any other SetSize
// call would round it.
StdFont Font(const QString& name, double size, int16_t weight, bool italic, bool underline, bool strike, int16_t charset)
{
    StdFont f;
    f.SetName(name);
    f.SetSize(size);
    f.SetWeight(weight);
    f.SetItalic(italic);
    f.SetUnderline(underline);
    f.SetStrikethrough(strike);
    f.SetCharset(charset);
    return f;
}
} // namespace
// Lets addColumn<StdFont> and QFETCH carry the type through Qt's meta-type system. The macro
// specialises a Qt template, so it stays outside every namespace.
Q_DECLARE_METATYPE(vb::StdFont)

class StdFontTest : public QObject {
    Q_OBJECT
private slots:
    void defaults()
    {
        const StdFont f;
        QCOMPARE(f.Name(), QString::fromUtf8("宋体"));
        QCOMPARE(f.Size(), 9.0);
        QCOMPARE(f.Weight(), int16_t(400));
        QVERIFY(!f.Bold());
        QCOMPARE(f.Charset(), int16_t(134));
    }

    void boldAndWeight_data()
    {
        QTest::addColumn<int>("weight");
        QTest::addColumn<bool>("bold");
        QTest::newRow("400") << 400 << false;
        QTest::newRow("550 is not bold") << 550 << false;
        // The limit is exclusive: 550 still counts as normal and 551 is the first bold weight.
        QTest::newRow("551 is bold") << 551 << true;
        QTest::newRow("700") << 700 << true;
    }
    void boldAndWeight()
    {
        QFETCH(int, weight);
        QFETCH(bool, bold);
        StdFont f;
        f.SetWeight(int16_t(weight));
        QCOMPARE(f.Bold(), bold);
        // SetBold replaces the weight instead of keeping one that already counts as bold: the 551
        // row must end at 700 here, and at 400 after SetBold(false).
        f.SetBold(true);
        QCOMPARE(f.Weight(), int16_t(700));
        f.SetBold(false);
        QCOMPARE(f.Weight(), int16_t(400));
    }

    void sizeKeepsFourDecimals_data()
    {
        QTest::addColumn<double>("given");
        QTest::addColumn<double>("kept");
        QTest::newRow("10.5") << 10.5 << 10.5;
        // 1.03125 is exact in binary, so scaling by 10000 gives a true tie, 10312.5, which goes to
        // the even 10312. The next row ties at 10937.5 and goes up to the even 10938.
        QTest::newRow("1.03125 half to even, down") << 1.03125 << 1.0312;
        QTest::newRow("1.09375 half to even, up") << 1.09375 << 1.0938;
        QTest::newRow("9.00004") << 9.00004 << 9.0;
    }
    void sizeKeepsFourDecimals()
    {
        QFETCH(double, given);
        QFETCH(double, kept);
        StdFont f;
        f.SetSize(given);
        QCOMPARE(f.Size(), kept);
    }

    void roundTrip_data()
    {
        QTest::addColumn<StdFont>("font");
        QTest::newRow("the title bar's font")
            << Font(QString::fromUtf8("宋体"), 10.5, 400, false, false, false, 134);
        QTest::newRow("bold italic") << Font("DejaVu Sans", 9, 700, true, false, false, 134);
        QTest::newRow("underline and strikethrough") << Font("DejaVu Serif", 12, 400, false, true, true, 134);
        // 600 is above the bold limit, yet the weight itself must survive the trip and not be
        // flattened to 700.
        QTest::newRow("semi-bold weight") << Font(QString::fromUtf8("黑体"), 14.25, 600, false, false, false, 134);
    }
    void roundTrip()
    {
        QFETCH(StdFont, font);
        const QFont q = ToQFont(font);
        QCOMPARE(q.family(), font.Name());
        QCOMPARE(q.pointSizeF(), font.Size());
        QCOMPARE(q.weight(), int(font.Weight()));
        QCOMPARE(q.bold(), font.Bold());
        QCOMPARE(q.italic(), font.Italic());
        QCOMPARE(q.underline(), font.Underline());
        QCOMPARE(q.strikeOut(), font.Strikethrough());
        // A QFont has no charset, so the caller has to hand it back for the round trip to be
        // complete.
        QCOMPARE(StdFontFromQFont(q, font.Charset()), font);
    }

    void substitutesAreUsedForDrawing_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("drawnWith");
        QTest::newRow("宋体") << QString::fromUtf8("宋体") << "AR PL UMing CN";
        QTest::newRow("黑体") << QString::fromUtf8("黑体") << "WenQuanYi Micro Hei";
    }
    void substitutesAreUsedForDrawing()
    {
        QFETCH(QString, face);
        QFETCH(QString, drawnWith);
        StdFont f;
        f.SetName(face);
        // QFontInfo reports the face that was really matched, while QFont::family() would only
        // repeat the requested name. The test therefore needs the substitute fonts installed.
        QCOMPARE(QFontInfo(ToQFont(f)).family(), drawnWith);
    }

    void oddValues()
    {
        StdFont f;
        f.SetSize(0);
        f.SetWeight(0);
        const QFont q = ToQFont(f);
        QVERIFY(q.pointSizeF() > 0);
        QCOMPARE(q.weight(), int(QFont::Normal));
        QFont pixels("DejaVu Sans");
        pixels.setPixelSize(16);
        // A font set in pixels has no point size of its own (pointSizeF() is -1), so one must be
        // derived: 16 pixels * 72 / 96 dpi = 12 points.
        QCOMPARE(StdFontFromQFont(pixels).Size(), 12.0);
    }
};

QTEST_MAIN(StdFontTest)
#include "stdfont_test.moc"
