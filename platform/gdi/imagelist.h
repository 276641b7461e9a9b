// The ImageList control's object model (ListImages with Key and Tag, images of one size, a mask
// colour) and the platform image-list calls on its hImageList handle.
#pragma once

#include "gdi/dc.h"
#include "gdi/picture.h"

#include <QImage>
#include <QString>
#include <QVector>
#include <memory>

using HIMAGELIST = int32_t; // 0 is none

constexpr uint32_t ILD_NORMAL = 0x0000;      // masked parts in the list's BackColor (none: as transparent)
constexpr uint32_t ILD_TRANSPARENT = 0x0001; // masked parts keep the destination
constexpr COLORREF CLR_NONE = 0xFFFFFFFF;

struct IMAGEINFO {
    RECT rcImage; // (0, 0, width, height): each image has its own bitmap here
};

// 0-based indices, as the platform calls take them. An index the list does not hold draws
// nothing and returns false.
bool ImageList_Draw(HIMAGELIST list, int index, HDC hdc, int x, int y, uint32_t style);
bool ImageList_GetImageInfo(HIMAGELIST list, int index, IMAGEINFO* info);
int ImageList_GetImageCount(HIMAGELIST list); // 0 for an unknown handle
bool ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);

namespace vb {

class ListImage {
public:
    int Index() const { return index_; } // 1-based
    QString Key() const { return key_; }
    QString Tag() const { return tag_; }
    void SetTag(const QString& tag) { tag_ = tag; }
    vb::Picture Picture() const { return picture_; }
    // The image as drawn: the list's size, masked parts transparent.
    QImage Image() const { return image_; }

private:
    friend class ListImages;
    int index_ = 0;
    QString key_;
    QString tag_;
    vb::Picture picture_;
    QImage image_;
};

class ImageList;

class ListImages {
public:
    int Count() const { return int(items_.size()); }
    // 1-based; null when out of range.
    ListImage* Item(int index);
    const ListImage* Item(int index) const;
    // Keys match without regard to case; an empty key finds nothing.
    ListImage* Item(const QString& key);
    // Inserts at index (1-based; 0 appends). The picture must be a bitmap or an icon; the first
    // image fixes the list's size when it has none, later ones are scaled to it. A bitmap's
    // pixels of the mask colour become transparent when the list uses its mask colour; an
    // icon keeps its own alpha. Errors: 481 invalid picture, 35602 key not unique, 35600 index.
    Result<ListImage*> Add(int index, const QString& key, const vb::Picture& picture);
    bool Remove(int index);
    void Clear();

private:
    friend class ImageList;
    explicit ListImages(ImageList* owner) : owner_(owner) {}
    void Renumber();
    ImageList* owner_;
    std::vector<std::unique_ptr<ListImage>> items_;
};

class ImageList {
public:
    ImageList();
    ~ImageList();
    ImageList(const ImageList&) = delete;
    ImageList& operator=(const ImageList&) = delete;

    // 0 until set or until the first image is added; setting them is refused once images exist.
    int ImageWidth() const { return width_; }
    int ImageHeight() const { return height_; }
    bool SetImageWidth(int width);
    bool SetImageHeight(int height);
    COLORREF MaskColor() const { return maskColor_; }
    void SetMaskColor(COLORREF color) { maskColor_ = color; }
    bool UseMaskColor() const { return useMaskColor_; }
    void SetUseMaskColor(bool on) { useMaskColor_ = on; }
    // What ILD_NORMAL paints under masked parts; CLR_NONE (the default) paints nothing.
    COLORREF BackColor() const { return backColor_; }
    void SetBackColor(COLORREF color) { backColor_ = color; }

    vb::ListImages& ListImages() { return images_; }
    const vb::ListImages& ListImages() const { return images_; }
    HIMAGELIST hImageList() const { return handle_; }

private:
    friend class vb::ListImages;
    int width_ = 0;
    int height_ = 0;
    COLORREF maskColor_ = 0xC0C0C0;
    bool useMaskColor_ = true;
    COLORREF backColor_ = CLR_NONE;
    vb::ListImages images_{this};
    HIMAGELIST handle_ = 0;
};

// The list behind a handle, null for an unknown one. Lists belong to the GUI thread.
ImageList* ImageListFromHandle(HIMAGELIST handle);

} // namespace vb
