/*
 * Builds an icon of several sizes by having Qt encode each image as an ico file of its own and
 * splicing the results. encodeOne cuts the directory entry and the image data out of such a file,
 * and clearMaskPadding makes the data repeatable. icoFromImages then writes a new header, the
 * entries with their offsets corrected, and the data. Any failure ends the whole job with an empty
 * array and a text in *error.
 */
#include "icofile.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtEndian>

#include <algorithm>

namespace {

constexpr int kHeaderSize = 6; // reserved, type 1 (icon), count
constexpr int kEntrySize = 16; // width, height, colours, reserved, planes, bits, size, offset

struct EncodedImage {
    QByteArray entry; // directory entry, offset field still that of the single file
    QByteArray data;
};

// Qt's writer leaves the padding at the end of each AND-mask row uninitialised; clear it so the
// same image always gives the same file. The image data is a 32-bit DIB: header, colour rows
// bottom-up, then the 1-bit mask rows, each padded to 4 bytes.
bool clearMaskPadding(QByteArray *dib)
{
    constexpr int kInfoHeader = 40;
    if (dib->size() < kInfoHeader || qFromLittleEndian<quint32>(dib->constData()) != kInfoHeader
        || qFromLittleEndian<quint16>(dib->constData() + 14) != 32)
        return false;
    const qint32 w = qFromLittleEndian<qint32>(dib->constData() + 4);
    // The height in an icon's DIB counts colour rows and mask rows together, so the image has half
    // of it.
    const qint32 h = qFromLittleEndian<qint32>(dib->constData() + 8) / 2;
    if (w <= 0 || w > 256 || h <= 0 || h > 256)
        return false;
    // 48 pixels give (48 + 31) / 32 * 4 = 8 bytes a row, of which 6 are used and 2 are padding.
    const int maskStride = (w + 31) / 32 * 4;
    // For 16 x 16 the mask starts at 40 + 16 * 16 * 4 = 1064.
    const int maskStart = kInfoHeader + w * h * 4;
    if (dib->size() < maskStart + maskStride * h)
        return false;
    const int used = (w + 7) / 8;
    for (int y = 0; y < h; ++y) {
        char *row = dib->data() + maskStart + y * maskStride;
        // The leftmost pixel is the highest bit. With a width of 20, the third byte holds 4 pixels
        // and 0xFF >> 4 masks off its low 4 bits. With a multiple of 8 the last used byte is full
        // and must stay.
        if (w % 8)
            row[used - 1] = char(uchar(row[used - 1]) & ~(0xFF >> (w % 8)));
        std::fill(row + used, row + maskStride, '\0');
    }
    return true;
}

bool encodeOne(const QImage &image, EncodedImage *out, QString *error)
{
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "ico");
    if (!writer.write(image.convertToFormat(QImage::Format_ARGB32))) {
        *error = QStringLiteral("ico writer: %1").arg(writer.errorString());
        return false;
    }
    // Exactly one image is expected, as only the first entry is read.
    if (file.size() < kHeaderSize + kEntrySize
        || qFromLittleEndian<quint16>(file.constData() + 4) != 1) {
        *error = QStringLiteral("ico writer produced an unexpected file");
        return false;
    }
    const QByteArray entry = file.mid(kHeaderSize, kEntrySize);
    const quint32 size = qFromLittleEndian<quint32>(entry.constData() + 8);
    const quint32 offset = qFromLittleEndian<quint32>(entry.constData() + 12);
    // Testing the offset first keeps the subtraction from wrapping, and offset + size, which could
    // overflow, is never formed.
    if (offset > quint32(file.size()) || size > quint32(file.size()) - offset) {
        *error = QStringLiteral("ico writer produced an unexpected file");
        return false;
    }
    out->entry = entry;
    out->data = file.mid(offset, size);
    if (!clearMaskPadding(&out->data)) {
        *error = QStringLiteral("ico writer produced an unexpected image");
        return false;
    }
    return true;
}

} // namespace

QByteArray icoFromImages(const QList<QImage> &images, QString *error)
{
    if (images.isEmpty()) {
        *error = QStringLiteral("no images for the icon");
        return {};
    }
    QList<EncodedImage> encoded;
    for (const QImage &image : images) {
        if (image.isNull() || image.width() > 256 || image.height() > 256) {
            *error = QStringLiteral("icon image must be 1 to 256 pixels square");
            return {};
        }
        EncodedImage e;
        if (!encodeOne(image, &e, error))
            return {};
        encoded.append(e);
    }

    // The first two bytes stay zero as the reserved field.
    QByteArray out(kHeaderSize, '\0');
    qToLittleEndian<quint16>(1, out.data() + 2);
    qToLittleEndian<quint16>(quint16(encoded.size()), out.data() + 4);
    // Data begins after all entries: with two images at 6 + 2 * 16 = 38.
    quint32 offset = kHeaderSize + kEntrySize * encoded.size();
    for (EncodedImage &e : encoded) {
        // The offset must be set before the entry is appended, since append copies it.
        qToLittleEndian<quint32>(offset, e.entry.data() + 12);
        out.append(e.entry);
        offset += e.data.size();
    }
    // Same order as the entries, because the offsets were added up in that order.
    for (const EncodedImage &e : encoded)
        out.append(e.data);
    return out;
}
