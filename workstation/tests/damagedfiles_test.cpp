// Damaged variants of the demo's DICOM files, one for each kind of damage seen in the field or
// made on purpose: each one is refused by the viewer with a reason, and none may crash, throw,
// allocate the pixels its header claims or leak (this test also runs under valgrind).
#include "democontent.h"
#include "dicomwriter.h"

#include "dicomview/imagesource.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcpixel.h>
#include <dcmtk/dcmdata/dcpixseq.h>
#include <dcmtk/dcmdata/dcpxitem.h>
#include <dcmtk/dcmdata/dcvrds.h>
#include <dcmtk/dcmdata/dcvrss.h>
#include <dcmtk/dcmjpeg/djdecode.h>
#include <dcmtk/dcmjpls/djencode.h>
#include <dcmtk/dcmjpls/djrparam.h>

#include <functional>

namespace {

// The demo images the damaged files are made from.
enum Base { CtNative, CtJpegLossless, CtJpegLs, CtJpeg2000, MrCine, kBases };
// Indexed by Base, so the names must stay in the order of the enumerators.
const char* const kBaseNames[kBases] = {"ct.dcm", "ct-jpegll.dcm", "ct-jpegls.dcm", "ct-j2k.dcm", "mr-cine.dcm"};

using Damage = std::function<void(DcmDataset*)>;

// The attribute stored again with another VR, its value kept.
Damage WrongVr(const DcmTagKey& tag)
{
    return [tag](DcmDataset* ds) {
        Uint16 value = 0;
        // When the attribute is absent value stays 0, and the dataset gains a DS element "0" in
        // its place. A value of 512 becomes the text "512".
        ds->findAndGetUint16(tag, value);
        auto* e = new DcmDecimalString(DcmTag(tag, EVR_DS));
        e->putString(QByteArray::number(value).constData());
        // true replaces the element that is already there. From here on the dataset owns e and
        // deletes it.
        ds->insert(e, true);
    };
}

// Keeps the pointer and not a copy of the text: value must live until the damage is done, as a
// string literal does.
Damage Put(const DcmTagKey& tag, const char* value)
{
    return [tag, value](DcmDataset* ds) { ds->putAndInsertString(tag, value); };
}

Damage PutUs(const DcmTagKey& tag, Uint16 value)
{
    return [tag, value](DcmDataset* ds) { ds->putAndInsertUint16(tag, value); };
}

// Runs a before b on the same dataset, so b has the last word where both write the same attribute.
Damage Both(Damage a, Damage b)
{
    return [a, b](DcmDataset* ds) {
        a(ds);
        b(ds);
    };
}

// The first piece of compressed pixel data, or null when there is none, as in an uncompressed
// file. The item still belongs to the dataset.
DcmPixelItem* FirstFragment(DcmDataset* ds)
{
    DcmElement* e = nullptr;
    DcmPixelSequence* sequence = nullptr;
    DcmPixelItem* item = nullptr;
    if (ds->findAndGetElement(DCM_PixelData, e).bad() ||
        static_cast<DcmPixelData*>(e)->getEncapsulatedRepresentation(ds->getOriginalXfer(), nullptr, sequence).bad() ||
        sequence->getItem(item, 1).bad())
        return nullptr;
    return item;
}

// count bytes of the first fragment's code stream overwritten from byte from on (-1: from a fifth
// of its length on, in the coded data).
Damage Scrambled(int count, int from = -1)
{
    return [count, from](DcmDataset* ds) {
        DcmPixelItem* item = FirstFragment(ds);
        Uint8* data = nullptr;
        // Leaves the dataset as it was. A row that expects a refusal then fails because the file
        // opens.
        if (!item || item->getUint8Array(data).bad())
            return;
        const Uint32 length = item->getLength();
        // For a fragment of 1000 bytes and a count of 64 this overwrites bytes 200 to 263. The
        // loop stops at the fragment's end when it is shorter than that.
        const Uint32 start = from < 0 ? length / 5 : Uint32(from);
        // A fixed seed gives the same bytes on each run, so a failure can be repeated. The
        // unsigned product may overflow, which simply wraps.
        unsigned seed = 7;
        for (Uint32 i = start; i < std::min(length, start + Uint32(count)); ++i) {
            seed = seed * 1103515245u + 12345u;
            // Written straight into the item's own buffer, so nothing has to be put back.
            data[i] = Uint8(seed >> 16);
        }
    };
}

// The first fragment cut to half its length.
Damage CutFragment()
{
    return [](DcmDataset* ds) {
        DcmPixelItem* item = FirstFragment(ds);
        Uint8* data = nullptr;
        if (!item || item->getUint8Array(data).bad())
            return;
        // DICOM wants an even length, so the last bit is cleared: 1002 bytes are halved to 501 and
        // cut to 500. The bytes are copied first, because putUint8Array replaces the buffer that
        // data points into.
        const QByteArray half(reinterpret_cast<const char*>(data), int(item->getLength() / 2) & ~1);
        item->putUint8Array(reinterpret_cast<const Uint8*>(half.constData()), Uint32(half.size()));
    };
}

// A palette of 256 entries of 16 bits, without touching the pixels.
Damage Palette()
{
    return [](DcmDataset* ds) {
        // The number of entries, the first pixel value mapped and the bits of an entry.
        const Uint16 descriptor[3] = {256, 0, 16};
        std::vector<Uint16> entries(256);
        for (int i = 0; i < 256; ++i)
            entries[size_t(i)] = Uint16(i * 257);
        for (const auto& [d, t] : {std::pair{DCM_RedPaletteColorLookupTableDescriptor, DCM_RedPaletteColorLookupTableData},
                                   std::pair{DCM_GreenPaletteColorLookupTableDescriptor, DCM_GreenPaletteColorLookupTableData},
                                   std::pair{DCM_BluePaletteColorLookupTableDescriptor, DCM_BluePaletteColorLookupTableData}}) {
            ds->putAndInsertUint16Array(d, descriptor, 3);
            ds->putAndInsertUint16Array(t, entries.data(), entries.size());
        }
        ds->putAndInsertString(DCM_PhotometricInterpretation, "PALETTE COLOR");
    };
}

} // namespace

// Lets Qt Test carry a Damage in a data column; addColumn and QFETCH need the type to be known.
Q_DECLARE_METATYPE(Damage)

class DamagedFilesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void undamagedOpen();
    void refused_data();
    void refused();
    void survived_data();
    void survived();

private:
    QString BasePath(int base) const { return dir_.filePath(QString::fromLatin1(kBaseNames[base])); }
    QString Damaged(int base, const Damage& damage);
    QTemporaryDir dir_;
    int files_ = 0;
};

// Writes the five undamaged files once. Four come from the demo's own writer, and the JPEG-LS one
// is made from the uncompressed CT, which therefore has to be written first.
void DamagedFilesTest::initTestCase()
{
    QVERIFY(dir_.isValid());
    // CT 2 series 1 #2 (uncompressed) and #1 (JPEG lossless), CT 2 series 3 #1 (JPEG 2000), the
    // MR cine of 8 frames.
    const QString root = QString::fromLatin1(demo::kUidRoot);
    // In the order of Base. The JPEG-LS place is left empty because no demo image matches it.
    const QString uids[kBases] = {demo::SopInstanceUid(2, 1, 2), demo::SopInstanceUid(2, 1, 1), {},
                                  demo::SopInstanceUid(2, 3, 1), demo::SopInstanceUid(3, 1, 1)};
    for (const demo::Image& image : demo::Images())
        for (int base = 0; base < kBases; ++base)
            if (image.sopInstanceUid == uids[base]) {
                QString error;
                QVERIFY2(demo::WriteDicomFile(image, *demo::FindPatient(image.study->patientUid), BasePath(base), &error),
                         qPrintable(error));
            }
    // JPEG-LS, which the demo does not write: the uncompressed CT through DCMTK's encoder.
    DJLSEncoderRegistration::registerCodecs();
    DcmFileFormat file;
    QVERIFY(file.loadFile(QFile::encodeName(BasePath(CtNative)).constData()).good());
    // A deviation of 0 with the lossless process, so the pixels stay those of the uncompressed CT.
    const DJLSRepresentationParameter lossless(0, OFTrue);
    QVERIFY(file.getDataset()->chooseRepresentation(EXS_JPEGLSLossless, &lossless).good());
    QVERIFY(file.saveFile(QFile::encodeName(BasePath(CtJpegLs)).constData(), EXS_JPEGLSLossless).good());
    DJLSEncoderRegistration::cleanup();
}

// Without this check a refusal below would prove little, as the file might have been unreadable
// before the damage.
void DamagedFilesTest::undamagedOpen()
{
    for (int base = 0; base < kBases; ++base) {
        QString error;
        const auto source = dicomview::ImageSource::Open(BasePath(base), &error);
        QVERIFY2(source, qPrintable(error));
        // The last frame is the one that needs the whole file: frame 7 of the cine's 8.
        QVERIFY(!source->Render(source->FrameCount() - 1, {}).isNull());
    }
}

// Each row breaks one thing and names a piece of the error it must cause, so a file refused for
// some other reason fails the test.
void DamagedFilesTest::refused_data()
{
    QTest::addColumn<int>("base");
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<QString>("reason"); // a part of the error text

    // The largest signed 32-bit number. Multiplied by the size of even a small frame it no longer
    // fits into 32 bits.
    const Damage manyFrames = Put(DCM_NumberOfFrames, "2147483647");
    QTest::newRow("JPEG-LS code stream damaged") << int(CtJpegLs) << Scrambled(64) << "图像无法解码";
    QTest::newRow("JPEG-LS code stream cut") << int(CtJpegLs) << CutFragment() << "图像无法解码";
    // Starts at byte 2, so the marker that opens a JPEG stream stays intact and the damage hits
    // the headers behind it.
    QTest::newRow("JPEG lossless frame header damaged") << int(CtJpegLossless) << Scrambled(16, 2) << "图像无法解码";
    // Bytes 0 to 3 hold the stream's start marker and the marker of its size segment. They stay,
    // and the sizes after them are overwritten.
    QTest::newRow("JPEG 2000 header damaged") << int(CtJpeg2000) << Scrambled(40, 4) << "JPEG 2000";
    QTest::newRow("JPEG 2000 code stream cut") << int(CtJpeg2000) << CutFragment() << "JPEG 2000";
    const struct {
        const char* name;
        DcmTagKey tag;
    } vrs[] = {{"Rows", DCM_Rows},           {"Columns", DCM_Columns},   {"Bits Allocated", DCM_BitsAllocated},
               {"Bits Stored", DCM_BitsStored}, {"High Bit", DCM_HighBit}, {"Planar Configuration", DCM_PlanarConfiguration}};
    // Gives one row for each attribute in the list. They are all US by the standard, so the DS
    // form must be noticed before the number is used.
    for (const auto& vr : vrs)
        QTest::newRow(qPrintable(QStringLiteral("JPEG 2000, %1 as DS").arg(QLatin1String(vr.name))))
            << int(CtJpeg2000) << WrongVr(vr.tag) << "应为 US";
    // The other way round: this attribute is DS by the standard and is stored as a binary number.
    QTest::newRow("JPEG 2000, Rescale Intercept as SS") << int(CtJpeg2000) << Damage([](DcmDataset* ds) {
        auto* e = new DcmSignedShort(DcmTag(DCM_RescaleIntercept, EVR_SS));
        e->putSint16(-1024);
        ds->insert(e, true);
    }) << "应为 DS";
    QTest::newRow("JPEG 2000, 5 samples per pixel") << int(CtJpeg2000) << PutUs(DCM_SamplesPerPixel, 5)
                                                    << "Samples per Pixel";
    QTest::newRow("JPEG 2000, YBR_FULL_422 on one sample")
        << int(CtJpeg2000) << Put(DCM_PhotometricInterpretation, "YBR_FULL_422") << "Photometric Interpretation";
    QTest::newRow("JPEG 2000, HSV on one sample") << int(CtJpeg2000) << Put(DCM_PhotometricInterpretation, "HSV")
                                                  << "Photometric Interpretation";
    // Three samples go with YBR_FULL_422, so the header agrees with itself and only the stream's
    // single component gives the damage away.
    QTest::newRow("JPEG 2000, three samples on a one-component stream")
        << int(CtJpeg2000) << Both(PutUs(DCM_SamplesPerPixel, 3), Put(DCM_PhotometricInterpretation, "YBR_FULL_422"))
        << "1 个分量";
    QTest::newRow("JPEG 2000, PALETTE COLOR without its table")
        << int(CtJpeg2000) << Put(DCM_PhotometricInterpretation, "PALETTE COLOR") << "调色板";
    // The palette is complete here, unlike in the row above, so that the check of Bits Allocated
    // is what refuses the file.
    QTest::newRow("JPEG 2000, palette with Bits Allocated 32")
        << int(CtJpeg2000) << Both(Palette(), PutUs(DCM_BitsAllocated, 32)) << "Bits Allocated";
    QTest::newRow("JPEG 2000, 2147483647 frames") << int(CtJpeg2000) << manyFrames << "少于 2147483647 帧";
    // For compressed files the header's size is held against the size in the code stream; the
    // uncompressed rows below compare it with the amount of data instead.
    QTest::newRow("JPEG 2000, more rows than the stream") << int(CtJpeg2000) << PutUs(DCM_Rows, 4096) << "不符";
    QTest::newRow("JPEG lossless, 2147483647 frames") << int(CtJpegLossless) << manyFrames << "少于 2147483647 帧";
    QTest::newRow("JPEG lossless, more rows than the stream") << int(CtJpegLossless) << PutUs(DCM_Rows, 4096) << "不符";
    QTest::newRow("JPEG-LS, more columns than the stream") << int(CtJpegLs) << PutUs(DCM_Columns, 4096) << "不符";
    QTest::newRow("uncompressed, 2147483647 frames") << int(MrCine) << manyFrames << "不完整";
    QTest::newRow("uncompressed, more rows than the data") << int(CtNative) << PutUs(DCM_Rows, 4096) << "不完整";
}

// The demo file base with the damage done, written in its own transfer syntax.
QString DamagedFilesTest::Damaged(int base, const Damage& damage)
{
    DcmFileFormat file;
    if (file.loadFile(QFile::encodeName(BasePath(base)).constData()).bad())
        return {};
    DcmDataset* ds = file.getDataset();
    // DCMTK leaves large values in the file until they are needed. They are read in now, so that
    // the damage works on the pixel data itself.
    if (ds->loadAllDataIntoMemory().bad())
        return {};
    // Saving in the syntax the file came in keeps the damaged stream as it is, with no decoding or
    // new encoding on the way.
    const E_TransferSyntax xfer = ds->getOriginalXfer();
    damage(ds);
    const QString path = dir_.filePath(QStringLiteral("damaged-%1.dcm").arg(++files_));
    // An empty path tells the caller that no damaged file was made, so that this is not mistaken
    // for a refusal by the viewer.
    return file.saveFile(QFile::encodeName(path).constData(), xfer).good() ? path : QString();
}

void DamagedFilesTest::refused()
{
    QFETCH(int, base);
    QFETCH(Damage, damage);
    QFETCH(QString, reason);
    const QString path = Damaged(base, damage);
    QVERIFY(!path.isEmpty());
    QString error;
    QVERIFY2(!dicomview::ImageSource::Open(path, &error), "the damaged file opened");
    // The message must name the file as well as the reason.
    QVERIFY2(error.contains(path) && error.contains(reason), qPrintable(error));
}

// The damage starts a fifth into the fragment. The JPEG-LS row changes 8 bytes, where the refused
// row with the same start changes 64.
void DamagedFilesTest::survived_data()
{
    QTest::addColumn<int>("base");
    QTest::addColumn<Damage>("damage");
    // Damage inside the coded data that a decoder may take for other pixels.
    QTest::newRow("JPEG lossless code stream damaged") << int(CtJpegLossless) << Scrambled(64);
    QTest::newRow("JPEG 2000 code stream damaged") << int(CtJpeg2000) << Scrambled(64);
    QTest::newRow("JPEG-LS code stream partly damaged") << int(CtJpegLs) << Scrambled(8);
}

// Either result is accepted: the file is refused with the decoder's error, or it opens and its
// first frame gives an image. The pixels are not compared, since they may be wrong.
void DamagedFilesTest::survived()
{
    QFETCH(int, base);
    QFETCH(Damage, damage);
    const QString path = Damaged(base, damage);
    QVERIFY(!path.isEmpty());
    QString error;
    const auto source = dicomview::ImageSource::Open(path, &error);
    if (!source)
        QVERIFY2(error.contains(path) && error.contains(QStringLiteral("图像无法解码")), qPrintable(error));
    else
        QVERIFY(!source->Render(0, {}).isNull());
}

QTEST_GUILESS_MAIN(DamagedFilesTest)
#include "damagedfiles_test.moc"
