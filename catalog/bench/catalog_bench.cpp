// The phrase library (10,000 phrases) and the requesting physicians (2,000 physicians of 30
// departments): each window opened until shown, and one save, beside their floors, the bare
// query of the rows and the bare statement.
#include "benchmain.h"
#include "catalogtestsupport.h"
#include "core/modadoconnect.h"

#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kPhrases = 10000, kPhysicians = 2000, kDepartments = 30;
// Built by Fill and released by the clean-up callback in main, so it exists while the benchmarks
// run.
std::unique_ptr<CatalogFixture> gFixture;

// Writes the rows over a connection of its own, before anything is timed. Physician i gets
// department i % 32 + 1, so the numbers 31 and 32 occur without a matching row in section.
void Fill()
{
    gFixture = std::make_unique<CatalogFixture>();
    auto connection = ado::Connection::Create();
    ado::Error error;
    connection->Open(QStringLiteral("DRIVER={Microsoft Access Driver (*.mdb)};DBQ=") +
                         gFixture->Component().ReportDatabase(),
                     QString(), ComponentFixture::Password(), -1, &error);
    qint64 rows = 0;
    auto exec = [&](const QString& sql, const QVariantList& values) { connection->Execute(sql, values, &rows, &error); };
    // One transaction spans the roughly 12,000 inserts, since a commit for each would make the
    // preparation far slower.
    connection->BeginTrans(&error);
    // Departments that the fixture may have brought along would upset the count of 30.
    exec(QStringLiteral("delete from section"), {});
    for (int d = 1; d <= kDepartments; ++d)
        exec(QStringLiteral("insert into section values (?, ?)"), {QString::number(d), QStringLiteral("科室%1").arg(d)});
    const QString terms[] = {QStringLiteral("肺纹理增多"), QStringLiteral("心影增大"), QStringLiteral("胸腔积液"),
                             QStringLiteral("骨质增生"), QStringLiteral("未见明显异常")};
    // The running number makes each name distinct, while the second column cycles through five
    // values. Phrase 7 is the third term followed by 7, with the fourth term beside it.
    for (int i = 0; i < kPhrases; ++i)
        exec(QStringLiteral("insert into zymc (name, fl) values (?, ?)"),
             {terms[i % 5] + QString::number(i), terms[(i + 1) % 5]});
    // A few physicians belong to departments that are gone.
    for (int i = 0; i < kPhysicians; ++i)
        exec(QStringLiteral("insert into doctor values (?, ?, ?)"),
             {QStringLiteral("D%1").arg(i), QStringLiteral("医师%1").arg(i), QString::number(i % (kDepartments + 2) + 1)});
    connection->CommitTrans(&error);
}

// The clock covers construction, showing and loading. Unloading and destruction happen while it is
// paused, and each round starts with a new window.
template <CatalogWindow kWindow>
void BM_Open(benchmark::State& state)
{
    for (auto _ : state) {
        auto window = std::make_unique<GridEditor>(CatalogSpec(kWindow));
        window->show();
        window->EnsureLoaded();
        state.PauseTiming();
        // A recorded message box means that something went wrong while opening, so the time would
        // not be that of a filled window.
        if (!gFixture->Boxes().isEmpty())
            state.SkipWithError(qPrintable(gFixture->LastBox().prompt));
        window->Unload();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Open<CatalogWindow::Phrases>)->Name("BM_OpenPhrases")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open<CatalogWindow::Physicians>)->Name("BM_OpenPhysicians")->Unit(benchmark::kMillisecond);

// Runs the select statement of the window's own specification without building a window, so the
// difference from BM_Open is the cost of the window.
void BM_QueryRows(benchmark::State& state, CatalogWindow window)
{
    const QString query = CatalogSpec(window).selectStatement;
    for (auto _ : state) {
        const DbResult result = QueryReportDatabase(query);
        // Using the result keeps the compiler from treating the query's outcome as unneeded.
        benchmark::DoNotOptimize(result.number);
    }
}
BENCHMARK_CAPTURE(BM_QueryRows, PhrasesFloor, CatalogWindow::Phrases)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_QueryRows, PhysiciansFloor, CatalogWindow::Physicians)->Unit(benchmark::kMillisecond);

// One new entry saved; the values are typed outside the timing.
template <CatalogWindow kWindow>
void BM_Save(benchmark::State& state)
{
    // One window serves all rounds, so opening it does not count towards the saving time.
    auto window = std::make_unique<GridEditor>(CatalogSpec(kWindow));
    window->show();
    window->EnsureLoaded();
    // The library may call this function several times while it settles the number of rounds, and
    // a local counter would start again at 1. Each instantiation of the template has its own
    // counter.
    static int n = 0; // keys stay new across the runs
    for (auto _ : state) {
        state.PauseTiming();
        window->New();
        ++n;
        qobject_cast<QLineEdit*>(window->Field(0))->setText(QStringLiteral("N%1").arg(n));
        qobject_cast<QLineEdit*>(window->Field(1))->setText(QStringLiteral("新名%1").arg(n));
        // Not each window has a pick list. Where there is one, the remainder keeps the index in
        // range and varies the choice from save to save.
        if (window->Pick())
            window->Pick()->Choose(n % window->Pick()->count());
        state.ResumeTiming();
        window->Save();
    }
    // The boxes are looked at once, after the loop, which keeps the check out of the measured
    // time.
    if (!gFixture->Boxes().isEmpty())
        state.SkipWithError(qPrintable(gFixture->LastBox().prompt));
    window->Unload();
}
BENCHMARK(BM_Save<CatalogWindow::Phrases>)->Name("BM_SavePhrase")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Save<CatalogWindow::Physicians>)->Name("BM_SavePhysician")->Unit(benchmark::kMicrosecond);

// The same kind of insert as a saved phrase, sent straight to the database without a window.
void BM_InsertFloor(benchmark::State& state)
{
    int n = 0;
    for (auto _ : state) {
        const DbResult result = ExecReportDatabase(QStringLiteral("insert into zymc (name, fl) values (?, ?)"),
                                                   {QStringLiteral("floor%1").arg(++n), QStringLiteral("k")});
        benchmark::DoNotOptimize(result.number);
    }
}
BENCHMARK(BM_InsertFloor)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The callback destroys the fixture explicitly instead of leaving it to the destruction of
    // static objects.
    return RunBenchmarks(argc, argv, Fill, [] { gFixture.reset(); });
}
