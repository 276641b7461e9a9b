// How the workstation's sex, date and time values become the report's fields.
#include "core/studyfields.h"

#include <QTest>

// Qt Test runs conversions once for each row of conversions_data, and the kind column picks the
// converter. Apart from sex O, which turns into an empty text, the rows expect a value of unknown
// form to come back unchanged.
class StudyFieldsTest : public QObject {
    Q_OBJECT
private slots:
    void conversions_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("sex M") << "sex" << "M" << "男";
        QTest::newRow("sex F") << "sex" << "F" << "女";
        QTest::newRow("sex O empties") << "sex" << "O" << "";
        // The codes are case-sensitive: a small m is not taken for M.
        QTest::newRow("sex lower m stays") << "sex" << "m" << "m";
        QTest::newRow("sex empty stays") << "sex" << "" << "";
        QTest::newRow("sex other stays") << "sex" << "X" << "X";
        QTest::newRow("date 8 chars") << "date" << "20240131" << "2024-01-31";
        QTest::newRow("date 7 chars stays") << "date" << "2024013" << "2024013";
        // Ten characters, so the rule for eight must leave it alone.
        QTest::newRow("date already dashed stays") << "date" << "2024-01-31" << "2024-01-31";
        QTest::newRow("date empty") << "date" << "" << "";
        QTest::newRow("time 4 chars stays") << "time" << "0930" << "0930";
        QTest::newRow("time 5 chars stays") << "time" << "09301" << "09301";
        QTest::newRow("time 6 chars") << "time" << "093015" << "09:30:15";
        // The first six digits are converted and the fraction is cut off.
        QTest::newRow("time fraction dropped") << "time" << "093015.123456" << "09:30:15";
        // Longer than six characters like the row above, yet unchanged: length alone does not
        // decide.
        QTest::newRow("time with colons stays") << "time" << "10:20:30" << "10:20:30";
    }
    void conversions()
    {
        QFETCH(QString, kind);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        // A kind other than sex or date falls through to the time converter.
        const QString actual = kind == u"sex" ? ConvertSex(input) : kind == u"date" ? ConvertStudyDate(input)
                                                                                      : ConvertStudyTime(input);
        QCOMPARE(actual, expected);
    }
};

QTEST_APPLESS_MAIN(StudyFieldsTest)
#include "studyfields_test.moc"
