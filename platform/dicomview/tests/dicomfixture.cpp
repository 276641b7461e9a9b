/*
 * Builds DICOM files with DCMTK from the attributes and samples a test gives. Write puts the
 * attributes and native samples into a dataset, may restore some attributes as VR "UN", and then
 * has DCMTK's registered codecs re-encode the pixels while the file is saved. JPEG 2000 takes
 * another path: a native file is saved beside the target and WriteJpeg2000Lossless converts it.
 * WriteEncapsulated goes round the codecs and stores the caller's bytes as they are. Both start
 * from PutCommon, and failures to store pixels, encode or save come back as false with a text.
 */
#include "dicomfixture.h"

#include "dicomview/encode_jpeg2000.h"

#include <QFile>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcpixel.h>
#include <dcmtk/dcmdata/dcpixseq.h>
#include <dcmtk/dcmdata/dcpxitem.h>
#include <dcmtk/dcmdata/dcrleerg.h>
#include <dcmtk/dcmdata/dcrlerp.h>
#include <dcmtk/dcmdata/dcuid.h>
#include <dcmtk/dcmdata/dcvrobow.h>
#include <dcmtk/dcmdata/dcxfer.h>
#include <dcmtk/dcmjpeg/djencode.h>
#include <dcmtk/dcmjpeg/djrplol.h>
#include <dcmtk/dcmjpeg/djrploss.h>
#include <dcmtk/dcmjpls/djencode.h>
#include <dcmtk/dcmjpls/djrparam.h>

#include <mutex>
#include <vector>

namespace fixture {
namespace {

// DCMTK keeps its codecs in one process-wide list, which chooseRepresentation searches for an
// encoder. The once flag lets Write call this for each file while the registration itself runs a
// single time.
void RegisterEncoders()
{
    static std::once_flag once;
    std::call_once(once, [] {
        DJEncoderRegistration::registerCodecs();
        DJLSEncoderRegistration::registerCodecs();
        DcmRLEEncoderRegistration::registerCodecs();
    });
}

// Returns false so that a caller can set the reason and leave in one statement; a null why drops
// the text.
bool Fail(QString* why, const QString& text)
{
    if (why)
        *why = text;
    return false;
}

// Ten significant digits keep a value within the 16 characters of a DICOM decimal string while the
// exponent has two digits: "-1.234567891e-05" is just 16.
QString Number(double v) { return QString::number(v, 'g', 10); }

// Center and width go in as a pair or not at all, so a file without voi has no window of its own.
void PutWindow(DcmDataset* ds, const Dicom& d)
{
    if (d.voi) {
        ds->putAndInsertString(DCM_WindowCenter, Number(d.voi->first).toLatin1().constData());
        ds->putAndInsertString(DCM_WindowWidth, Number(d.voi->second).toLatin1().constData());
    }
}

void PutCommon(DcmDataset* ds, const char* sopClass)
{
    // One buffer serves all three UIDs, since putAndInsertString copies the text before the next
    // call overwrites it. A UID has at most 64 characters.
    char uid[100];
    // Declares UTF-8, which the non-ASCII patient name below needs to be read back correctly.
    ds->putAndInsertString(DCM_SpecificCharacterSet, "ISO_IR 192");
    ds->putAndInsertString(DCM_SOPClassUID, sopClass);
    ds->putAndInsertString(DCM_SOPInstanceUID, dcmGenerateUniqueIdentifier(uid, SITE_INSTANCE_UID_ROOT));
    ds->putAndInsertString(DCM_StudyInstanceUID, dcmGenerateUniqueIdentifier(uid, SITE_STUDY_UID_ROOT));
    ds->putAndInsertString(DCM_SeriesInstanceUID, dcmGenerateUniqueIdentifier(uid, SITE_SERIES_UID_ROOT));
    ds->putAndInsertString(DCM_PatientName, "王^小明");
    ds->putAndInsertString(DCM_PatientID, "P0042");
    ds->putAndInsertString(DCM_StudyDate, "20240305");
    ds->putAndInsertString(DCM_Modality, "OT");
}

// The element's value bytes (little endian) moved into an element of the same tag with VR "UN".
void StoreAsUnknown(DcmDataset* ds, const DcmTagKey& tag)
{
    // An attribute the dataset lacks, such as the window when voi is empty, is passed over and not
    // created.
    DcmElement* e = nullptr;
    if (ds->findAndGetElement(tag, e).bad() || !e)
        return;
    QByteArray bytes;
    // A US value is binary, so its two bytes are laid out low byte first whatever the host's
    // order: 512 (0x0200) becomes 00 02. Other elements are taken as their text.
    if (e->ident() == EVR_US) {
        Uint16 v = 0;
        e->getUint16(v);
        bytes = QByteArray(1, char(v & 0xFF)) + QByteArray(1, char(v >> 8));
    } else {
        OFString text;
        e->getOFStringArray(text);
        bytes = QByteArray(text.c_str());
        // DICOM values have even length; text is padded with a space.
        if (bytes.size() % 2)
            bytes.append(' ');
    }
    auto* unknown = new DcmOtherByteOtherWord(DcmTag(tag, EVR_UN));
    unknown->putUint8Array(reinterpret_cast<const Uint8*>(bytes.constData()), Uint32(bytes.size()));
    // The dataset takes ownership of the new element, and the true flag makes it replace and
    // delete the old one, so e must not be used after this.
    ds->insert(unknown, true);
}

} // namespace

// The length of d.values is not checked against columns x rows x samples x frames; the caller has
// to give that many.
bool Write(const Dicom& d, const QString& path, QString* why)
{
    DcmFileFormat file;
    DcmDataset* ds = file.getDataset();
    PutCommon(ds, d.frames == 1          ? UID_SecondaryCaptureImageStorage
                  : d.bitsAllocated == 8 ? UID_MultiframeGrayscaleByteSecondaryCaptureImageStorage
                                         : UID_MultiframeGrayscaleWordSecondaryCaptureImageStorage);
    ds->putAndInsertUint16(DCM_SamplesPerPixel, Uint16(d.samples));
    ds->putAndInsertString(DCM_PhotometricInterpretation, d.photometric.toLatin1().constData());
    if (d.samples > 1)
        ds->putAndInsertUint16(DCM_PlanarConfiguration, 0);
    if (d.frames > 1)
        ds->putAndInsertString(DCM_NumberOfFrames, QByteArray::number(d.frames).constData());
    ds->putAndInsertUint16(DCM_Rows, Uint16(d.rows));
    ds->putAndInsertUint16(DCM_Columns, Uint16(d.columns));
    ds->putAndInsertUint16(DCM_BitsAllocated, Uint16(d.bitsAllocated));
    ds->putAndInsertUint16(DCM_BitsStored, Uint16(d.bitsStored));
    // The stored bits lie at the low end of the allocated ones: 12 bits stored give high bit 11.
    ds->putAndInsertUint16(DCM_HighBit, Uint16(d.bitsStored - 1));
    ds->putAndInsertUint16(DCM_PixelRepresentation, Uint16(d.pixelRepresentation));
    PutWindow(ds, d);
    if (d.rescale) {
        ds->putAndInsertString(DCM_RescaleSlope, Number(d.rescale->first).toLatin1().constData());
        ds->putAndInsertString(DCM_RescaleIntercept, Number(d.rescale->second).toLatin1().constData());
    }
    if (!d.pixelSpacing.isEmpty())
        ds->putAndInsertString(DCM_PixelSpacing, d.pixelSpacing.toLatin1().constData());
    // The red table alone decides; when it has entries, green and blue are written with it and
    // should be filled too.
    if (!d.palette[0].isEmpty()) {
        const DcmTagKey descriptors[3] = {DCM_RedPaletteColorLookupTableDescriptor,
                                          DCM_GreenPaletteColorLookupTableDescriptor,
                                          DCM_BluePaletteColorLookupTableDescriptor};
        const DcmTagKey data[3] = {DCM_RedPaletteColorLookupTableData, DCM_GreenPaletteColorLookupTableData,
                                   DCM_BluePaletteColorLookupTableData};
        for (int c = 0; c < 3; ++c) {
            // Number of entries, first sample value mapped, bits per entry. A table of 65536
            // entries wraps to 0 here, which is how DICOM writes that count.
            const Uint16 descriptor[3] = {Uint16(d.palette[c].size()), 0, 16};
            ds->putAndInsertUint16Array(descriptors[c], descriptor, 3);
            std::vector<Uint16> entries(d.palette[c].begin(), d.palette[c].end());
            ds->putAndInsertUint16Array(data[c], entries.data(), entries.size());
        }
    }

    // Stays good when the pixel data is left out, so such a file passes the check below.
    OFCondition c = EC_Normal;
    if (!d.withoutPixelData) {
        if (d.bitsAllocated == 8) {
            std::vector<Uint8> bytes(d.values.begin(), d.values.end());
            // Pads an odd number of 8-bit samples to the even length DICOM asks for: 3 x 3 samples
            // take 10 bytes.
            if (bytes.size() % 2)
                bytes.push_back(0);
            c = ds->putAndInsertUint8Array(DCM_PixelData, bytes.data(), bytes.size());
        } else {
            std::vector<Uint16> words(d.values.size());
            for (qsizetype i = 0; i < d.values.size(); ++i)
                words[size_t(i)] = Uint16(d.values[i]); // two's complement for signed samples
            c = ds->putAndInsertUint16Array(DCM_PixelData, words.data(), words.size());
        }
    }
    if (c.bad())
        return Fail(why, QString::fromLatin1(c.text()));
    // Has to follow the puts above, because StoreAsUnknown reads the typed elements back before it
    // replaces them.
    if (d.unknownVr)
        for (const DcmTagKey& tag : {DCM_Rows, DCM_Columns, DCM_BitsAllocated, DCM_BitsStored, DCM_HighBit,
                                     DCM_WindowCenter, DCM_WindowWidth, DCM_RescaleSlope, DCM_RescaleIntercept})
            StoreAsUnknown(ds, tag);

    RegisterEncoders();
    E_TransferSyntax xfer = EXS_LittleEndianExplicit;
    const DJ_RPLossy lossy(95);
    // Predictor 1 without point transform, as the SV1 transfer syntax chosen below requires.
    const DJ_RPLossless lossless(1, 0);
    // Deviation 0 with the lossless flag set: samples come back exactly.
    const DJLSRepresentationParameter nearLossless(0, OFTrue);
    const DcmRLERepresentationParameter rle;
    const DcmRepresentationParameter* parameters = nullptr;
    switch (d.encoding) {
    case Encoding::Native:
    case Encoding::Jpeg2000:
        break;
    case Encoding::BigEndianBare:
        // Saving the dataset and not the DcmFileFormat leaves out preamble and meta header, so
        // this case returns before the common save.
        c = ds->saveFile(QFile::encodeName(path).constData(), EXS_BigEndianExplicit);
        return c.good() || Fail(why, QString::fromLatin1(c.text()));
    case Encoding::JpegBaseline:
        xfer = EXS_JPEGProcess1;
        parameters = &lossy;
        break;
    case Encoding::JpegLossless:
        xfer = EXS_JPEGProcess14SV1;
        parameters = &lossless;
        break;
    case Encoding::JpegLs:
        xfer = EXS_JPEGLSLossless;
        parameters = &nearLossless;
        break;
    case Encoding::Rle:
        xfer = EXS_RLELossless;
        parameters = &rle;
        break;
    }
    if (xfer != EXS_LittleEndianExplicit) {
        // Makes the compressed representation in memory; saveFile below then writes it in the same
        // transfer syntax.
        c = ds->chooseRepresentation(xfer, parameters);
        if (c.bad() || !ds->canWriteXfer(xfer))
            return Fail(why, QStringLiteral("cannot encode: %1").arg(QString::fromLatin1(c.text())));
    }
    // The converter reads a file, so the native one gets a name of its own: a.dcm goes by way of
    // a.dcm.native.
    const QString target = d.encoding == Encoding::Jpeg2000 ? path + QStringLiteral(".native") : path;
    c = file.saveFile(QFile::encodeName(target).constData(), xfer);
    if (c.bad())
        return Fail(why, QString::fromLatin1(c.text()));
    if (d.encoding == Encoding::Jpeg2000) {
        // The result is held so that the native file is removed whether the conversion worked or
        // not.
        const bool written = dicomview::WriteJpeg2000Lossless(target, path, why);
        QFile::remove(target);
        return written;
    }
    return true;
}

// The fragment is neither decoded nor compared with the 4 x 2 header, so data that does not fit
// the declared syntax or size can be written too.
bool WriteEncapsulated(const char* transferSyntaxUid, const QByteArray& fragment, const QString& path, QString* why)
{
    DcmFileFormat file;
    DcmDataset* ds = file.getDataset();
    PutCommon(ds, UID_SecondaryCaptureImageStorage);
    ds->putAndInsertUint16(DCM_SamplesPerPixel, 1);
    ds->putAndInsertString(DCM_PhotometricInterpretation, "MONOCHROME2");
    ds->putAndInsertUint16(DCM_Rows, 2);
    ds->putAndInsertUint16(DCM_Columns, 4);
    ds->putAndInsertUint16(DCM_BitsAllocated, 8);
    ds->putAndInsertUint16(DCM_BitsStored, 8);
    ds->putAndInsertUint16(DCM_HighBit, 7);
    ds->putAndInsertUint16(DCM_PixelRepresentation, 0);

    const E_TransferSyntax xfer = DcmXfer(transferSyntaxUid).getXfer();
    auto* sequence = new DcmPixelSequence(DCM_PixelSequenceTag);
    sequence->insert(new DcmPixelItem(DCM_PixelItemTag)); // empty offset table
    auto* item = new DcmPixelItem(DCM_PixelItemTag);
    QByteArray even = fragment;
    // A fragment must have even length as well; binary data is padded with a zero byte.
    if (even.size() % 2)
        even.append('\0');
    item->putUint8Array(reinterpret_cast<const Uint8*>(even.constData()), Uint32(even.size()));
    sequence->insert(item);
    auto* pixels = new DcmPixelData(DCM_PixelData);
    // The pixel element takes over the sequence, and the dataset then takes over the element. As
    // the file is saved in this same syntax, no codec is needed.
    pixels->putOriginalRepresentation(xfer, nullptr, sequence);
    ds->insert(pixels);
    const OFCondition c = file.saveFile(QFile::encodeName(path).constData(), xfer);
    if (c.bad())
        return Fail(why, QString::fromLatin1(c.text()));
    return true;
}

} // namespace fixture
