/*
 * Turns encapsulated pixel data into the bytes of one frame. FindFrameFragments settles which
 * items of the sequence belong to the frame, and its range is what CheckFrameHeader and
 * FrameCodestream take as given, so it has to run first. The header check looks at the codec's own
 * markers and compares them with the layout without decoding anything. Fragment values are loaded
 * on demand and let go again with compact(), so a pointer to a value is good only until that call.
 */
#include "dicomview/decode_frames.h"

#include <dcmtk/dcmdata/dccodec.h>
#include <dcmtk/dcmdata/dcpixseq.h>
#include <dcmtk/dcmdata/dcpxitem.h>

#include <algorithm>

namespace dicomview {
namespace {

// The first bytes of a fragment; its value is let go again afterwards.
bool FragmentStartsWith(DcmPixelSequence* sequence, unsigned long index, const uint8_t* marker, size_t size)
{
    DcmPixelItem* item = nullptr;
    Uint8* data = nullptr;
    // The length is compared before the value is asked for, so a fragment shorter than the marker,
    // an empty one included, is turned down without being loaded, and the comparison below cannot
    // read past its end.
    if (sequence->getItem(item, index).bad() || !item || item->getLength() < size ||
        item->getUint8Array(data).bad() || !data)
        return false;
    // Compared before compact(), which may free the buffer that data points into.
    const bool starts = std::equal(marker, marker + size, data);
    item->compact();
    return starts;
}

// JPEG stores lengths and dimensions high byte first: the bytes 02 00 give 512.
unsigned BigEndian16(const uint8_t* p) { return unsigned(p[0]) << 8 | p[1]; }

// JPEG and JPEG-LS: the start-of-frame marker segment (SOF0..SOF15 but DHT, JPG and DAC; SOF55).
bool CheckStartOfFrame(const std::vector<uint8_t>& b, const ImageLayout& layout, QString* why)
{
    const QString damaged = QStringLiteral("JPEG 数据的帧头损坏");
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8)
        return Refuse(why, damaged);
    size_t i = 2;
    // A turn needs four bytes, the marker and its length field, so the reads up to b[i + 3] stay
    // inside the buffer.
    while (i + 4 <= b.size()) {
        if (b[i] != 0xFF)
            return Refuse(why, damaged);
        const uint8_t marker = b[i + 1];
        // A marker may be preceded by any number of FF bytes. Moving on by one lets the next FF be
        // tried as the marker's first byte.
        if (marker == 0xFF) { // fill byte
            ++i;
            continue;
        }
        // TEM and the restart markers stand alone: no length follows, so reading one here would
        // take the next marker for it.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2;
            continue;
        }
        const unsigned length = BigEndian16(&b[i + 2]);
        // The length counts its own two bytes but not the marker, so less than 2 is malformed.
        // With i = 2 and a length of 16 the next marker is at 20.
        if (length < 2 || i + 2 + length > b.size())
            return Refuse(why, damaged);
        const bool sof = (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) ||
                         marker == 0xF7;
        if (sof) {
            // Two bytes of length, one of precision, two each of lines and width and one of
            // components make 8. With the bounds check above, this makes s[5] readable.
            if (length < 8)
                return Refuse(why, damaged);
            const uint8_t* s = &b[i + 4];
            const int precision = s[0], lines = int(BigEndian16(s + 1)), width = int(BigEndian16(s + 3)),
                      components = s[5];
            // JPEG lets the line count be 0 when it is given after the scan, so 0 is accepted
            // here. The precision need not be equal, only fit: 12-bit samples pass in 16 allocated
            // bits.
            if (width != layout.columns || (lines != 0 && lines != layout.rows) || components != layout.samples ||
                precision > layout.bitsAllocated)
                return Refuse(why, QStringLiteral("JPEG 数据为 %1 x %2、%3 个分量、%4 位，与图像的 %5 x %6、%7 个分量、"
                                                "Bits Allocated %8 不符")
                                     .arg(width).arg(lines).arg(components).arg(precision)
                                     .arg(layout.columns).arg(layout.rows).arg(layout.samples).arg(layout.bitsAllocated));
            return true;
        }
        if (marker == 0xDA || marker == 0xD9)
            break; // scan data or the end before any frame header
        i += 2 + length;
    }
    return Refuse(why, damaged);
}

bool CheckRle(DcmPixelSequence* sequence, const FrameFragments& f, const ImageLayout& layout, QString* why)
{
    // A frame may be spread over several fragments, so their lengths are added up, without loading
    // the values. The sum bounds the image size below: 512 x 512 pixels in two segments are 524288
    // bytes and need a total of at least 8192.
    unsigned long long total = 0;
    for (unsigned long i = f.first; i < f.first + f.count; ++i) {
        DcmPixelItem* item = nullptr;
        if (sequence->getItem(item, i).bad() || !item)
            return Refuse(why, QStringLiteral("RLE 数据缺少片段"));
        total += item->getLength();
    }
    DcmPixelItem* item = nullptr;
    Uint8* data = nullptr;
    if (sequence->getItem(item, f.first).bad() || item->getLength() < 64 || item->getUint8Array(data).bad() || !data)
        return Refuse(why, QStringLiteral("RLE 数据的头损坏"));
    // The 64-byte RLE header is sixteen little-endian 32-bit words, the first of them the number
    // of segments. It is put together by bytes, so the host's byte order does not matter.
    const unsigned segments = unsigned(data[0]) | unsigned(data[1]) << 8 | unsigned(data[2]) << 16 |
                              unsigned(data[3]) << 24;
    item->compact();
    // One segment per byte of each sample: 2 for 16-bit grey, 3 for 8-bit RGB.
    const unsigned expected = unsigned(layout.samples) * unsigned((layout.bitsAllocated + 7) / 8);
    if (segments != expected)
        return Refuse(why, QStringLiteral("RLE 数据有 %1 段，图像需要 %2 段").arg(segments).arg(expected));
    // A run of the RLE scheme turns two bytes into at most 128.
    if ((unsigned long long)layout.rows * layout.columns * segments > 64 * total)
        return Refuse(why, QStringLiteral("RLE 数据太短，放不下 %1 x %2 的图像").arg(layout.columns).arg(layout.rows));
    return true;
}

} // namespace

bool FindFrameFragments(DcmPixelSequence* sequence, int frame, int frames, FrameFragments* found, QString* why)
{
    // Item 0 is the offset table and does not count. The test keeps an empty sequence from
    // wrapping to a huge number.
    const unsigned long fragments = sequence->card() > 0 ? sequence->card() - 1 : 0;
    if (frame < 0 || frame >= frames || fragments < (unsigned long)frames)
        return Refuse(why, QStringLiteral("图像数据缺少第 %1 帧").arg(frame + 1));
    if (frames == 1) {
        *found = {1, fragments};
        return true;
    }
    // As many fragments as frames means one each, frame 0 in item 1, and the offset table is not
    // consulted.
    if (fragments == (unsigned long)frames) {
        *found = {static_cast<unsigned long>(frame) + 1, 1};
        return true;
    }
    // The basic offset table, when it has one entry per frame.
    Uint32 start = 0, next = 0;
    if (DcmCodec::determineStartFragment(Uint32(frame), frames, sequence, start).good() &&
        (frame + 1 == frames || DcmCodec::determineStartFragment(Uint32(frame + 1), frames, sequence, next).good())) {
        // The last frame has no following entry and runs to the last fragment. With 7 fragments
        // and starts 1, 3 and 6, frame 1 gets items 3 and 4, frame 2 items 6 and 7. A range that
        // is empty or leaves the sequence is dropped in favour of the search below.
        const unsigned long end = frame + 1 == frames ? fragments + 1 : next;
        if (start >= 1 && end > start && end <= fragments + 1) {
            *found = {start, end - start};
            return true;
        }
    }
    // Else the fragments that open a code stream: JPEG's start of image, JPEG 2000's SOC and SIZ.
    static const uint8_t kJpeg[] = {0xFF, 0xD8}, kJ2k[] = {0xFF, 0x4F, 0xFF, 0x51};
    std::vector<unsigned long> starts;
    // The search stops once the start of the following frame is known: for frame 0 after two
    // starts, so later fragments are not loaded.
    for (unsigned long i = 1; i <= fragments && starts.size() <= size_t(frame) + 1; ++i)
        if (FragmentStartsWith(sequence, i, kJpeg, sizeof kJpeg) || FragmentStartsWith(sequence, i, kJ2k, sizeof kJ2k))
            starts.push_back(i);
    if (starts.size() <= size_t(frame))
        return Refuse(why, QStringLiteral("图像数据中找不到第 %1 帧").arg(frame + 1));
    const unsigned long first = starts[size_t(frame)];
    const unsigned long end = starts.size() > size_t(frame) + 1 ? starts[size_t(frame) + 1] : fragments + 1;
    *found = {first, end - first};
    return true;
}

bool FrameCodestream(DcmPixelSequence* sequence, const FrameFragments& f, std::vector<uint8_t>* bytes, QString* why)
{
    bytes->clear();
    for (unsigned long i = f.first; i < f.first + f.count; ++i) {
        DcmPixelItem* item = nullptr;
        Uint8* data = nullptr;
        if (sequence->getItem(item, i).bad() || !item)
            return Refuse(why, QStringLiteral("图像数据缺少片段 %1").arg(i));
        const Uint32 length = item->getLength();
        // Skipped before the value is asked for, since an empty fragment has no bytes and must not
        // count as unreadable.
        if (length == 0)
            continue;
        if (item->getUint8Array(data).bad() || !data)
            return Refuse(why, QStringLiteral("图像数据的片段 %1 无法读取").arg(i));
        bytes->insert(bytes->end(), data, data + length);
        item->compact();
    }
    // On success the caller therefore has at least one byte.
    if (bytes->empty())
        return Refuse(why, QStringLiteral("图像数据的帧是空的"));
    return true;
}

bool CheckFrameHeader(E_TransferSyntax xfer, DcmPixelSequence* sequence, const FrameFragments& fragments,
                      const ImageLayout& layout, QString* why)
{
    if (xfer == EXS_RLELossless)
        return CheckRle(sequence, fragments, layout, why);
    // The range test relies on DCMTK numbering the JPEG processes consecutively in
    // E_TransferSyntax.
    const bool jpeg = (xfer >= EXS_JPEGProcess1 && xfer <= EXS_JPEGProcess14SV1) || xfer == EXS_JPEGLSLossless ||
                      xfer == EXS_JPEGLSLossy;
    if (!jpeg)
        return true;
    // The frame header lies in the first fragment of the frame.
    std::vector<uint8_t> head;
    if (!FrameCodestream(sequence, FrameFragments{fragments.first, 1}, &head, why))
        return false;
    return CheckStartOfFrame(head, layout, why);
}

} // namespace dicomview
