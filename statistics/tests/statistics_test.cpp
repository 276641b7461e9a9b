// The six statistics over the fixture's reports: every table, the filters, the messages of a run
// without rows or with a failing query, fees to the cent and counts beyond 16 bits.
#include "componentfixture.h"
#include "core/mmain.h"
#include "core/modadoconnect.h"
#include "core/modcreatedns.h"
#include "msgboxrecorder.h"
#include "statfixture.h"
#include "statistics/statistics.h"

#include <QLocale>
#include <QTest>
#include <memory>

namespace {

const QString kNoData = QStringLiteral("没有相关统计数据");

// Both end dates belong to the range: the fixture has CR reports on 1 and 31 March, and one on 1
// April that must stay out. An empty department means no filter on it.
StatisticsFilterInput March(const QString& type, const QString& department = {})
{
    return {type, QDate(2024, 3, 1), QDate(2024, 3, 31), department};
}

// The grid's rows from row 1 on, each as its cells joined by "|".
QStringList Rows(const StatGrid& grid)
{
    QStringList rows;
    for (int r = 1; r < grid.RowCount(); ++r)
        rows << grid.rows[r].join(QLatin1Char('|'));
    return rows;
}

} // namespace

class StatisticsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<ComponentFixture> fixture_;

private slots:
    // Runs before each test and each of its data rows, so a test may empty or alter the table
    // without effect on the next. The reports go in before the database is opened. The Chinese
    // locale gives the date form "2024/3/1" that the tables expect.
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        fixture_ = std::make_unique<ComponentFixture>(false);
        AddStatisticsReports(*fixture_);
        CreateAccessDsn(QStringLiteral("qnyx"), AppFile(QStringLiteral("\\data.mdb")));
        OpenReportDatabase();
    }
    // Runs after a failed test too. The databases are closed before the fixture is destroyed, so
    // that no connection outlives it, and the default locale becomes C whatever the test had set.
    void cleanup()
    {
        CloseAllDb();
        fixture_.reset();
        QLocale::setDefault(QLocale::c());
    }

    void tables_data()
    {
        QTest::addColumn<int>("statistic");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QStringList>("rows");
        // Reports 1 to 4 count; the CR report of April and the CT reports do not. The Null fee of
        // report 2 shows "0.00" and adds nothing: 120 + 0 + 80.50 + 35.25 = 235.75. A Null number
        // leaves its cell empty.
        QTest::newRow("1 patients") << 1 << "CR" << ""
                                    << "ID|病人姓名|性别|出生日期|住院号|门诊号|开单科室|开单医师|收费金额"
                                    << QStringList{"P001|张三|男|岁|Z1|M1|内科|李医生|120.00",
                                                   "P002|李四|女|岁|Z2|M2|外科|王医生|0.00",
                                                   "|王五|男|月||M3|内科|王医生|80.50",
                                                   "P004|赵六|女|天|Z4||内科|李医生|35.25",
                                                   "合计人次：|4||||||合计金额：|235.75"};
        QTest::newRow("1 one department") << 1 << "CR" << "内科"
                                          << "ID|病人姓名|性别|出生日期|住院号|门诊号|开单科室|开单医师|收费金额"
                                          << QStringList{"P001|张三|男|岁|Z1|M1|内科|李医生|120.00",
                                                         "|王五|男|月||M3|内科|王医生|80.50",
                                                         "P004|赵六|女|天|Z4||内科|李医生|35.25",
                                                         "合计人次：|3||||||合计金额：|235.75"};
        // The arrears are the reports whose obligate4 is "是", here 2 and 3. Report 2 counts as a
        // visit although its fee is Null, so the count is 2 and the sum 80.50.
        QTest::newRow("6 arrears") << 6 << "CR" << ""
                                   << "ID|病人姓名|性别|出生日期|住院号|门诊号|开单科室|开单医师|欠费金额"
                                   << QStringList{"P002|李四|女|岁|Z2|M2|外科|王医生|0.00",
                                                  "|王五|男|月||M3|内科|王医生|80.50",
                                                  "合计人次：|2||||||合计金额：|80.50"};
        QTest::newRow("2 by date") << 2 << "CR" << "" << "日期|人次|金额"
                                   << QStringList{"2024/3/1|2|120.00", "2024/3/2|1|80.50", "2024/3/31|1|35.25",
                                                  "合计|4|235.75"};
        QTest::newRow("3 by department") << 3 << "CR" << "" << "开单科室|人次|金额"
                                         << QStringList{"内科|3|235.75", "外科|1|0.00", "合计|4|235.75"};
        QTest::newRow("4 by physician") << 4 << "CR" << "" << "开单医师|人次|金额"
                                        << QStringList{"李医生|2|155.25", "王医生|2|80.50", "合计|4|235.75"};
        // The counts come from the flags of reports 1 to 4: crjcfs splits them into 1, 2 and 1; yx
        // is "是" in 1 and 3, crfh in 1, 2 and 4, crjp in 1 and 3. The rates divide by the first
        // column: 3 / 4 = 75% and 2 / 4 = 50%.
        QTest::newRow("5 CR") << 5 << "CR" << ""
                              << "工作量|透视人次|摄片人次|造影人次|X线阳性人次|诊断符合人次|诊断符合率|X线甲片数|X线甲片率"
                              << QStringList{"4|1|2|1|2|3|75%|2|50%"};
        QTest::newRow("5 CR one department") << 5 << "CR" << "内科"
                                             << "工作量|透视人次|摄片人次|造影人次|X线阳性人次|诊断符合人次|诊断符合率|X线甲片数|X线甲片率"
                                             << QStringList{"3|0|2|1|2|2|66.66%|2|66.66%"};
        QTest::newRow("5 CT") << 5 << "CT" << "" << "CT人次|CT阳性人次|CT阳性率" << QStringList{"3|1|33.33%"};
        // Case matters both for the layout and for the match: "cr" gets the three-column form and
        // finds no report. Its rate of 0 / 0 is "0" without a percent sign.
        QTest::newRow("5 cr is not CR") << 5 << "cr" << "" << "cr人次|cr阳性人次|cr阳性率" << QStringList{"0|0|0"};
    }
    void tables()
    {
        QFETCH(int, statistic);
        QFETCH(QString, type);
        QFETCH(QString, department);
        QFETCH(QString, header);
        QFETCH(QStringList, rows);
        MsgBoxRecorder boxes;
        StatGrid grid;
        QVERIFY(RunStatistic(Statistic(statistic), March(type, department), grid));
        QCOMPARE(boxes.Prompts(), QStringList());
        QCOMPARE(grid.rows[0].join(QLatin1Char('|')), header);
        QCOMPARE(Rows(grid), rows);
    }

    void columnWidths()
    {
        // One grid goes through three runs, from nine columns down to three, so a run has to
        // replace the widths of the one before in full.
        StatGrid grid;
        QVERIFY(RunStatistic(Statistic::Patients, March(QStringLiteral("CR")), grid));
        QCOMPARE(grid.columnWidths, (QVector<int>{1200, 1100, 900, 1300, 1100, 1100, 1200, 1200, 1100}));
        QVERIFY(RunStatistic(Statistic::Workload, March(QStringLiteral("CR")), grid));
        QCOMPARE(grid.columnWidths, (QVector<int>{820, 1020, 1020, 1020, 1500, 1500, 1250, 1150, 1150}));
        QVERIFY(RunStatistic(Statistic::Workload, March(QStringLiteral("CT")), grid));
        QCOMPARE(grid.columnWidths, (QVector<int>{1300, 1300, 1300}));
    }

    // A filter that matches nothing: the headers and one empty row, and the message; the
    // workload still counts, with zero rates.
    void noRows_data()
    {
        QTest::addColumn<int>("statistic");
        QTest::addColumn<QString>("department");
        QTest::addColumn<bool>("reversed");
        // Statistic 5 is left out because it answers with zeros instead of the message;
        // workloadWithoutReports() covers it.
        for (int s : {1, 2, 3, 4, 6}) {
            QTest::addRow("%d dates reversed", s) << s << QString() << true;
            QTest::addRow("%d typed department", s) << s << QStringLiteral("儿科") << false;
            // The quote is part of the text looked for: it matches no department and ends in the
            // no-data message, not in a query error.
            QTest::addRow("%d quote in department", s) << s << QStringLiteral("内'科") << false;
        }
    }
    void noRows()
    {
        QFETCH(int, statistic);
        QFETCH(QString, department);
        QFETCH(bool, reversed);
        MsgBoxRecorder boxes;
        StatisticsFilterInput input = March(QStringLiteral("CR"), department);
        // No date lies between 31 March and 1 March taken in that order, and the run does not swap
        // the two back.
        if (reversed)
            std::swap(input.from, input.to);
        StatGrid grid;
        QVERIFY(!RunStatistic(Statistic(statistic), input, grid));
        QCOMPARE(boxes.Prompts(), QStringList{kNoData});
        QCOMPARE(boxes.Last().icon(), vb::vbCritical);
        QCOMPARE(boxes.Last().title, QStringLiteral("错误"));
        QCOMPARE(grid.RowCount(), 2);
        QVERIFY(!grid.rows[0].join(QString()).isEmpty());
        QCOMPARE(grid.rows[1].join(QString()), QString());
    }
    void workloadWithoutReports()
    {
        MsgBoxRecorder boxes;
        StatisticsFilterInput input = March(QStringLiteral("CR"));
        std::swap(input.from, input.to);
        StatGrid grid;
        QVERIFY(RunStatistic(Statistic::Workload, input, grid));
        QVERIFY(boxes.IsEmpty());
        // Counting nothing is a valid result here, so the run succeeds without a message. The two
        // rates divide by zero reports and come out as "0".
        QCOMPARE(Rows(grid), QStringList{"0|0|0|0|0|0|0|0|0"});
    }
    void withoutDates()
    {
        StatGrid grid;
        // Without dates the April report joins in: its department rises from 0.00 to 50.00 and the
        // total from 235.75 to 285.75.
        QVERIFY(RunStatistic(Statistic::ByDepartment, {QStringLiteral("CR"), std::nullopt, std::nullopt, {}}, grid));
        QCOMPARE(Rows(grid), (QStringList{"内科|3|235.75", "外科|2|50.00", "合计|5|285.75"}));
    }

    // A failing count ends the workload; the counts before it stay.
    void failingQueryEndsTheRun()
    {
        fixture_->ExecReport(QStringLiteral("alter table reports drop column yx"));
        CloseAllDb();
        OpenReportDatabase();
        MsgBoxRecorder boxes;
        StatGrid grid;
        RunStatistic(Statistic::Workload, March(QStringLiteral("CR")), grid);
        QCOMPARE(boxes.Count(), 1);
        QVERIFY2(boxes.Last().prompt.contains(QStringLiteral("yx")), qPrintable(boxes.Last().prompt));
        QCOMPARE(boxes.Last().title, QStringLiteral("错误"));
        // The total and the three kinds of examination are counted before yx. Its failure leaves
        // the fifth cell empty, and the four after it too, although their own columns still exist.
        QCOMPARE(Rows(grid), QStringList{"4|1|2|1|||||"});
    }

    // A column the query needs is missing: its error, the headers and one empty row.
    void missingColumn_data()
    {
        QTest::addColumn<int>("statistic");
        QTest::addColumn<QString>("column");
        // Each of these columns is needed in a different place: obligate3 fills a cell of the
        // patient list, obligate4 picks the arrears and times gives the fees.
        QTest::newRow("1 without obligate3") << 1 << "obligate3";
        QTest::newRow("6 without obligate4") << 6 << "obligate4";
        QTest::newRow("2 without times") << 2 << "times";
    }
    void missingColumn()
    {
        QFETCH(int, statistic);
        QFETCH(QString, column);
        fixture_->ExecReport(QStringLiteral("alter table reports drop column ") + column);
        CloseAllDb();
        OpenReportDatabase();
        MsgBoxRecorder boxes;
        StatGrid grid;
        QVERIFY(!RunStatistic(Statistic(statistic), March(QStringLiteral("CR")), grid));
        QCOMPARE(boxes.Count(), 1);
        QVERIFY2(boxes.Last().prompt.contains(column), qPrintable(boxes.Last().prompt));
        QCOMPARE(boxes.Last().icon(), vb::vbCritical);
        QCOMPARE(boxes.Last().title, QStringLiteral("错误"));
        QCOMPARE(grid.RowCount(), 2);
        QVERIFY(!grid.rows[0].join(QString()).isEmpty());
        QCOMPARE(grid.rows[1].join(QString()), QString());
    }

    // Fees add up to the cent, whatever their number.
    void feeTotals_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("fee");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("total");
        // In cents this is 1000 x 12345 = 12345000, or 123450.00. A double holds 123.45 only
        // approximately, so a plain sum of doubles can drift as the number of fees grows.
        QTest::newRow("1000 x 123.45") << 1000 << 123.45 << "123.45" << "123450.00";
        QTest::newRow("500 x 88.8") << 500 << 88.8 << "88.80" << "44400.00";
        QTest::newRow("10 x 12345.67") << 10 << 12345.67 << "12345.67" << "123456.70";
        // The nearest single-precision value would print as 150000.02, so this row fails if a fee
        // passes through a float.
        QTest::newRow("one of 150000.01") << 1 << 150000.01 << "150000.01" << "150000.01";
    }
    void feeTotals()
    {
        QFETCH(int, count);
        QFETCH(double, fee);
        QFETCH(QString, row);
        QFETCH(QString, total);
        fixture_->ExecReport(QStringLiteral("delete from reports"));
        // n counts up while i is below the first parameter, so it yields exactly that many
        // reports, and one for a count of 1. The parameters follow the order of the question
        // marks: the count, then the fee.
        fixture_->ExecReport(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < ?) "
                                            "insert into reports (brname, rpdate, times, Modality) "
                                            "select '病人', '2024-03-05', ?, 'DR' from n"),
                             {count, fee});
        StatGrid grid;
        QVERIFY(RunStatistic(Statistic::Patients, March(QStringLiteral("DR")), grid));
        QCOMPARE(grid.Text(1, 8), row);
        QCOMPARE(grid.rows.last()[8], total);
        QVERIFY(RunStatistic(Statistic::ByDate, March(QStringLiteral("DR")), grid));
        // The reports share one date, so row 1 holds the sum of that date and the last row the
        // total, and the two must be equal.
        QCOMPARE(grid.Text(1, 2), total);
        QCOMPARE(grid.rows.last()[2], total);
    }

    // A fee kept as a text that is no number shows "0.00" and adds nothing.
    void feeTexts()
    {
        fixture_->ExecReport(QStringLiteral("delete from reports"));
        fixture_->ExecReport(QStringLiteral("insert into reports (ctid, brname, rpdate, times, Modality) values "
                                            "(1, 'a', '2024-03-05', 'abc', 'DR'), (2, 'b', '2024-03-05', '', 'DR'), "
                                            "(3, 'c', '2024-03-05', ' 12.5 ', 'DR'), (4, 'd', '2024-03-05', 7, 'DR')"));
        StatGrid grid;
        QVERIFY(RunStatistic(Statistic::Patients, March(QStringLiteral("DR")), grid));
        QStringList fees;
        for (int r = 1; r < grid.RowCount(); ++r)
            fees << grid.Text(r, 8);
        // Blanks around a number are ignored, so ' 12.5 ' counts as a fee. The last entry is the
        // total row: 0 + 0 + 12.50 + 7.00 = 19.50.
        QCOMPARE(fees, (QStringList{"0.00", "0.00", "12.50", "7.00", "19.50"}));
    }

    // Counts and row numbers beyond a 16-bit counter.
    void manyReports()
    {
        // 40000 is more than 32767, the top of a signed 16-bit number. Each report has its own
        // physician, so that statistic gets 40000 groups as well, while i % 3 spreads the reports
        // over three departments. The expected 40002 rows are the headers, 40000 entries and the
        // total.
        fixture_->ExecReport(QStringLiteral(
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < 40000) "
            "insert into reports (brname, sectionoffice, utpatientid, rpdate, times, Modality) "
            "select '病人' || i, '科' || (i % 3), '医' || i, '2024-03-10', 1, 'MR' from n"));
        StatGrid grid;
        QVERIFY(RunStatistic(Statistic::Patients, March(QStringLiteral("MR")), grid));
        QCOMPARE(grid.RowCount(), 40002);
        QCOMPARE(grid.rows.last()[1], QStringLiteral("40000"));
        QCOMPARE(grid.rows.last()[8], QStringLiteral("40000.00"));
        QVERIFY(RunStatistic(Statistic::ByPhysician, March(QStringLiteral("MR")), grid));
        QCOMPARE(grid.RowCount(), 40002);
        QVERIFY(RunStatistic(Statistic::ByDepartment, March(QStringLiteral("MR")), grid));
        QCOMPARE(Rows(grid).last(), QStringLiteral("合计|40000|40000.00"));
    }

    // Fees and rates keep "." in any locale; the dates take the locale's short form.
    void locale()
    {
        // German writes a decimal comma, so the points in "120.00" and "33.33%" show that these
        // numbers are formatted apart from the locale.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        StatGrid grid;
        QVERIFY(RunStatistic(Statistic::ByDate, March(QStringLiteral("CR")), grid));
        QCOMPARE(Rows(grid).first(), QStringLiteral("01.03.24|2|120.00"));
        QVERIFY(RunStatistic(Statistic::Workload, March(QStringLiteral("CT")), grid));
        QCOMPARE(Rows(grid), QStringList{"3|1|33.33%"});
    }
};

QTEST_MAIN(StatisticsTest)
#include "statistics_test.moc"
