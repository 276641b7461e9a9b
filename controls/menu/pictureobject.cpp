/*
 * Wraps pictures in read-only dispatch objects that remember the stored entry they came from, so
 * that saving can hand back the same path or bytes instead of encoding pixels again. Loading runs
 * through PictureFromStore, which decodes the entry and passes picture and entry on to
 * MakePictureObject. Saving runs through StoredFormOf, which recognises the library's own objects
 * by a private interface id and otherwise works from the type and handle read by dispatch.
 */
#include "pictureobject.h"

#include "activex/dispatchimpl.h"
#include "qnmenuids.h"

#include <QBuffer>
#include <QImage>

namespace qnmenu {

namespace {

// {5E0B7B3A-8E51-4C3B-9D0A-6F0C2A7E4B11}: answered only by the picture objects of this library.
constexpr IID IID_MenuPictureObject{0x5E0B7B3A, 0x8E51, 0x4C3B, {0x9D, 0x0A, 0x6F, 0x0C, 0x2A, 0x7E, 0x4B, 0x11}};

// Built on the first call and shared by later picture objects. Its members are all reads, so a
// picture cannot be changed through dispatch.
const TypeTable& PictureTable()
{
    static const TypeTable table(QStringLiteral("StdPicture"), {
        {DISPID_PictureHandle, QStringLiteral("Handle"), MemberKind::PropGet, {}, {}},
        {DISPID_PictureType, QStringLiteral("Type"), MemberKind::PropGet, {}, {}},
        {DISPID_PictureWidth, QStringLiteral("Width"), MemberKind::PropGet, {}, {}},
        {DISPID_PictureHeight, QStringLiteral("Height"), MemberKind::PropGet, {}, {}},
    });
    return table;
}

class PictureObject final : public DispatchImpl<> {
public:
    PictureObject(vb::Picture picture, StoredPicture origin)
        : DispatchImpl(PictureTable())
        , picture_(std::move(picture))
        , origin_(std::move(origin))
    {
    }
    const StoredPicture& Origin() const { return origin_; }

protected:
    void Dispatch(DISPID id, MemberKind, std::span<VbVariant>, VbVariant* result) override
    {
        switch (id) {
        case DISPID_PictureHandle: *result = int32_t(picture_.Handle()); return;
        case DISPID_PictureType: *result = int16_t(picture_.Type()); return;
        case DISPID_PictureWidth: *result = int32_t(picture_.Width()); return;
        case DISPID_PictureHeight: *result = int32_t(picture_.Height()); return;
        }
        throw vb::MakeError(vb::kErrNoSuchMember);
    }
    // The pointer is turned into IDispatch* before it becomes void*. OursOf must cast back through
    // the same type, or the address could be wrong.
    void* QueryOther(REFIID iid) override { return iid == IID_MenuPictureObject ? static_cast<IDispatch*>(this) : nullptr; }

private:
    vb::Picture picture_;
    StoredPicture origin_;
};

// Gives null for Nothing and for objects that refuse the private id. The result is borrowed and
// must not outlive the reference held by the argument.
PictureObject* OursOf(const DispatchRef& picture)
{
    if (picture.IsNothing())
        return nullptr;
    void* found = nullptr;
    if (FAILED(picture.get()->QueryInterface(IID_MenuPictureObject, &found)) || !found)
        return nullptr;
    auto* object = static_cast<PictureObject*>(static_cast<IDispatch*>(found));
    object->Release(); // the caller's reference keeps it alive
    return object;
}

// Tests the header of an ICO or CUR file: a zero word, then 1 or 2 as a little-endian word. 00 00
// 01 00 passes, a BMP starting with "BM" fails at its first byte. The size is checked first, so
// shorter data is not indexed.
bool IsIconData(const QByteArray& data)
{
    return data.size() >= 4 && data[0] == 0 && data[1] == 0 && (data[2] == 1 || data[2] == 2) && data[3] == 0;
}

} // namespace

DispatchRef MakePictureObject(const vb::Picture& picture, const StoredPicture& origin)
{
    auto* object = new PictureObject(picture, origin);
    DispatchRef ref(object);
    // Gives up the creation reference, leaving ref as the owner.
    object->Release();
    return ref;
}

DispatchRef PictureFromStore(const StoredPicture& stored)
{
    if (stored.IsEmpty())
        return MakePictureObject(vb::Picture::Empty(), stored);
    // A path wins over bytes when an entry has both, and it stays in the origin, so a later save
    // writes the path.
    if (!stored.path.isEmpty())
        return MakePictureObject(vb::LoadPicture(stored.path).Value(), stored);
    const QImage image = QImage::fromData(stored.data);
    if (image.isNull())
        throw vb::PictureError(vb::kErrInvalidPicture);
    return MakePictureObject(vb::Picture::FromImage(image, IsIconData(stored.data) ? vb::vbPicTypeIcon : vb::vbPicTypeBitmap),
                             stored);
}

std::optional<StoredPicture> StoredFormOf(const DispatchRef& picture)
{
    if (picture.IsNothing())
        return std::nullopt;
    if (const PictureObject* ours = OursOf(picture))
        return ours->Origin();
    const int type = PictureTypeOf(picture);
    const QImage image = vb::PictureImageOfHandle(PictureHandleOf(picture));
    StoredPicture stored;
    // No image, or a type other than bitmap and icon, gives an empty entry. That differs from the
    // nullopt returned for Nothing: the first is stored, the second is not.
    if (image.isNull() || (type != vb::vbPicTypeBitmap && type != vb::vbPicTypeIcon))
        return stored;
    QBuffer buffer(&stored.data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, type == vb::vbPicTypeIcon ? "ICO" : "BMP");
    return stored;
}

int PictureTypeOf(const DispatchRef& picture)
{
    return picture.IsNothing() ? vb::vbPicTypeNone : vb::CInt(picture.Get(DISPID_PictureType));
}

vb::OLE_HANDLE PictureHandleOf(const DispatchRef& picture)
{
    return picture.IsNothing() ? 0 : vb::CLng(picture.Get(DISPID_PictureHandle));
}

} // namespace qnmenu
