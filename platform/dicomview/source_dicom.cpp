#include "dicomview/source_dicom.h"

#include "dicomview/decode_codecs.h"
#include "dicomview/decode_histogram.h"
#include "dicomview/decode_jpeg2000.h"

#include <QFile>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dccodec.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcpixel.h>
#include <dcmtk/dcmdata/dcxfer.h>
#include <dcmtk/dcmimage/diregist.h> // colour images (RGB, palette colour, YBR)
#include <dcmtk/dcmimgle/dcmimage.h>
#include <dcmtk/dcmimgle/dipixel.h>

#include <algorithm>
#include <cstring>

namespace dicomview {
namespace {

// The share of the pixels left out at each end of the histogram by the Enhanced palette's window.
constexpr double kEnhancedClip = 0.01;

QString Text(DcmItem* item, const DcmTagKey& tag)
{
    OFString value;
    if (item->findAndGetOFStringArray(tag, value).bad())
        return {};
    return QString::fromUtf8(value.c_str()).trimmed();
}

// Native pixel data shorter than rows x columns x frames x samples: DCMTK would show the missing
// part as black without a word, so such a file counts as damaged.
bool NativePixelsComplete(DcmDataset* ds)
{
    DcmElement* pixels = nullptr;
    if (ds->findAndGetElement(DCM_PixelData, pixels).bad() || !pixels)
        return false;
    Uint16 rows = 0, columns = 0, samples = 1, bitsAllocated = 0;
    Sint32 frames = 1;
    ds->findAndGetUint16(DCM_Rows, rows);
    ds->findAndGetUint16(DCM_Columns, columns);
    ds->findAndGetUint16(DCM_SamplesPerPixel, samples);
    ds->findAndGetUint16(DCM_BitsAllocated, bitsAllocated);
    if (ds->findAndGetSint32(DCM_NumberOfFrames, frames).bad() || frames < 1)
        frames = 1;
    const unsigned long long bits =
        (unsigned long long)rows * columns * (unsigned long long)frames * std::max<Uint16>(samples, 1) * bitsAllocated;
    return bits > 0 && (unsigned long long)pixels->getLength() * 8 >= bits;
}

class DicomSource final : public ImageSource {
public:
    DicomSource(QString path, std::unique_ptr<DicomImage> image, ImageInfo info,
                std::optional<std::pair<double, double>> spacing)
        : path_(std::move(path)), image_(std::move(image)), info_(std::move(info)), spacing_(spacing)
    {
        frames_ = int(std::max<unsigned long>(image_->getNumberOfFrames(), 1));
        monochrome_ = image_->isMonochrome() != 0;
        if (monochrome_) {
            if (image_->getWindowCount() > 0 && image_->setWindow(0))
                defaultWindow_ = CurrentWindow();
            if (!defaultWindow_ || defaultWindow_->width < 1) {
                image_->setMinMaxWindow(0);
                defaultWindow_ = CurrentWindow();
            }
        }
    }

    QString Path() const override { return path_; }
    bool IsDicom() const override { return true; }
    bool IsMonochrome() const override { return monochrome_; }
    int FrameCount() const override { return frames_; }
    ImageInfo Info() const override { return info_; }
    std::optional<Window> DefaultWindow() const override { return defaultWindow_; }
    std::optional<std::pair<double, double>> PixelSpacing() const override { return spacing_; }

    std::optional<Window> EnhancedWindow() const override
    {
        if (!monochrome_)
            return std::nullopt;
        if (!enhancedWindow_) {
            const DiPixel* pixels = image_->getInterData();
            std::optional<Window> w = pixels ? ClippedHistogramWindow(*pixels, kEnhancedClip) : std::nullopt;
            enhancedWindow_ = w ? w : defaultWindow_;
        }
        return enhancedWindow_;
    }

    std::optional<Window> RegionWindow(int frame, const QRect& region) const override
    {
        const QRect inside = region.normalized() & QRect(0, 0, info_.columns, info_.rows);
        if (!monochrome_ || frame < 0 || frame >= frames_ || inside.isEmpty())
            return std::nullopt;
        if (!image_->setRoiWindow(inside.left(), inside.top(), inside.width(), inside.height(), frame))
            return std::nullopt;
        return CurrentWindow();
    }

    QImage Render(int frame, const RenderOptions& options) const override
    {
        if (frame < 0 || frame >= frames_)
            return {};
        QImage out = monochrome_ ? RenderMonochrome(frame, options) : RenderColour(frame);
        if (!monochrome_ && options.inverted)
            out.invertPixels();
        return out;
    }

private:
    std::optional<Window> CurrentWindow() const
    {
        Window w;
        if (!image_->getWindow(w.center, w.width))
            return std::nullopt;
        return w;
    }

    QImage RenderMonochrome(int frame, const RenderOptions& options) const
    {
        std::optional<Window> window = options.window;
        if (!window)
            window = options.palette == Palette::Enhanced ? EnhancedWindow() : defaultWindow_;
        if (window)
            image_->setWindow(window->center, std::max(window->width, 1.0));
        image_->setPolarity(options.inverted ? EPP_Reverse : EPP_Normal);

        QImage out(info_.columns, info_.rows, QImage::Format_Grayscale8);
        if (out.isNull())
            return {};
        const unsigned long size = image_->getOutputDataSize(8);
        if (out.bytesPerLine() == info_.columns && qsizetype(size) == out.sizeInBytes()) {
            // Rows without padding: DCMTK renders straight into the picture.
            if (!image_->getOutputData(out.bits(), size, 8, frame))
                return {};
            return out;
        }
        const auto* data = static_cast<const uchar*>(image_->getOutputData(8, frame));
        if (!data)
            return {};
        for (int y = 0; y < info_.rows; ++y)
            std::memcpy(out.scanLine(y), data + qsizetype(y) * info_.columns, size_t(info_.columns));
        return out;
    }

    QImage RenderColour(int frame) const
    {
        QImage rgb(info_.columns, info_.rows, QImage::Format_RGB888);
        if (rgb.isNull())
            return {};
        const unsigned long size = image_->getOutputDataSize(8);
        const qsizetype line = qsizetype(info_.columns) * 3;
        if (rgb.bytesPerLine() == line && qsizetype(size) == rgb.sizeInBytes()) {
            if (!image_->getOutputData(rgb.bits(), size, 8, frame, 0))
                return {};
        } else {
            const auto* data = static_cast<const uchar*>(image_->getOutputData(8, frame, 0));
            if (!data)
                return {};
            for (int y = 0; y < info_.rows; ++y)
                std::memcpy(rgb.scanLine(y), data + y * line, size_t(line));
        }
        return rgb.convertToFormat(QImage::Format_RGB32);
    }

    QString path_;
    // DicomImage renders through internal state (window, polarity), hence mutable; a source is used
    // from one thread.
    std::unique_ptr<DicomImage> image_;
    ImageInfo info_;
    std::optional<std::pair<double, double>> spacing_;
    int frames_ = 1;
    bool monochrome_ = false;
    std::optional<Window> defaultWindow_;
    mutable std::optional<Window> enhancedWindow_;
};

} // namespace

std::unique_ptr<ImageSource> OpenDicomSource(const QString& path, QString* why)
{
    auto fail = [&](const QString& text) -> std::unique_ptr<ImageSource> {
        if (why)
            *why = text;
        return nullptr;
    };
    RegisterDecoders();

    auto file = std::make_unique<DcmFileFormat>();
    const OFCondition loaded = file->loadFile(QFile::encodeName(path).constData());
    if (loaded.bad())
        return fail(QStringLiteral("不是可读的 DICOM 文件（%1）").arg(QString::fromLatin1(loaded.text())));
    DcmDataset* ds = file->getDataset();
    if (!ds->tagExists(DCM_PixelData))
        return fail(QStringLiteral("文件中没有图像数据"));

    E_TransferSyntax xfer = ds->getOriginalXfer();
    const DcmXfer syntax(xfer);
    if (IsJpeg2000TransferSyntax(syntax.getXferID())) {
        QString reason;
        if (!DecodeJpeg2000Pixels(path, ds, &reason))
            return fail(reason);
        xfer = EXS_LittleEndianExplicit;
    } else if (syntax.isEncapsulated()) {
        if (!DcmCodecList::canChangeCoding(xfer, EXS_LittleEndianExplicit))
            return fail(QStringLiteral("不支持的传输语法 %1（%2）")
                            .arg(QString::fromLatin1(syntax.getXferName()), QString::fromLatin1(syntax.getXferID())));
    } else if (!NativePixelsComplete(ds)) {
        return fail(QStringLiteral("图像数据不完整"));
    }

    // Text in UTF-8 whatever the file's character set; a set DCMTK cannot convert leaves the bytes.
    OFString charset;
    if (ds->findAndGetOFStringArray(DCM_SpecificCharacterSet, charset).good() && !charset.empty() &&
        charset != "ISO_IR 192")
        ds->convertToUTF8();
    ImageInfo info;
    info.patientName = Text(ds, DCM_PatientName);
    info.patientId = Text(ds, DCM_PatientID);
    info.studyDate = Text(ds, DCM_StudyDate);
    info.modality = Text(ds, DCM_Modality);
    std::optional<std::pair<double, double>> spacing;
    Float64 rowSpacing = 0, columnSpacing = 0;
    if (ds->findAndGetFloat64(DCM_PixelSpacing, rowSpacing, 0).good() &&
        ds->findAndGetFloat64(DCM_PixelSpacing, columnSpacing, 1).good() && rowSpacing > 0 && columnSpacing > 0)
        spacing = std::make_pair(double(rowSpacing), double(columnSpacing));

    // The image takes the file over and decodes every frame now, once.
    auto image = std::make_unique<DicomImage>(file.release(), xfer, CIF_TakeOverExternalDataset | CIF_MayDetachPixelData);
    if (image->getStatus() != EIS_Normal)
        return fail(QStringLiteral("图像无法解码（%1）").arg(QString::fromLatin1(DicomImage::getString(image->getStatus()))));
    info.columns = int(image->getWidth());
    info.rows = int(image->getHeight());
    if (info.columns <= 0 || info.rows <= 0)
        return fail(QStringLiteral("图像大小无效"));
    return std::make_unique<DicomSource>(path, std::move(image), info, spacing);
}

} // namespace dicomview
