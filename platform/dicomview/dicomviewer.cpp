/*
 * Shows the frames of an image source in a grid of cells and turns mouse drags into a new window,
 * pan or measurement. A setter changes the shared State and then calls ViewChanged, which marks
 * the composed pixmap stale, or RenderingChanged, which also drops the rendered frames. paintEvent
 * composes again only when needed and draws the marks of a running drag on top. A drag keeps the
 * mode and cell it had at the press until the release.
 */
#include "dicomview/dicomviewer.h"

#include "dicomview/imagesource.h"
#include "dicomview/viewer_dispatch.h"
#include "dicomview/viewer_geometry.h"
#include "forms/msgbox.h"

#include <QFileInfo>
#include <QHash>
#include <QImageWriter>
#include <QMap>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace dicomview {

namespace {

const QColor kBackground(0, 0, 0);
const QColor kCellBorder(70, 70, 70);
const QColor kOverlayText(255, 255, 160);
const QColor kMeasureColour(255, 220, 0);
const QColor kRegionColour(0, 200, 255);
constexpr int kMaxTiles = 16;      // per direction
// Percent. SetZoom ignores a value outside these limits instead of clamping it.
constexpr int kMinZoom = 1, kMaxZoom = 1600;
constexpr int kLensRadius = 80;    // widget pixels
constexpr double kLensFactor = 2.0;

// The numbers are the ones passed to SetMouseMode, which accepts the range from the first to the
// last, so they have to stay consecutive.
enum MouseMode { kWindowLevel = 1, kRegionWindow = 2, kMagnifier = 3, kPan = 4, kMeasure = 5 };

// Whole values are shown without decimals, others with one: 40 and 40.5.
QString NumberText(double value)
{
    return QString::number(value, 'f', value == std::floor(value) ? 0 : 1);
}

// Eight digits are split into year, month and day with hyphens. Text of another form is shown as
// stored.
QString DateText(const QString& stored)
{
    if (stored.size() == 8 && std::all_of(stored.begin(), stored.end(), [](QChar c) { return c.isDigit(); }))
        return stored.left(4) + u'-' + stored.mid(4, 2) + u'-' + stored.right(2);
    return stored;
}

// The writer format for a file name's extension; empty for one the viewer does not write.
QByteArray FormatOf(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"jpg" || suffix == u"jpeg")
        return "JPG";
    if (suffix == u"bmp")
        return "BMP";
    if (suffix == u"png")
        return "PNG";
    return {};
}

} // namespace

// All that the widget remembers, with the drawing that depends on it. The widget owns the State,
// so the plain pointer back to it stays valid. The mutable members are caches filled by const
// methods.
struct DicomViewer::State {
    explicit State(DicomViewer* w) : widget(w) {}

    DicomViewer* widget;
    // Null while nothing is shown; the methods that can be reached in that state test for it.
    std::unique_ptr<ImageSource> source;
    QSize imageSize;
    // frame counts from 1 as callers see it and is 0 without an image, while the source and the
    // cache below count from 0. The size of palette selects grey (1) or enhanced (2), and a
    // negative sign inverts it.
    int32_t frame = 0, zoom = 100, palette = 1, mouseMode = kWindowLevel, columns = 1, rows = 1;
    bool fit = true, smoothing = false, information = false;
    // Values kept for callers by number; nothing in the viewer acts on them.
    QMap<int32_t, QVariant> settings;
    // The window set by the mouse tools; none: the image's own window for the palette (its first
    // window for grey, its contrast-stretched one for enhanced), chosen by the source.
    std::optional<Window> window;
    // What the source gives for the image, asked once (a histogram may stand behind them).
    mutable std::optional<std::optional<Window>> greyWindow, enhancedWindow;
    // Filled by the first window drag on an image and cleared when another image is shown.
    mutable std::optional<double> valueRange;
    // Offset in widget pixels, shared by all cells, so the frames of a grid move together.
    QPointF pan;

    // Rendered frames (0-based) for the current window and palette, and the composed view.
    mutable QHash<int, QImage> frames;
    QPixmap view;
    // False makes the next paint compose the view again.
    bool viewCurrent = false;

    // The kept measurement, in image coordinates of its cell.
    struct Measurement {
        // The measurement belongs to the cell, not to a frame: after paging it is drawn over
        // whatever frame the cell then shows.
        int cell = 0;
        QPointF a, b;
        QString label;
    };
    std::optional<Measurement> measurement;
    QString lastMeasurement;

    // The drag in progress.
    bool dragging = false;
    int dragMode = 0;
    int dragCell = -1;
    QPoint pressPos, currentPos;
    // Window and pan as they were at the press. Moves are applied to these and not to the current
    // values.
    Window pressWindow;
    QPointF pressPan;
    QPointF measureStart, measureEnd; // image coordinates

    // Created on the first request. The viewer holds one reference until it is destroyed.
    ViewerDispatch* dispatch = nullptr;

    // An unset window is passed on as such, which leaves the choice to the source.
    RenderOptions Options() const
    {
        RenderOptions options;
        options.window = window;
        options.inverted = palette < 0;
        options.palette = Enhanced() ? dicomview::Palette::Enhanced : dicomview::Palette::Grey;
        return options;
    }

    bool Enhanced() const { return std::abs(palette) == 2; }

    // The window the image is shown with; none for colour images and pictures.
    std::optional<Window> ShownWindow() const
    {
        // Colour images have no window, so the window tools and the overlay line that depend on
        // one stay off for them.
        if (!source || !source->IsMonochrome())
            return std::nullopt;
        if (window)
            return window;
        if (Enhanced()) {
            // The outer optional tells whether the source was asked, the inner one whether it had
            // a window. A source without one is therefore not asked again at each paint.
            if (!enhancedWindow)
                enhancedWindow = source->EnhancedWindow();
            return *enhancedWindow;
        }
        if (!greyWindow)
            greyWindow = source->DefaultWindow();
        return *greyWindow;
    }

    int CellCount() const { return columns * rows; }

    int FrameOfCell(int cell) const
    {
        if (!source || cell < 0 || cell >= CellCount())
            return -1;
        // The cells show consecutive frames beginning with the current one. At frame 3 of 5, a
        // grid of 2 x 2 shows indices 2, 3 and 4, and its last cell gets -1 and stays empty.
        const int index = frame - 1 + cell;
        return index < source->FrameCount() ? index : -1;
    }

    ImagePlacement PlacementOf(int cell) const
    {
        return ImagePlacement(TileCell(widget->rect(), columns, rows, cell), imageSize, fit, zoom, pan);
    }

    // Renders a frame on first use and keeps it. The pointer leads into the hash, so it must not
    // be held across another call or across the removal at the end of Compose.
    const QImage* ShownFrame(int index) const
    {
        if (!source || index < 0)
            return nullptr;
        auto it = frames.find(index);
        if (it == frames.end()) {
            QImage image = source->Render(index, Options());
            // The two 32-bit formats are those the raster painter draws without converting, which
            // pays off when a frame is drawn repeatedly.
            if (!image.isNull())
                image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                      : QImage::Format_RGB32);
            // A failed rendering is stored as well, as a null image, so that it is not tried again
            // until the cache is cleared.
            it = frames.insert(index, std::move(image));
        }
        return it->isNull() ? nullptr : &*it;
    }

    // The span of the values of the current frame, which a drag across the whole widget covers.
    double ValueRange() const
    {
        // The width of the window over the whole frame comes first, then that of the shown window,
        // then 256, so the result is above zero. It is found once per image, on the frame current
        // at that time. A source must be present.
        if (!valueRange) {
            double range = 0;
            if (const auto all = source->RegionWindow(std::max(frame - 1, 0), QRect(QPoint(0, 0), imageSize)))
                range = all->width;
            if (const auto shown = ShownWindow(); range <= 0 && shown)
                range = shown->width;
            valueRange = range > 0 ? range : 256.0;
        }
        return *valueRange;
    }

    QString MeasureLabel(const QPointF& a, const QPointF& b) const
    {
        const QPointF d = b - a;
        if (const auto spacing = source ? source->PixelSpacing() : std::nullopt) {
            // The first spacing value is the distance between rows and so applies to y, the second
            // to x. With both at 0.5, a line of 30 by 40 pixels measures 25.00 mm.
            const double mm = std::hypot(d.x() * spacing->second, d.y() * spacing->first);
            return QStringLiteral("%1 mm").arg(mm, 0, 'f', 2);
        }
        return QStringLiteral("%1 px").arg(std::hypot(d.x(), d.y()), 0, 'f', 2);
    }

    // For changes of layout, such as zoom, pan or tiling: the rendered frames are still right and
    // only their arrangement is redone.
    void ViewChanged()
    {
        viewCurrent = false;
        widget->update();
    }

    // For changes that are part of the frames' pixels, such as window and palette.
    void RenderingChanged()
    {
        frames.clear();
        ViewChanged();
    }

    // Switches to another image, or to none with a null pointer. What belongs to the image is
    // cleared, including a drag in progress, while zoom, fit, palette, mouse mode and tiling carry
    // over.
    void Show(std::unique_ptr<ImageSource> shown)
    {
        source = std::move(shown);
        imageSize = {};
        window.reset();
        if (source) {
            const ImageInfo info = source->Info();
            imageSize = QSize(info.columns, info.rows);
            // A source may give no size in its attributes; the first frame is then rendered to
            // learn it. The placement of the image depends on this size.
            if (imageSize.isEmpty())
                imageSize = source->Render(0, RenderOptions{}).size();
        }
        frame = source ? 1 : 0;
        greyWindow.reset();
        enhancedWindow.reset();
        valueRange.reset();
        pan = {};
        measurement.reset();
        lastMeasurement.clear();
        dragging = false;
        RenderingChanged();
    }

    // The information overlay by corner.
    struct Overlay {
        QStringList topLeft, topRight, bottomLeft, bottomRight;
    };
    Overlay OverlayLines() const
    {
        if (!source)
            return {};
        const ImageInfo info = source->Info();
        Overlay o;
        o.topLeft = {info.patientName, info.patientId};
        o.topRight = {DateText(info.studyDate), info.modality};
        o.bottomLeft = {QStringLiteral("%1/%2").arg(frame).arg(source->FrameCount())};
        if (const auto shown = ShownWindow())
            o.bottomRight.append(QStringLiteral("C:%1 W:%2").arg(NumberText(shown->center), NumberText(shown->width)));
        // The scale of the first cell stands for the grid, since fit, zoom and image size are
        // common to its cells.
        if (const ImagePlacement placement = PlacementOf(0); placement.IsValid())
            o.bottomRight.append(QStringLiteral("%1%").arg(std::lround(placement.Scale() * 100)));
        // Attributes that are missing would otherwise leave blank rows in a corner.
        for (QStringList* list : {&o.topLeft, &o.topRight, &o.bottomLeft, &o.bottomRight})
            list->removeAll(QString());
        return o;
    }

    void Compose();
    void DrawOverlay(QPainter& painter) const;
    void DrawLine(QPainter& painter, const ImagePlacement& placement, const QPointF& a, const QPointF& b,
                  const QString& label) const;
    void DrawLens(QPainter& painter) const;
};

void DicomViewer::State::Compose()
{
    // The pixmap is sized in device pixels and drawn to in widget coordinates: a widget 400 wide
    // at ratio 2 gets 800 pixels, so the image stays sharp.
    const qreal ratio = widget->devicePixelRatioF();
    view = QPixmap(widget->size() * ratio);
    view.setDevicePixelRatio(ratio);
    view.fill(kBackground);
    QPainter painter(&view);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smoothing);

    QSet<int> shown;
    for (int cell = 0; cell < CellCount(); ++cell) {
        const ImagePlacement placement = PlacementOf(cell);
        if (const QImage* image = ShownFrame(FrameOfCell(cell)); image && placement.IsValid()) {
            painter.save();
            // A zoomed or panned image can be larger than its cell and would run into its
            // neighbours without the clip.
            painter.setClipRect(placement.Cell());
            painter.drawImage(placement.Target(), *image);
            painter.restore();
            shown.insert(FrameOfCell(cell));
        }
        if (CellCount() > 1) {
            painter.setPen(kCellBorder);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(placement.Cell());
        }
    }
    // Only the frames on screen stay rendered: paging through a long series keeps no more.
    for (auto it = frames.begin(); it != frames.end();)
        it = shown.contains(it.key()) ? std::next(it) : frames.erase(it);

    // After a change of tiling or frame the cell may no longer exist or may be empty; the
    // measurement is then kept but not drawn.
    if (measurement && measurement->cell < CellCount() && FrameOfCell(measurement->cell) >= 0)
        DrawLine(painter, PlacementOf(measurement->cell), measurement->a, measurement->b, measurement->label);
    if (information)
        DrawOverlay(painter);
    viewCurrent = true;
}

// Serves both the kept measurement and the one being dragged.
void DicomViewer::State::DrawLine(QPainter& painter, const ImagePlacement& placement, const QPointF& a,
                                  const QPointF& b, const QString& label) const
{
    // The ends are stored in image coordinates and converted at each drawing, so the line keeps to
    // its place in the image under zoom and pan.
    const QPointF from = placement.ToWidget(a), to = placement.ToWidget(b);
    painter.save();
    painter.setClipRect(placement.Cell());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kMeasureColour, 1.5));
    painter.drawLine(from, to);
    for (const QPointF& end : {from, to})
        painter.drawEllipse(end, 2.5, 2.5);
    painter.drawText(to + QPointF(6, -6), label);
    painter.restore();
}

void DicomViewer::State::DrawOverlay(QPainter& painter) const
{
    const Overlay overlay = OverlayLines();
    painter.save();
    QFont font = widget->font();
    font.setPixelSize(12);
    painter.setFont(font);
    const QRect area = widget->rect().adjusted(6, 4, -6, -4);
    const int lineHeight = painter.fontMetrics().height();
    auto column = [&](const QStringList& texts, Qt::Alignment align, bool fromBottom) {
        for (int i = 0; i < texts.size(); ++i) {
            // Rows at the bottom are counted upwards, so the texts still read in list order: of
            // two texts, the first gets row 1 and the second row 0.
            const int row = fromBottom ? int(texts.size()) - 1 - i : i;
            // QRect::bottom() is the last row inside the rectangle, hence the + 1: with bottom 95
            // and a line height of 15, row 0 covers 81 to 95.
            QRect line(area.left(), fromBottom ? area.bottom() - (row + 1) * lineHeight + 1 : area.top() + row * lineHeight,
                       area.width(), lineHeight);
            // A black copy one pixel down and to the right keeps the text legible on bright parts
            // of the image.
            painter.setPen(Qt::black);
            painter.drawText(line.translated(1, 1), int(align | Qt::AlignVCenter), texts[i]);
            painter.setPen(kOverlayText);
            painter.drawText(line, int(align | Qt::AlignVCenter), texts[i]);
        }
    };
    column(overlay.topLeft, Qt::AlignLeft, false);
    column(overlay.topRight, Qt::AlignRight, false);
    column(overlay.bottomLeft, Qt::AlignLeft, true);
    column(overlay.bottomRight, Qt::AlignRight, true);
    painter.restore();
}

void DicomViewer::State::DrawLens(QPainter& painter) const
{
    const int cell = TileIndexAt(widget->rect(), columns, rows, currentPos);
    const QImage* image = ShownFrame(FrameOfCell(cell));
    const ImagePlacement placement = PlacementOf(cell);
    if (!image || !placement.IsValid())
        return;
    // The image point under the pointer stays under it, at twice the shown size.
    const QPointF under = placement.ToImage(currentPos);
    const double scale = placement.Scale() * kLensFactor;
    // Places the whole enlarged image so that the point under falls on the pointer. For image
    // point (100, 50), pointer (200, 120) and a lens scale of 3, the top left corner is at (-100,
    // -30).
    const QRectF target(QPointF(currentPos) - under * scale, QSizeF(imageSize) * scale);
    QPainterPath lens;
    lens.addEllipse(QPointF(currentPos), kLensRadius, kLensRadius);

    painter.save();
    painter.setClipPath(lens);
    // Covers the normal view first, so that beyond the image's edge the lens shows background and
    // not the unmagnified picture.
    painter.fillRect(lens.boundingRect(), kBackground);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smoothing);
    painter.drawImage(target, *image);
    // Without this the clip would cut off the outer half of the ring.
    painter.setClipping(false);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kCellBorder.lighter(200), 1.5));
    painter.drawPath(lens);
    painter.restore();
}

// ---- the widget ---------------------------------------------------------------------------------

DicomViewer::DicomViewer(QWidget* parent)
    : QWidget(parent)
    , d_(std::make_unique<State>(this))
{
    // paintEvent covers the whole widget with the view, so Qt need not erase it beforehand.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

DicomViewer::~DicomViewer()
{
    if (d_->dispatch) {
        // Others may still hold references to the object after the viewer's own is released, so it
        // is first cut off from the widget that is going away.
        d_->dispatch->Detach();
        d_->dispatch->Release();
    }
}

QString DicomViewer::FileName() const
{
    return d_->source ? d_->source->Path() : QString();
}

void DicomViewer::SetFileName(const QString& path)
{
    if (path.isEmpty()) {
        Reset();
        return;
    }
    QString error;
    std::unique_ptr<ImageSource> opened = ImageSource::Open(path, &error);
    if (!opened) {
        Reset(); // the previous image does not stay as if it were the file asked for
        if (error.isEmpty())
            error = QStringLiteral("无法打开图像文件 %1").arg(path);
        // Shown after the reset, so the view is already empty while the message is open.
        MsgBox(error, vb::vbCritical, QStringLiteral("错误"));
        return;
    }
    SetSource(std::move(opened));
}

void DicomViewer::SetSource(std::unique_ptr<ImageSource> source)
{
    d_->Show(std::move(source));
}

void DicomViewer::Reset()
{
    d_->Show(nullptr);
}

int32_t DicomViewer::Frame() const { return d_->frame; }

void DicomViewer::SetFrame(int32_t frame)
{
    // A number out of range is ignored, as is the current frame, which saves composing the same
    // view again.
    if (!d_->source || frame < 1 || frame > d_->source->FrameCount() || frame == d_->frame)
        return;
    d_->frame = frame;
    // Window and palette are unchanged, so frames already rendered can be used again.
    d_->ViewChanged();
}

int32_t DicomViewer::FrameCount() const { return d_->source ? d_->source->FrameCount() : 0; }

bool DicomViewer::Fit() const { return d_->fit; }

void DicomViewer::SetFit(bool fit)
{
    d_->fit = fit;
    // An offset made for the old scale would put the image in the wrong place; SetZoom drops it
    // too.
    d_->pan = {};
    d_->ViewChanged();
}

int32_t DicomViewer::Zoom() const { return d_->zoom; }

void DicomViewer::SetZoom(int32_t percent)
{
    if (percent < kMinZoom || percent > kMaxZoom)
        return;
    d_->zoom = percent;
    d_->pan = {};
    d_->ViewChanged();
}

int32_t DicomViewer::Palette() const { return d_->palette; }

void DicomViewer::SetPalette(int32_t palette)
{
    if (palette != 1 && palette != 2 && palette != -1 && palette != -2)
        return;
    if (palette == d_->palette)
        return;
    // Between grey and enhanced the image's own window for the palette comes back; inverting
    // keeps the window.
    if (std::abs(palette) != std::abs(d_->palette))
        d_->window.reset();
    d_->palette = palette;
    // The palette is part of the rendered pixels, so the frames have to be rendered again.
    d_->RenderingChanged();
}

int32_t DicomViewer::MouseMode() const { return d_->mouseMode; }

void DicomViewer::SetMouseMode(int32_t mode)
{
    if (mode < kWindowLevel || mode > kMeasure)
        return;
    d_->mouseMode = mode;
    // Ends a running drag without finishing it: no region or measurement is taken, but window and
    // pan stay as far as they were moved.
    d_->dragging = false;
    update();
}

void DicomViewer::SetTiling(int32_t columns, int32_t rows, int32_t)
{
    if (columns < 1 || rows < 1 || columns > kMaxTiles || rows > kMaxTiles)
        return;
    d_->columns = columns;
    d_->rows = rows;
    d_->ViewChanged();
}

int32_t DicomViewer::TileColumns() const { return d_->columns; }
int32_t DicomViewer::TileRows() const { return d_->rows; }

bool DicomViewer::Smoothing() const { return d_->smoothing; }

void DicomViewer::SetSmoothing(bool on)
{
    d_->smoothing = on;
    d_->ViewChanged();
}

bool DicomViewer::Information() const { return d_->information; }

void DicomViewer::SetInformation(bool on)
{
    d_->information = on;
    d_->ViewChanged();
}

bool DicomViewer::Save(const QString& path, QString* error)
{
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (!d_->source)
        return fail(QStringLiteral("没有显示的图像"));
    const QByteArray format = FormatOf(path);
    if (format.isEmpty())
        return fail(QStringLiteral("不支持的图像格式：%1").arg(path));
    // Rendered afresh from the source at the image's own size, with the current window and
    // palette. Zoom, overlay and measurement are part of the view and do not reach the file.
    QImage image = d_->source->Render(d_->frame - 1, d_->Options());
    if (image.isNull())
        return fail(QStringLiteral("无法生成要保存的图像"));
    if (format == "BMP" && image.format() == QImage::Format_Grayscale8)
        image = image.convertToFormat(QImage::Format_Indexed8); // grey BMP readers understand
    QImageWriter writer(path, format);
    if (format == "JPG")
        writer.setQuality(90);
    if (!writer.write(image))
        return fail(QStringLiteral("无法保存图像文件 %1：%2").arg(path, writer.errorString()));
    return true;
}

// A number that was never set gives an invalid QVariant.
QVariant DicomViewer::Setting(int32_t dispid) const { return d_->settings.value(dispid); }
void DicomViewer::SetSetting(int32_t dispid, const QVariant& value) { d_->settings[dispid] = value; }

std::optional<std::pair<double, double>> DicomViewer::CurrentWindow() const
{
    const std::optional<Window> shown = d_->ShownWindow();
    if (!shown)
        return std::nullopt;
    return std::pair(shown->center, shown->width);
}

QString DicomViewer::LastMeasurement() const { return d_->lastMeasurement; }

IDispatch* DicomViewer::Dispatch()
{
    if (!d_->dispatch)
        d_->dispatch = new ViewerDispatch(this); // its first reference is the viewer's
    return d_->dispatch;
}

QStringList DicomViewer::OverlayTexts() const
{
    if (!d_->information)
        return {};
    const State::Overlay o = d_->OverlayLines();
    return o.topLeft + o.topRight + o.bottomLeft + o.bottomRight;
}

void DicomViewer::paintEvent(QPaintEvent*)
{
    // The size is compared in device pixels, so moving to a screen with another ratio also leads
    // to a new view.
    if (!d_->viewCurrent || d_->view.size() != size() * devicePixelRatioF())
        d_->Compose();
    QPainter painter(this);
    painter.drawPixmap(0, 0, d_->view);
    // The marks of a drag are drawn over the finished view and not into it, so moving the pointer
    // need not compose the frames again.
    if (!d_->dragging)
        return;
    switch (d_->dragMode) {
    case kRegionWindow:
        painter.setPen(QPen(kRegionColour, 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(d_->pressPos, d_->currentPos).normalized());
        break;
    case kMagnifier: d_->DrawLens(painter); break;
    case kMeasure:
        d_->DrawLine(painter, d_->PlacementOf(d_->dragCell), d_->measureStart, d_->measureEnd,
                     d_->MeasureLabel(d_->measureStart, d_->measureEnd));
        break;
    }
}

void DicomViewer::mousePressEvent(QMouseEvent* event)
{
    State& s = *d_;
    if (event->button() != Qt::LeftButton || !s.source || s.dragging)
        return;
    const QPoint pos = event->position().toPoint();
    // The cell is fixed here. Later positions are converted with its placement, even when the
    // pointer has left it.
    s.dragCell = TileIndexAt(rect(), s.columns, s.rows, pos);
    const ImagePlacement placement = s.PlacementOf(s.dragCell);
    const bool onFrame = s.FrameOfCell(s.dragCell) >= 0 && placement.IsValid();
    s.pressPos = s.currentPos = pos;
    s.dragMode = s.mouseMode;
    switch (s.dragMode) {
    case kWindowLevel:
        // Without a window there is nothing to adjust, and the press starts no drag.
        if (const auto shown = s.ShownWindow())
            s.pressWindow = *shown;
        else
            return;
        break;
    case kRegionWindow:
        if (!onFrame || !s.ShownWindow())
            return;
        break;
    case kMagnifier: break;
    case kPan: s.pressPan = s.pan; break;
    case kMeasure:
        // A measurement has to begin on the image itself, not on the background around it.
        if (!onFrame || !placement.ContainsImagePoint(placement.ToImage(pos)))
            return;
        s.measureStart = s.measureEnd = placement.ToImage(pos);
        break;
    default: return;
    }
    // Set last, so that each early return above leaves no drag behind and the move and release
    // handlers ignore the rest of it.
    s.dragging = true;
    update();
}

void DicomViewer::mouseMoveEvent(QMouseEvent* event)
{
    State& s = *d_;
    if (!s.dragging)
        return;
    const QPoint pos = event->position().toPoint();
    s.currentPos = pos;
    const QPoint moved = pos - s.pressPos;
    switch (s.dragMode) {
    case kWindowLevel: {
        // Across the whole widget the width, or the center, changes by the span of the values.
        const double range = s.ValueRange();
        Window w;
        // Counted from the press and not from the last move, so going back to the starting point
        // restores the window. With a range of 4000 on a widget 400 wide, 40 pixels to the right
        // add 400 to the width. The width does not fall below 1.
        w.width = std::max(1.0, s.pressWindow.width + moved.x() * range / std::max(1, width()));
        w.center = s.pressWindow.center + moved.y() * range / std::max(1, height());
        s.window = w;
        s.RenderingChanged();
        break;
    }
    case kPan:
        s.pan = s.pressPan + QPointF(moved);
        s.ViewChanged();
        break;
    // The end point is held within the image, so a measurement cannot run into the background.
    case kMeasure: s.measureEnd = s.PlacementOf(s.dragCell).ClampToImage(s.PlacementOf(s.dragCell).ToImage(pos));
        [[fallthrough]];
    default: update(); break;
    }
}

void DicomViewer::mouseReleaseEvent(QMouseEvent* event)
{
    State& s = *d_;
    if (event->button() != Qt::LeftButton || !s.dragging)
        return;
    // The release can come at a position no move event reported. It is handled as a last move
    // while dragging is still true, as the move handler would otherwise return at once.
    if (event->position().toPoint() != s.currentPos)
        mouseMoveEvent(event);
    s.dragging = false;
    switch (s.dragMode) {
    case kRegionWindow: {
        // A click, or a line, is no region: its window would be of one value.
        const QRect dragged = QRect(s.pressPos, s.currentPos).normalized();
        // QRect counts both end pixels: from x = 10 to 12 the width is 3 and passes, to 11 it is 2
        // and does not. An empty region leaves the window as it was.
        const QRect region = dragged.width() > 2 && dragged.height() > 2
                                 ? s.PlacementOf(s.dragCell).ImageRegion(QRectF(s.pressPos, s.currentPos))
                                 : QRect();
        if (!region.isEmpty())
            if (const auto w = s.source->RegionWindow(s.FrameOfCell(s.dragCell), region)) {
                // Set as the user's window, it then applies to all frames until the palette kind
                // or the image changes.
                s.window = Window{w->center, std::max(1.0, w->width)};
                s.RenderingChanged();
            }
        break;
    }
    case kMeasure:
        // A click without movement leaves the previous measurement in place.
        if (s.measureEnd != s.measureStart) {
            const QString label = s.MeasureLabel(s.measureStart, s.measureEnd);
            s.measurement = State::Measurement{s.dragCell, s.measureStart, s.measureEnd, label};
            s.lastMeasurement = label;
            s.ViewChanged();
        }
        break;
    }
    // Needed even when nothing was changed, to remove the marks of the drag from the screen.
    update();
}

void DicomViewer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The cells are divided from the widget's area, so the arrangement is out of date; the
    // rendered frames are not.
    d_->ViewChanged();
}

} // namespace dicomview
