// JPEG 2000 DICOM files through GDCM: Debian's DCMTK has no JPEG 2000 codec, so the pixel data is
// decoded by GDCM and handed to DCMTK as native pixels; and the reverse, for making such files.
#pragma once

#include <QString>

class DcmDataset;

namespace dicomview {

// True for the JPEG 2000 transfer syntaxes (lossless only, and lossless or lossy).
bool IsJpeg2000TransferSyntax(const char* uid);

// Decodes the pixel data of the JPEG 2000 file at path and puts it into dataset (the same file as
// read by DCMTK) as native little-endian pixel data, with the photometric interpretation and planar
// configuration of the decoded pixels. False with *why set when GDCM cannot decode the file or the
// decoded pixels do not fill the image.
bool DecodeJpeg2000Pixels(const QString& path, DcmDataset* dataset, QString* why);

// Writes the uncompressed DICOM file from as JPEG 2000 lossless to to.
bool WriteJpeg2000Lossless(const QString& from, const QString& to, QString* why);

} // namespace dicomview
