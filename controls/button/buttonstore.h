// The button's picture as the container's property store keeps it.
#pragma once

#include "activex/dispatchref.h"
#include "activex/propertybag.h"
#include "gdi/stdfont.h"

#include <optional>

// A picture object for a stored picture: a file (a relative path is taken from the component
// folder), embedded bytes, or an empty picture. LoadPicture's errors (53, 75, 481) come back.
vb::Result<DispatchRef> PictureFromStore(const StoredPicture& stored);
// The stored form of a picture object: none for Nothing, the form it was loaded from when given,
// else an empty picture or the picture's bytes (BMP for a bitmap, ICO for an icon). A picture
// that cannot be written (a metafile) throws error 481.
std::optional<StoredPicture> PictureToStore(const DispatchRef& picture, const std::optional<StoredPicture>& loadedFrom);

