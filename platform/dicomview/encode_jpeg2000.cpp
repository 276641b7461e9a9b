/*
 * Re-encodes an uncompressed DICOM file as lossless JPEG 2000, one codestream per frame.
 * WriteJpeg2000Lossless loads the file, checks its image attributes and pixel data, and passes
 * each frame to EncodeJpeg2000Lossless, which works in memory and knows nothing of DICOM files.
 * The codestreams gather in a pixel sequence that replaces the dataset's pixel data once all
 * frames are encoded. The output file is written last, so a refusal at an earlier step leaves it
 * untouched.
 */
#include "dicomview/encode_jpeg2000.h"

#include "dicomview/openjpeg_handles.h"

#include <QFile>

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcpixel.h>
#include <dcmtk/dcmdata/dcpixseq.h>
#include <dcmtk/dcmdata/dcpxitem.h>

#include <algorithm>
#include <cstring>

namespace dicomview {
namespace {

// The stored value of a sample: the bits below Bits Stored, sign-extended for signed data.
int32_t StoredValue(uint32_t raw, const ImageLayout& l)
{
    // Moves the lowest stored bit to bit 0; the mask then drops whatever lies above High Bit. With
    // 12 bits stored and High Bit 15, raw 0xFFF0 shifts by 4 to 0xFFF, which is 4095 unsigned and
    // -1 signed.
    const int shift = l.highBit + 1 - l.bitsStored;
    uint32_t v = (raw >> shift) & ((l.bitsStored >= 32 ? 0u : (1u << l.bitsStored)) - 1u);
    if (l.pixelRepresentation == 1 && (v >> (l.bitsStored - 1)) & 1u)
        return int32_t(v | ~((1u << l.bitsStored) - 1u));
    return int32_t(v);
}

} // namespace

// Expects samples in host byte order, interleaved by pixel, and at most three per pixel, the size
// of the parameter array. On failure *codestream keeps its old content.
bool EncodeJpeg2000Lossless(const uint8_t* frame, const ImageLayout& layout, std::vector<uint8_t>* codestream,
                            QString* why)
{
    if (layout.bitsAllocated != 8 && layout.bitsAllocated != 16)
        return Refuse(why, QStringLiteral("JPEG 2000 takes 8 or 16 allocated bits, not %1").arg(layout.bitsAllocated));
    const int n = layout.samples;
    opj_image_cmptparm_t parameters[3];
    std::memset(parameters, 0, sizeof parameters);
    for (int c = 0; c < n; ++c) {
        parameters[c].dx = parameters[c].dy = 1;
        parameters[c].w = OPJ_UINT32(layout.columns);
        parameters[c].h = OPJ_UINT32(layout.rows);
        // The precision is Bits Stored, not Bits Allocated, so the values must already be reduced
        // to that range, as StoredValue does.
        parameters[c].prec = OPJ_UINT32(layout.bitsStored);
        parameters[c].sgnd = OPJ_UINT32(layout.pixelRepresentation);
    }
    openjpeg::Image image(opj_image_create(OPJ_UINT32(n), parameters, n == 3 ? OPJ_CLRSPC_SRGB : OPJ_CLRSPC_GRAY));
    if (!image)
        return Refuse(why, QStringLiteral("cannot make the JPEG 2000 image"));
    // opj_image_create sizes the components but leaves the image area on the reference grid to the
    // caller; the encoder takes its extent from these four fields.
    image->x0 = image->y0 = 0;
    image->x1 = OPJ_UINT32(layout.columns);
    image->y1 = OPJ_UINT32(layout.rows);
    const size_t count = size_t(layout.rows) * size_t(layout.columns);
    for (size_t i = 0; i < count; ++i)
        for (int c = 0; c < n; ++c) {
            // Counts samples, not bytes: in RGB, pixel 2's green is sample 2 * 3 + 1 = 7, which
            // starts at byte 14 when 16 bits are allocated.
            const size_t at = i * size_t(n) + size_t(c);
            uint32_t raw = frame[at];
            if (layout.bitsAllocated == 16) {
                uint16_t word;
                std::memcpy(&word, frame + 2 * at, 2);
                raw = word;
            }
            image->comps[c].data[i] = StoredValue(raw, layout);
        }

    opj_cparameters_t p;
    opj_set_default_encoder_parameters(&p);
    p.tcp_numlayers = 1;
    p.tcp_rates[0] = 0; // lossless
    p.cp_disto_alloc = 1;
    // Selects the reversible integer wavelet; the irreversible one rounds, and the samples would
    // not come back exactly.
    p.irreversible = 0;
    // Turns on the colour transform across the three components. With the reversible wavelet it is
    // the reversible one, which the YBR_RCT set in WriteJpeg2000Lossless refers to.
    p.tcp_mct = n == 3 ? 1 : 0;
    // Each resolution level halves the image: no more levels than it can be halved.
    const int smaller = std::min(layout.columns, layout.rows);
    // Counts resolutions, the full size included. A shorter side of 5 gives 3 (5, 2, 1), a side of
    // 1 gives 1, and 32 or more reaches the cap of 6.
    p.numresolution = 1;
    while (p.numresolution < 6 && (smaller >> p.numresolution) >= 1)
        ++p.numresolution;

    // Declared before the codec, which is given its address for error messages, so it outlives the
    // codec. The buffer precedes its stream for the same reason.
    QString detail;
    openjpeg::Codec codec(opj_create_compress(OPJ_CODEC_J2K));
    if (!codec)
        return Refuse(why, QStringLiteral("cannot make the JPEG 2000 encoder"));
    openjpeg::CollectErrors(codec.get(), &detail);
    openjpeg::WriteBuffer buffer;
    openjpeg::Stream stream = openjpeg::WriteStream(&buffer);
    if (!stream || !opj_setup_encoder(codec.get(), &p, image.get()) ||
        !opj_start_compress(codec.get(), image.get(), stream.get()) || !opj_encode(codec.get(), stream.get()) ||
        !opj_end_compress(codec.get(), stream.get()))
        return Refuse(why, QStringLiteral("cannot encode JPEG 2000: %1").arg(detail));
    *codestream = std::move(buffer.bytes);
    return true;
}

bool WriteJpeg2000Lossless(const QString& from, const QString& to, QString* why)
{
    DcmFileFormat file;
    OFCondition c = file.loadFile(QFile::encodeName(from).constData());
    if (c.bad())
        return Refuse(why, QStringLiteral("cannot read %1: %2").arg(from, QString::fromLatin1(c.text())));
    DcmDataset* ds = file.getDataset();
    // The frames are read below as plain samples at fixed offsets, which encapsulated data does
    // not offer.
    if (DcmXfer(ds->getOriginalXfer()).isEncapsulated())
        return Refuse(why, QStringLiteral("%1 is compressed already").arg(from));
    ImageLayout layout;
    QString reason;
    if (!CheckImageAttributes(ds, &layout, &reason) || !CheckPixelData(ds, ds->getOriginalXfer(), layout, &reason))
        return Refuse(why, QStringLiteral("%1: %2").arg(from, reason));
    // The encoder indexes samples pixel by pixel; planes would end up mixed across the components.
    if (layout.samples == 3 && layout.planarConfiguration != 0)
        return Refuse(why, QStringLiteral("%1: colour by plane is not written as JPEG 2000").arg(from));

    // Host-order samples of every frame.
    const Uint8* bytes = nullptr;
    const Uint16* words = nullptr;
    // The array must be fetched by its sample width so that 16-bit words arrive in host order. It
    // stays owned by the dataset, so the pointer is good only until the pixel data is replaced.
    c = layout.bitsAllocated == 8 ? ds->findAndGetUint8Array(DCM_PixelData, bytes)
                                  : ds->findAndGetUint16Array(DCM_PixelData, words);
    const auto* pixels = layout.bitsAllocated == 8 ? bytes : reinterpret_cast<const uint8_t*>(words);
    if (c.bad() || !pixels)
        return Refuse(why, QStringLiteral("cannot read the pixels of %1").arg(from));

    auto* sequence = new DcmPixelSequence(DcmTag(DCM_PixelData, EVR_OB));
    auto* offsetTable = new DcmPixelItem(DcmTag(DCM_Item, EVR_OB));
    // The offset table must be the first item of the sequence. It goes in empty and is filled
    // after the loop, when the frame lengths are known; from here the sequence owns it, so
    // deleting the sequence frees both.
    sequence->insert(offsetTable);
    DcmOffsetList offsets;
    for (int f = 0; f < layout.frames; ++f) {
        std::vector<uint8_t> codestream;
        if (!EncodeJpeg2000Lossless(pixels + size_t(f) * layout.FrameBytes(), layout, &codestream, why)) {
            delete sequence;
            return false;
        }
        // Fragment size 0 means no limit, so a frame is stored as one fragment; its length is
        // added to offsets.
        c = sequence->storeCompressedFrame(offsets, codestream.data(), Uint32(codestream.size()), 0);
        if (c.bad()) {
            delete sequence;
            return Refuse(why, QStringLiteral("cannot store a frame: %1").arg(QString::fromLatin1(c.text())));
        }
    }
    c = offsetTable->createOffsetTable(offsets);
    DcmPixelData* pixelData = nullptr;
    DcmElement* e = nullptr;
    if (c.good() && ds->findAndGetElement(DCM_PixelData, e).good() && e && e->ident() == EVR_PixelData) {
        pixelData = static_cast<DcmPixelData*>(e);
        // Drops the uncompressed pixels and takes ownership of the sequence. Clearing the pointer
        // keeps the delete below for the case where the replacement did not happen.
        pixelData->putOriginalRepresentation(EXS_JPEG2000LosslessOnly, nullptr, sequence);
        sequence = nullptr;
    }
    delete sequence;
    if (!pixelData)
        return Refuse(why, QStringLiteral("cannot replace the pixel data of %1").arg(from));
    // The samples inside the codestream are now colour-transformed, so the attribute has to name
    // that form. Grey images keep their value.
    if (layout.photometric == QLatin1String("RGB"))
        ds->putAndInsertString(DCM_PhotometricInterpretation, "YBR_RCT");
    // The transfer syntax must match the representation put in above, so that the sequence is
    // written as it stands with no codec needed.
    c = file.saveFile(QFile::encodeName(to).constData(), EXS_JPEG2000LosslessOnly);
    if (c.bad())
        return Refuse(why, QStringLiteral("cannot write %1: %2").arg(to, QString::fromLatin1(c.text())));
    return true;
}

} // namespace dicomview
