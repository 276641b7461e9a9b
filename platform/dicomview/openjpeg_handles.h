// OpenJPEG objects owned by the scope that made them, and code streams held in memory: every
// codec, stream and image is released on every path, the error ones included.
#pragma once

#include <openjpeg.h>

#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace dicomview::openjpeg {

struct CodecDeleter {
    void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct StreamDeleter {
    void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};
struct ImageDeleter {
    void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};
using Codec = std::unique_ptr<opj_codec_t, CodecDeleter>;
using Stream = std::unique_ptr<opj_stream_t, StreamDeleter>;
using Image = std::unique_ptr<opj_image_t, ImageDeleter>;

// A code stream read from memory; the bytes must outlive the stream.
struct ReadBuffer {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;
};
Stream ReadStream(ReadBuffer* buffer);

// A code stream written into memory (seeks back as the encoder needs it).
struct WriteBuffer {
    std::vector<uint8_t> bytes;
    size_t position = 0;
};
Stream WriteStream(WriteBuffer* buffer);

// Routes OpenJPEG's errors into *lastError (its warnings and information are dropped): nothing is
// written to the console, and the caller can tell why a call failed.
void CollectErrors(opj_codec_t* codec, QString* lastError);

} // namespace dicomview::openjpeg
