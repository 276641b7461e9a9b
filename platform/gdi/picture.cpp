/*
 * Turns images and picture files into shared, read-only picture objects and writes them back to
 * disk. Files read by LoadPicture and the disc drawn by DiscIcon both go through FromImage, which
 * settles the pixel format and enters the image in a process-wide handle table.
 * PictureImageOfHandle looks pixels up there, and the entry goes when the last Picture referring
 * to the object does. A mutex guards the table, while the picture data needs none because it is
 * const once built.
 */
#include "gdi/picture.h"

#include "gdi/nearest.h"

#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QMutex>
#include <cstdlib>
#include <unordered_map>

namespace vb {

int PixelsToHimetric(double pixels) { return Nearest(pixels * 2540.0 / 96.0); }
// A pixel is about 26.46 units, so whole pixel counts survive the round trip: 16 px gives 423.33,
// kept as 423, which gives 15.99 and so 16 again.
int HimetricToPixels(double himetric) { return Nearest(himetric * 96.0 / 2540.0); }

struct Picture::Data {
    int type = vbPicTypeNone;
    QImage image;
    OLE_HANDLE handle = 0;
    ~Data();
};

namespace {

struct HandleTable {
    QMutex mutex;
    std::unordered_map<OLE_HANDLE, QImage> images;
    // The last handle given out, not the next free one: AddHandle steps before it uses the value,
    // so the first handle is 0x1004.
    OLE_HANDLE next = 0x1000;
};

HandleTable& handles()
{
    static HandleTable t;
    return t;
}

OLE_HANDLE AddHandle(const QImage& image)
{
    HandleTable& t = handles();
    QMutexLocker lock(&t.mutex);
    // Steps by 4 and returns to 0x1000 before the addition could overflow. After such a wrap older
    // pictures may still hold low handles, so values in use are skipped. 0 is never produced,
    // which leaves it free to mean no handle.
    do {
        t.next = t.next >= INT32_MAX - 4 ? 0x1000 : t.next + 4;
    } while (t.images.count(t.next));
    t.images.emplace(t.next, image);
    return t.next;
}

// Nearest to 32 x 32, then the larger, then the deeper.
bool BetterIcon(const QImage& candidate, int candidateDepth, const QImage& best, int bestDepth)
{
    // The distance adds both axes: 16 x 16 and 48 x 48 are each 32 away, so the area decides and
    // 48 x 48 wins.
    auto distance = [](const QImage& i) { return std::abs(i.width() - 32) + std::abs(i.height() - 32); };
    if (distance(candidate) != distance(best)) return distance(candidate) < distance(best);
    const qint64 ca = qint64(candidate.width()) * candidate.height(), ba = qint64(best.width()) * best.height();
    if (ca != ba) return ca > ba;
    return candidateDepth > bestDepth;
}

bool ReadIcon(QImageReader* reader, QImage* result)
{
    QImage best;
    int bestDepth = 0;
    // A reader that reports no image count still gets one attempt. An unreadable image is passed
    // over, and of fully equal candidates the first stays.
    const int count = std::max(1, reader->imageCount());
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !reader->jumpToImage(i)) break;
        QImage image = reader->read();
        if (image.isNull()) continue;
        const int depth = image.depth();
        if (best.isNull() || BetterIcon(image, depth, best, bestDepth)) {
            best = image;
            bestDepth = depth;
        }
    }
    if (best.isNull()) return false;
    *result = best;
    return true;
}

} // namespace

Error PictureError(int32_t number)
{
    Error error = MakeError(number);
    // Text supplied by MakeError wins; a number unknown to both keeps an empty description.
    if (error.description.isEmpty()) {
        switch (number) {
        case kErrPathFileAccess: error.description = QStringLiteral("路径/文件访问错误"); break;
        case kErrIndexOutOfBounds: error.description = QStringLiteral("索引越界"); break;
        case kErrKeyNotUnique: error.description = QStringLiteral("关键字不唯一"); break;
        default: break;
        }
    }
    return error;
}

Picture::Data::~Data()
{
    // Empty pictures were never entered in the table. For others this must run, or the table would
    // keep the pixels and the handle for good.
    if (!handle) return;
    HandleTable& t = handles();
    QMutexLocker lock(&t.mutex);
    t.images.erase(handle);
}

Picture Picture::Empty()
{
    Picture p;
    // Data without an image makes this differ from Nothing. Each call creates a new object, so two
    // empty pictures compare unequal.
    p.data_ = std::make_shared<const Data>();
    return p;
}

Picture Picture::FromImage(const QImage& image, int type)
{
    if (image.isNull() || type == vbPicTypeNone) return Empty();
    auto data = std::make_shared<Data>();
    data->type = type;
    if (type == vbPicTypeIcon || image.hasAlphaChannel()) data->image = image.convertToFormat(QImage::Format_ARGB32);
    else data->image = image.convertToFormat(QImage::Format_RGB32);
    // Registered after the conversion, so that a lookup by handle gives the same pixels as
    // Image().
    data->handle = AddHandle(data->image);
    Picture p;
    p.data_ = std::move(data);
    return p;
}

int Picture::Type() const { return data_ ? data_->type : vbPicTypeNone; }
int Picture::Width() const { return data_ ? PixelsToHimetric(data_->image.width()) : 0; }
int Picture::Height() const { return data_ ? PixelsToHimetric(data_->image.height()) : 0; }
OLE_HANDLE Picture::Handle() const { return data_ ? data_->handle : 0; }
QImage Picture::Image() const { return data_ ? data_->image : QImage(); }

QImage PictureImageOfHandle(OLE_HANDLE handle)
{
    HandleTable& t = handles();
    QMutexLocker lock(&t.mutex);
    auto it = t.images.find(handle);
    return it == t.images.end() ? QImage() : it->second;
}

Result<Picture> LoadPicture(const QString& path)
{
    // Comes before the existence test, which would turn an empty path into error 53.
    if (path.isEmpty()) return Picture::Empty();
    const QFileInfo info(path);
    if (!info.exists()) return PictureError(kErrFileNotFound);
    if (!info.isFile() || !info.isReadable()) return PictureError(kErrPathFileAccess);

    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    // An unrecognised file has an empty format name and, like a readable format outside the list
    // such as PNG, ends in error 481.
    const QByteArray format = reader.format().toLower();
    QImage image;
    int type = vbPicTypeBitmap;
    if (format == "ico" || format == "cur") {
        type = vbPicTypeIcon;
        if (!ReadIcon(&reader, &image)) return PictureError(kErrInvalidPicture);
    } else if (format == "bmp" || format == "jpeg" || format == "jpg" || format == "gif") {
        image = reader.read();
        if (image.isNull()) return PictureError(kErrInvalidPicture);
    } else {
        return PictureError(kErrInvalidPicture);
    }
    return Picture::FromImage(image, type);
}

Result<void> SavePicture(const Picture& picture, const QString& path)
{
    const int type = picture.Type();
    if (type != vbPicTypeBitmap && type != vbPicTypeIcon) return PictureError(kErrInvalidPicture);
    QImageWriter writer(path, type == vbPicTypeIcon ? "ico" : "bmp");
    const QImage image = type == vbPicTypeIcon ? picture.Image() : picture.Image().convertToFormat(QImage::Format_RGB888);
    if (!writer.write(image)) return PictureError(kErrPathFileAccess);
    return {};
}

Picture DiscIcon(const QColor& colour)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour.darker(180), 1.5));
    p.setBrush(colour);
    // The 1.5 wide pen straddles the outline, so the ring reaches from 0.75 to 15.25 and its
    // smoothed edge fits within the 16 pixels.
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.end();
    return Picture::FromImage(image, vbPicTypeIcon);
}

} // namespace vb
