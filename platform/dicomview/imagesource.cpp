/*
 * Picks a reader for an image file by looking at its first bytes, and turns a failure into one
 * sentence that names the path. Open turns away missing, non-file and empty paths first, then lets
 * KindOf choose between OpenDicomSource and OpenPictureSource. Both hand back a bare reason
 * through why, which the fail lambda wraps, so the path and prefix are added in one place.
 */
#include "dicomview/imagesource.h"

#include "dicomview/source_dicom.h"
#include "dicomview/source_picture.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <exception>
#include <new>

namespace dicomview {
namespace {

enum class Kind { Dicom, Picture, Unknown };

// By content, not by the name: a DICOM file has "DICM" after its 128-byte preamble, or (a bare
// dataset, little- or big-endian) starts with an element of group 0002 or 0008; pictures are what
// Qt recognises as JPEG, BMP or PNG.
Kind KindOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Kind::Unknown;
    const QByteArray head = file.read(132);
    file.close();
    if (head.size() == 132 && head.endsWith("DICM"))
        return Kind::Dicom;
    // Asked before the group test below, which rests on two bytes only and is the weaker evidence.
    const QByteArray format = QImageReader::imageFormat(path);
    if (format == "jpeg" || format == "bmp" || format == "png")
        return Kind::Picture;
    if (head.size() >= 8) {
        // Bytes 08 00 give little 0x0008 and big 0x0800; 00 08 gives the reverse. The uchar casts
        // keep bytes from 0x80 up from being sign-extended.
        const int little = uchar(head[0]) | (uchar(head[1]) << 8), big = (uchar(head[0]) << 8) | uchar(head[1]);
        if (little == 0x0002 || little == 0x0008 || big == 0x0002 || big == 0x0008)
            return Kind::Dicom;
    }
    return Kind::Unknown;
}

} // namespace

std::unique_ptr<ImageSource> ImageSource::Open(const QString& path, QString* error)
{
    auto fail = [&](const QString& why) -> std::unique_ptr<ImageSource> {
        if (error)
            *error = QStringLiteral("无法打开图像文件 %1：%2").arg(path, why);
        return nullptr;
    };
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return fail(QStringLiteral("文件不存在"));
    if (!info.isFile())
        return fail(QStringLiteral("不是文件"));
    if (info.size() == 0)
        return fail(QStringLiteral("文件是空的"));

    QString why;
    std::unique_ptr<ImageSource> source;
    try {
        switch (KindOf(path)) {
        case Kind::Dicom:
            source = OpenDicomSource(path, &why);
            break;
        case Kind::Picture:
            source = OpenPictureSource(path, &why);
            break;
        case Kind::Unknown:
            why = QStringLiteral("既不是 DICOM 文件，也不是 JPEG、BMP 或 PNG 图片");
            break;
        }
    } catch (const std::bad_alloc&) {
        source.reset();
        why = QStringLiteral("内存不足");
    } catch (const std::exception& e) {
        source.reset();
        why = QStringLiteral("图像无法解码（%1）").arg(QString::fromLocal8Bit(e.what()));
    }
    if (!source)
        return fail(why);
    // Success clears text left over from an earlier call.
    if (error)
        error->clear();
    return source;
}

} // namespace dicomview
