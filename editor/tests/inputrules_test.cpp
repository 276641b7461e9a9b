// What the report window takes for a date, a time and a number, and that a save stores the very
// number the input check accepted.
#include "editorfixture.h"

#include "com/com.h"
#include "core/mmain.h"
#include "core/modcreatedns.h"
#include "editor/inputrules.h"
#include "core/vbcontrols.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>
#include <cmath>
#include <memory>

// Lets a test read the verdict of CheckInput on its own, before any save, so that the check and
// the save can be compared step by step.
struct DataRecordTestAccess {
    static bool CheckInput(DataRecord& window) { return window.CheckInput(); }
};

// Qt Test pairs a slot with the slot of the same name plus "_data": the data slot fills a table,
// and the test slot then runs once per row. QFETCH finds a column by the name of its variable, so
// a renamed column has to be renamed in both slots.
class InputRulesTest : public QObject {
    Q_OBJECT
private slots:
    void dates_data();
    void dates();
    void datesOrTimes_data();
    void datesOrTimes();
    void numbers_data();
    void numbers();
    void saveStoresTheCheckedNumber_data();
    void saveStoresTheCheckedNumber();
};

// The accepted rows fix the form: four-digit year first, the same separator twice, one or two
// digits for month and day, blanks allowed at the ends. The refused rows break either that form or
// the calendar.
void InputRulesTest::dates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("dashes, padded") << "2024-01-05" << true;
    QTest::newRow("dashes, short month and day") << "2024-1-5" << true;
    QTest::newRow("slashes") << "2024/12/31" << true;
    QTest::newRow("leap day") << "2024-02-29" << true;
    QTest::newRow("blanks around") << " 2024-01-05 " << true;
    // Partner of the leap day row: the same month and day flip from accepted to refused because
    // 2023 is not divisible by 4, so the year has to take part in the check.
    QTest::newRow("no leap day") << "2023-02-29" << false;
    QTest::newRow("30 February") << "2024-02-30" << false;
    QTest::newRow("month 13") << "2024-13-01" << false;
    QTest::newRow("day 0") << "2024-01-00" << false;
    QTest::newRow("mixed separators") << "2024-01/05" << false;
    QTest::newRow("dots") << "2024.01.05" << false;
    QTest::newRow("two-digit year") << "24-01-05" << false;
    QTest::newRow("day first") << "05-01-2024" << false;
    QTest::newRow("Chinese form") << "2024年1月5日" << false;
    QTest::newRow("with a time") << "2024-01-05 10:00" << false;
    QTest::newRow("a time alone") << "10:00" << false;
    QTest::newRow("full-width digits") << "２０２４-01-05" << false;
    QTest::newRow("empty") << "" << false;
}

void InputRulesTest::dates()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    // A failed QCOMPARE returns from the slot, so the date-or-time check below runs only once
    // IsDate has given the expected answer.
    QCOMPARE(IsDate(text), accepted);
    // Every date is also a date-or-time.
    if (accepted)
        QVERIFY(IsDateOrTime(text));
}

void InputRulesTest::datesOrTimes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("hh:mm:ss") << "08:30:00" << true;
    QTest::newRow("H:mm") << "8:30" << true;
    QTest::newRow("last second of the day") << "23:59:59" << true;
    QTest::newRow("midnight") << "0:00" << true;
    QTest::newRow("a date") << "2024-1-5" << true;
    // Together with "23:59:59" above, this row and the next two sit on the limits: 23, 59 and 59
    // pass, while 24, 60 and 60 are the first values refused.
    QTest::newRow("hour 24") << "24:00" << false;
    QTest::newRow("minute 60") << "12:60" << false;
    QTest::newRow("second 60") << "12:00:60" << false;
    // Only the hour may have a single digit: "8:30" passes above, "12:5" does not.
    QTest::newRow("one-digit minute") << "12:5" << false;
    QTest::newRow("hour alone") << "12" << false;
    QTest::newRow("dot separator") << "12.30" << false;
    QTest::newRow("am/pm") << "8:30 PM" << false;
    QTest::newRow("bad date") << "2024-02-30" << false;
    QTest::newRow("words") << "上午" << false;
}

void InputRulesTest::datesOrTimes()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QCOMPARE(IsDateOrTime(text), accepted);
}

// The 0.0 in the refused rows is a filler that numbers() does not compare.
void InputRulesTest::numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("value");
    QTest::newRow("whole") << "12" << true << 12.0;
    QTest::newRow("decimals") << "12.50" << true << 12.5;
    QTest::newRow("plus sign") << "+3" << true << 3.0;
    QTest::newRow("minus sign") << "-0.5" << true << -0.5;
    QTest::newRow("leading point") << ".5" << true << 0.5;
    QTest::newRow("trailing point") << "5." << true << 5.0;
    QTest::newRow("exponent") << "1.5e2" << true << 150.0;
    // 25 times 10 to the power of -1 is 2.5; the row also covers the capital E.
    QTest::newRow("negative exponent") << "25E-1" << true << 2.5;
    QTest::newRow("blanks around") << " 7 " << true << 7.0;
    QTest::newRow("grouping") << "1,000" << false << 0.0;
    QTest::newRow("two points") << "1.2.3" << false << 0.0;
    QTest::newRow("point alone") << "." << false << 0.0;
    QTest::newRow("sign alone") << "-" << false << 0.0;
    QTest::newRow("currency") << "¥12" << false << 0.0;
    QTest::newRow("unit") << "12元" << false << 0.0;
    QTest::newRow("hex") << "0x10" << false << 0.0;
    // The largest double is about 1.8e308, so this text has the form of a number but no finite
    // value. It must be refused, not turned into infinity.
    QTest::newRow("too large") << "1e400" << false << 0.0;
    QTest::newRow("infinity") << "inf" << false << 0.0;
    QTest::newRow("not a number") << "nan" << false << 0.0;
    QTest::newRow("blank inside") << "1 000" << false << 0.0;
    QTest::newRow("full-width digits") << "１２" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
}

void InputRulesTest::numbers()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(double, value);
    const std::optional<double> number = ParseNumber(text);
    // Compared first, so that the optional is dereferenced below only when it holds a value.
    QCOMPARE(number.has_value(), accepted);
    if (accepted)
        QCOMPARE(*number, value);
}

void InputRulesTest::saveStoresTheCheckedNumber_data()
{
    QTest::addColumn<QString>("count"); // Text10
    QTest::addColumn<QString>("fee");   // Text13
    QTest::addColumn<QString>("message"); // empty: the check passes
    QTest::addColumn<QVariant>("storedCount");
    QTest::addColumn<QVariant>("storedFee");
    QTest::newRow("whole numbers") << "2" << "12" << "" << QVariant(2.0) << QVariant(12.0);
    QTest::newRow("decimals and exponent") << "1.5" << "1.25e1" << "" << QVariant(1.5) << QVariant(12.5);
    QTest::newRow("blanks around") << " 3 " << " 4.5 " << "" << QVariant(3.0) << QVariant(4.5);
    QTest::newRow("signed") << "+1" << "-2" << "" << QVariant(1.0) << QVariant(-2.0);
    // numbers() expects ParseNumber to refuse an empty text, yet an empty fee passes the check and
    // is stored as 0. A change to either has to keep this difference.
    QTest::newRow("empty fee is stored as 0") << "1" << "" << "" << QVariant(1.0) << QVariant(0.0);
    // Refused rows carry null variants because no stored row is read for them.
    QTest::newRow("grouped count refused") << "1,000" << "" << "检查次数应该为数字" << QVariant() << QVariant();
    QTest::newRow("fee with unit refused") << "1" << "12元" << "收费金额应该为数字" << QVariant() << QVariant();
    // The count is valid in both refused fee rows, so the message can only come from the fee.
    QTest::newRow("fee too large refused") << "1" << "1e400" << "收费金额应该为数字" << QVariant() << QVariant();
}

void InputRulesTest::saveStoresTheCheckedNumber()
{
    QFETCH(QString, count);
    QFETCH(QString, fee);
    QFETCH(QString, message);
    QFETCH(QVariant, storedCount);
    QFETCH(QVariant, storedFee);
    EditorFixture fixture;
    {
        const std::unique_ptr<DataRecord> window = fixture.Open(QStringLiteral("CT"), QStringLiteral("insert"));
        const DataRecordUi& ui = window->Ui();
        // The result is dropped, so that boxes raised while opening are not counted with those of
        // CheckInput.
        fixture.TakeBoxes();
        // The other fields get plausible text, which leaves count and fee as the only reasons for
        // a refusal.
        SetTextOf(ui.Text1, QStringLiteral("P1"));
        SetTextOf(ui.Text2, QStringLiteral("病人"));
        SetTextOf(ui.Combopart, QStringLiteral("胸部"));
        SetTextOf(ui.Text15, QStringLiteral("所见"));
        SetTextOf(ui.Text16, QStringLiteral("诊断"));
        SetTextOf(ui.Text10, count);
        SetTextOf(ui.Text13, fee);
        const bool passes = DataRecordTestAccess::CheckInput(*window);
        QCOMPARE(passes, message.isEmpty());
        const QList<MsgBoxRecord> boxes = fixture.TakeBoxes();
        if (!passes) {
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes[0].prompt, message);
            window->ButtnSave_Click(); // refused again, nothing written
            // Counts the whole table, so it relies on the fixture of this row starting without
            // reports.
            QCOMPARE(fixture.Count(QStringLiteral("select count(*) from reports")), qint64(0));
        } else {
            QVERIFY(boxes.isEmpty());
            window->ButtnSave_Click();
            QVERIFY(fixture.TakeBoxes().isEmpty());
            const qint64 key = window->UpdateIdout().trimmed().toLongLong();
            const QVariantList row = fixture.ReportRow(key);
            // Checked before the indexing below, which needs columns 15 (fee) and 21 (count) to
            // exist.
            QCOMPARE(row.size(), 38);
            QCOMPARE(row[21].toDouble(), storedCount.toDouble());
            QCOMPARE(row[15].toDouble(), storedFee.toDouble());
            // A null variant also converts to 0.0, so the comparison above cannot tell a stored 0
            // from a missing fee; this line does.
            QVERIFY(!row[15].isNull());
        }
    }
}

QTEST_MAIN(InputRulesTest)
#include "inputrules_test.moc"
