// The six statistics over a hospital's two years of reports, each over one month and over the
// whole range, the preview of page 1 of the largest result, the grid view showing it, and beside
// them the sqlite3 command line on the same aggregate and list queries and file. STAT_BENCH_REPORTS sets the number of reports
// (20,000 unless set; 1000000 for the figures of a large hospital).
#include "ado/ado.h"
#include "benchmain.h"
#include "componentfixture.h"
#include "core/mmain.h"
#include "core/modadoconnect.h"
#include "core/modcreatedns.h"
#include "forms/msgbox.h"
#include "print/paintersurface.h"
#include "statistics/gridprinter.h"
#include "statistics/statgridmodel.h"
#include "statistics/statistics.h"

#include <QHeaderView>
#include <QProcess>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Made by Fill before the timed runs and released at the end of main, not during static
// destruction.
std::unique_ptr<ComponentFixture> gFixture;
StatGrid gLargest; // statistic 1 over the whole range

// The two ranges cover 30 and 731 days (2024 is a leap year), so the month holds about a
// twenty-fourth of the rows.
const StatisticsFilterInput kMonth{QStringLiteral("CR"), QDate(2024, 6, 1), QDate(2024, 6, 30), {}};
const StatisticsFilterInput kWhole{QStringLiteral("CR"), QDate(2023, 1, 1), QDate(2024, 12, 31), {}};

int ReportCount()
{
    // Unset, unreadable, zero and negative values all end up at the default, since the conversion
    // gives 0 for text that is no number.
    const int count = qEnvironmentVariableIntValue("STAT_BENCH_REPORTS");
    return count > 0 ? count : 20000;
}

// Reports spread evenly over 2023 and 2024: four types, twelve departments, sixty physicians.
void Fill()
{
    gFixture = std::make_unique<ComponentFixture>(false);
    auto connection = ado::Connection::Create();
    ado::Error error;
    connection->Open(QStringLiteral("DRIVER={Microsoft Access Driver (*.mdb)};DBQ=") + gFixture->ReportDatabase(),
                     QString(), ComponentFixture::Password(), -1, &error);
    // One transaction spans all the inserts; a commit per row would make filling a large file very
    // slow.
    connection->BeginTrans(&error);
    ado::PreparedCommand insert;
    // The age is the literal '岁' and takes no parameter, so the numbers run one behind the columns
    // from there on: sectionoffice is parameter 3, rpdate is 6, Modality is 11 and yx is 15.
    if (!insert.Prepare(connection,
                        QStringLiteral("insert into reports (brname, sex, age, sectionoffice, utpatientid, inpatientid, "
                                       "rpdate, times, obligate3, obligate4, obligate5, Modality, crjcfs, crjp, crfh, yx) "
                                       "values (?, ?, '岁', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        &error))
        qFatal("prepare: %s", qPrintable(error.description));
    // Indexed by i % 10, so repetition sets the shares: 40% CR, 30% CT, 20% MR and 10% DR. With
    // 20,000 reports, 8,000 are CR, the type both filters ask for.
    static const char* const types[] = {"CR", "CR", "CR", "CR", "CT", "CT", "CT", "MR", "MR", "DR"};
    static const char* const ways[] = {"透视", "摄片", "摄片", "造影"};
    const QDate first(2023, 1, 1);
    // daysTo leaves out one end, so 1 is added to bring in the last day: 730 + 1 = 731.
    const int days = int(first.daysTo(QDate(2024, 12, 31))) + 1;
    const int count = ReportCount();
    qint64 rows = 0;
    for (int i = 0; i < count; ++i) {
        // The encoded texts are named locals so that their buffers live until Execute at the end
        // of the pass.
        const QByteArray name = QStringLiteral("病人%1").arg(i).toUtf8();
        const QByteArray department = QStringLiteral("科室%1").arg(i % 12).toUtf8();
        const QByteArray physician = QStringLiteral("医生%1").arg(i % 60).toUtf8();
        const QByteArray number = QByteArray::number(100000 + i);
        // Scales the row number onto the range: with 20,000 reports, row 10,000 gives 10,000 * 731
        // / 20,000 = 365, which is 2024-01-01, and the last row gives 730, which is 2024-12-31.
        // The product is taken in 64 bits because an int would overflow from about 2.9 million
        // reports.
        const QByteArray date = first.addDays(qint64(i) * days / count).toString(Qt::ISODate).toUtf8();
        const char* type = types[i % 10];
        const bool cr = type[0] == 'C' && type[1] == 'R';
        auto text = [&insert](int index, const char* utf8) { insert.BindText(index, utf8, qsizetype(strlen(utf8))); };
        insert.BindText(1, name.constData(), name.size());
        text(2, i % 2 ? "男" : "女");
        insert.BindText(3, department.constData(), department.size());
        insert.BindText(4, physician.constData(), physician.size());
        insert.BindText(5, number.constData(), number.size());
        insert.BindText(6, date.constData(), date.size());
        // Amounts run from 35.5 to 123.25 in steps of 2.25. They are all multiples of a quarter,
        // so they are exact in binary and in hundredths.
        insert.BindReal(7, 35.5 + (i % 40) * 2.25);
        insert.BindText(8, number.constData(), number.size());
        text(9, i % 7 == 0 ? "是" : "否");
        insert.BindText(10, number.constData(), number.size());
        text(11, type);
        if (cr) {
            text(12, ways[i % 4]);
            text(13, i % 3 ? "是" : "否");
            text(14, i % 5 ? "是" : "否");
        }
        text(15, i % 4 == 0 ? "是" : "否");
        if (!insert.Execute(&rows, &error))
            qFatal("insert: %s", qPrintable(error.description));
    }
    // The insert statement is closed before the commit, and the rows are committed before the
    // report database is opened for the statistics.
    insert.Close();
    connection->CommitTrans(&error);
    CreateAccessDsn(QStringLiteral("qnyx"), AppFile(QStringLiteral("\\data.mdb")));
    OpenReportDatabase();
    // Answers any message box with OK, so that an unattended run does not stop to wait for a user.
    SetMsgBoxHook([](const MsgBoxRecord&) { return vb::vbOK; });
    // Run once outside the timings; the preview and grid benchmarks both read this result and
    // leave it unchanged.
    RunStatistic(Statistic::Patients, kWhole, gLargest);
}

void BM_Statistic(benchmark::State& state)
{
    const Statistic statistic = Statistic(state.range(0));
    const StatisticsFilterInput& input = state.range(1) ? kWhole : kMonth;
    // The same grid serves all iterations, so later ones fill a grid that has been filled before.
    // The row count reported is that of the last run.
    StatGrid grid;
    for (auto _ : state)
        RunStatistic(statistic, input, grid);
    state.counters["rows"] = grid.RowCount();
}
BENCHMARK(BM_Statistic)
    ->ArgNames({"statistic", "whole"})
    ->ArgsProduct({{1, 2, 3, 4, 5, 6}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// What the preview does for page 1: a page picture, the pagination of the whole grid, one page.
void BM_PreviewPage1(benchmark::State& state)
{
    GridPrintLook look;
    // The page's width and height must match those of the preview picture made in the loop.
    look.page = {595, 842, 30, 30, 30, 30};
    look.font = PrintFont{QStringLiteral("宋体"), 10.5f, 0, false, false, false, false};
    const StatHeader header{QStringLiteral("CR 病人基本信息统计"), QStringLiteral("统计时间： 2023-01-01 至 2024-12-31")};
    int pages = 0;
    for (auto _ : state) {
        // Printer, picture and surface are made anew in each iteration so that their cost is
        // timed. The surface draws into the picture and is declared after it, so it is destroyed
        // first.
        GridPrinter printer(gLargest, header, look);
        QImage picture = PainterSurface::PreviewImage(595, 842);
        PainterSurface surface(&picture);
        const GridPagination pagination = printer.Paginate(surface);
        pages = pagination.PageCount();
        printer.DrawPage(surface, pagination, 1);
    }
    state.counters["grid_rows"] = gLargest.RowCount();
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PreviewPage1)->Unit(benchmark::kMillisecond);

// What the window does to show the largest result: its grid view reset onto the new rows and
// painted once.
void BM_GridShow(benchmark::State& state)
{
    QTableView view;
    StatGridModel model(gLargest);
    view.setModel(&model);
    view.horizontalHeader()->hide();
    view.verticalHeader()->hide();
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view.setWordWrap(false);
    view.resize(668, 241);
    // The view is shown before the loop, which keeps creating and first showing the window out of
    // the figures.
    view.show();
    for (auto _ : state) {
        model.Refresh();
        // The widths are in twips, 15 to a pixel: 1500 becomes 100. They are set after the
        // refresh, when the model's columns are there to take them.
        for (int c = 0; c < gLargest.ColumnCount(); ++c)
            view.setColumnWidth(c, gLargest.columnWidths[c] / 15);
        // Grabbing paints the view at once, without waiting for the event loop.
        benchmark::DoNotOptimize(view.grab());
    }
    state.counters["grid_rows"] = gLargest.RowCount();
}
BENCHMARK(BM_GridShow)->Unit(benchmark::kMillisecond);

// The anchor: the sqlite3 command line over the same file on statistic 3's query and on
// statistic 1's list, its output read to the end (the run includes starting the program).
void BM_Sqlite3Cli(benchmark::State& state)
{
    // The first argument is the statistic's number: 1 takes the row list, and the other value in
    // use, 3, the totals per department.
    const bool list = state.range(0) == 1;
    const bool whole = state.range(1);
    // Amounts are summed as whole hundredths, 37.75 as 3775, so no rounding error builds up in the
    // total.
    const QString select =
        list ? QStringLiteral("select obligate5, brname, sex, age, inpatientid, obligate3, sectionoffice, "
                              "utpatientid, times from reports")
             : QStringLiteral("select sectionoffice, count(*), sum(cast(round(times * 100) as integer)) from reports");
    const QString sql = select +
                        QStringLiteral(" where Modality = 'CR' and rpdate >= '%1' and rpdate <= '%2' %3;")
                            .arg(whole ? QStringLiteral("2023-01-01") : QStringLiteral("2024-06-01"),
                                 whole ? QStringLiteral("2024-12-31") : QStringLiteral("2024-06-30"),
                                 list ? QStringLiteral("order by ctid")
                                      : QStringLiteral("group by sectionoffice order by sectionoffice"));
    qint64 bytes = 0;
    for (auto _ : state) {
        QProcess cli;
        cli.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), gFixture->ReportDatabase(), sql});
        // Covers a program that cannot be started, one still running after a minute and one that
        // reports an error. The break is needed because marking the run as failed does not itself
        // leave the loop.
        if (!cli.waitForFinished(60000) || cli.exitCode() != 0) {
            state.SkipWithError("sqlite3 failed");
            break;
        }
        bytes = cli.readAllStandardOutput().size();
    }
    state.counters["output_bytes"] = double(bytes);
}
BENCHMARK(BM_Sqlite3Cli)
    ->ArgNames({"statistic", "whole"})
    ->ArgsProduct({{3, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, Fill, [] {
        // The connections are closed before the fixture is destroyed, so the database is no longer
        // in use when its owner goes.
        CloseAllDb();
        gFixture.reset();
    });
}
