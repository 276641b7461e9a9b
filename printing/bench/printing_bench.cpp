// The report of a hospital day's longest kind: a findings text of 100 lines and four key images,
// on A4 at zoom 1. The preview of page 1 and of page 3 (drawn from page 1), the whole print job
// to the PDF queue until CUPS has taken it (REPCORE_TEST_PRINTER; a PDF file printer without
// it), and beside them a bare QPrinter PDF of one page with the same text.
#include "benchmain.h"
#include "describedprinters.h"
#include "forms/fonts.h"
#include "forms/msgbox.h"
#include "pagerenderer.h"
#include "print/currentprinter.h"
#include "print/paintersurface.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> gDir;
std::unique_ptr<DescribedPrinters> gFilePrinter;
std::unique_ptr<PageRenderer> gRenderer;
QStringList gFindings;

void Fill()
{
    SetMsgBoxHook([](const MsgBoxRecord&) { return vb::vbOK; });
    gDir = std::make_unique<QTemporaryDir>();
    if (qEnvironmentVariableIsEmpty("REPCORE_TEST_PRINTER"))
        gFilePrinter = std::make_unique<DescribedPrinters>(QList<DescribedPrinter>{
            {QStringLiteral("PDF"), {{QStringLiteral("A4"), 9}}, 9, false, gDir->filePath(QStringLiteral("job.pdf"))}});
    const QString layout = gDir->filePath(QStringLiteral("options_CT.ini"));
    QFile::copy(qEnvironmentVariable("SOURCE_DIR") + QStringLiteral("/install/option/options_CT.ini.in"), layout);
    QFile::setPermissions(layout, QFile::ReadOwner | QFile::WriteOwner);

    auto r = std::make_unique<PageRenderer>();
    r->HospitalName = QStringLiteral("示范人民医院");
    const char* captions[] = {"病人编号", "病人姓名", "性　　别", "出生日期", "出生时间", "联系方式", "科　　室",
                              "申请医师", "床　　号", "住 院 号", "门 诊 号", "是否欠费", "检查日期", "检查时间",
                              "检查次数", "报告医师", "复核医师", "收费金额", "检查部位", "检查方法", "序    列",
                              "检查名称", "检查所见", "诊断意见", "建   议", "报告日期", "机器名称"};
    for (int i = 0; i < 27; ++i)
        r->ItemCaptions[size_t(i)] = QString::fromUtf8(captions[i]);
    for (int k = 1; k <= 33; ++k)
        r->ReportValues[size_t(k)] = QStringLiteral("值%1").arg(k);
    for (int i = 1; i <= 100; ++i)
        gFindings << QStringLiteral("第%1行：两肺纹理清晰，走行自然，肺野透亮度正常，双肺门不大，纵隔居中。").arg(i);
    r->ReportValues[19] = gFindings.join(QStringLiteral("\r\n"));
    r->ReportValues[20] = QStringLiteral("胸部CT平扫未见明显异常。");
    for (int i = 0; i < 4; ++i) {
        QImage key(512, 512, QImage::Format_RGB32);
        key.fill(QColor(40 * i, 80, 120));
        const QString file = gDir->filePath(QStringLiteral("key%1.jpg").arg(i));
        key.save(file, "JPEG");
        r->KeyImagePaths[size_t(i)] = file;
    }
    r->LoadPrintSettings(layout);
    if (const QString queue = qEnvironmentVariable("REPCORE_TEST_PRINTER"); !queue.isEmpty())
        CurrentPrinter().Select(queue);
    r->LoadPrintSettings(layout); // the page size of the chosen printer
    gRenderer = std::move(r);
}

void Drop()
{
    gRenderer.reset();
    gFilePrinter.reset();
    gDir.reset();
    SetMsgBoxHook({});
}

// As the preview window draws a page: a fresh 96-dpi picture of the page.
void PreviewPage(benchmark::State& state)
{
    const int page = int(state.range(0));
    for (auto _ : state) {
        QImage picture;
        std::unique_ptr<PainterSurface> surface;
        gRenderer->RenderReport(PageRenderer::Preview, page, [&](int W, int H) -> DrawingSurface* {
            picture = PainterSurface::PreviewImage(float(W), float(H), 96);
            surface = std::make_unique<PainterSurface>(&picture);
            return surface.get();
        });
        surface.reset();
        benchmark::DoNotOptimize(picture.constBits());
    }
    state.counters["pages_drawn"] = gRenderer->PageCounter - (gRenderer->TotalPages ? 0 : 1);
}
BENCHMARK(PreviewPage)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

void PrintJob(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(gRenderer->PrintReport());
    state.counters["pages"] = gRenderer->PrintedPages;
    state.SetLabel(qEnvironmentVariableIsEmpty("REPCORE_TEST_PRINTER") ? "PDF file printer" : "CUPS PDF queue");
}
BENCHMARK(PrintJob)->Unit(benchmark::kMillisecond);

// The anchor: Qt's own PDF of one page with the same text, nothing of the report's layout.
void BareQPrinterPdf(benchmark::State& state)
{
    RegisterFontSubstitutes();
    const QString file = gDir->filePath(QStringLiteral("bare.pdf"));
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(11);
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&printer);
        painter.setFont(font);
        const double scale = printer.resolution() / 72.0;
        for (int i = 0; i < gFindings.size(); ++i)
            painter.drawText(QPointF(45 * scale, (60 + i * 7.5) * scale), gFindings[i]);
        painter.end();
    }
}
BENCHMARK(BareQPrinterPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, Fill, Drop);
}
