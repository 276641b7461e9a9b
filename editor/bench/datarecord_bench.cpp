// The report window against a report database of hospital shape (100,000 reports of four types
// over a year; $REPCORE_BENCH_REPORTS for other sizes, e.g. 1000000): its load (pick lists,
// captions, today's list), the save of a new report and the name search to the list filled and
// painted, for a common surname with thousands of hits and for a name with none; beside the
// search, the anchor: the sqlite3 command-line tool running the same query on the same file.
#include "benchdata.h"
#include "benchmain.h"
#include "core/modadoconnect.h"
#include "editor/datarecord.h"
#include "editor/formwidgets.h"
#include "editorfixture.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
std::unique_ptr<EditorFixture> gFixture;
int gReports = 0;

void Fill()
{
    gReports = BenchReportCount(100000);
    gFixture = std::make_unique<EditorFixture>(false);
    InsertBenchReports(gFixture->Component().ReportDatabase(), gReports);
}

void BM_WindowLoad(benchmark::State& state)
{
    for (auto _ : state) {
        auto window = std::make_unique<DataRecord>();
        OpenReportDatabase();
        window->SetOpenStatus(QStringLiteral("CR"));
        window->SetSavebj(QStringLiteral("insert"));
        window->Text1(); // loads
        state.PauseTiming();
        window->Unload();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WindowLoad)->Unit(benchmark::kMillisecond);

void BM_SaveNewReport(benchmark::State& state)
{
    auto window = gFixture->Open(QStringLiteral("CT"), QStringLiteral("insert"));
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        window->ButtnNew_Click();
        window->Text1()->setText(QStringLiteral("B%1").arg(++n));
        window->Text2()->setText(QStringLiteral("测试病人"));
        window->Combopart()->setEditText(QStringLiteral("胸部"));
        window->Text15()->setPlainText(QStringLiteral("双肺纹理清晰。"));
        window->Text16()->setPlainText(QStringLiteral("未见异常。"));
        state.ResumeTiming();
        window->ButtnSave_Click();
    }
    if (!gFixture->Boxes().isEmpty())
        state.SkipWithError(qPrintable(gFixture->Boxes().first().prompt));
    window->Unload();
}
BENCHMARK(BM_SaveNewReport)->Unit(benchmark::kMillisecond);

// The searched name: 0 the common surname, 1 a name no report has.
QString SearchedName(int64_t which)
{
    return which == 0 ? BenchCommonSurname() : BenchAbsentName();
}

// A name search in the CT reports with both date pickers cleared (every report of the type),
// from the click to the list filled and painted.
void BM_NameSearch(benchmark::State& state)
{
    auto window = gFixture->Open(QStringLiteral("CT"), QStringLiteral("update"));
    auto* name = window->findChild<QLineEdit*>(QStringLiteral("Txtcx1"));
    QTableView* list = window->Ui().MSHFlexGrid1;
    window->Ui().Txtcxdate1->setDate(QDate());
    window->Ui().Txtcxdate2->setDate(QDate());
    int hits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        name->setText(SearchedName(state.range(0)));
        state.ResumeTiming();
        (void)window->Controls().Events().Raise(QStringLiteral("ButtnFind"), QStringLiteral("Click"), {});
        list->viewport()->repaint();
        state.PauseTiming();
        hits = list->model()->rowCount();
        if (hits == 1 && list->model()->index(0, 0).data().toString().isEmpty()) hits = 0;
        state.ResumeTiming();
    }
    state.counters["hits"] = hits;
    state.counters["reports"] = gReports;
    if (!gFixture->Boxes().isEmpty())
        state.SkipWithError(qPrintable(gFixture->Boxes().first().prompt));
    window->Unload();
}
BENCHMARK(BM_NameSearch)->Arg(0)->Arg(1)->ArgName("absent")->Unit(benchmark::kMillisecond);

// The anchor: the same query (every column, as a tool reads it) by the sqlite3 command-line tool
// on the same file, its output thrown away; the time includes starting the tool.
void BM_NameSearchSqliteCli(benchmark::State& state)
{
    const QString sql = QStringLiteral("select obligate5, brname, sex, sectionoffice, ctid from reports where "
                                       "Modality = 'CT' and brname like '%%1%' order by ctid;")
                            .arg(SearchedName(state.range(0)));
    for (auto _ : state) {
        QProcess cli;
        cli.setStandardOutputFile(QProcess::nullDevice());
        cli.start(QStringLiteral("sqlite3"), {gFixture->Component().ReportDatabase(), sql});
        if (!cli.waitForFinished(-1) || cli.exitCode() != 0) {
            state.SkipWithError("sqlite3 failed");
            break;
        }
    }
}
BENCHMARK(BM_NameSearchSqliteCli)->Arg(0)->Arg(1)->ArgName("absent")->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, Fill, [] { gFixture.reset(); });
}
