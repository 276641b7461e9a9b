// DICOM files written with DCMTK's API for the decoder's tests and benchmark: small images whose
// every sample is given, in any of the encodings the viewer reads.
#pragma once

#include <QString>
#include <QVector>
#include <optional>
#include <utility>

namespace fixture {

// BigEndianBare: the dataset alone, explicit VR big endian, without preamble or meta header.
enum class Encoding { Native, JpegBaseline, JpegLossless, JpegLs, Rle, Jpeg2000, BigEndianBare };

struct Dicom {
    int columns = 4;
    int rows = 2;
    int frames = 1; // more than 1 writes Number of Frames
    int samples = 1;
    int bitsAllocated = 8;
    int bitsStored = 8;
    int pixelRepresentation = 0;
    QString photometric = QStringLiteral("MONOCHROME2");
    QVector<int> values; // every stored sample, row by row, frame after frame (colour interleaved)
    std::optional<std::pair<double, double>> voi;     // window center, width
    std::optional<std::pair<double, double>> rescale; // slope, intercept
    QString pixelSpacing;                             // as stored; empty: none
    QVector<int> palette[3];                          // 16-bit red, green, blue entries from index 0
    bool withoutPixelData = false;
    bool unknownVr = false; // the image attributes, window and rescale stored with the VR "UN"
    Encoding encoding = Encoding::Native;
};

// Writes the file (with meta header) in its encoding; false with *why set on failure.
bool Write(const Dicom& dicom, const QString& path, QString* why);

// Writes a monochrome 8-bit 4x2 image whose pixel data is one encapsulated fragment of the given
// bytes, declared in the transfer syntax with that UID.
bool WriteEncapsulated(const char* transferSyntaxUid, const QByteArray& fragment, const QString& path, QString* why);

} // namespace fixture
