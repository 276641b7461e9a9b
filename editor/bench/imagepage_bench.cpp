// The image page's heavy paths: adding a key image (the viewer renders the shown frame and writes
// the JPEG, the slot and the column are written) from a 512 x 512 16-bit CT slice, and building
// the study tree of a study of 1,000 images from the workstation's image table.
#include "benchmain.h"
#include "core/modadoconnect.h"
#include "core/modini.h"
#include "dicomview/dicomviewer.h"
#include "editor/datarecord.h"
#include "editorfixture.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <memory>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcuid.h>

// Lets the benchmarks call single steps of the window directly, without a click.
struct DataRecordTestAccess {
    static void LoadStudyTree(DataRecord& w) { w.LoadStudyTree(); }
    static void Addpic(DataRecord& w) { w.Addpic_Click(); }
    static void ClearImageSlots(DataRecord& w) { w.ClearImageSlots(); }
};

namespace {
// Root of the UIDs in the test data: series n is this text plus ".n", and image m of that series
// adds ".m".
const QString kStudy = QStringLiteral("1.2.826.0.1.7");
constexpr int kImages = 1000;
constexpr int kImagesPerSeries = 100;
std::unique_ptr<EditorFixture> gFixture;
// Path of the one slice file on disk; Fill sets it and BM_AddKeyImage shows it.
QString gSlice;

// A CT slice: 512 x 512, 12 bits stored in 16, rescaled to Hounsfield units, a soft-tissue window.
void WriteCtSlice(const QString& path)
{
    // The folders must exist first, since saveFile creates just the file.
    QDir().mkpath(QFileInfo(path).path());
    DcmFileFormat file;
    DcmDataset* ds = file.getDataset();
    ds->putAndInsertString(DCM_SOPClassUID, UID_CTImageStorage);
    ds->putAndInsertString(DCM_SOPInstanceUID, "1.2.826.0.1.7.1.1");
    ds->putAndInsertString(DCM_StudyInstanceUID, kStudy.toLatin1().constData());
    ds->putAndInsertString(DCM_Modality, "CT");
    ds->putAndInsertUint16(DCM_SamplesPerPixel, 1);
    ds->putAndInsertString(DCM_PhotometricInterpretation, "MONOCHROME2");
    ds->putAndInsertUint16(DCM_Rows, 512);
    ds->putAndInsertUint16(DCM_Columns, 512);
    ds->putAndInsertUint16(DCM_BitsAllocated, 16);
    ds->putAndInsertUint16(DCM_BitsStored, 12);
    ds->putAndInsertUint16(DCM_HighBit, 11);
    ds->putAndInsertUint16(DCM_PixelRepresentation, 0);
    ds->putAndInsertString(DCM_RescaleIntercept, "-1024");
    ds->putAndInsertString(DCM_RescaleSlope, "1");
    ds->putAndInsertString(DCM_WindowCenter, "40");
    ds->putAndInsertString(DCM_WindowWidth, "400");
    std::vector<Uint16> pixels(512 * 512);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) {
            const int dx = x - 256, dy = y - 256;
            // A disc of radius 200 holds 1064 to 1127, which the intercept of -1024 turns into 40
            // to 103 HU; the xor pattern keeps it from being one flat grey. Outside, 24 becomes
            // -1000 HU, the value of air.
            pixels[size_t(y * 512 + x)] = Uint16(dx * dx + dy * dy < 200 * 200 ? 1024 + 40 + (x ^ y) % 64 : 24);
        }
    ds->putAndInsertUint16Array(DCM_PixelData, pixels.data(), static_cast<unsigned long>(pixels.size()));
    if (file.saveFile(path.toLocal8Bit().constData(), EXS_LittleEndianExplicit).bad())
        qFatal("cannot write %s", qPrintable(path));
}

// Prepares the data both benchmarks share: the workstation's image rows for the study tree and one
// real slice for the key image.
void Fill()
{
    gFixture = std::make_unique<EditorFixture>();
    ComponentFixture& component = gFixture->Component();
    WriteIni(QStringLiteral("system"), QStringLiteral("path"), component.WorkstationFolder(),
             component.ComponentFolder() + QStringLiteral("/pz.ini"));
    // One transaction for all rows; otherwise each of the 1,000 inserts would commit on its own.
    QString rows = QStringLiteral("begin;");
    // Series and image numbers count from 1: i = 257 gives series 3, image 58.
    for (int i = 0; i < kImages; ++i)
        rows += QStringLiteral("insert into image values ('%1', '%1.%2', '%1.%2.%3');")
                    .arg(kStudy)
                    .arg(i / kImagesPerSeries + 1)
                    .arg(i % kImagesPerSeries + 1);
    component.ExecWorkstation(rows + QStringLiteral("commit;"));
    // The file stands for the first row inserted above, image 1 of series 1.
    gSlice = component.WorkstationFolder() + QStringLiteral("/DICOM/") + kStudy + QStringLiteral("/1.2.826.0.1.7.1/1.2.826.0.1.7.1.1.dcm");
    WriteCtSlice(gSlice);
}

// Adds a report tied to the study by its UID and opens it for update. Each call inserts another
// report, so each benchmark run has its own.
std::unique_ptr<DataRecord> OpenReport()
{
    const qint64 ctid = gFixture->InsertReport(
        {{"obligate5", "CT1"}, {"brname", "王五"}, {"Modality", "CT"}, {"StudyInstanceUID", kStudy}});
    return gFixture->Open(QStringLiteral("CT"), QStringLiteral("update"), QString::number(ctid));
}

void BM_AddKeyImage(benchmark::State& state)
{
    auto window = OpenReport();
    // The slice is loaded before the loop, so reading the file is not part of the measured time.
    window->Ui().ezDICOMX1->SetFileName(gSlice);
    // The name begins with the report's obligate5, CT1, as set in OpenReport.
    const QString written = gFixture->Component().ComponentFolder() + QStringLiteral("/img/CT1-1.jpg");
    for (auto _ : state) {
        DataRecordTestAccess::Addpic(*window);
        state.PauseTiming();
        // Removing the file also proves that this pass wrote it. With the slots cleared as well,
        // the next pass starts from the same state and writes the same name; the timer is stopped
        // meanwhile.
        if (!QFile::remove(written))
            state.SkipWithError("no key image written");
        DataRecordTestAccess::ClearImageSlots(*window);
        state.ResumeTiming();
    }
    // A message box shown during the run means a step failed, so the timing is reported as an
    // error.
    if (!gFixture->Boxes().isEmpty())
        state.SkipWithError(qPrintable(gFixture->Boxes().first().prompt));
    window->Unload();
}
BENCHMARK(BM_AddKeyImage)->Unit(benchmark::kMillisecond);

void BM_StudyTree(benchmark::State& state)
{
    auto window = OpenReport();
    for (auto _ : state)
        DataRecordTestAccess::LoadStudyTree(*window);
    const QTreeWidget* tree = window->Ui().TreeView1;
    // 1,000 images at 100 a series make 10 top-level items. As the loop loads the tree repeatedly,
    // this also shows that a reload replaces the items instead of adding to them.
    if (tree->topLevelItemCount() != kImages / kImagesPerSeries)
        state.SkipWithError("the tree does not hold the study");
    window->Unload();
}
BENCHMARK(BM_StudyTree)->Unit(benchmark::kMillisecond);
} // namespace

// The last argument releases the fixture, which would otherwise live until static destruction
// after main.
int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, Fill, [] { gFixture.reset(); });
}
