// DCMTK's decoders (JPEG baseline, extended and lossless; JPEG-LS; RLE), registered once per process.
#pragma once

namespace dicomview {

void RegisterDecoders();

} // namespace dicomview
