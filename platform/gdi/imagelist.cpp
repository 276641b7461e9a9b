/*
 * Makes image lists reachable through integer handles and draws their images onto a DC. A list
 * enters a shared table when it is built and leaves it when destroyed; the table holds plain
 * pointers and owns nothing. Adding a picture prepares its pixels once, masked and scaled to the
 * list's size, so drawing only has to copy them. The handle functions count images from 0, the
 * collection from 1.
 */
#include "gdi/imagelist.h"
#include "gdi/dcstate.h"

#include <QPainter>
#include <unordered_map>

namespace {

// The table has no lock, so lists must be created, looked up and destroyed on one thread.
std::unordered_map<HIMAGELIST, vb::ImageList*>& lists()
{
    static std::unordered_map<HIMAGELIST, vb::ImageList*> table;
    return table;
}

HIMAGELIST nextHandle = 0x2000;

} // namespace

namespace vb {

ImageList* ImageListFromHandle(HIMAGELIST handle)
{
    auto it = lists().find(handle);
    return it == lists().end() ? nullptr : it->second;
}

ImageList::ImageList()
{
    do {
        // Handles go up in steps of 4, starting with 0x2004. The test leaves room for the step, so
        // the addition cannot overflow, and values still in use are skipped.
        nextHandle = nextHandle >= INT32_MAX - 4 ? 0x2000 : nextHandle + 4;
    } while (lists().count(nextHandle));
    handle_ = nextHandle;
    // The object's address is stored, so it has to stay where it was built for as long as the
    // handle is used.
    lists().emplace(handle_, this);
}

ImageList::~ImageList() { lists().erase(handle_); }

bool ImageList::SetImageWidth(int width)
{
    // The size is fixed while the list holds images, since those are already scaled to it. 0 is
    // accepted and lets the next picture added decide.
    if (images_.Count() > 0 || width < 0) return false;
    width_ = width;
    return true;
}

bool ImageList::SetImageHeight(int height)
{
    if (images_.Count() > 0 || height < 0) return false;
    height_ = height;
    return true;
}

ListImage* ListImages::Item(int index)
{
    return index >= 1 && index <= Count() ? items_[size_t(index - 1)].get() : nullptr;
}

const ListImage* ListImages::Item(int index) const
{
    return index >= 1 && index <= Count() ? items_[size_t(index - 1)].get() : nullptr;
}

ListImage* ListImages::Item(const QString& key)
{
    // An empty key finds nothing, so any number of images can go without a key.
    if (key.isEmpty()) return nullptr;
    for (auto& item : items_)
        if (item->key_.compare(key, Qt::CaseInsensitive) == 0) return item.get();
    return nullptr;
}

// Every check comes before the first change, so a refused picture leaves both the list and its
// size as they were.
Result<ListImage*> ListImages::Add(int index, const QString& key, const vb::Picture& picture)
{
    const int type = picture.Type();
    if (type != vbPicTypeBitmap && type != vbPicTypeIcon) return PictureError(kErrInvalidPicture);
    if (Item(key)) return PictureError(kErrKeyNotUnique);
    // With 3 images, 1 inserts at the front, and both 0 and 4 append.
    if (index < 0 || index > Count() + 1) return PictureError(kErrIndexOutOfBounds);

    QImage image = picture.Image().convertToFormat(QImage::Format_ARGB32);
    if (type == vbPicTypeBitmap && owner_->useMaskColor_) {
        // Alpha is left out of the comparison. Matching pixels are cleared for good in the stored
        // image, so a mask colour set later affects only pictures added after it. Icons skip this
        // and keep their own alpha.
        const QRgb mask = ColorRefToQColor(owner_->maskColor_).rgb() & 0xFFFFFFu;
        for (int y = 0; y < image.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if ((line[x] & 0xFFFFFFu) == mask) line[x] = 0;
        }
    }
    // Each dimension is settled separately: with width 16 set and height still 0, a 32 x 32
    // picture makes the list 16 x 32 and is squeezed to fit.
    if (owner_->width_ <= 0) owner_->width_ = image.width();
    if (owner_->height_ <= 0) owner_->height_ = image.height();
    if (image.size() != QSize(owner_->width_, owner_->height_))
        image = image.scaled(owner_->width_, owner_->height_, Qt::IgnoreAspectRatio, Qt::FastTransformation);

    auto item = std::make_unique<ListImage>();
    item->key_ = key;
    // The picture is kept as given; only image_ holds the masked and scaled pixels.
    item->picture_ = picture;
    item->image_ = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ListImage* added = item.get();
    const size_t at = index == 0 ? items_.size() : size_t(index - 1);
    items_.insert(items_.begin() + qsizetype(at), std::move(item));
    Renumber();
    return added;
}

bool ListImages::Remove(int index)
{
    if (index < 1 || index > Count()) return false;
    items_.erase(items_.begin() + (index - 1));
    Renumber();
    return true;
}

void ListImages::Clear() { items_.clear(); }

// Has to run after each insertion or removal so that the stored index matches the position:
// removing image 2 of 3 turns the third into 2.
void ListImages::Renumber()
{
    for (size_t i = 0; i < items_.size(); ++i) items_[i]->index_ = int(i + 1);
}

} // namespace vb

bool ImageList_Draw(HIMAGELIST list, int index, HDC hdc, int x, int y, uint32_t style)
{
    vb::ImageList* il = vb::ImageListFromHandle(list);
    gdi_internal::DcState* s = gdi_internal::PaintingStateOf(hdc);
    if (!il || !s) return false;
    // Index -1 becomes 0, which Item refuses, so the call returns false.
    const vb::ListImage* item = il->ListImages().Item(index + 1);
    if (!item) return false;
    const QImage& image = item->Image();
    QPainter* p = s->painter;
    // The fill goes under the image and shows through its transparent pixels, unless the style or
    // the list's background colour turns it off.
    if (!(style & ILD_TRANSPARENT) && il->BackColor() != CLR_NONE)
        gdi_internal::FillPixels(p, x, y, image.width(), image.height(), ColorRefToQColor(il->BackColor()));
    p->save();
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->setRenderHint(QPainter::SmoothPixmapTransform, false);
    p->drawImage(QPoint(x, y), image);
    p->restore();
    return true;
}

bool ImageList_GetImageInfo(HIMAGELIST list, int index, IMAGEINFO* info)
{
    vb::ImageList* il = vb::ImageListFromHandle(list);
    if (!il || !info) return false;
    const vb::ListImage* item = il->ListImages().Item(index + 1);
    if (!item) return false;
    info->rcImage = {0, 0, item->Image().width(), item->Image().height()};
    return true;
}

int ImageList_GetImageCount(HIMAGELIST list)
{
    vb::ImageList* il = vb::ImageListFromHandle(list);
    // An unknown handle gives the same 0 as an empty list.
    return il ? il->ListImages().Count() : 0;
}

bool ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy)
{
    vb::ImageList* il = vb::ImageListFromHandle(list);
    // Neither output is written unless the handle and both pointers are good.
    if (!il || !cx || !cy) return false;
    *cx = il->ImageWidth();
    *cy = il->ImageHeight();
    return true;
}
