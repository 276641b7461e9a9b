/*
 * Builds one DICOM dataset from an image's table entries and its generated pixels, then saves it
 * in the encoding the image asks for. Attributes go in first, pixel data next, and any error so
 * far is reported before encoding starts. Uncompressed and JPEG lossless files are saved straight
 * to the path; JPEG 2000 goes through an uncompressed intermediate file that a separate encoder
 * converts.
 */
#include "dicomwriter.h"

#include "phantom.h"

#include "dicomview/encode_jpeg2000.h"

#include <QFile>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmjpeg/djencode.h>
#include <dcmtk/dcmjpeg/djrplol.h>

namespace demo {
namespace {

void RegisterEncoders()
{
    // The static initializer runs once, at the first JPEG image, so later calls don't register the
    // codecs again.
    static const bool registered = [] {
        DJEncoderRegistration::registerCodecs();
        return true;
    }();
    (void)registered;
}

OFCondition Put(DcmDataset* ds, const DcmTag& tag, const QString& value)
{
    return ds->putAndInsertString(tag, value.toUtf8().constData());
}

// Up to ten significant digits without trailing zeros (1.0 gives "1"), which keeps ordinary values
// within the 16 characters of a DICOM decimal string.
QString Number(double v) { return QString::number(v, 'g', 10); }

} // namespace

// image.study and image.series must be set, and patient must be the one that image.study belongs
// to; the caller looks it up.
bool WriteDicomFile(const Image& image, const Patient& patient, const QString& path, QString* error)
{
    const Study& study = *image.study;
    const Series& series = *image.series;
    const PixelFormat f = FormatOf(series);

    DcmFileFormat file;
    DcmDataset* ds = file.getDataset();
    // The first error sticks: put and putU16 do nothing once c is bad, so the single check after
    // the pixel data reports the original cause.
    OFCondition c = EC_Normal;
    auto put = [&](const DcmTag& tag, const QString& value) {
        if (c.good())
            c = Put(ds, tag, value);
    };
    auto putU16 = [&](const DcmTag& tag, int value) {
        if (c.good())
            c = ds->putAndInsertUint16(tag, Uint16(value));
    };

    // ISO_IR 192 declares UTF-8 and must agree with the toUtf8 in Put, or the Chinese names and
    // descriptions would be misread.
    put(DCM_SpecificCharacterSet, QStringLiteral("ISO_IR 192"));
    put(DCM_ImageType, QStringLiteral("ORIGINAL\\PRIMARY"));
    put(DCM_SOPClassUID, series.sopClassUid);
    put(DCM_SOPInstanceUID, image.sopInstanceUid);
    put(DCM_StudyDate, study.date);
    put(DCM_SeriesDate, study.date);
    put(DCM_StudyTime, study.time);
    put(DCM_SeriesTime, study.time);
    // Padded to six digits: study 2 gets A000002.
    put(DCM_AccessionNumber, QStringLiteral("A%1").arg(study.number, 6, 10, QLatin1Char('0')));
    put(DCM_Modality, study.modality);
    put(DCM_Manufacturer, QStringLiteral("Demo Phantom"));
    put(DCM_ReferringPhysicianName, QString());
    put(DCM_StudyDescription, study.description);
    put(DCM_SeriesDescription, series.description);
    put(DCM_PatientName, patient.name);
    put(DCM_PatientID, patient.id);
    put(DCM_PatientBirthDate, patient.birthDate);
    put(DCM_PatientSex, patient.sex);
    put(DCM_StudyInstanceUID, study.uid);
    put(DCM_SeriesInstanceUID, series.uid);
    put(DCM_StudyID, QString::number(study.number));
    put(DCM_SeriesNumber, QString::number(series.number));
    put(DCM_InstanceNumber, QString::number(image.instanceNumber));
    // The increment pointer names Frame Time as the attribute that spaces the frames, so both are
    // written together. At 100 ms a frame, 8 frames last 0.8 s.
    if (series.frames > 1) {
        put(DCM_NumberOfFrames, QString::number(series.frames));
        if (c.good())
            c = ds->putAndInsertTagKey(DCM_FrameIncrementPointer, DCM_FrameTime);
        put(DCM_FrameTime, QStringLiteral("100"));
    }
    putU16(DCM_SamplesPerPixel, 1);
    put(DCM_PhotometricInterpretation, QStringLiteral("MONOCHROME2"));
    putU16(DCM_Rows, series.rows);
    putU16(DCM_Columns, series.columns);
    put(DCM_PixelSpacing, QStringLiteral("0.5\\0.5"));
    putU16(DCM_BitsAllocated, f.bitsAllocated);
    putU16(DCM_BitsStored, f.bitsStored);
    // Bits count from 0, so 12 stored bits have their high bit at 11.
    putU16(DCM_HighBit, f.bitsStored - 1);
    putU16(DCM_PixelRepresentation, f.pixelRepresentation);
    put(DCM_WindowCenter, Number(f.windowCenter));
    put(DCM_WindowWidth, Number(f.windowWidth));
    if (f.hasRescale) {
        put(DCM_RescaleIntercept, Number(f.rescaleIntercept));
        put(DCM_RescaleSlope, Number(f.rescaleSlope));
        put(DCM_RescaleType, QStringLiteral("HU"));
    }

    const QByteArray pixels = PhantomPixels(series, image.instanceNumber);
    if (c.good()) {
        // The 16-bit call counts words, not bytes: 256 x 256 pixels are 131072 bytes but 65536
        // words. Signed samples pass through as bit patterns, and PixelRepresentation tells a
        // reader how to take them.
        if (f.bitsAllocated == 8)
            c = ds->putAndInsertUint8Array(DCM_PixelData, reinterpret_cast<const Uint8*>(pixels.constData()),
                                           static_cast<unsigned long>(pixels.size()));
        else
            c = ds->putAndInsertUint16Array(DCM_PixelData, reinterpret_cast<const Uint16*>(pixels.constData()),
                                            static_cast<unsigned long>(pixels.size() / 2));
    }
    if (c.bad()) {
        if (error)
            *error = QStringLiteral("cannot build the dataset of %1: %2").arg(image.sopInstanceUid, c.text());
        return false;
    }

    E_TransferSyntax xfer = EXS_LittleEndianExplicit;
    if (image.encoding == Encoding::JpegLossless) {
        RegisterEncoders();
        xfer = EXS_JPEGProcess14SV1;
        // Predictor 1 is what this transfer syntax demands, and point transform 0 drops no low
        // bits, so the compression stays lossless.
        const DJ_RPLossless params(1, 0);
        c = ds->chooseRepresentation(xfer, &params);
        // A good result alone is not enough: the dataset must also be writable in the new syntax
        // before saveFile is asked to use it.
        if (c.bad() || !ds->canWriteXfer(xfer)) {
            if (error)
                *error = QStringLiteral("cannot compress %1: %2").arg(image.sopInstanceUid, c.text());
            return false;
        }
    }
    // The JPEG 2000 encoder reads a file and writes another, so the dataset first goes to path +
    // ".raw" in little endian explicit.
    const QString target = image.encoding == Encoding::Jpeg2000Lossless ? path + QStringLiteral(".raw") : path;
    c = file.saveFile(QFile::encodeName(target).constData(), xfer);
    if (c.bad()) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(target, c.text());
        return false;
    }
    if (image.encoding == Encoding::Jpeg2000Lossless) {
        const bool written = dicomview::WriteJpeg2000Lossless(target, path, error);
        // The intermediate file goes whether or not the encoding worked; error was already filled
        // by the encoder's call.
        QFile::remove(target);
        return written;
    }
    return true;
}

} // namespace demo
