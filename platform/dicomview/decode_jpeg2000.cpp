/*
 * Takes one frame from its fragments to a dataset of native pixels. DecodeJpeg2000Dataset locates
 * and joins the fragments, has DecodeJpeg2000Frame decode them, and then builds a copy of the
 * attributes around the result. The decoder reads the stream's header first and goes on to the
 * pixels only when HeaderFits agrees. Errors reported by the library are gathered in a string and
 * added to the reason for the refusal.
 */
#include "dicomview/decode_jpeg2000.h"

#include "dicomview/decode_frames.h"
#include "dicomview/openjpeg_handles.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcpixseq.h>
#include <dcmtk/dcmdata/dcuid.h>

#include <algorithm>
#include <cstring>
#include <thread>

namespace dicomview {
namespace {

// Adds the library's own message in brackets when there is one, so a silent failure leaves no
// empty pair.
QString WithDetail(const QString& text, const QString& detail)
{
    return detail.isEmpty() ? text : QStringLiteral("%1（%2）").arg(text, detail);
}

// Upper limit for the decoder's threads. The lower limit of 1 matters as well, since
// hardware_concurrency() may return 0.
constexpr unsigned kMaxThreads = 8;

// Chooses between the two containers by their first bytes. Data too short for the signature is
// taken as a raw code stream and left for the header reader to refuse.
bool IsJp2(const std::vector<uint8_t>& b)
{
    static const uint8_t kSignature[] = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20};
    return b.size() >= sizeof kSignature && std::memcmp(b.data(), kSignature, sizeof kSignature) == 0;
}

// The header's image against the one the attributes describe: nothing is decoded that would not
// fill exactly the frame.
bool HeaderFits(const opj_image_t& image, const ImageLayout& layout, QString* why)
{
    // The corners are unsigned and need not start at 0: from 64 to 576 is a width of 512. An
    // inverted pair would wrap in the subtraction, hence the separate comparisons of the corners
    // below.
    const int width = int(image.x1 - image.x0), height = int(image.y1 - image.y0);
    if (image.x1 <= image.x0 || image.y1 <= image.y0 || width != layout.columns || height != layout.rows ||
        int(image.numcomps) != layout.samples)
        return Refuse(why, QStringLiteral("JPEG 2000 数据为 %1 x %2、%3 个分量，与图像的 %4 x %5、%6 个分量不符")
                             .arg(width).arg(height).arg(image.numcomps)
                             .arg(layout.columns).arg(layout.rows).arg(layout.samples));
    for (OPJ_UINT32 c = 0; c < image.numcomps; ++c) {
        const opj_image_comp_t& comp = image.comps[c];
        // A subsampled component has fewer values than the frame has pixels, while the copy after
        // decoding reads all components with one index.
        if (comp.dx != 1 || comp.dy != 1)
            return Refuse(why, QStringLiteral("不支持子采样的 JPEG 2000 数据"));
        if (comp.prec < 1 || int(comp.prec) > layout.bitsAllocated)
            return Refuse(why, QStringLiteral("JPEG 2000 数据为 %1 位，超出 Bits Allocated（%2）")
                                 .arg(comp.prec).arg(layout.bitsAllocated));
    }
    return true;
}

} // namespace

bool IsJpeg2000TransferSyntax(const char* uid)
{
    return uid && (std::strcmp(uid, UID_JPEG2000LosslessOnlyTransferSyntax) == 0 ||
                   std::strcmp(uid, UID_JPEG2000TransferSyntax) == 0);
}

bool DecodeJpeg2000Frame(const std::vector<uint8_t>& codestream, const ImageLayout& layout,
                         std::vector<uint8_t>* pixels, QString* why)
{
    // The output loop writes one or two bytes per sample, so other depths are refused before a
    // codec is created.
    if (layout.bitsAllocated != 8 && layout.bitsAllocated != 16)
        return Refuse(why, QStringLiteral("JPEG 2000 图像的 Bits Allocated 为 %1，只支持 8 或 16").arg(layout.bitsAllocated));
    // Declared before the codec, so that it is destroyed after it: the error handler is given its
    // address.
    QString detail;
    openjpeg::Codec codec(opj_create_decompress(IsJp2(codestream) ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
    if (!codec)
        return Refuse(why, QStringLiteral("JPEG 2000 解码器无法创建"));
    openjpeg::CollectErrors(codec.get(), &detail);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    // In strict mode OpenJPEG fails on a truncated stream instead of returning a partly filled
    // image.
    if (!opj_setup_decoder(codec.get(), &parameters) || !opj_decoder_set_strict_mode(codec.get(), OPJ_TRUE))
        return Refuse(why, WithDetail(QStringLiteral("JPEG 2000 解码器无法设置"), detail));
    // The code blocks of a frame decode in parallel: the frame shows sooner.
    opj_codec_set_threads(codec.get(), int(std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads)));
    // The stream reads through this buffer, which refers to the caller's bytes without copying
    // them. Both must stay alive until decoding ends.
    openjpeg::ReadBuffer buffer{codestream.data(), codestream.size(), 0};
    openjpeg::Stream stream = openjpeg::ReadStream(&buffer);
    if (!stream)
        return Refuse(why, QStringLiteral("JPEG 2000 数据无法读取"));
    opj_image_t* header = nullptr;
    const bool read = opj_read_header(stream.get(), codec.get(), &header);
    // The handle takes the image before the result is tested, so the failure returns below need no
    // clean-up of their own.
    openjpeg::Image image(header);
    if (!read || !image)
        return Refuse(why, WithDetail(QStringLiteral("JPEG 2000 数据的头损坏"), detail));
    if (!HeaderFits(*image, layout, why))
        return false;
    if (!opj_decode(codec.get(), stream.get(), image.get()) || !opj_end_decompress(codec.get(), stream.get()))
        return Refuse(why, WithDetail(QStringLiteral("JPEG 2000 数据无法解码"), detail));

    const size_t count = size_t(layout.rows) * size_t(layout.columns);
    const int samples = layout.samples;
    // Checked again after decoding, because the copy below reads count values from each component.
    for (int c = 0; c < samples; ++c) {
        const opj_image_comp_t& comp = image->comps[c];
        if (!comp.data || comp.w != OPJ_UINT32(layout.columns) || comp.h != OPJ_UINT32(layout.rows))
            return Refuse(why, QStringLiteral("JPEG 2000 数据解码后不完整"));
    }
    const size_t bytes = size_t(layout.bitsAllocated / 8);
    // 512 x 512 pixels of one 16-bit sample take 524288 bytes. The vector has its full size before
    // the copy, so out moves through it without further growth.
    pixels->assign(count * size_t(samples) * bytes, 0);
    uint8_t* out = pixels->data();
    for (size_t i = 0; i < count; ++i)
        for (int c = 0; c < samples; ++c) {
            // Two's complement in the allocated bits, whether the stream is signed or not.
            const uint32_t v = uint32_t(image->comps[c].data[i]);
            *out++ = uint8_t(v);
            // The low byte goes first: -2 is FFFFFFFE in 32 bits and is stored as FE FF.
            if (bytes == 2)
                *out++ = uint8_t(v >> 8);
        }
    return true;
}

std::unique_ptr<DcmDataset> DecodeJpeg2000Dataset(DcmDataset* ds, const ImageLayout& layout, int frame, QString* why)
{
    DcmPixelSequence* sequence = PixelSequence(ds, ds->getOriginalXfer());
    FrameFragments fragments;
    std::vector<uint8_t> codestream, pixels;
    // The comma drops the false that Refuse returns and makes the result a null pointer. The same
    // form is used at the end.
    if (!sequence)
        return Refuse(why, QStringLiteral("JPEG 2000 图像数据不是片段序列")), nullptr;
    // Each step needs the output of the one before, and the chain stops at the first failure,
    // whose reason is then in *why.
    if (!FindFrameFragments(sequence, frame, layout.frames, &fragments, why) ||
        !FrameCodestream(sequence, fragments, &codestream, why) || !DecodeJpeg2000Frame(codestream, layout, &pixels, why))
        return nullptr;

    // The attributes without the pixel data, then the frame in its place.
    auto out = std::make_unique<DcmDataset>();
    for (unsigned long i = 0; i < ds->card(); ++i) {
        DcmElement* e = ds->getElement(i);
        // Clones, so ds keeps its own elements and can serve the next frame. The number of frames
        // is left out because the result holds a single one.
        if (e && e->getTag() != DCM_PixelData && e->getTag() != DCM_NumberOfFrames)
            out->insert(static_cast<DcmElement*>(e->clone()), true);
    }
    OFCondition c = EC_Normal;
    if (layout.bitsAllocated == 8) {
        c = out->putAndInsertUint8Array(DCM_PixelData, pixels.data(), pixels.size());
    } else {
        // Little-endian words as decoded, in host order for DCMTK.
        std::vector<Uint16> words(pixels.size() / 2);
        // The bytes 34 12 become the word 0x1234 on any host.
        for (size_t i = 0; i < words.size(); ++i)
            words[i] = Uint16(pixels[2 * i] | pixels[2 * i + 1] << 8);
        c = out->putAndInsertUint16Array(DCM_PixelData, words.data(), words.size());
    }
    // The decoder undoes the reversible and irreversible colour transforms; the samples of the
    // 4:2:2 forms come out full size.
    if (c.good() && layout.samples == 3) {
        // Other photometric interpretations are left as copied from ds.
        const QString& pi = layout.photometric;
        if (pi == QLatin1String("YBR_RCT") || pi == QLatin1String("YBR_ICT"))
            c = out->putAndInsertString(DCM_PhotometricInterpretation, "RGB");
        else if (pi.endsWith(QLatin1String("_422")) || pi.endsWith(QLatin1String("_420")))
            c = out->putAndInsertString(DCM_PhotometricInterpretation, "YBR_FULL");
        // The samples were written pixel by pixel, whatever arrangement the original attribute
        // named.
        if (c.good())
            c = out->putAndInsertUint16(DCM_PlanarConfiguration, 0);
    }
    if (c.bad())
        return Refuse(why, QStringLiteral("JPEG 2000 图像数据无法转换：%1").arg(QString::fromLatin1(c.text()))), nullptr;
    return out;
}

} // namespace dicomview
