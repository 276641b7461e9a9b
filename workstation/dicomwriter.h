// Writes one demo image as a DICOM file (file format with meta header) through DCMTK.
#pragma once

#include "democontent.h"

#include <QString>

namespace demo {

// Written in the image's encoding: little endian explicit, JPEG lossless (process 14, selection
// value 1) by DCMTK, or JPEG 2000 lossless: the uncompressed file transcoded through OpenJPEG.
bool WriteDicomFile(const Image& image, const Patient& patient, const QString& path, QString* error);

} // namespace demo
