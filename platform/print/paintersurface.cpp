/*
 * Turns drawing calls in points into QPainter calls in device pixels. The first drawing call
 * begins the painter, and EndDoc, Abort or the destructor ends it. Two fonts are cached apart, one
 * for drawing on the device and one for measuring at a fixed size and resolution; FontChanged
 * marks both as stale. The printer or picture is not owned and must outlive the surface.
 */
#include "print/paintersurface.h"

#include "forms/fonts.h"
#include "forms/vbcolor.h"

#include <QFontMetricsF>
#include <QPrinter>

PainterSurface::PainterSurface(QPrinter* printer) : device_(printer), printer_(printer)
{
    RegisterFontSubstitutes();
    // The scale is taken once, 600 dpi giving 600 / 72 = 8.33 pixels per point, so set the print
    // quality before building the surface.
    scale_ = printer->resolution() / 72.0;
}

PainterSurface::PainterSurface(QImage* picture) : device_(picture), picture_(picture)
{
    RegisterFontSubstitutes();
    scale_ = picture->logicalDpiX() / 72.0;
}

PainterSurface::~PainterSurface()
{
    if (painter_.isActive())
        painter_.end();
}

QImage PainterSurface::PreviewImage(float widthPt, float heightPt, double dpi)
{
    // At least one pixel each way, because a QImage with a zero side is null and cannot be painted
    // on.
    const int w = std::max(1, qRound(widthPt * dpi / 72.0));
    const int h = std::max(1, qRound(heightPt * dpi / 72.0));
    QImage image(w, h, QImage::Format_RGB32);
    // 96 dpi becomes 3780 dots per metre, which the picture constructor reads back as 96 through
    // logicalDpiX.
    const int dpm = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white);
    return image;
}

QPainter& PainterSurface::Painter()
{
    if (!painter_.isActive()) {
        painter_.begin(device_);
        // begin() resets the painter's state, so the hints are set again after each one.
        painter_.setRenderHint(QPainter::Antialiasing, picture_ != nullptr);
        painter_.setRenderHint(QPainter::TextAntialiasing, true);
        painter_.setRenderHint(QPainter::SmoothPixmapTransform, true);
    }
    return painter_;
}

void PainterSurface::FontChanged()
{
    fontDirty_ = true;
    measureDirty_ = true;
}

// The font of the current settings, sized for the device.
static QFont MakeFont(const PrintFont& f)
{
    QFont font(f.name);
    font.setPointSizeF(f.size);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setStrikeOut(f.strikethru);
    font.setUnderline(f.underline);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

const QFont& PainterSurface::CurrentFont()
{
    if (fontDirty_) {
        qfont_ = MakeFont(Font());
        fontDirty_ = false;
    }
    return qfont_;
}

namespace {

// Text is measured on one device of a printer's resolution for every target, so that the
// preview's picture breaks lines and pages where the printer does, at any zoom.
constexpr int kMeasureDpi = 1200;
constexpr double kMeasurePoints = 10;

QPaintDevice* MeasureDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dpm = qRound(kMeasureDpi / 0.0254);
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
        return image;
    }();
    return &device;
}

} // namespace

double PainterSurface::TextWidth(const QString& text)
{
    return QFontMetricsF(MeasureFont(), MeasureDevice()).horizontalAdvance(text) * MeasureScale();
}

double PainterSurface::TextHeight(const QString&)
{
    // The text plays no part: the result is one line's height, for an empty text too.
    return QFontMetricsF(MeasureFont(), MeasureDevice()).height() * MeasureScale();
}

// The font at one reference size: measures grow exactly with the size, as the preview's zoom does.
const QFont& PainterSurface::MeasureFont()
{
    if (measureDirty_) {
        PrintFont reference = Font();
        reference.size = kMeasurePoints;
        measureFont_ = MakeFont(reference);
        measureDirty_ = false;
    }
    return measureFont_;
}

double PainterSurface::MeasureScale() const
{
    // Points per measured pixel. At 12 points this is 72 / 1200 * 12 / 10 = 0.072; the 10 point em
    // measures 166.67 pixels, and 166.67 * 0.072 = 12.
    return 72.0 / kMeasureDpi * Font().size / kMeasurePoints;
}

void PainterSurface::DrawText(float x, float y, const QString& text)
{
    // Fetched before the empty check, so that printing an empty line also begins the job.
    QPainter& p = Painter();
    if (text.isEmpty())
        return;
    const QFont& font = CurrentFont();
    p.setFont(font);
    p.setPen(vb::ToQColor(ForeColor()));
    // Qt places text by its baseline, the surface by its top.
    const QFontMetricsF metrics(font, device_);
    p.drawText(QPointF(x * Scale(), y * Scale() + metrics.ascent()), text);
}

void PainterSurface::DrawLine(float x1, float y1, float x2, float y2)
{
    QPainter& p = Painter();
    QPen pen(vb::ToQColor(ForeColor()));
    pen.setWidth(DrawWidth());
    // A cosmetic pen keeps its width in device pixels, whatever the scale.
    pen.setCosmetic(true);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.drawLine(QPointF(x1 * Scale(), y1 * Scale()), QPointF(x2 * Scale(), y2 * Scale()));
}

void PainterSurface::PaintPicture(const QImage& picture, float x, float y, float width, float height)
{
    Painter().drawImage(QRectF(x * Scale(), y * Scale(), width * Scale(), height * Scale()), picture);
}

void PainterSurface::NewPage()
{
    if (printer_) {
        // newPage() needs an active painter, so a call before any drawing begins the job and
        // leaves a blank first sheet.
        Painter();
        printer_->newPage();
    }
}

void PainterSurface::EndDoc()
{
    if (printer_) {
        Painter();
        painter_.end();
    }
}

void PainterSurface::Abort()
{
    if (printer_ && painter_.isActive()) {
        // Abort comes before end(), which would otherwise complete the job.
        printer_->abort();
        painter_.end();
    }
}

void PainterSurface::Cls()
{
    DrawingSurface::Cls();
    if (picture_) {
        if (painter_.isActive())
            painter_.fillRect(QRect(QPoint(0, 0), picture_->size()), Qt::white);
        else
            picture_->fill(Qt::white);
    }
}
