// Where the viewer puts things: the tile cells of the widget and, in each cell, the rectangle
// the image is drawn into (fitted, or at a zoom factor, centred, moved by the pan offset), with
// the mapping between widget and image coordinates.
#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>

namespace dicomview {

// Cell index (row by row from the top left) of a grid of columns x rows over area.
QRect TileCell(const QRect& area, int columns, int rows, int index);
// The cell index under point, -1 outside area.
int TileIndexAt(const QRect& area, int columns, int rows, const QPoint& point);

// An image of imageSize pixels placed in a cell.
class ImagePlacement {
public:
    ImagePlacement() = default;
    // fit: as large as the cell allows, keeping the aspect; otherwise scaled by zoomPercent.
    ImagePlacement(const QRect& cell, const QSize& imageSize, bool fit, int zoomPercent, const QPointF& pan);

    bool IsValid() const { return scale_ > 0; }
    double Scale() const { return scale_; }   // widget pixels per image pixel
    const QRectF& Target() const { return target_; } // the whole image, in widget coordinates
    const QRect& Cell() const { return cell_; }
    QSize ImageSize() const { return imageSize_; }

    QPointF ToImage(const QPointF& widgetPoint) const;
    QPointF ToWidget(const QPointF& imagePoint) const;
    bool ContainsImagePoint(const QPointF& imagePoint) const;
    // Clamps an image point into the image.
    QPointF ClampToImage(const QPointF& imagePoint) const;
    // The image pixels covered by a widget rectangle, cut to the image; empty when outside it.
    QRect ImageRegion(const QRectF& widgetRect) const;

private:
    QRect cell_;
    QSize imageSize_;
    double scale_ = 0;
    QRectF target_;
};

} // namespace dicomview
