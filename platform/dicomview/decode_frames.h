// The frames of encapsulated pixel data: which fragments hold a frame (the basic offset table,
// one fragment per frame, or the fragments that start a code stream), their bytes, and a look at
// a frame's code stream header before a decoder is given it.
#pragma once

#include "dicomview/decode_checks.h"

#include <cstdint>
#include <vector>

namespace dicomview {

// The items of the pixel sequence (from 1; item 0 is the offset table) that hold one frame.
struct FrameFragments {
    unsigned long first = 1;
    unsigned long count = 1;
};

// The fragments of frame (from 0) of frames; false with *why set when they cannot be told.
bool FindFrameFragments(DcmPixelSequence* sequence, int frame, int frames, FrameFragments* found, QString* why);

// The bytes of those fragments, one after the other. The fragments' values are let go again
// (read from the file when next needed), so that paging through a file keeps one frame at a time.
bool FrameCodestream(DcmPixelSequence* sequence, const FrameFragments& fragments, std::vector<uint8_t>* bytes,
                     QString* why);

// For the JPEG, JPEG-LS and RLE transfer syntaxes: the frame's header agrees with layout (JPEG:
// size, components and precision of its start-of-frame; RLE: segments for every sample byte and
// no more pixels than the segments can hold). Other transfer syntaxes pass.
bool CheckFrameHeader(E_TransferSyntax xfer, DcmPixelSequence* sequence, const FrameFragments& fragments,
                      const ImageLayout& layout, QString* why);

} // namespace dicomview
