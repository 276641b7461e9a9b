/*
 * Checks that the image attributes of a DICOM dataset agree with one another and with its pixel
 * data. CheckImageAttributes() comes first and fills an ImageLayout once every attribute has
 * passed. CheckPixelData() then takes that layout and measures the pixel data against it, by bytes
 * for native data and by fragments for compressed data. Each refusal goes through Refuse() with a
 * Chinese message for why. No pixel is decoded here.
 */
#include "dicomview/decode_checks.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcpixel.h>
#include <dcmtk/dcmdata/dcpixseq.h>

#include <cmath>

namespace dicomview {
namespace {

// The dictionary's keyword in words: "BitsAllocated" as "Bits Allocated".
QString NameOf(const DcmTagKey& tag)
{
    // A space goes in only where a capital follows a small letter, so capitals in a row stay
    // together: "SOPClassUID" becomes "SOPClass UID".
    DcmTag t(tag);
    const QString keyword = QString::fromLatin1(t.getTagName());
    QString words;
    for (qsizetype i = 0; i < keyword.size(); ++i) {
        if (i > 0 && keyword[i].isUpper() && keyword[i - 1].isLower())
            words += QLatin1Char(' ');
        words += keyword[i];
    }
    return words;
}

// One value of an attribute stored with the VR US; absent: *value is left alone, and an error
// only when required.
bool ReadUs(DcmDataset* ds, const DcmTagKey& tag, bool required, int* value, QString* why)
{
    DcmElement* e = nullptr;
    // An element that is present but has no value counts as absent, so *value keeps the default
    // the caller put there.
    if (ds->findAndGetElement(tag, e).bad() || !e || e->getLength() == 0)
        return required ? Refuse(why, QStringLiteral("缺少 %1").arg(NameOf(tag))) : true;
    Uint16 v = 0;
    // Checked before reading, so that an attribute stored with another type is refused by name and
    // not converted.
    if (e->ident() != EVR_US)
        return Refuse(why, QStringLiteral("%1 的值表示是 %2，应为 US")
                             .arg(NameOf(tag), QString::fromLatin1(DcmVR(e->ident()).getVRName())));
    // Several values are refused as well; the first is not picked out of them.
    if (e->getVM() != 1 || e->getUint16(v).bad())
        return Refuse(why, QStringLiteral("%1 应有一个值").arg(NameOf(tag)));
    *value = v;
    return true;
}

// An optional decimal attribute (Rescale Slope, Rescale Intercept): absent, or DS with a number.
bool CheckDecimal(DcmDataset* ds, const DcmTagKey& tag, QString* why)
{
    DcmElement* e = nullptr;
    if (ds->findAndGetElement(tag, e).bad() || !e || e->getLength() == 0)
        return true;
    Float64 v = 0;
    if (e->ident() != EVR_DS)
        return Refuse(why, QStringLiteral("%1 的值表示是 %2，应为 DS")
                             .arg(NameOf(tag), QString::fromLatin1(DcmVR(e->ident()).getVRName())));
    // Text can also parse as infinity or NaN, which isfinite() turns away.
    if (e->getFloat64(v).bad() || !std::isfinite(v))
        return Refuse(why, QStringLiteral("%1 不是数值").arg(NameOf(tag)));
    return true;
}

// The Samples per Pixel that a photometric interpretation calls for, or 0 for a name not listed.
// Names must match exactly, case included, so padding has to be trimmed first.
int SamplesOf(const QString& photometric)
{
    static const char* const kOne[] = {"MONOCHROME1", "MONOCHROME2", "PALETTE COLOR"};
    // The subsampled forms count as 3 too, because the attribute counts colour components;
    // StoredSamplesPerPixel() accounts for the smaller storage.
    static const char* const kThree[] = {"RGB",       "YBR_FULL", "YBR_FULL_422", "YBR_PARTIAL_422", "YBR_PARTIAL_420",
                                         "YBR_ICT",   "YBR_RCT",  "HSV"};
    for (const char* p : kOne)
        if (photometric == QLatin1String(p))
            return 1;
    for (const char* p : kThree)
        if (photometric == QLatin1String(p))
            return 3;
    return 0;
}

// Checks the red, green and blue tables in turn. A descriptor holds the number of entries, the
// first mapped pixel value and the bits per entry; the middle value is not examined here.
bool CheckPalette(DcmDataset* ds, const ImageLayout& layout, QString* why)
{
    if (layout.bitsAllocated != 8 && layout.bitsAllocated != 16)
        return Refuse(why, QStringLiteral("调色板图像的 Bits Allocated 为 %1，应为 8 或 16").arg(layout.bitsAllocated));
    const DcmTagKey descriptors[3] = {DCM_RedPaletteColorLookupTableDescriptor,
                                      DCM_GreenPaletteColorLookupTableDescriptor,
                                      DCM_BluePaletteColorLookupTableDescriptor};
    const DcmTagKey tables[3] = {DCM_RedPaletteColorLookupTableData, DCM_GreenPaletteColorLookupTableData,
                                 DCM_BluePaletteColorLookupTableData};
    for (int c = 0; c < 3; ++c) {
        DcmElement* d = nullptr;
        if (ds->findAndGetElement(descriptors[c], d).bad() || !d)
            return Refuse(why, QStringLiteral("缺少调色板 %1").arg(NameOf(descriptors[c])));
        // EVR_xs is DCMTK's own mark for an attribute that may be US or SS, used when the VR is
        // not settled.
        if ((d->ident() != EVR_US && d->ident() != EVR_SS && d->ident() != EVR_xs) || d->getVM() != 3)
            return Refuse(why, QStringLiteral("调色板 %1 应为三个 US 值").arg(NameOf(descriptors[c])));
        Uint16 entries = 0, bits = 0;
        d->getUint16(entries, 0);
        d->getUint16(bits, 2);
        if (bits != 8 && bits != 16)
            return Refuse(why, QStringLiteral("调色板 %1 的位数为 %2，应为 8 或 16").arg(NameOf(descriptors[c])).arg(bits));
        // The count is a 16-bit value, so a full table of 65536 entries is written as 0. With
        // 16-bit entries it needs 131072 bytes.
        const unsigned long count = entries == 0 ? 65536ul : entries;
        DcmElement* t = nullptr;
        if (ds->findAndGetElement(tables[c], t).bad() || !t || t->getLength() == 0)
            return Refuse(why, QStringLiteral("缺少调色板 %1").arg(NameOf(tables[c])));
        const unsigned long need = bits == 16 ? count * 2 : count;
        // Only a shorter table is refused; extra bytes at the end are accepted.
        if (t->getLength() < need)
            return Refuse(why, QStringLiteral("调色板 %1 短于其 %2 项").arg(NameOf(tables[c])).arg(count));
    }
    return true;
}

} // namespace

// The average number of samples stored for a pixel. In 4:2:2 two pixels share one pair of colour
// samples, (2 + 2) / 2 = 2; in 4:2:0 four pixels share one, (4 + 2) / 4 = 1.5.
double ImageLayout::StoredSamplesPerPixel() const
{
    if (photometric.endsWith(QLatin1String("_422")))
        return 2;
    if (photometric.endsWith(QLatin1String("_420")))
        return 1.5;
    return samples;
}

// Size of one frame on its own, rounded up to whole samples and then to whole bytes. A 3 x 3 image
// in 4:2:0 with 8 bits has 13.5 samples, taken as 14 bytes; 10 x 10 pixels of 1 bit are 100 bits,
// so 13 bytes.
uint64_t ImageLayout::FrameBytes() const
{
    // Multiplied as double because rows and columns can each be 65535, whose product does not fit
    // a 32-bit int.
    const uint64_t bits = uint64_t(std::ceil(double(rows) * columns * StoredSamplesPerPixel())) * uint64_t(bitsAllocated);
    return (bits + 7) / 8;
}

// Works on a local layout and assigns *layout at the very end, so a refused dataset leaves the
// caller's layout unchanged. The reads come first because the range checks compare the values with
// each other.
bool CheckImageAttributes(DcmDataset* ds, ImageLayout* layout, QString* why)
{
    ImageLayout l;
    if (!ReadUs(ds, DCM_Rows, true, &l.rows, why) || !ReadUs(ds, DCM_Columns, true, &l.columns, why) ||
        !ReadUs(ds, DCM_BitsAllocated, true, &l.bitsAllocated, why) ||
        !ReadUs(ds, DCM_SamplesPerPixel, false, &l.samples, why) ||
        !ReadUs(ds, DCM_PixelRepresentation, false, &l.pixelRepresentation, why) ||
        !ReadUs(ds, DCM_PlanarConfiguration, false, &l.planarConfiguration, why))
        return false;
    // The fallbacks depend on the order of reading: Bits Stored defaults to Bits Allocated, then
    // High Bit to Bits Stored - 1. With 16 allocated, 12 stored and no High Bit, the high bit is
    // 11.
    l.bitsStored = l.bitsAllocated;
    if (!ReadUs(ds, DCM_BitsStored, false, &l.bitsStored, why))
        return false;
    l.highBit = l.bitsStored - 1;
    if (!ReadUs(ds, DCM_HighBit, false, &l.highBit, why))
        return false;
    if (l.rows < 1 || l.columns < 1)
        return Refuse(why, QStringLiteral("图像大小 %1 x %2 无效").arg(l.columns).arg(l.rows));
    if (l.bitsAllocated < 1 || l.bitsAllocated > 32)
        return Refuse(why, QStringLiteral("Bits Allocated 为 %1，应在 1 到 32 之间").arg(l.bitsAllocated));
    if (l.bitsStored < 1 || l.bitsStored > l.bitsAllocated)
        return Refuse(why, QStringLiteral("Bits Stored 为 %1，应在 1 到 Bits Allocated（%2）之间")
                             .arg(l.bitsStored).arg(l.bitsAllocated));
    // The stored bits must fit below the high bit and inside the allocated ones: 12 bits stored in
    // 16 allow a high bit from 11 to 15.
    if (l.highBit < l.bitsStored - 1 || l.highBit >= l.bitsAllocated)
        return Refuse(why, QStringLiteral("High Bit 为 %1，与 Bits Stored（%2）和 Bits Allocated（%3）不符")
                             .arg(l.highBit).arg(l.bitsStored).arg(l.bitsAllocated));
    if (l.samples != 1 && l.samples != 3)
        return Refuse(why, QStringLiteral("Samples per Pixel 为 %1，应为 1 或 3").arg(l.samples));
    if (l.pixelRepresentation != 0 && l.pixelRepresentation != 1)
        return Refuse(why, QStringLiteral("Pixel Representation 为 %1，应为 0 或 1").arg(l.pixelRepresentation));
    // The setting orders the samples of a colour image, so with a single sample its value is not
    // checked.
    if (l.samples > 1 && l.planarConfiguration != 0 && l.planarConfiguration != 1)
        return Refuse(why, QStringLiteral("Planar Configuration 为 %1，应为 0 或 1").arg(l.planarConfiguration));
    if (!CheckDecimal(ds, DCM_RescaleIntercept, why) || !CheckDecimal(ds, DCM_RescaleSlope, why))
        return false;

    OFString photometric;
    // DICOM pads such strings with spaces to an even length, and the comparisons below need the
    // bare name.
    if (ds->findAndGetOFString(DCM_PhotometricInterpretation, photometric).good())
        l.photometric = QString::fromLatin1(photometric.c_str()).trimmed();
    // A missing value is accepted for one sample per pixel. With three it is refused, since
    // nothing else here tells which colour model they use.
    if (!l.photometric.isEmpty()) {
        const int needs = SamplesOf(l.photometric);
        if (needs == 0)
            return Refuse(why, QStringLiteral("不支持的 Photometric Interpretation “%1”").arg(l.photometric));
        if (needs != l.samples)
            return Refuse(why, QStringLiteral("Photometric Interpretation “%1” 与 Samples per Pixel（%2）不符")
                                 .arg(l.photometric).arg(l.samples));
    } else if (l.samples != 1) {
        return Refuse(why, QStringLiteral("缺少 Photometric Interpretation"));
    }
    // By now the sample count is known to match, so a palette image has one sample per pixel, an
    // index into the tables.
    if (l.photometric == QLatin1String("PALETTE COLOR") && !CheckPalette(ds, l, why))
        return false;

    DcmElement* frames = nullptr;
    // An absent or empty attribute leaves the layout's default frame count in place.
    if (ds->findAndGetElement(DCM_NumberOfFrames, frames).good() && frames && frames->getLength() > 0) {
        Sint32 n = 0;
        if (frames->ident() != EVR_IS)
            return Refuse(why, QStringLiteral("Number of Frames 的值表示是 %1，应为 IS")
                                 .arg(QString::fromLatin1(DcmVR(frames->ident()).getVRName())));
        if (ds->findAndGetSint32(DCM_NumberOfFrames, n).bad())
            return Refuse(why, QStringLiteral("Number of Frames 不是整数"));
        l.frames = std::max<Sint32>(n, 1); // 0 or less: one frame, as DCMTK reads it
    }
    *layout = l;
    return true;
}

// Finds the compressed form of the pixel data for xfer; nullptr stands for missing data, another
// element type or no such representation. The sequence still belongs to the dataset, so callers
// must not delete it.
DcmPixelSequence* PixelSequence(DcmDataset* ds, E_TransferSyntax xfer)
{
    DcmElement* e = nullptr;
    // The type test is what makes the cast to DcmPixelData below valid.
    if (ds->findAndGetElement(DCM_PixelData, e).bad() || !e || e->ident() != EVR_PixelData)
        return nullptr;
    DcmPixelSequence* sequence = nullptr;
    if (static_cast<DcmPixelData*>(e)->getEncapsulatedRepresentation(xfer, nullptr, sequence).bad())
        return nullptr;
    return sequence;
}

// The layout must come from a successful CheckImageAttributes() on the same dataset, and xfer must
// be the syntax its pixel data is held in, since it chooses between the two checks.
bool CheckPixelData(DcmDataset* ds, E_TransferSyntax xfer, const ImageLayout& layout, QString* why)
{
    DcmElement* pixels = nullptr;
    if (ds->findAndGetElement(DCM_PixelData, pixels).bad() || !pixels)
        return Refuse(why, QStringLiteral("文件中没有图像数据"));
    // Rounding happens once, over all frames: two frames of 10 x 10 pixels with 1 bit are 200
    // bits, 25 bytes, while twice FrameBytes() would ask for 26. Data longer than needed is
    // accepted, such as a padding byte.
    if (!DcmXfer(xfer).isEncapsulated()) {
        // In bits: frames of 1-bit pixels follow one another without padding.
        const long double need = std::ceil((long double)layout.rows * layout.columns * layout.StoredSamplesPerPixel() *
                                           layout.bitsAllocated * layout.frames / 8);
        if (need > (long double)pixels->getLength())
            return Refuse(why, QStringLiteral("图像数据不完整：%1 帧需要 %2 字节，文件中只有 %3 字节")
                                 .arg(layout.frames).arg(double(need), 0, 'f', 0).arg(pixels->getLength()));
        return true;
    }
    DcmPixelSequence* sequence = PixelSequence(ds, xfer);
    if (!sequence)
        return Refuse(why, QStringLiteral("压缩的图像数据不是片段序列"));
    // The first item of the sequence is the offset table, not image data. The test for an empty
    // sequence keeps the unsigned subtraction from wrapping round to a huge count.
    const unsigned long fragments = sequence->card() > 0 ? sequence->card() - 1 : 0;
    // A frame may be split over several fragments, so more fragments than frames are fine, but
    // each frame needs at least one.
    if (fragments < (unsigned long)layout.frames)
        return Refuse(why, QStringLiteral("图像数据只有 %1 个片段，少于 %2 帧").arg(fragments).arg(layout.frames));
    return true;
}

} // namespace dicomview
