// JPEG 2000 lossless DICOM files made from uncompressed ones through OpenJPEG, one code stream
// per frame, for the demo's series and the viewer's tests.
#pragma once

#include "dicomview/decode_checks.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace dicomview {

// One frame of native samples (colour by pixel, host-order words for 16 bits) as a reversible
// J2K code stream; three samples go through the reversible colour transform.
bool EncodeJpeg2000Lossless(const uint8_t* frame, const ImageLayout& layout, std::vector<uint8_t>* codestream,
                            QString* why);

// Writes the uncompressed DICOM file from as JPEG 2000 lossless (one fragment per frame, with a
// basic offset table; RGB becomes YBR_RCT) to to.
bool WriteJpeg2000Lossless(const QString& from, const QString& to, QString* why);

} // namespace dicomview
