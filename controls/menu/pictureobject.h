// Picture objects reachable by dispatch (Handle, Type, Width and Height under the numbers that
// IPictureDisp gives them), made from the pictures of the control's property store, and the
// stored form of any picture object for saving.
#pragma once

#include "activex/dispatchref.h"
#include "activex/propertybag.h"
#include "gdi/picture.h"

#include <optional>

namespace qnmenu {

// A picture object for a stored picture: an empty one for an empty entry, else the picture
// loaded from the entry's file or bytes (errors as LoadPicture reports them).
DispatchRef PictureFromStore(const StoredPicture& stored);
DispatchRef MakePictureObject(const vb::Picture& picture, const StoredPicture& origin = {});
// How a picture object is stored: none for Nothing; the origin of one of ours; the pixels
// (BMP for a bitmap, ICO for an icon) of any other.
std::optional<StoredPicture> StoredFormOf(const DispatchRef& picture);

// Type (vb::vbPicType*) and Handle of a picture object, read by dispatch; Nothing is type 0.
int PictureTypeOf(const DispatchRef& picture);
vb::OLE_HANDLE PictureHandleOf(const DispatchRef& picture);

} // namespace qnmenu
