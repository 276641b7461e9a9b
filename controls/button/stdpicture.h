// A picture object as the automation interfaces pass it: Handle, hPal, Type, Width and Height
// (HIMETRIC) under the standard picture dispatch ids. Header-only, so that a window can hand the
// button a picture without linking the button's library; the button reads any object that
// answers these ids (the pixels come from the platform's handle table).
#pragma once

#include "activex/dispatchimpl.h"
#include "activex/dispatchref.h"
#include "gdi/picture.h"

namespace stdole {

constexpr DISPID kPictureHandle = 0;
constexpr DISPID kPictureHPal = 2;
constexpr DISPID kPictureType = 3;
constexpr DISPID kPictureWidth = 4;
constexpr DISPID kPictureHeight = 5;

inline const TypeTable& PictureTable()
{
    static const TypeTable table(QStringLiteral("StdPicture"), {
        {kPictureHandle, QStringLiteral("Handle"), MemberKind::PropGet, {}, {}},
        {kPictureHPal, QStringLiteral("hPal"), MemberKind::PropGet, {}, {}},
        {kPictureHPal, QStringLiteral("hPal"), MemberKind::PropPut, {{ParamType::Long}}, {}},
        {kPictureType, QStringLiteral("Type"), MemberKind::PropGet, {}, {}},
        {kPictureWidth, QStringLiteral("Width"), MemberKind::PropGet, {}, {}},
        {kPictureHeight, QStringLiteral("Height"), MemberKind::PropGet, {}, {}},
    });
    return table;
}

class PictureObject final : public DispatchImpl<> {
public:
    explicit PictureObject(vb::Picture picture) : DispatchImpl(PictureTable()), picture_(std::move(picture)) {}
    const vb::Picture& Picture() const { return picture_; }

protected:
    void Dispatch(DISPID id, MemberKind kind, std::span<VbVariant>, VbVariant* result) override
    {
        switch (id) {
        case kPictureHandle: *result = int32_t(picture_.Handle()); return;
        case kPictureHPal:
            if (kind == MemberKind::PropGet)
                *result = int32_t(0); // no palettes here; a put is ignored
            return;
        case kPictureType: *result = int16_t(picture_.Type()); return;
        case kPictureWidth: *result = int32_t(picture_.Width()); return;
        case kPictureHeight: *result = int32_t(picture_.Height()); return;
        }
        throw vb::MakeError(vb::kErrNoSuchMember);
    }

private:
    vb::Picture picture_;
};

// A picture object for the picture; Nothing for Nothing.
inline DispatchRef MakePictureObject(const vb::Picture& picture)
{
    if (picture.IsNothing())
        return {};
    auto* object = new PictureObject(picture);
    DispatchRef ref(object);
    object->Release(); // the reference made by new; ref holds its own
    return ref;
}

// What a picture object reports, read through its dispatch interface; a failing read throws its
// error (Nothing: error 91).
struct PictureFacts {
    int type = vb::vbPicTypeNone;
    vb::OLE_HANDLE handle = 0;
    int width = 0;  // HIMETRIC
    int height = 0; // HIMETRIC
};

inline int PictureType(const DispatchRef& picture)
{
    return vb::CInt(picture.Get(kPictureType));
}

inline vb::OLE_HANDLE PictureHandle(const DispatchRef& picture)
{
    return vb::CLng(picture.Get(kPictureHandle));
}

inline PictureFacts ReadPictureFacts(const DispatchRef& picture)
{
    PictureFacts facts;
    facts.type = PictureType(picture);
    facts.handle = PictureHandle(picture);
    facts.width = vb::CLng(picture.Get(kPictureWidth));
    facts.height = vb::CLng(picture.Get(kPictureHeight));
    return facts;
}

} // namespace stdole
