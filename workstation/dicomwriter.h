// Writes one demo image as a DICOM file (file format with meta header) through DCMTK.
#pragma once

#include "democontent.h"

#include <QString>

namespace demo {

// Uncompressed images are written little endian explicit, the others JPEG lossless (process 14,
// selection value 1).
bool WriteDicomFile(const Image& image, const Patient& patient, const QString& path, QString* error);

} // namespace demo
