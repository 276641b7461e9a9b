// Open and render of a 512x512 16-bit CT slice (uncompressed and JPEG lossless) and a 2048x2500
// CR image: ImageSource against DCMTK's own in-process decode as dcmj2pnm does it (DicomImage,
// then getOutputData). Run by hand: build/bench/decode_bench.
#include "dicomfixture.h"
#include "dicomview/decode_codecs.h"
#include "dicomview/imagesource.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmimgle/dcmimage.h>

#include <cstdio>
#include <cstdlib>

namespace {

QTemporaryDir* gDir = nullptr;

enum File { CtNative, CtJpegLossless, CrNative, kFiles };
const char* const kNames[kFiles] = {"ct.dcm", "ct-jpegll.dcm", "cr.dcm"};

QString PathOf(int file) { return gDir->filePath(QString::fromLatin1(kNames[file])); }

// A smooth body with a little noise, as a scanner gives it; values within the stored bits.
fixture::Dicom Phantom(int columns, int rows, bool ct)
{
    fixture::Dicom d;
    d.columns = columns;
    d.rows = rows;
    d.bitsAllocated = 16;
    d.bitsStored = ct ? 16 : 12;
    d.pixelRepresentation = ct ? 1 : 0;
    if (ct) {
        d.rescale = {{1, -1024}};
        d.voi = {{40, 400}};
    }
    d.pixelSpacing = QStringLiteral("0.5\\0.5");
    d.values.resize(qsizetype(columns) * rows);
    unsigned seed = 12345;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            const double u = (x + 0.5) / columns * 2 - 1, v = (y + 0.5) / rows * 2 - 1;
            const double r = u * u + v * v;
            seed = seed * 1103515245u + 12345u;
            const int noise = int((seed >> 16) % 21) - 10;
            const int value = ct ? (r < 0.8 ? 1064 + int(200 * (1 - r)) : 24) : int(3000 * (1 - 0.6 * r)) + 400;
            d.values[qsizetype(y) * columns + x] = std::max(0, value + noise);
        }
    return d;
}

void MakeFiles()
{
    fixture::Dicom ct = Phantom(512, 512, true);
    QString why;
    bool ok = fixture::Write(ct, PathOf(CtNative), &why);
    ct.encoding = fixture::Encoding::JpegLossless;
    ok = ok && fixture::Write(ct, PathOf(CtJpegLossless), &why);
    ok = ok && fixture::Write(Phantom(2048, 2500, false), PathOf(CrNative), &why);
    if (!ok) {
        std::fprintf(stderr, "fixtures not written: %s\n", qPrintable(why));
        std::exit(1);
    }
}

void BM_ImageSource(benchmark::State& state)
{
    const QString path = PathOf(int(state.range(0)));
    for (auto _ : state) {
        QString error;
        const auto source = dicomview::ImageSource::Open(path, &error);
        if (!source) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        const QImage image = source->Render(0, {});
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(kNames[state.range(0)]);
}

void BM_Dcmtk(benchmark::State& state)
{
    const QByteArray path = QFile::encodeName(PathOf(int(state.range(0))));
    for (auto _ : state) {
        DicomImage image(path.constData());
        if (image.getStatus() != EIS_Normal) {
            state.SkipWithError(DicomImage::getString(image.getStatus()));
            break;
        }
        benchmark::DoNotOptimize(image.getOutputData(8, 0));
    }
    state.SetLabel(kNames[state.range(0)]);
}

// A new window on an open image, as while the window is dragged.
void BM_ImageSourceRender(benchmark::State& state)
{
    QString error;
    const auto source = dicomview::ImageSource::Open(PathOf(int(state.range(0))), &error);
    if (!source) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    double center = 1000;
    for (auto _ : state) {
        center = center > 2000 ? 1000 : center + 1;
        const QImage image = source->Render(0, dicomview::RenderOptions{dicomview::Window{center, 800}});
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(kNames[state.range(0)]);
}

void BM_DcmtkRender(benchmark::State& state)
{
    DicomImage image(QFile::encodeName(PathOf(int(state.range(0)))).constData());
    double center = 1000;
    for (auto _ : state) {
        center = center > 2000 ? 1000 : center + 1;
        image.setWindow(center, 800);
        benchmark::DoNotOptimize(image.getOutputData(8, 0));
    }
    state.SetLabel(kNames[state.range(0)]);
}

BENCHMARK(BM_ImageSource)->DenseRange(0, kFiles - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dcmtk)->DenseRange(0, kFiles - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageSourceRender)->Arg(CtNative)->Arg(CrNative)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DcmtkRender)->Arg(CtNative)->Arg(CrNative)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    gDir = &dir;
    MakeFiles();
    dicomview::RegisterDecoders(); // for DCMTK's own decode of the JPEG file as well
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
