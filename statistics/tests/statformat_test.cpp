// Cell texts of the statistics: rates cut to two decimals in whole numbers, fees to the cent.
#include "statistics/statformat.h"

#include <QTest>

class StatFormatTest : public QObject {
    Q_OBJECT
private slots:
    void rates_data()
    {
        QTest::addColumn<qint64>("a");
        QTest::addColumn<qint64>("b");
        QTest::addColumn<QString>("text");
        QTest::newRow("1/3") << qint64(1) << qint64(3) << "33.33%";
        // Rates are cut, not rounded: 2 / 3 is 66.666...%, which rounding would turn into 66.67%.
        QTest::newRow("2/3 is cut") << qint64(2) << qint64(3) << "66.66%";
        QTest::newRow("1/2") << qint64(1) << qint64(2) << "50%";
        QTest::newRow("3/3") << qint64(3) << qint64(3) << "100%";
        QTest::newRow("0/7") << qint64(0) << qint64(7) << "0%";
        // A zero denominator gives a plain "0" without the percent sign, unlike 0/7, which gives
        // "0%".
        QTest::newRow("x/0") << qint64(5) << qint64(0) << "0";
        // In doubles 0.57 times 100 falls just below 57, and cutting that would print 56.99%.
        // Whole numbers keep it exact.
        QTest::newRow("57/100") << qint64(57) << qint64(100) << "57%";
        QTest::newRow("69/100") << qint64(69) << qint64(100) << "69%";
        QTest::newRow("43/125") << qint64(43) << qint64(125) << "34.4%";
        QTest::newRow("57/200") << qint64(57) << qint64(200) << "28.5%";
        QTest::newRow("1/10000") << qint64(1) << qint64(10000) << "0.01%";
        // Both counts are beyond a signed 32-bit number, and so is their product with any scale
        // factor.
        QTest::newRow("huge") << qint64(3000000000LL) << qint64(4000000000LL) << "75%";
    }
    void rates()
    {
        QFETCH(qint64, a);
        QFETCH(qint64, b);
        QFETCH(QString, text);
        QCOMPARE(RateText(a, b), text);
    }

    void fees_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<qint64>("cents");
        // Here -1 stands for "no value", to match value_or(-1) in fees(): the cell still shows
        // "0.00", but there is no amount to add.
        QTest::newRow("null") << QVariant() << "0.00" << qint64(-1);
        QTest::newRow("empty text") << QVariant(QString()) << "0.00" << qint64(-1);
        QTest::newRow("whole") << QVariant(qint64(120)) << "120.00" << qint64(12000);
        QTest::newRow("real") << QVariant(123.45) << "123.45" << qint64(12345);
        // 0.125 is exact in binary, so this is a true half cent, and it goes up to 0.13.
        QTest::newRow("half cent up") << QVariant(0.125) << "0.13" << qint64(13);
        QTest::newRow("large") << QVariant(150000.01) << "150000.01" << qint64(15000001);
        QTest::newRow("negative") << QVariant(-5.5) << "-5.50" << qint64(-550);
        QTest::newRow("text") << QVariant(QStringLiteral("80.5")) << "80.50" << qint64(8050);
    }
    void fees()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, cell);
        QFETCH(qint64, cents);
        QCOMPARE(FeeCell(value), cell);
        QCOMPARE(FeeCents(value).value_or(-1), cents);
    }
};

QTEST_APPLESS_MAIN(StatFormatTest)
#include "statformat_test.moc"
