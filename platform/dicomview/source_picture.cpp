/*
 * Reads a whole picture through Qt once and serves it as a single frame. OpenPictureSource reduces
 * it to one of two pixel formats, 8-bit grey or 32-bit colour, so Render has no formats to handle
 * and only inverts on request. Window queries answer none, and IsMonochrome is false even for a
 * grey picture.
 */
#include "dicomview/source_picture.h"

#include <QImageReader>

namespace dicomview {
namespace {

class PictureSource final : public ImageSource {
public:
    PictureSource(QString path, QImage picture) : path_(std::move(path)), picture_(std::move(picture)) {}

    QString Path() const override { return path_; }
    bool IsDicom() const override { return false; }
    bool IsMonochrome() const override { return false; }
    int FrameCount() const override { return 1; }
    ImageInfo Info() const override
    {
        ImageInfo info;
        info.columns = picture_.width();
        info.rows = picture_.height();
        return info;
    }
    std::optional<Window> DefaultWindow() const override { return std::nullopt; }
    std::optional<Window> EnhancedWindow() const override { return std::nullopt; }
    std::optional<Window> RegionWindow(int, const QRect&) const override { return std::nullopt; }
    std::optional<std::pair<double, double>> PixelSpacing() const override { return std::nullopt; }

    QImage Render(int frame, const RenderOptions& options) const override
    {
        if (frame != 0)
            return {};
        // Returns a QImage that shares the stored pixels; Qt copies them if the caller changes it.
        if (!options.inverted)
            return picture_;
        QImage inverted = picture_.copy();
        inverted.invertPixels();
        return inverted;
    }

private:
    QString path_;
    QImage picture_;
};

} // namespace

std::unique_ptr<ImageSource> OpenPictureSource(const QString& path, QString* why)
{
    QImageReader reader(path);
    // The file name is ignored, so a PNG named .jpg still opens.
    reader.setDecideFormatFromContent(true);
    QImage picture = reader.read();
    if (picture.isNull()) {
        if (why)
            *why = QStringLiteral("图片无法读取（%1）").arg(reader.errorString());
        return nullptr;
    }
    // isGrayscale also catches palette and 32-bit pictures whose pixels are all grey. 16-bit grey
    // is reduced to 8 bits.
    const bool grey = picture.format() == QImage::Format_Grayscale8 || picture.format() == QImage::Format_Grayscale16 ||
                      picture.isGrayscale();
    picture = picture.convertToFormat(grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    return std::make_unique<PictureSource>(path, std::move(picture));
}

} // namespace dicomview
