/*
 * Opens a DICOM file, checks it, and renders its frames through DCMTK, with JPEG 2000 frames first
 * turned into a native dataset. OpenDicomSource loads and validates the dataset, then decodes
 * frame 0, so a file whose first frame fails is never opened. DicomFrames owns the file and a
 * cache of decoded frames; DicomSource asks it for a frame, sets window and polarity on that
 * DicomImage and copies the pixels into a QImage. Cached images keep the last window and polarity
 * set on them, so rendering sets these again instead of relying on what an earlier call left.
 */
#include "dicomview/source_dicom.h"

#include "dicomview/decode_checks.h"
#include "dicomview/decode_codecs.h"
#include "dicomview/decode_frames.h"
#include "dicomview/decode_histogram.h"
#include "dicomview/decode_jpeg2000.h"
#include "dicomview/decode_unknownvr.h"

#include <QFile>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dccodec.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcxfer.h>
#include <dcmtk/dcmimage/diregist.h> // colour images (RGB, palette colour, YBR)
#include <dcmtk/dcmimgle/dcmimage.h>
#include <dcmtk/dcmimgle/dipixel.h>

#include <algorithm>
#include <cstring>
#include <list>
#include <new>

namespace dicomview {
namespace {

// The share of the pixels left out at each end of the histogram by the Enhanced palette's window.
constexpr double kEnhancedClip = 0.01;
// Decoded frames kept for paging back and forth and for tiles, in bytes of DCMTK's working data
// (about four bytes per sample).
constexpr uint64_t kFrameCacheBytes = 256ull << 20;

// Empty when the attribute is missing. Reading the bytes as UTF-8 relies on OpenDicomSource having
// converted the dataset first.
QString Text(DcmItem* item, const DcmTagKey& tag)
{
    OFString value;
    if (item->findAndGetOFStringArray(tag, value).bad())
        return {};
    return QString::fromUtf8(value.c_str()).trimmed();
}

QString Undecodable(const QString& reason) { return QStringLiteral("图像无法解码（%1）").arg(reason); }

// The file, read with its large values (the pixel data) left in the file until a frame needs
// them, and the frames decoded one at a time as they are shown.
class DicomFrames {
public:
    DicomFrames(std::unique_ptr<DcmFileFormat> file, E_TransferSyntax xfer, ImageLayout layout)
        : file_(std::move(file)), xfer_(xfer), layout_(std::move(layout)),
          jpeg2000_(IsJpeg2000TransferSyntax(DcmXfer(xfer).getXferID()))
    {
        // A 512 x 512 grey frame counts as 1 MiB, so 256 fit; 2048 x 2048 with three samples is 48
        // MiB, so 5 fit. The lower bound of 1 on the size prevents a division by zero, and the one
        // on the capacity leaves room for the frame being shown. Widening rows first keeps the
        // product out of int arithmetic.
        const uint64_t frameBytes = std::max<uint64_t>(uint64_t(layout_.rows) * layout_.columns * layout_.samples * 4, 1);
        capacity_ = size_t(std::clamp<uint64_t>(kFrameCacheBytes / frameBytes, 1, 256));
    }

    const ImageLayout& Layout() const { return layout_; }
    DcmDataset* Dataset() const { return file_->getDataset(); }

    // The decoded frame (from 0); null with *why set when it cannot be decoded.
    DicomImage* Frame(int frame, QString* why)
    {
        for (auto it = cache_.begin(); it != cache_.end(); ++it)
            if (it->first == frame) {
                // Moving the list node leaves the image where it is, so pointers to it stay good.
                // A returned pointer belongs to the cache and ends when a later call evicts that
                // frame.
                cache_.splice(cache_.begin(), cache_, it);
                return cache_.front().second.get();
            }
        // Decoded before anything is evicted, so a failure leaves the cache as it was.
        std::unique_ptr<DicomImage> image = Decode(frame, why);
        if (!image)
            return nullptr;
        if (cache_.size() >= capacity_)
            cache_.pop_back();
        cache_.emplace_front(frame, std::move(image));
        return cache_.front().second.get();
    }

private:
    // Builds the image for one frame in one of three ways: JPEG 2000 through a decoded dataset, a
    // single-frame file whole, a multi-frame file by partial access. The whole-file way may take
    // the pixel data out of the dataset, so it could not be repeated; it need not be, because
    // frame 0 is then the only key and the cache holds at least one entry.
    std::unique_ptr<DicomImage> Decode(int frame, QString* why) const
    {
        QString reason;
        std::unique_ptr<DicomImage> image;
        try {
            if (jpeg2000_) {
                // Released into the image, which deletes the dataset with itself because of
                // CIF_TakeOverExternalDataset.
                std::unique_ptr<DcmDataset> ds = DecodeJpeg2000Dataset(Dataset(), layout_, frame, &reason);
                if (ds)
                    image = std::make_unique<DicomImage>(ds.release(), EXS_LittleEndianExplicit,
                                                         CIF_TakeOverExternalDataset);
            } else {
                // Compressed frames have their fragments located and their header compared with
                // the layout before DCMTK's decoder sees them.
                if (DcmXfer(xfer_).isEncapsulated()) {
                    DcmPixelSequence* sequence = PixelSequence(Dataset(), xfer_);
                    FrameFragments fragments;
                    if (!sequence || !FindFrameFragments(sequence, frame, layout_.frames, &fragments, &reason) ||
                        !CheckFrameHeader(xfer_, sequence, fragments, layout_, &reason)) {
                        if (why)
                            *why = Undecodable(reason.isEmpty() ? QStringLiteral("图像数据损坏") : reason);
                        return nullptr;
                    }
                }
                // A single frame is decoded whole (DCMTK's frame by frame access costs more
                // there), and its pixel data handed to the image; of a multi-frame file only the
                // frame shown is read and decoded.
                if (layout_.frames == 1)
                    image = std::make_unique<DicomImage>(Dataset(), xfer_, CIF_MayDetachPixelData);
                else
                    image = std::make_unique<DicomImage>(Dataset(), xfer_, CIF_UsePartialAccessToPixelData,
                                                         static_cast<unsigned long>(frame), 1ul);
            }
        } catch (const std::bad_alloc&) {
            reason = QStringLiteral("内存不足");
            image.reset();
        }
        // DicomImage reports failure by its status, not by an exception. An image with a bad
        // status is dropped here so that Frame never caches it.
        if (image && image->getStatus() != EIS_Normal) {
            reason = QString::fromLatin1(DicomImage::getString(image->getStatus()));
            image.reset();
        }
        if (!image && why)
            *why = Undecodable(reason.isEmpty() ? QStringLiteral("图像数据损坏") : reason);
        return image;
    }

    // Declared before cache_, so destruction runs the other way round: the images go first, then
    // the dataset they were made from.
    std::unique_ptr<DcmFileFormat> file_;
    E_TransferSyntax xfer_;
    ImageLayout layout_;
    bool jpeg2000_;
    size_t capacity_ = 1;
    std::list<std::pair<int, std::unique_ptr<DicomImage>>> cache_; // the most recent first
};

class DicomSource final : public ImageSource {
public:
    // The image behind first belongs to the cache inside frames; it is used during construction
    // and not kept.
    DicomSource(QString path, std::unique_ptr<DicomFrames> frames, DicomImage* first, ImageInfo info,
                std::optional<std::pair<double, double>> spacing)
        : path_(std::move(path)), frames_(std::move(frames)), info_(std::move(info)), spacing_(spacing)
    {
        monochrome_ = first->isMonochrome() != 0;
        if (monochrome_) {
            // The file's VOI window, else the range of the first frame: the first frame shows
            // without the others being decoded.
            if (first->getWindowCount() > 0 && first->setWindow(0))
                defaultWindow_ = WindowOf(*first);
            // A VOI window narrower than 1 counts as none. The argument 0 keeps the absolute
            // minimum and maximum in the range, where DCMTK's default would leave them out.
            if (!defaultWindow_ || defaultWindow_->width < 1) {
                first->setMinMaxWindow(0);
                defaultWindow_ = WindowOf(*first);
            }
        }
    }

    QString Path() const override { return path_; }
    bool IsDicom() const override { return true; }
    bool IsMonochrome() const override { return monochrome_; }
    int FrameCount() const override { return frames_->Layout().frames; }
    ImageInfo Info() const override { return info_; }
    std::optional<Window> DefaultWindow() const override { return defaultWindow_; }
    std::optional<Window> EnhancedWindow() const override
    {
        if (!monochrome_)
            return std::nullopt;
        // Worked out once, on first use, then kept. Frame 0 may have left the cache by then and is
        // decoded again if so. When no histogram window results, the default window is stored in
        // its place.
        if (!enhancedWindow_) {
            DicomImage* first = frames_->Frame(0, nullptr);
            const DiPixel* pixels = first ? first->getInterData() : nullptr;
            const std::optional<Window> w = pixels ? ClippedHistogramWindow(*pixels, kEnhancedClip) : std::nullopt;
            enhancedWindow_ = w ? w : defaultWindow_;
        }
        return enhancedWindow_;
    }
    std::optional<std::pair<double, double>> PixelSpacing() const override { return spacing_; }

    std::optional<Window> RegionWindow(int frame, const QRect& region) const override
    {
        // Normalizing accepts a rectangle dragged up or to the left. Clipping turns a 30 x 30
        // region at (-10, -10) into 20 x 20 at (0, 0).
        const QRect inside = region.normalized() & QRect(0, 0, info_.columns, info_.rows);
        if (!monochrome_ || frame < 0 || frame >= FrameCount() || inside.isEmpty())
            return std::nullopt;
        DicomImage* image = frames_->Frame(frame, nullptr);
        // The last argument counts frames inside this DicomImage, so it is 0 whichever frame of
        // the file was asked for. The call also leaves its window set on the cached image.
        if (!image || !image->setRoiWindow(inside.left(), inside.top(), inside.width(), inside.height(), 0))
            return std::nullopt;
        return WindowOf(*image);
    }

    QImage Render(int frame, const RenderOptions& options) const override
    {
        if (frame < 0 || frame >= FrameCount())
            return {};
        try {
            DicomImage* image = frames_->Frame(frame, nullptr);
            if (!image)
                return {};
            QImage out = monochrome_ ? RenderMonochrome(*image, options) : RenderColour(*image);
            // Colour is inverted here, monochrome through the polarity in RenderMonochrome; doing
            // both to one image would cancel out.
            if (!monochrome_ && options.inverted)
                out.invertPixels();
            return out;
        } catch (const std::bad_alloc&) {
            return {};
        }
    }

private:
    // DCMTK returns zero when no window is active, which becomes an empty result.
    static std::optional<Window> WindowOf(DicomImage& image)
    {
        Window w;
        if (!image.getWindow(w.center, w.width))
            return std::nullopt;
        return w;
    }

    QImage RenderMonochrome(DicomImage& image, const RenderOptions& options) const
    {
        std::optional<Window> window = options.window;
        if (!window)
            window = options.palette == Palette::Enhanced ? EnhancedWindow() : defaultWindow_;
        // A linear VOI window is at least 1 wide, so a requested width of 0 is raised to 1.
        if (window)
            image.setWindow(window->center, std::max(window->width, 1.0));
        // Set on every call, since the cached image may still be reversed from the last one.
        image.setPolarity(options.inverted ? EPP_Reverse : EPP_Normal);

        QImage out(info_.columns, info_.rows, QImage::Format_Grayscale8);
        if (out.isNull())
            return {};
        const unsigned long size = image.getOutputDataSize(8);
        // QImage pads rows to four bytes: 512 columns take the direct way, 510 columns give
        // 512-byte lines and need the row copy. Comparing the sizes too makes sure DCMTK fills
        // exactly this buffer.
        if (out.bytesPerLine() == info_.columns && qsizetype(size) == out.sizeInBytes()) {
            // Rows without padding: DCMTK renders straight into the picture.
            if (!image.getOutputData(out.bits(), size, 8, 0))
                return {};
            return out;
        }
        // This buffer belongs to the DicomImage and has no row padding, hence the copy with its
        // own stride.
        const auto* data = static_cast<const uchar*>(image.getOutputData(8, 0));
        if (!data)
            return {};
        for (int y = 0; y < info_.rows; ++y)
            std::memcpy(out.scanLine(y), data + qsizetype(y) * info_.columns, size_t(info_.columns));
        return out;
    }

    QImage RenderColour(DicomImage& image) const
    {
        QImage rgb(info_.columns, info_.rows, QImage::Format_RGB888);
        if (rgb.isNull())
            return {};
        const unsigned long size = image.getOutputDataSize(8);
        const qsizetype line = qsizetype(info_.columns) * 3;
        // As for grey, with three bytes per pixel: 510 columns make 1530 bytes against a padded
        // line of 1532. The final 0 asks for interleaved samples, the order Format_RGB888 has.
        if (rgb.bytesPerLine() == line && qsizetype(size) == rgb.sizeInBytes()) {
            if (!image.getOutputData(rgb.bits(), size, 8, 0, 0))
                return {};
        } else {
            const auto* data = static_cast<const uchar*>(image.getOutputData(8, 0, 0));
            if (!data)
                return {};
            for (int y = 0; y < info_.rows; ++y)
                std::memcpy(rgb.scanLine(y), data + y * line, size_t(line));
        }
        // Callers are promised Format_RGB32 for colour.
        return rgb.convertToFormat(QImage::Format_RGB32);
    }

    QString path_;
    // The frames render through DCMTK's internal state (window, polarity), hence mutable; a source
    // is used from one thread.
    std::unique_ptr<DicomFrames> frames_;
    ImageInfo info_;
    std::optional<std::pair<double, double>> spacing_;
    bool monochrome_ = false;
    std::optional<Window> defaultWindow_;
    // Mutable because the const EnhancedWindow fills it on demand.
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
    // Must come before canChangeCoding below, which asks the registered codecs.
    RegisterDecoders();

    auto file = std::make_unique<DcmFileFormat>();
    const OFCondition loaded = file->loadFile(QFile::encodeName(path).constData());
    if (loaded.bad())
        return fail(QStringLiteral("不是可读的 DICOM 文件（%1）").arg(QString::fromLatin1(loaded.text())));
    DcmDataset* ds = file->getDataset();
    if (!ds->tagExists(DCM_PixelData))
        return fail(QStringLiteral("文件中没有图像数据"));

    const E_TransferSyntax xfer = ds->getOriginalXfer();
    const DcmXfer syntax(xfer);
    const bool jpeg2000 = IsJpeg2000TransferSyntax(syntax.getXferID());
    // JPEG 2000 is let through because OpenJPEG decodes it, not a DCMTK codec.
    if (syntax.isEncapsulated() && !jpeg2000 && !DcmCodecList::canChangeCoding(xfer, EXS_LittleEndianExplicit))
        return fail(QStringLiteral("不支持的传输语法 %1（%2）")
                        .arg(QString::fromLatin1(syntax.getXferName()), QString::fromLatin1(syntax.getXferID())));
    ConvertUnknownVrs(ds, xfer);
    ImageLayout layout;
    QString reason;
    // The order matters: the first check fills the layout that the second one reads.
    if (!CheckImageAttributes(ds, &layout, &reason) || !CheckPixelData(ds, xfer, layout, &reason))
        return fail(Undecodable(reason));

    // Text in UTF-8 whatever the file's character set; a set DCMTK cannot convert leaves the bytes.
    OFString charset;
    // ISO_IR 192 is UTF-8 already. The conversion has to precede the Text calls, which read UTF-8.
    if (ds->findAndGetOFStringArray(DCM_SpecificCharacterSet, charset).good() && !charset.empty() &&
        charset != "ISO_IR 192")
        ds->convertToUTF8();
    ImageInfo info;
    info.patientName = Text(ds, DCM_PatientName);
    info.patientId = Text(ds, DCM_PatientID);
    info.studyDate = Text(ds, DCM_StudyDate);
    info.modality = Text(ds, DCM_Modality);
    info.columns = layout.columns;
    info.rows = layout.rows;
    std::optional<std::pair<double, double>> spacing;
    Float64 rowSpacing = 0, columnSpacing = 0;
    // Value 0 is the row spacing, value 1 the column spacing: 0.5\0.25 gives rows 0.5 mm and
    // columns 0.25 mm apart. One missing or non-positive value discards both.
    if (ds->findAndGetFloat64(DCM_PixelSpacing, rowSpacing, 0).good() &&
        ds->findAndGetFloat64(DCM_PixelSpacing, columnSpacing, 1).good() && rowSpacing > 0 && columnSpacing > 0)
        spacing = std::make_pair(double(rowSpacing), double(columnSpacing));

    // The first frame now; the others when they are shown.
    auto frames = std::make_unique<DicomFrames>(std::move(file), xfer, layout);
    DicomImage* first = frames->Frame(0, &reason);
    if (!first)
        return fail(reason);
    // The render methods size their row copies by the layout's columns and rows, so an image of
    // another size would be read beyond its data.
    if (int(first->getWidth()) != layout.columns || int(first->getHeight()) != layout.rows)
        return fail(Undecodable(QStringLiteral("图像大小无效")));
    return std::make_unique<DicomSource>(path, std::move(frames), first, info, spacing);
}

} // namespace dicomview
