// First render of a file (open, then frame 1 shown) by ImageSource beside DCMTK's own in-process
// decode as dcmj2pnm does it (DicomImage, then getOutputData; for a multi-frame file DicomImage
// of the first frame with partial access to the pixel data): a 512x512 16-bit CT slice
// uncompressed, JPEG lossless and JPEG 2000 lossless, a 2048x2500 CR image, and 512x512 cine
// files of 10 (JPEG lossless) and 100 (uncompressed) frames. DCMTK has no JPEG 2000 decoder:
// there GDCM's decode stands beside it, when the benchmark is built with GDCM. Then a new window
// on an open image, as while the window is dragged. Run by hand: build/bench/decode_bench.
#include "dicomfixture.h"
#include "dicomview/decode_codecs.h"
#include "dicomview/imagesource.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmimgle/dcmimage.h>

#ifdef DECODE_BENCH_WITH_GDCM
#include <gdcmImageChangeTransferSyntax.h>
#include <gdcmImageReader.h>
#include <vector>
#endif

#include <cstdio>
#include <cstdlib>

namespace {

QTemporaryDir* gDir = nullptr;

enum File { CtNative, CtJpegLossless, CtJpeg2000, CrNative, Cine10Jpeg, Cine100Native, kFiles };
const char* const kNames[kFiles] = {"ct.dcm",        "ct-jpegll.dcm",   "ct-j2k.dcm",
                                    "cr.dcm",        "cine10-jpegll.dcm", "cine100.dcm"};
const int kFrames[kFiles] = {1, 1, 1, 1, 10, 100};

QString PathOf(int file) { return gDir->filePath(QString::fromLatin1(kNames[file])); }

// A smooth body with a little noise, as a scanner gives it, moving a little from frame to frame;
// values within the stored bits.
fixture::Dicom Phantom(int columns, int rows, bool ct, int frames = 1)
{
    fixture::Dicom d;
    d.columns = columns;
    d.rows = rows;
    d.frames = frames;
    d.bitsAllocated = 16;
    d.bitsStored = ct ? 16 : 12;
    d.pixelRepresentation = ct ? 1 : 0;
    if (ct) {
        d.rescale = {{1, -1024}};
        d.voi = {{40, 400}};
    }
    d.pixelSpacing = QStringLiteral("0.5\\0.5");
    d.values.resize(qsizetype(columns) * rows * frames);
    unsigned seed = 12345;
    qsizetype i = 0;
    for (int f = 0; f < frames; ++f)
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x) {
                const double u = (x + 0.5) / columns * 2 - 1 - 0.002 * f, v = (y + 0.5) / rows * 2 - 1;
                const double r = u * u + v * v;
                seed = seed * 1103515245u + 12345u;
                const int noise = int((seed >> 16) % 21) - 10;
                const int value = ct ? (r < 0.8 ? 1064 + int(200 * (1 - r)) : 24) : int(3000 * (1 - 0.6 * r)) + 400;
                d.values[i++] = std::max(0, value + noise);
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
    ct.encoding = fixture::Encoding::Jpeg2000;
    ok = ok && fixture::Write(ct, PathOf(CtJpeg2000), &why);
    ok = ok && fixture::Write(Phantom(2048, 2500, false), PathOf(CrNative), &why);
    fixture::Dicom cine = Phantom(512, 512, true, 10);
    cine.encoding = fixture::Encoding::JpegLossless;
    ok = ok && fixture::Write(cine, PathOf(Cine10Jpeg), &why);
    ok = ok && fixture::Write(Phantom(512, 512, true, 100), PathOf(Cine100Native), &why);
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
    const int file = int(state.range(0));
    const QByteArray path = QFile::encodeName(PathOf(file));
    for (auto _ : state) {
        std::unique_ptr<DicomImage> image =
            kFrames[file] > 1 ? std::make_unique<DicomImage>(path.constData(), CIF_UsePartialAccessToPixelData, 0ul, 1ul)
                              : std::make_unique<DicomImage>(path.constData());
        if (image->getStatus() != EIS_Normal) {
            state.SkipWithError(DicomImage::getString(image->getStatus()));
            break;
        }
        benchmark::DoNotOptimize(image->getOutputData(8, 0));
    }
    state.SetLabel(kNames[file]);
}

#ifdef DECODE_BENCH_WITH_GDCM
// GDCM's decode of the JPEG 2000 file into raw pixels.
void BM_Gdcm(benchmark::State& state)
{
    const QByteArray path = QFile::encodeName(PathOf(int(state.range(0))));
    for (auto _ : state) {
        gdcm::ImageReader reader;
        reader.SetFileName(path.constData());
        gdcm::ImageChangeTransferSyntax change;
        change.SetTransferSyntax(gdcm::TransferSyntax::ExplicitVRLittleEndian);
        if (!reader.Read() || (change.SetInput(reader.GetImage()), !change.Change())) {
            state.SkipWithError("GDCM cannot decode the file");
            break;
        }
        std::vector<char> buffer(change.GetOutput().GetBufferLength());
        change.GetOutput().GetBuffer(buffer.data());
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetLabel(kNames[state.range(0)]);
}
BENCHMARK(BM_Gdcm)->Arg(CtJpeg2000)->Unit(benchmark::kMillisecond);
#endif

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
BENCHMARK(BM_Dcmtk)->Arg(CtNative)->Arg(CtJpegLossless)->Arg(CrNative)->Arg(Cine10Jpeg)->Arg(Cine100Native)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageSourceRender)->Arg(CtNative)->Arg(CrNative)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DcmtkRender)->Arg(CtNative)->Arg(CrNative)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    gDir = &dir;
    MakeFiles();
    dicomview::RegisterDecoders(); // for DCMTK's own decode of the JPEG files as well
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
