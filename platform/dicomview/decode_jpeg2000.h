// JPEG 2000 DICOM files: Debian's DCMTK has no JPEG 2000 codec, so each frame's code stream,
// taken from the encapsulated pixel data by DCMTK, is decoded by OpenJPEG and handed to DCMTK as
// a one-frame image of native pixels.
#pragma once

#include "dicomview/decode_checks.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class DcmDataset;

namespace dicomview {

// True for the JPEG 2000 transfer syntaxes (lossless only, and lossless or lossy).
bool IsJpeg2000TransferSyntax(const char* uid);

// Decodes one code stream (raw J2K, or a JP2 file) whose image must have layout's size, samples
// and at most its Bits Allocated (8 or 16) of precision, checked from the stream's header before
// it is decoded. *pixels receives the frame as native samples: colour by pixel, little-endian
// words. False with *why set otherwise.
bool DecodeJpeg2000Frame(const std::vector<uint8_t>& codestream, const ImageLayout& layout,
                         std::vector<uint8_t>* pixels, QString* why);

// Frame (from 0) of the JPEG 2000 dataset ds, whose attributes passed the checks as layout: a
// new dataset of ds's attributes with that frame as native little-endian pixel data, the colour
// transforms of the code stream turned back into RGB. Null with *why set when it cannot be
// decoded.
std::unique_ptr<DcmDataset> DecodeJpeg2000Dataset(DcmDataset* ds, const ImageLayout& layout, int frame,
                                                  QString* why);

} // namespace dicomview
