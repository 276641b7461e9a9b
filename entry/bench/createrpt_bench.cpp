// createrpt against a report database of 100,000 reports, on both roads, up to the point where
// the report window is shown (the modal show returns at once).
#include "benchmain.h"
#include "entry/clsreport.h"
#include "componentfixture.h"
#include "forms/formbase.h"
#include "ado/ado.h"
#include "forms/msgbox.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
constexpr int kReports = 100000;
std::unique_ptr<ComponentFixture> gFixture;

void Fill()
{
    gFixture = std::make_unique<ComponentFixture>();
    auto connection = ado::Connection::Create();
    ado::Error error;
    connection->Open(QStringLiteral("DRIVER={Microsoft Access Driver (*.mdb)};DBQ=") + gFixture->ReportDatabase(),
                     QString(), ComponentFixture::Password(), -1, &error);
    connection->BeginTrans(&error);
    qint64 rows = 0;
    for (int i = 0; i < kReports; ++i) {
        connection->Execute(QStringLiteral("insert into reports (brname, sex, obligate5, pgdate, rpdate, StudyInstanceUID, "
                                           "Modality, checksymptom) values (?, ?, ?, ?, ?, ?, ?, ?)"),
                            {QStringLiteral("病人%1").arg(i), QStringLiteral("男"), QStringLiteral("P%1").arg(i),
                             QStringLiteral("2024-01-01"), QStringLiteral("2024-01-01"),
                             QStringLiteral("1.2.840.%1").arg(i), QStringLiteral("CT"),
                             QStringLiteral("双肺纹理清晰，未见明显实质性病变。").repeated(4)},
                            &rows, &error);
    }
    connection->CommitTrans(&error);
    gFixture->AddStudy(QStringLiteral("P-new"), QStringLiteral("张三"), QStringLiteral("M"), QStringLiteral("9.9.9"),
                       QStringLiteral("20240131"), QStringLiteral("093015"), QStringLiteral("CT"));
    SetMsgBoxHook([](const MsgBoxRecord&) { return vb::vbOK; });
    FormBase::SetModalHook([](FormBase* form) {
        form->Unload();
        return 0;
    });
}

void Call(const QString& study)
{
    auto* object = new Clsreport;
    BSTR user = BstrFromQString(QStringLiteral("1"));
    BSTR uid = BstrFromQString(study);
    VARIANT result;
    VariantInit(&result);
    if (FAILED(object->createrpt(&user, &uid, &result))) qFatal("createrpt failed");
    SysFreeString(user);
    SysFreeString(uid);
    object->Release();
}

void BM_CreaterptUpdatePath(benchmark::State& state)
{
    const QString study = QStringLiteral("1.2.840.%1").arg(kReports / 2);
    for (auto _ : state) Call(study);
}
BENCHMARK(BM_CreaterptUpdatePath)->Unit(benchmark::kMillisecond);

void BM_CreaterptInsertPath(benchmark::State& state)
{
    for (auto _ : state) Call(QStringLiteral("9.9.9"));
}
BENCHMARK(BM_CreaterptInsertPath)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, Fill, [] { gFixture.reset(); });
}
