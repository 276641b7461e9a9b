// VB Picture objects: Nothing, an empty picture, a bitmap or an icon, with the size in HIMETRIC
// and a handle; LoadPicture and SavePicture, whose failures are VB error values.
#pragma once

#include "com/vberror.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>

namespace vb {

constexpr int vbPicTypeNone = 0;
constexpr int vbPicTypeBitmap = 1;
constexpr int vbPicTypeMetafile = 2;
constexpr int vbPicTypeIcon = 3;
constexpr int vbPicTypeEMetafile = 4;

using OLE_HANDLE = int32_t;

// HIMETRIC (0.01 mm) and screen pixels at 96 per inch, rounded halves to even:
// PixelsToHimetric(36) = 952 (952.5), HimetricToPixels(423) = 16.
int PixelsToHimetric(double pixels);
int HimetricToPixels(double himetric);

// A reference to a picture object; copies refer to the same object. A default-constructed
// Picture is Nothing.
class Picture {
public:
    Picture() = default;
    static Picture Empty();
    // A bitmap (kept opaque unless the image has alpha, as a GIF may), an icon (kept with its
    // alpha) or, for tests of code that must ignore them, a metafile type holding the image only
    // for its size. A null image gives an empty picture.
    static Picture FromImage(const QImage& image, int type = vbPicTypeBitmap);

    bool IsNothing() const { return !data_; }
    // vbPicType*; Nothing reads as vbPicTypeNone.
    int Type() const;
    // HIMETRIC; 0 for Nothing and an empty picture.
    int Width() const;
    int Height() const;
    // Unique while the object lives; 0 for Nothing and an empty picture.
    OLE_HANDLE Handle() const;
    // The pixels; null for Nothing and an empty picture.
    QImage Image() const;

    friend bool operator==(const Picture& a, const Picture& b) { return a.data_ == b.data_; }

private:
    struct Data;
    std::shared_ptr<const Data> data_;
};

// The pixels of a live picture by its handle; a null image for an unknown handle.
QImage PictureImageOfHandle(OLE_HANDLE handle);

// Error numbers beyond activex/vberror.h's (which has 53 file not found and 481 invalid picture).
constexpr int32_t kErrPathFileAccess = 75;
constexpr int32_t kErrIndexOutOfBounds = 35600; // image lists
constexpr int32_t kErrKeyNotUnique = 35602;     // image lists
// An error with the run-time's text; numbers the run-time table lacks get this module's text.
Error PictureError(int32_t number);

// BMP, JPEG and GIF (first frame) give a bitmap, ICO and CUR an icon: the image nearest the
// system icon size 32 x 32 (the larger of two equally near, then the deeper), keeping its alpha.
// The format is taken from the content. An empty path gives an empty picture. Errors: 53 file
// not found, 75 not a readable file, 481 not a picture.
Result<Picture> LoadPicture(const QString& path);

// A bitmap as a 24-bit BMP, an icon as an ICO (keeping its alpha), whatever the file name says.
// Errors: 481 for Nothing, an empty or a metafile picture; 75 when the file cannot be written.
Result<void> SavePicture(const Picture& picture, const QString& path);

// A 16 x 16 icon: a coloured disc with a darker ring, transparent around it (the menu items' icons).
Picture DiscIcon(const QColor& colour);

} // namespace vb
