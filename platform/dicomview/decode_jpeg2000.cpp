#include "dicomview/decode_jpeg2000.h"

#include <QFile>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcswap.h>
#include <dcmtk/dcmdata/dcuid.h>

#include <gdcmImageChangeTransferSyntax.h>
#include <gdcmJPEG2000Codec.h>
#include <gdcmImageReader.h>
#include <gdcmImageWriter.h>
#include <gdcmTrace.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace dicomview {
namespace {

void QuietGdcm()
{
    // GDCM writes its warnings to std::cerr; the callers report failures themselves.
    static const bool quiet = [] {
        gdcm::Trace::WarningOff();
        gdcm::Trace::ErrorOff();
        gdcm::Trace::DebugOff();
        return true;
    }();
    (void)quiet;
}

bool Fail(QString* why, const QString& text)
{
    if (why)
        *why = text;
    return false;
}

} // namespace

bool IsJpeg2000TransferSyntax(const char* uid)
{
    return uid && (std::strcmp(uid, UID_JPEG2000LosslessOnlyTransferSyntax) == 0 ||
                   std::strcmp(uid, UID_JPEG2000TransferSyntax) == 0);
}

bool DecodeJpeg2000Pixels(const QString& path, DcmDataset* dataset, QString* why)
{
    QuietGdcm();
    gdcm::ImageReader reader;
    reader.SetFileName(QFile::encodeName(path).constData());
    if (!reader.Read())
        return Fail(why, QStringLiteral("JPEG 2000 图像无法读取"));

    gdcm::ImageChangeTransferSyntax change;
    change.SetTransferSyntax(gdcm::TransferSyntax::ExplicitVRLittleEndian);
    change.SetInput(reader.GetImage());
    if (!change.Change())
        return Fail(why, QStringLiteral("JPEG 2000 图像数据无法解码"));
    const gdcm::Image& image = change.GetOutput();

    Uint16 rows = 0, columns = 0, samples = 1, bitsAllocated = 0;
    Sint32 frames = 1;
    dataset->findAndGetUint16(DCM_Rows, rows);
    dataset->findAndGetUint16(DCM_Columns, columns);
    dataset->findAndGetUint16(DCM_SamplesPerPixel, samples);
    dataset->findAndGetUint16(DCM_BitsAllocated, bitsAllocated);
    if (dataset->findAndGetSint32(DCM_NumberOfFrames, frames).bad() || frames < 1)
        frames = 1;
    const unsigned long expected =
        (unsigned long)rows * columns * (unsigned long)frames * samples * ((bitsAllocated + 7u) / 8u);
    const unsigned long length = image.GetBufferLength();
    if (expected == 0 || length < expected || image.GetPixelFormat().GetBitsAllocated() != bitsAllocated)
        return Fail(why, QStringLiteral("JPEG 2000 图像数据与图像大小不符"));

    std::vector<char> buffer(length);
    if (!image.GetBuffer(buffer.data()))
        return Fail(why, QStringLiteral("JPEG 2000 图像数据无法解码"));

    // GDCM hands out little-endian samples; DCMTK takes them in host order.
    OFCondition c = dataset->findAndDeleteElement(DCM_PixelData);
    if (bitsAllocated <= 8) {
        c = dataset->putAndInsertUint8Array(DCM_PixelData, reinterpret_cast<const Uint8*>(buffer.data()), expected);
    } else {
        if (gLocalByteOrder != EBO_LittleEndian)
            swapBytes(buffer.data(), Uint32(expected), sizeof(Uint16));
        c = dataset->putAndInsertUint16Array(DCM_PixelData, reinterpret_cast<const Uint16*>(buffer.data()),
                                             expected / 2);
    }
    // The decoder turns the reversible and irreversible colour transforms back into RGB.
    if (c.good()) {
        const char* pi = gdcm::PhotometricInterpretation::GetPIString(image.GetPhotometricInterpretation());
        if (pi)
            c = dataset->putAndInsertString(DCM_PhotometricInterpretation, pi);
    }
    if (c.good() && samples > 1)
        c = dataset->putAndInsertUint16(DCM_PlanarConfiguration, Uint16(image.GetPlanarConfiguration()));
    if (c.bad())
        return Fail(why, QStringLiteral("JPEG 2000 图像数据无法转换：%1").arg(QString::fromLatin1(c.text())));
    return true;
}

bool WriteJpeg2000Lossless(const QString& from, const QString& to, QString* why)
{
    QuietGdcm();
    gdcm::ImageReader reader;
    reader.SetFileName(QFile::encodeName(from).constData());
    if (!reader.Read())
        return Fail(why, QStringLiteral("cannot read %1").arg(from));
    // GDCM's default of 6 resolution levels makes OpenJPEG crash on an image under 32 pixels
    // high or wide: a level halves the image, so take no more levels than the image has.
    const gdcm::Image& image = reader.GetImage();
    // GDCM also writes the code stream into a buffer sized after the raw frame: a frame of a few
    // hundred bytes, whose code stream is larger than itself, overruns it.
    const unsigned frames = image.GetNumberOfDimensions() > 2 ? std::max(image.GetDimension(2), 1u) : 1u;
    if (image.GetBufferLength() / frames < 1024)
        return Fail(why, QStringLiteral("%1 is too small for JPEG 2000 (a frame under 1024 bytes)").arg(from));
    const unsigned smaller = std::min(image.GetColumns(), image.GetRows());
    unsigned levels = 1;
    while (levels < 6 && (smaller >> levels) >= 1)
        ++levels;
    gdcm::JPEG2000Codec codec;
    codec.SetReversible(true);
    codec.SetNumberOfResolutions(levels);
    gdcm::ImageChangeTransferSyntax change;
    change.SetTransferSyntax(gdcm::TransferSyntax::JPEG2000Lossless);
    change.SetUserCodec(&codec);
    change.SetInput(image);
    if (!change.Change())
        return Fail(why, QStringLiteral("cannot compress %1 as JPEG 2000").arg(from));
    gdcm::ImageWriter writer;
    writer.SetFileName(QFile::encodeName(to).constData());
    writer.SetFile(reader.GetFile());
    writer.SetImage(change.GetOutput());
    if (!writer.Write())
        return Fail(why, QStringLiteral("cannot write %1").arg(to));
    return true;
}

} // namespace dicomview
