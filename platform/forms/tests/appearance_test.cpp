// VB colours, twips and the font substitutes.
#include "forms/fonts.h"
#include "forms/vbcolor.h"

#include <QFont>
#include <QGuiApplication>
#include <QtTest>

class AppearanceTest : public QObject {
    Q_OBJECT
private slots:
    void vbColours_data()
    {
        QTest::addColumn<uint>("vb");
        QTest::addColumn<QColor>("color");
        QTest::newRow("red is the low byte") << 0x000000FFu << QColor(255, 0, 0);
        QTest::newRow("blue is the third byte") << 0x00FF0000u << QColor(0, 0, 255);
        // The bytes run blue, green, red from the high end: 0x00C08040 has red 0x40, green 0x80
        // and blue 0xC0.
        QTest::newRow("mixed") << 0x00C08040u << QColor(0x40, 0x80, 0xC0);
        // From here on the high bit is set, so the value picks a system colour instead of holding
        // one. The expected colours are fixed numbers, not those of the desktop the test runs on.
        QTest::newRow("desktop") << 0x80000001u << QColor(58, 110, 165);
        QTest::newRow("active title bar") << 0x80000002u << QColor(10, 36, 106);
        QTest::newRow("window") << 0x80000005u << QColor(255, 255, 255);
        QTest::newRow("window text") << 0x80000008u << QColor(0, 0, 0);
        QTest::newRow("highlight") << 0x8000000Du << QColor(10, 36, 106);
        QTest::newRow("highlight text") << 0x8000000Eu << QColor(255, 255, 255);
        QTest::newRow("button face") << 0x8000000Fu << QColor(212, 208, 200);
        QTest::newRow("button shadow") << 0x80000010u << QColor(128, 128, 128);
        QTest::newRow("grey text") << 0x80000011u << QColor(128, 128, 128);
        QTest::newRow("3-D dark shadow") << 0x80000015u << QColor(64, 64, 64);
        QTest::newRow("tool tip background") << 0x80000018u << QColor(255, 255, 225);
        QTest::newRow("menu bar, the last one") << 0x8000001Eu << QColor(212, 208, 200);
        // 0x1E is the last index with a colour; whatever lies beyond must give black and not read
        // past the table.
        QTest::newRow("past the table") << 0x8000001Fu << QColor(0, 0, 0);
        QTest::newRow("far past the table") << 0x80FFFFFFu << QColor(0, 0, 0);
    }
    void vbColours()
    {
        QFETCH(uint, vb);
        QFETCH(QColor, color);
        QCOMPARE(vb::ToQColor(vb), color);
    }

    // Only plain colours can make the round trip. A system colour is lost on the way: 0x80000005
    // becomes white, and white comes back as 0x00FFFFFF.
    void fromQColorIsTheInverse()
    {
        for (uint32_t v : {0x00000000u, 0x000000FFu, 0x0000FF00u, 0x00FF0000u, 0x00C08040u, 0x00FFFFFFu})
            QCOMPARE(vb::FromQColor(vb::ToQColor(v)), v);
        QCOMPARE(vb::FromQColor(QColor(Qt::red)), 0x000000FFu);
        // This colour is held as hue, saturation and value, so the conversion has to go through
        // RGB; hue 240 is pure blue, the third byte.
        QCOMPARE(vb::FromQColor(QColor::fromHsv(240, 255, 255)), 0x00FF0000u);
    }

    // A pixel is 15 twips, so 7 (0.47) goes down and 8 (0.53) goes up. Negative values mirror the
    // positive ones; adding 7 and dividing would cut -8 to 0.
    void twipsRoundToTheNearestPixel_data()
    {
        QTest::addColumn<int>("twips");
        QTest::addColumn<int>("pixels");
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("7") << 7 << 0;
        QTest::newRow("8") << 8 << 1;
        QTest::newRow("15") << 15 << 1;
        QTest::newRow("22") << 22 << 1;
        QTest::newRow("23") << 23 << 2;
        QTest::newRow("-7") << -7 << 0;
        QTest::newRow("-8") << -8 << -1;
        QTest::newRow("-23") << -23 << -2;
        QTest::newRow("a form 9000 wide") << 9000 << 600;
    }
    void twipsRoundToTheNearestPixel()
    {
        QFETCH(int, twips);
        QFETCH(int, pixels);
        QCOMPARE(vb::TwipsToPixels(twips), pixels);
    }

    void fontSubstitutes_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("substitute");
        QTest::newRow("宋体") << "宋体" << "AR PL UMing CN";
        QTest::newRow("SimSun") << "SimSun" << "AR PL UMing CN";
        QTest::newRow("新宋体") << "新宋体" << "AR PL UMing CN";
        QTest::newRow("黑体") << "黑体" << "WenQuanYi Micro Hei";
        QTest::newRow("SimHei") << "SimHei" << "WenQuanYi Micro Hei";
    }
    void fontSubstitutes()
    {
        QFETCH(QString, face);
        QFETCH(QString, substitute);
        // Registered twice on purpose: the second call must not add the substitute again.
        RegisterFontSubstitutes();
        RegisterFontSubstitutes();
        const QStringList list = QFont::substitutes(face);
        // Either spelling counts, as Qt may keep the name in lower case; the sum shows exactly one
        // entry.
        QCOMPARE(list.count(substitute.toLower()) + list.count(substitute), 1);
    }
};

QTEST_MAIN(AppearanceTest)
#include "appearance_test.moc"
