// Backup and restore of a report database of hospital shape (100,000 reports; set
// $REPCORE_BENCH_REPORTS=1000000 for a million), each beside its anchor in the same run: the
// sqlite3 tool's ".backup" of the same database, and replaying a dump of the table into a new one.
// The backup's counters: the file's size and the growth of the process's peak memory over what
// it held before the backup.
#include "benchdata.h"
#include "benchmain.h"
#include "componentfixture.h"
#include "forms/msgbox.h"
#include "core/mmain.h"
#include "core/modadoconnect.h"
#include "core/modcreatedns.h"
#include "core/modfile.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
std::unique_ptr<ComponentFixture> gFixture;
QString gFile;
QString gLastBox;
int gReports = 0;

// A line of /proc/self/status in kB ("VmRSS", "VmHWM").
double StatusKb(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix)) return line.mid(prefix.size()).trimmed().split(' ').value(0).toDouble();
    return 0;
}

// Lets the peak memory start again from what the process holds now.
void ResetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

bool RunSqlite(benchmark::State& state, const QStringList& arguments, const QString& input = {})
{
    QProcess cli;
    cli.setStandardOutputFile(QProcess::nullDevice());
    if (!input.isEmpty()) cli.setStandardInputFile(input);
    cli.start(QStringLiteral("sqlite3"), arguments);
    if (!cli.waitForFinished(-1) || cli.exitCode() != 0) {
        state.SkipWithError(qPrintable(QStringLiteral("sqlite3 failed: ") + QString::fromLocal8Bit(cli.readAllStandardError())));
        return false;
    }
    return true;
}

void Fill()
{
    gReports = BenchReportCount(100000);
    gFixture = std::make_unique<ComponentFixture>(false);
    InsertBenchReports(gFixture->ReportDatabase(), gReports);
    CreateAccessDsn(QStringLiteral("qnyx"), AppFile(QStringLiteral("\\data.mdb")));
    OpenReportDatabase();
    gFile = gFixture->ComponentFolder() + QStringLiteral("/reports.BAK");
    SetMsgBoxHook([](const MsgBoxRecord& box) {
        gLastBox = box.prompt;
        return vb::vbOK;
    });
}

void BM_Backup(benchmark::State& state)
{
    double peakGrowthMb = 0;
    for (auto _ : state) {
        const double before = StatusKb("VmRSS");
        ResetPeakMemory();
        BackupReports(gFile);
        peakGrowthMb = std::max(peakGrowthMb, (StatusKb("VmHWM") - before) / 1024.0);
        if (gLastBox != QStringLiteral("备份数据库成功!")) state.SkipWithError(qPrintable(gLastBox));
    }
    state.counters["reports"] = gReports;
    state.counters["file_MB"] = double(QFileInfo(gFile).size()) / 1e6;
    state.counters["peak_growth_MB"] = peakGrowthMb;
}
BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond)->Iterations(3);

// The anchor of the backup: the sqlite3 tool copies the whole database file.
void BM_SqliteBackupCommand(benchmark::State& state)
{
    const QString copy = gFixture->ComponentFolder() + QStringLiteral("/copy.db");
    for (auto _ : state) {
        QFile::remove(copy);
        if (!RunSqlite(state, {gFixture->ReportDatabase(), QStringLiteral(".backup '%1'").arg(copy)})) break;
    }
    QFile::remove(copy);
}
BENCHMARK(BM_SqliteBackupCommand)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Restore(benchmark::State& state)
{
    for (auto _ : state) {
        RestoreReports(gFile);
        if (gLastBox != QStringLiteral("恢复数据库成功!")) state.SkipWithError(qPrintable(gLastBox));
    }
    state.counters["reports"] = gReports;
}
BENCHMARK(BM_Restore)->Unit(benchmark::kMillisecond)->Iterations(3);

// The anchor of the restore: a dump of the database (schema, indexes and every report) replayed
// by the sqlite3 tool into a new file. The dump is made before the timing.
void BM_ReplayDump(benchmark::State& state)
{
    const QString dump = gFixture->ComponentFolder() + QStringLiteral("/dump.sql");
    const QString fresh = gFixture->ComponentFolder() + QStringLiteral("/fresh.db");
    {
        QProcess cli;
        cli.setStandardOutputFile(dump);
        cli.start(QStringLiteral("sqlite3"), {gFixture->ReportDatabase(), QStringLiteral(".dump")});
        if (!cli.waitForFinished(-1) || cli.exitCode() != 0) {
            state.SkipWithError("sqlite3 .dump failed");
            return;
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(fresh);
        state.ResumeTiming();
        if (!RunSqlite(state, {fresh}, dump)) break;
    }
    QFile::remove(fresh);
    QFile::remove(dump);
}
BENCHMARK(BM_ReplayDump)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, Fill, [] {
        CloseAllDb();
        gFixture.reset();
    });
}
