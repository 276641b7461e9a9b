// The checks a DICOM file passes before any decoder sees its pixel data: the image attributes the
// decoders rely on, each of its own type and within its range, and pixel data that holds the
// frames it claims. A file that fails them is refused with the reason, so that a damaged or
// hostile header can neither crash a codec nor make it allocate more than the file's pixels.
#pragma once

#include <QString>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcxfer.h>

#include <cstdint>

class DcmDataset;
class DcmPixelSequence;

namespace dicomview {

struct ImageLayout {
    int rows = 0;
    int columns = 0;
    int samples = 1;
    int bitsAllocated = 0;
    int bitsStored = 0;
    int highBit = 0;
    int pixelRepresentation = 0;
    int planarConfiguration = 0;
    int frames = 1;
    QString photometric; // as stored, trimmed; empty when absent (DCMTK's MONOCHROME2)

    // Samples stored per pixel: 2 for the 4:2:2 and 1.5 for the 4:2:0 YBR forms, else samples.
    double StoredSamplesPerPixel() const;
    // Bytes of one frame once decoded to native pixels (4:2:2 and 4:2:0 as stored).
    uint64_t FrameBytes() const;
};

// Sets *why (when given) to text and returns false: the decoders' way to refuse with a reason.
inline bool Refuse(QString* why, const QString& text)
{
    if (why)
        *why = text;
    return false;
}

// Reads and checks the image attributes of ds; false with *why set (a reason in Chinese).
bool CheckImageAttributes(DcmDataset* ds, ImageLayout* layout, QString* why);

// Checks the pixel data of ds against layout: native data long enough for every frame;
// encapsulated data a sequence with a fragment for every frame.
bool CheckPixelData(DcmDataset* ds, E_TransferSyntax xfer, const ImageLayout& layout, QString* why);

// The encapsulated pixel data of ds (null when it has none).
DcmPixelSequence* PixelSequence(DcmDataset* ds, E_TransferSyntax xfer);

} // namespace dicomview
