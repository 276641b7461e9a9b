/*
 * Maps between widget coordinates and image pixels for a viewer that shows images in a grid of
 * tiles. TileCell and TileIndexAt divide an area into cells and find the cell under a point.
 * ImagePlacement then works out the scale and target rectangle of one image in its cell, and its
 * other methods convert points and regions through those two values.
 */
#include "dicomview/viewer_geometry.h"

#include <algorithm>
#include <cmath>

namespace dicomview {

QRect TileCell(const QRect& area, int columns, int rows, int index)
{
    // A bad grid or index yields a null rectangle. Valid indexes run row by row from the top left.
    if (columns < 1 || rows < 1 || index < 0 || index >= columns * rows)
        return {};
    const int column = index % columns, row = index / columns;
    // Integer edges that add up to the whole area, so neighbouring cells neither overlap nor gap.
    const int left = area.left() + area.width() * column / columns;
    // With a width of 100 and 3 columns the edges fall at 0, 33, 66 and 100, giving widths of 33,
    // 33 and 34.
    const int right = area.left() + area.width() * (column + 1) / columns;
    const int top = area.top() + area.height() * row / rows;
    const int bottom = area.top() + area.height() * (row + 1) / rows;
    // QRect corners are inclusive, hence the -1 on the exclusive edges.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

int TileIndexAt(const QRect& area, int columns, int rows, const QPoint& point)
{
    if (!area.contains(point) || columns < 1 || rows < 1)
        return -1;
    // Asking TileCell keeps the rounding identical. In the 100 by 3 example x = 33 belongs to
    // column 1, while 33 * 3 / 100 would give 0.
    for (int i = 0; i < columns * rows; ++i)
        if (TileCell(area, columns, rows, i).contains(point))
            return i;
    return -1;
}

ImagePlacement::ImagePlacement(const QRect& cell, const QSize& imageSize, bool fit, int zoomPercent,
                               const QPointF& pan)
    : cell_(cell)
    , imageSize_(imageSize)
{
    if (imageSize.isEmpty() || cell.isEmpty())
        return;
    // Fit takes the smaller ratio so the whole image shows: 1000x1000 in a 500x400 cell gives 0.4.
    // The zoom is then ignored, but pan still applies.
    scale_ = fit ? std::min(double(cell.width()) / imageSize.width(), double(cell.height()) / imageSize.height())
                 : zoomPercent / 100.0;
    if (scale_ <= 0)
        return;
    const QSizeF size(imageSize.width() * scale_, imageSize.height() * scale_);
    const QPointF centre = QRectF(cell).center() + pan;
    target_ = QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height());
}

QPointF ImagePlacement::ToImage(const QPointF& widgetPoint) const
{
    if (!IsValid())
        return {};
    return (widgetPoint - target_.topLeft()) / scale_;
}

QPointF ImagePlacement::ToWidget(const QPointF& imagePoint) const
{
    return target_.topLeft() + imagePoint * scale_;
}

bool ImagePlacement::ContainsImagePoint(const QPointF& p) const
{
    return IsValid() && p.x() >= 0 && p.y() >= 0 && p.x() < imageSize_.width() && p.y() < imageSize_.height();
}

// The upper bound is the image's far edge, so with a width of 512 an x of 600 becomes 512, which
// ContainsImagePoint rejects.
QPointF ImagePlacement::ClampToImage(const QPointF& p) const
{
    return QPointF(std::clamp(p.x(), 0.0, double(imageSize_.width())),
                   std::clamp(p.y(), 0.0, double(imageSize_.height())));
}

QRect ImagePlacement::ImageRegion(const QRectF& widgetRect) const
{
    if (!IsValid())
        return {};
    const QRectF r = widgetRect.normalized();
    const QPointF a = ToImage(r.topLeft()), b = ToImage(r.bottomRight());
    // Rounding outwards keeps partly covered pixels: 10.2 to 12.1 becomes 10 to 13 exclusive, that
    // is pixels 10, 11 and 12.
    const int left = int(std::floor(a.x())), top = int(std::floor(a.y()));
    const int right = int(std::ceil(b.x())), bottom = int(std::ceil(b.y())); // exclusive
    const QRect region(QPoint(left, top), QPoint(right - 1, bottom - 1));
    return region.intersected(QRect(QPoint(0, 0), imageSize_));
}

} // namespace dicomview
