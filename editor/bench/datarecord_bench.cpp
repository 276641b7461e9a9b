// The report window against a report database of 100,000 reports of four types over a year:
// its load (pick lists, captions, today's list), the save of a new report and a name search.
#include "benchmain.h"
#include "core/modadoconnect.h"
#include "editor/datarecord.h"
#include "editor/formwidgets.h"
#include "editorfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
constexpr int kReports = 100000;
std::unique_ptr<EditorFixture> gFixture;
const QString kTypes[] = {QStringLiteral("CR"), QStringLiteral("CT"), QStringLiteral("MR"), QStringLiteral("DR")};
const QString kSurnames = QStringLiteral("王李张刘陈杨赵黄周吴");

void Fill()
{
    gFixture = std::make_unique<EditorFixture>(false);
    auto connection = ado::Connection::Create();
    ado::Error error;
    connection->Open(QStringLiteral("DRIVER={Microsoft Access Driver (*.mdb)};DBQ=") +
                         gFixture->Component().ReportDatabase(),
                     QString(), ComponentFixture::Password(), -1, &error);
    connection->BeginTrans(&error);
    qint64 rows = 0;
    const QDate today = QDate::currentDate();
    for (int i = 0; i < kReports; ++i) {
        const QString day = today.addDays(-(i % 365)).toString(QStringLiteral("yyyy-MM-dd"));
        connection->Execute(
            QStringLiteral("insert into reports (brname, sex, obligate5, sectionoffice, pgdate, rpdate, Modality, "
                           "checksymptom, checkconclusion, times, obligate1) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {kSurnames.mid(i % 10, 1) + QStringLiteral("病人%1").arg(i), QStringLiteral("男"), QStringLiteral("P%1").arg(i),
             QStringLiteral("放射科"), day, day, kTypes[i % 4],
             QStringLiteral("双肺纹理清晰，未见明显实质性病变。").repeated(4), QStringLiteral("心肺未见异常。"), 12.5, 1},
            &rows, &error);
    }
    connection->CommitTrans(&error);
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

// A name search; with the date pickers at today (as the window opens) or both cleared, over
// every report of the type.
void BM_NameSearch(benchmark::State& state)
{
    auto window = gFixture->Open(QStringLiteral("CT"), QStringLiteral("update"));
    auto* name = window->findChild<QLineEdit*>(QStringLiteral("Txtcx1"));
    if (state.range(0) == 0) {
        window->Ui().Txtcxdate1->setDate(QDate());
        window->Ui().Txtcxdate2->setDate(QDate());
    }
    for (auto _ : state) {
        state.PauseTiming();
        name->setText(QStringLiteral("王病人1234"));
        state.ResumeTiming();
        (void)window->Controls().Events().Raise(QStringLiteral("ButtnFind"), QStringLiteral("Click"), {});
    }
    window->Unload();
}
BENCHMARK(BM_NameSearch)->Arg(1)->Arg(0)->ArgName("today")->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, Fill, [] { gFixture.reset(); });
}
