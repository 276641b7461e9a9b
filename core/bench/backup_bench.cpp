// Backup and restore of a report database of 100,000 reports.
#include "benchmain.h"
#include "componentfixture.h"
#include "ado/ado.h"
#include "forms/msgbox.h"
#include "core/mmain.h"
#include "core/modadoconnect.h"
#include "core/modcreatedns.h"
#include "core/modfile.h"

#include <QApplication>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
constexpr int kReports = 100000;
std::unique_ptr<ComponentFixture> gFixture;
QString gFile;
QString gLastBox;

void Fill()
{
    gFixture = std::make_unique<ComponentFixture>(false);
    auto connection = ado::Connection::Create();
    ado::Error error;
    connection->Open(QStringLiteral("DRIVER={Microsoft Access Driver (*.mdb)};DBQ=") + gFixture->ReportDatabase(),
                     QString(), ComponentFixture::Password(), -1, &error);
    connection->BeginTrans(&error);
    qint64 rows = 0;
    for (int i = 0; i < kReports; ++i) {
        connection->Execute(
            QStringLiteral("insert into reports (brname, sex, age, ageunit, sectionoffice, utpatientid, pgdate, pgtime, "
                           "rpdate, rpdr, facility, times, part, checktechnique, checksymptom, checkconclusion, "
                           "obligate1, obligate4, obligate5, StudyInstanceUID, Modality, pic1, yx) "
                           "values (?, '男', '岁', ?, '内科', '李医生', '2024-01-01', '09:30:15', '2024-01-01', '王医生', "
                           "'CT-1', 120.5, '胸部', '平扫', ?, '未见异常。', 1, '否', ?, ?, 'CT', ?, '否')"),
            {QStringLiteral("病人%1").arg(i), QString::number(20 + i % 60),
             QStringLiteral("双肺纹理清晰，未见明显实质性病变。\r\n").repeated(4), QStringLiteral("P%1").arg(i),
             QStringLiteral("1.2.840.%1").arg(i), QStringLiteral("C:\\img\\P%1_1.jpg").arg(i)},
            &rows, &error);
    }
    connection->CommitTrans(&error);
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
    for (auto _ : state) {
        BackupReports(gFile);
        if (gLastBox != QStringLiteral("备份数据库成功!")) state.SkipWithError(qPrintable(gLastBox));
    }
    state.counters["file_MB"] = double(QFileInfo(gFile).size()) / 1e6;
}
BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Restore(benchmark::State& state)
{
    for (auto _ : state) {
        RestoreReports(gFile);
        if (gLastBox != QStringLiteral("恢复数据库成功!")) state.SkipWithError(qPrintable(gLastBox));
    }
}
BENCHMARK(BM_Restore)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, Fill, [] {
        CloseAllDb();
        gFixture.reset();
    });
}
