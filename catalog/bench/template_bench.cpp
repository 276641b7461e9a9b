// The template manager on a hospital's share of templates: report type DR with 200 body parts,
// 10 categories each (2,000) and 10 templates per category (20,000). Measured: the opening until
// the window is shown with its tree, a click on a body part until its grid is filled, and one
// hand-over into a report; each beside an anchor (the same opening of a type without templates,
// the body part's query alone, the four texts composed alone).
#include "benchmain.h"
#include "catalog/templatehandover.h"
#include "core/modadoconnect.h"
#include "templatefixture.h"

#include "ado/ado.h"

#include <QApplication>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kBodyParts = 200, kCategoriesPerPart = 10, kTemplatesPerCategory = 10;
std::unique_ptr<TemplateFixture> gFixture;
// Row ids of the first rows inserted; 0 means not set yet.
qint64 gFirstPart = 0, gFirstCategory = 0;

// Holds the report's texts in memory, so a hand-over is measured without the cost of real input
// fields. The field value is used directly as the index, so it must lie between 0 and 3.
class FakeReport : public TemplateFields {
public:
    QString texts[4];
    QString FieldText(Field field) const override { return texts[field]; }
    void SetFieldText(Field field, const QString& text) override { texts[field] = text; }
};

void Fill()
{
    gFixture = std::make_unique<TemplateFixture>();
    auto connection = gFixture->Component().ReportConnection();
    ado::Error error;
    // All 22,200 inserts share one transaction; committing each one would dominate the
    // preparation.
    connection->BeginTrans(&error);
    qint64 rows = 0;
    const QString findings = QStringLiteral("双肺纹理清晰，肺野透亮度正常。\r\n心影大小形态正常，膈面光整。");
    for (int p = 0; p < kBodyParts; ++p) {
        connection->Execute(QStringLiteral("insert into bodypart (partname, Modality) values (?, 'DR')"),
                            {QStringLiteral("部位%1").arg(p)}, &rows, &error);
        // The id must be read before the next insert on this connection replaces it; the
        // categories below refer to it.
        const qint64 part = connection->LastInsertRowId();
        if (!gFirstPart)
            gFirstPart = part;
        for (int c = 0; c < kCategoriesPerPart; ++c) {
            connection->Execute(QStringLiteral("insert into assortpart (assortname, partid) values (?, ?)"),
                                {QStringLiteral("分类%1-%2").arg(p).arg(c), part}, &rows, &error);
            // Read here for the same reason: the ten templates that follow carry this id.
            const qint64 category = connection->LastInsertRowId();
            if (!gFirstCategory)
                gFirstCategory = category;
            for (int t = 0; t < kTemplatesPerCategory; ++t)
                connection->Execute(QStringLiteral("insert into templet (assortid, checkname, checksymptom, "
                                                   "checkconclusion, obligate1) values (?, ?, ?, ?, ?)"),
                                    {category, QStringLiteral("检查%1").arg(t), findings,
                                     QStringLiteral("未见明显异常。"), QStringLiteral("模板%1-%2-%3").arg(p).arg(c).arg(t)},
                                    &rows, &error);
        }
    }
    connection->CommitTrans(&error);
    // Opened after the commit and before any timing; CloseAllDb in main is the counterpart.
    OpenReportDatabase();
}

// Shared by the real measurement and its anchor, so both go through the same steps and differ only
// in the report type.
void Open(benchmark::State& state, const QString& type)
{
    for (auto _ : state) {
        auto manager = std::make_unique<FrmMBmanager>();
        // The type and the status are static settings of the window class, not of one window. They
        // are set in each round before EnsureLoaded.
        FrmMBmanager::SetOpenModality(type);
        FrmMBmanager::SetOpenStatus(QStringLiteral("load"));
        manager->EnsureLoaded();
        manager->show();
        // Handles the pending layout and paint events inside the timing, so the window is counted
        // as shown and not just as requested.
        QApplication::processEvents();
        state.PauseTiming();
        // For DR the tree must have 200 top-level entries, for another type none. A load that
        // fails quietly would otherwise pass as a fast one.
        if (manager->TreeView1()->topLevelItemCount() != (type == QLatin1String("DR") ? kBodyParts : 0))
            state.SkipWithError("the tree is not complete");
        manager->Unload();
        manager.reset();
        state.ResumeTiming();
    }
}

void BM_OpenManager(benchmark::State& state)
{
    Open(state, QStringLiteral("DR"));
}
BENCHMARK(BM_OpenManager)->Unit(benchmark::kMillisecond);

// Fill writes body parts for DR only, so this type opens with an empty tree and gives the cost of
// the window itself.
void BM_OpenManager_AnchorTypeWithoutTemplates(benchmark::State& state)
{
    Open(state, QStringLiteral("MR"));
}
BENCHMARK(BM_OpenManager_AnchorTypeWithoutTemplates)->Unit(benchmark::kMillisecond);

void BM_ClickBodyPart(benchmark::State& state)
{
    auto manager = std::make_unique<FrmMBmanager>();
    FrmMBmanager::SetOpenModality(QStringLiteral("DR"));
    manager->EnsureLoaded();
    manager->show();
    int i = 0;
    for (auto _ : state) {
        // Calls the click handler directly with the next body part, starting again after the
        // 200th, so no mouse event is simulated or measured.
        manager->TreeView1_Click(manager->TreeView1()->topLevelItem(i++ % kBodyParts));
        QApplication::processEvents();
    }
    // A key of 0 after the last click is taken as a grid without a template.
    if (manager->CurrentKey() == 0)
        state.SkipWithError("no template shown");
    manager->Unload();
}
BENCHMARK(BM_ClickBodyPart)->Unit(benchmark::kMillisecond);

void BM_ClickBodyPart_AnchorQuery(benchmark::State& state)
{
    qint64 i = 0;
    for (auto _ : state) {
        // Relies on the body parts having consecutive ids, as they were inserted one after
        // another: round 205 asks for gFirstPart + 5. Each query returns 100 templates, 10
        // categories of 10.
        const DbResult rows = QueryReportDatabase(QStringLiteral("select t.* from templet t inner join assortpart a "
                                                                 "on t.assortid = a.assortid where a.partid = ?"),
                                                  {gFirstPart + i++ % kBodyParts});
        benchmark::DoNotOptimize(rows.number);
    }
}
BENCHMARK(BM_ClickBodyPart_AnchorQuery)->Unit(benchmark::kMillisecond);

// Each round needs a fresh window and a fresh report, because the hand-over changes the report.
// Only the click on the load button is timed.
void BM_HandOver(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        FakeReport report;
        // The report already contains findings, so the hand-over has to deal with existing text,
        // as in the anchor below.
        report.texts[TemplateFields::Findings] = QStringLiteral("旧的所见。");
        auto manager = std::make_unique<FrmMBmanager>();
        FrmMBmanager::SetOpenModality(QStringLiteral("DR"));
        FrmMBmanager::SetOpenStatus(QStringLiteral("load"));
        manager->SetReportFields(&report);
        manager->EnsureLoaded();
        // Choosing the first entry below the first body part must come before the load button,
        // which hands over what is selected.
        manager->TreeView1_Click(manager->TreeView1()->topLevelItem(0)->child(0));
        state.ResumeTiming();
        manager->ButtnLoad_Click();
        state.PauseTiming();
        // The diagnosis starts empty, so text in it proves that the hand-over took place.
        if (report.texts[TemplateFields::Diagnosis].isEmpty())
            state.SkipWithError("nothing handed over");
        manager.reset();
        state.ResumeTiming();
    }
}
// The number of rounds is fixed because the library chooses it from the timed part alone. That
// part is short beside the paused setup, so an automatic choice could make the run very long.
BENCHMARK(BM_HandOver)->Unit(benchmark::kMicrosecond)->Iterations(20);

// Composes the same kind of texts without a window or a database. Creating the report and its old
// findings is inside the timing here.
void BM_HandOver_AnchorCompose(benchmark::State& state)
{
    const TemplateTexts texts{QStringLiteral("部位0"), QStringLiteral("检查0"),
                              QStringLiteral("双肺纹理清晰，肺野透亮度正常。\r\n心影大小形态正常，膈面光整。"),
                              QStringLiteral("未见明显异常。")};
    for (auto _ : state) {
        FakeReport report;
        report.texts[TemplateFields::Findings] = QStringLiteral("旧的所见。");
        HandOverTemplate(texts, report);
        benchmark::DoNotOptimize(report.texts[TemplateFields::Findings]);
    }
}
BENCHMARK(BM_HandOver_AnchorCompose)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, Fill, [] {
        // The connections are closed before the fixture, whose database they use, is destroyed.
        CloseAllDb();
        gFixture.reset();
    });
}
