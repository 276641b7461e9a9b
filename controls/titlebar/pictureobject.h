// Picture objects as they cross dispatch interfaces (VB's StdPicture): Handle, hPal, Type,
// Width and Height by the dispatch ids of IPictureDisp, over a platform picture. Header only, so
// that any library can make and read them without linking the title bar library.
#pragma once

#include "activex/dispatchimpl.h"
#include "activex/dispatchref.h"
#include "gdi/picture.h"

#include <QString>

namespace titlebar {

// Gives the picture itself (and the file it came from) to code that holds the object.
// {6E1F4B52-9C3A-4F0D-8B7E-2A5C1D9E3F41}
inline constexpr IID IID_IPictureSource{0x6E1F4B52, 0x9C3A, 0x4F0D, {0x8B, 0x7E, 0x2A, 0x5C, 0x1D, 0x9E, 0x3F, 0x41}};
struct IPictureSource : IUnknown {
    virtual vb::Picture PictureValue() const = 0;
    virtual QString SourcePath() const = 0; // empty when not loaded from a file

protected:
    ~IPictureSource() = default;
};

namespace stdpicture {
constexpr DISPID kHandle = 0;
constexpr DISPID kHPal = 2;
constexpr DISPID kType = 3;
constexpr DISPID kWidth = 4;  // HIMETRIC
constexpr DISPID kHeight = 5; // HIMETRIC

inline const TypeTable& Table()
{
    static const TypeTable table(QStringLiteral("StdPicture"), {
        {kHandle, QStringLiteral("Handle"), MemberKind::PropGet, {}, {}},
        {kHPal, QStringLiteral("hPal"), MemberKind::PropGet, {}, {}},
        {kWidth, QStringLiteral("Width"), MemberKind::PropGet, {}, {}},
        {kHeight, QStringLiteral("Height"), MemberKind::PropGet, {}, {}},
        {kType, QStringLiteral("Type"), MemberKind::PropGet, {}, {}},
    });
    return table;
}
} // namespace stdpicture

class PictureObject final : public DispatchImpl<>, public IPictureSource {
public:
    explicit PictureObject(vb::Picture picture, QString path = QString())
        : DispatchImpl(stdpicture::Table())
        , picture_(std::move(picture))
        , path_(std::move(path))
    {
    }
    HRESULT QueryInterface(REFIID iid, void** object) override { return DispatchImpl::QueryInterface(iid, object); }
    ULONG AddRef() override { return DispatchImpl::AddRef(); }
    ULONG Release() override { return DispatchImpl::Release(); }

    vb::Picture PictureValue() const override { return picture_; }
    QString SourcePath() const override { return path_; }

protected:
    void Dispatch(DISPID id, MemberKind, std::span<VbVariant>, VbVariant* result) override
    {
        switch (id) {
        case stdpicture::kHandle: *result = int32_t(picture_.Handle()); return;
        case stdpicture::kHPal: *result = int32_t(0); return;
        case stdpicture::kWidth: *result = int32_t(picture_.Width()); return;
        case stdpicture::kHeight: *result = int32_t(picture_.Height()); return;
        case stdpicture::kType: *result = int16_t(picture_.Type()); return;
        }
        throw vb::MakeError(vb::kErrNoSuchMember);
    }
    void* QueryOther(REFIID iid) override
    {
        return iid == IID_IPictureSource ? static_cast<IPictureSource*>(this) : nullptr;
    }

private:
    vb::Picture picture_;
    QString path_;
};

// A new picture object; path names the file it was read from, if any.
inline DispatchRef MakePictureObject(const vb::Picture& picture, const QString& path = QString())
{
    auto* object = new PictureObject(picture, path);
    DispatchRef ref(object);
    object->Release();
    return ref;
}

// LoadPicture as a picture object; throws the loader's vb::Error in the caller.
inline DispatchRef LoadPictureObject(const QString& path)
{
    return MakePictureObject(vb::LoadPicture(path).Value(), path);
}

// The picture of an object: ours directly, any other picture object through its Handle and
// Type. Nothing gives Nothing. *path (optional) gets the file it came from, where known.
inline vb::Picture PictureOf(const DispatchRef& object, QString* path = nullptr)
{
    if (path)
        path->clear();
    if (object.IsNothing())
        return {};
    void* found = nullptr;
    if (SUCCEEDED(object.get()->QueryInterface(IID_IPictureSource, &found)) && found) {
        auto* source = static_cast<IPictureSource*>(found);
        vb::Picture picture = source->PictureValue();
        if (path)
            *path = source->SourcePath();
        source->Release();
        return picture;
    }
    const QImage image = vb::PictureImageOfHandle(vb::CLng(object.Get(stdpicture::kHandle)));
    if (image.isNull())
        return vb::Picture::Empty();
    return vb::Picture::FromImage(image, vb::CInt(object.Get(stdpicture::kType)));
}

} // namespace titlebar
