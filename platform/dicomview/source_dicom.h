// A DICOM file opened for the viewer: decoded once by DCMTK into a DicomImage, which renders each
// frame with the window and polarity asked for.
#pragma once

#include "dicomview/imagesource.h"

namespace dicomview {

// Null with *why set (the reason only, without the file's name) when the file cannot be decoded.
std::unique_ptr<ImageSource> OpenDicomSource(const QString& path, QString* why);

} // namespace dicomview
