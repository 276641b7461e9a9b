/*
 * Lets OpenJPEG read and write code streams in memory and hands its error text to the caller.
 * ReadStream and WriteStream register a caller's buffer as the stream's user data; the callbacks
 * cast it back and share its position field. The buffer must therefore keep its address for as
 * long as the stream is in use.
 */
#include "dicomview/openjpeg_handles.h"

#include <algorithm>
#include <cstring>

namespace dicomview::openjpeg {
namespace {

constexpr OPJ_SIZE_T kChunk = 1 << 16;

OPJ_SIZE_T Read(void* into, OPJ_SIZE_T count, void* user)
{
    auto* b = static_cast<ReadBuffer*>(user);
    // OpenJPEG takes -1, not 0, as the end of the data.
    if (b->position >= b->size)
        return OPJ_SIZE_T(-1);
    const size_t n = std::min<size_t>(count, b->size - b->position);
    std::memcpy(into, b->data + b->position, n);
    b->position += n;
    return n;
}

OPJ_OFF_T SkipRead(OPJ_OFF_T count, void* user)
{
    auto* b = static_cast<ReadBuffer*>(user);
    const OPJ_OFF_T from = OPJ_OFF_T(b->position);
    // Stops at either end and reports the distance really moved: with size 100 and position 90, a
    // skip of 20 returns 10.
    const OPJ_OFF_T to = std::clamp<OPJ_OFF_T>(from + count, 0, OPJ_OFF_T(b->size));
    b->position = size_t(to);
    return to - from;
}

OPJ_BOOL SeekRead(OPJ_OFF_T to, void* user)
{
    auto* b = static_cast<ReadBuffer*>(user);
    if (to < 0 || to > OPJ_OFF_T(b->size))
        return OPJ_FALSE;
    b->position = size_t(to);
    return OPJ_TRUE;
}

OPJ_SIZE_T Write(void* from, OPJ_SIZE_T count, void* user)
{
    auto* b = static_cast<WriteBuffer*>(user);
    // Grows only past the current end, so writing after a seek back overwrites bytes in place and
    // keeps those behind them.
    if (b->bytes.size() < b->position + count)
        b->bytes.resize(b->position + count);
    std::memcpy(b->bytes.data() + b->position, from, count);
    b->position += count;
    return count;
}

OPJ_OFF_T SkipWrite(OPJ_OFF_T count, void* user)
{
    auto* b = static_cast<WriteBuffer*>(user);
    const OPJ_OFF_T to = std::max<OPJ_OFF_T>(OPJ_OFF_T(b->position) + count, 0);
    // A skip beyond the end fills the gap with zero bytes.
    if (b->bytes.size() < size_t(to))
        b->bytes.resize(size_t(to));
    const OPJ_OFF_T moved = to - OPJ_OFF_T(b->position);
    b->position = size_t(to);
    return moved;
}

OPJ_BOOL SeekWrite(OPJ_OFF_T to, void* user)
{
    auto* b = static_cast<WriteBuffer*>(user);
    if (to < 0)
        return OPJ_FALSE;
    if (b->bytes.size() < size_t(to))
        b->bytes.resize(size_t(to));
    b->position = size_t(to);
    return OPJ_TRUE;
}

// Each message replaces the one before; trimming removes the line end OpenJPEG puts after it.
void KeepError(const char* message, void* user)
{
    if (user)
        *static_cast<QString*>(user) = QString::fromLocal8Bit(message).trimmed();
}

void Drop(const char*, void*) {}

} // namespace

Stream ReadStream(ReadBuffer* buffer)
{
    Stream stream(opj_stream_create(kChunk, OPJ_TRUE));
    if (!stream)
        return stream;
    // No free function is given: the buffer stays the caller's.
    opj_stream_set_user_data(stream.get(), buffer, nullptr);
    // OpenJPEG works out the bytes still left from this length.
    opj_stream_set_user_data_length(stream.get(), buffer->size);
    opj_stream_set_read_function(stream.get(), Read);
    opj_stream_set_skip_function(stream.get(), SkipRead);
    opj_stream_set_seek_function(stream.get(), SeekRead);
    return stream;
}

Stream WriteStream(WriteBuffer* buffer)
{
    Stream stream(opj_stream_create(kChunk, OPJ_FALSE));
    if (!stream)
        return stream;
    opj_stream_set_user_data(stream.get(), buffer, nullptr);
    opj_stream_set_write_function(stream.get(), Write);
    opj_stream_set_skip_function(stream.get(), SkipWrite);
    opj_stream_set_seek_function(stream.get(), SeekWrite);
    return stream;
}

void CollectErrors(opj_codec_t* codec, QString* lastError)
{
    opj_set_info_handler(codec, Drop, nullptr);
    opj_set_warning_handler(codec, Drop, nullptr);
    opj_set_error_handler(codec, KeepError, lastError);
}

} // namespace dicomview::openjpeg
