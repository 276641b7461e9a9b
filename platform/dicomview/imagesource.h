// One opened image file for the viewer: a DICOM file (DCMTK, with its JPEG, JPEG-LS and RLE
// decoders; JPEG 2000 frames through OpenJPEG into raw pixels, then as any other), or a JPEG or
// BMP picture (Qt). It renders any of its frames into a picture with a window, a polarity and a palette, and
// tells what the viewer's tools need: frames, windows, pixel spacing and the information overlay.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <memory>
#include <optional>

namespace dicomview {

struct Window {
    double center = 0;
    double width = 0;
    friend bool operator==(const Window&, const Window&) = default;
};

enum class Palette { Grey, Enhanced };

struct RenderOptions {
    std::optional<Window> window; // none: the source's first window (the file's VOI window, else min/max)
    bool inverted = false;
    // Enhanced: without a window, the source's EnhancedWindow() instead of its first window; an
    // explicit window is used as given with either palette.
    Palette palette = Palette::Grey;
};

struct ImageInfo {
    QString patientName;
    QString patientId;
    QString studyDate; // as stored (yyyyMMdd for DICOM), empty for pictures
    QString modality;
    int columns = 0;
    int rows = 0;
};

class ImageSource {
public:
    virtual ~ImageSource() = default;

    // Opens the file and decodes its first frame (the others when they are rendered); null with
    // *error set (a clear sentence, in Chinese, naming the file) when it cannot be read, its image
    // attributes do not hold together or the first frame cannot be decoded. Never throws.
    static std::unique_ptr<ImageSource> Open(const QString& path, QString* error);

    virtual QString Path() const = 0;
    virtual bool IsDicom() const = 0;
    virtual bool IsMonochrome() const = 0; // windows and palettes apply to monochrome images only
    virtual int FrameCount() const = 0;    // at least 1
    virtual ImageInfo Info() const = 0;
    // The first window of the file (its VOI window when it has one, else the min/max of the values
    // of the first frame: center (min + max + 1) / 2, width max - min + 1, in modality values after
    // rescale slope and intercept); none for colour images and pictures.
    virtual std::optional<Window> DefaultWindow() const = 0;
    // The contrast-stretched window of the Enhanced palette: the range of the modality values of
    // the first frame with 1% of the pixels left out at each end of the histogram, as min/max above
    // (the default window for a flat image); none for colour images and pictures.
    virtual std::optional<Window> EnhancedWindow() const { return DefaultWindow(); }
    // The window that covers the modality values of a region of a frame (pixels of the image,
    // clipped to it), as min/max above; none when the region is empty, the frame out of range or
    // the image is not monochrome.
    virtual std::optional<Window> RegionWindow(int frame, const QRect& region) const = 0;
    // Pixel spacing in mm (row spacing, column spacing), none when the file has none.
    virtual std::optional<std::pair<double, double>> PixelSpacing() const = 0;
    // One frame (0-based) at full resolution, 8-bit grey (Format_Grayscale8) or 32-bit colour
    // (Format_RGB32); a null image for a frame out of range or one that cannot be decoded. The
    // window and the palette apply to monochrome images, inversion to every image.
    virtual QImage Render(int frame, const RenderOptions& options) const = 0;
};

} // namespace dicomview
