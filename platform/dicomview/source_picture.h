// A JPEG, BMP or PNG picture opened for the viewer through Qt: one frame, colour or grey as the
// file is, no window.
#pragma once

#include "dicomview/imagesource.h"

namespace dicomview {

// Null with *why set (the reason only) when Qt cannot read the picture.
std::unique_ptr<ImageSource> OpenPictureSource(const QString& path, QString* why);

} // namespace dicomview
