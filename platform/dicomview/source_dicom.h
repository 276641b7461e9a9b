// A DICOM file opened for the viewer: its attributes checked, then each frame decoded by DCMTK
// (JPEG 2000 through OpenJPEG) when it is first shown, into a DicomImage that renders it with the
// window and polarity asked for.
#pragma once

#include "dicomview/imagesource.h"

namespace dicomview {

// Null with *why set (the reason only, without the file's name) when the file cannot be decoded.
std::unique_ptr<ImageSource> OpenDicomSource(const QString& path, QString* why);

} // namespace dicomview
