// A window as an object on dispatch interfaces: what the title bar and its frame services read
// and change of the window they serve, reached by name as VB reaches a Form's members.
// Header only, so that every window's library can hand its forms to the bar.
#pragma once

#include "activex/dispatchimpl.h"
#include "activex/dispatchref.h"
#include "controls/titlebar/pictureobject.h"
#include "forms/formbase.h"
#include "forms/vbcolor.h"
#include "gdi/nearest.h"

#include <QPointer>

namespace titlebar {

namespace formobject {
constexpr DISPID kHWnd = 1;
constexpr DISPID kWindowState = 2;
constexpr DISPID kBorderStyle = 3;
constexpr DISPID kScaleWidth = 4;
constexpr DISPID kScaleHeight = 5;
constexpr DISPID kLeft = 6;
constexpr DISPID kTop = 7;
constexpr DISPID kWidth = 8;
constexpr DISPID kHeight = 9;
constexpr DISPID kMove = 10;
constexpr DISPID kPaintPicture = 11;

constexpr uint32_t kSrcCopy = 0x00CC0020;

inline const TypeTable& Table()
{
    const ParamInfo single{ParamType::Single};
    const ParamInfo optionalSingle{ParamType::Single, false, true};
    static const TypeTable table(QStringLiteral("Form"), {
        {kHWnd, QStringLiteral("hWnd"), MemberKind::PropGet, {}, {}},
        {kWindowState, QStringLiteral("WindowState"), MemberKind::PropGet, {}, {}},
        {kWindowState, QStringLiteral("WindowState"), MemberKind::PropPut, {{ParamType::Integer}}, {}},
        {kBorderStyle, QStringLiteral("BorderStyle"), MemberKind::PropGet, {}, {}},
        {kScaleWidth, QStringLiteral("ScaleWidth"), MemberKind::PropGet, {}, {}},
        {kScaleHeight, QStringLiteral("ScaleHeight"), MemberKind::PropGet, {}, {}},
        {kLeft, QStringLiteral("Left"), MemberKind::PropGet, {}, {}},
        {kTop, QStringLiteral("Top"), MemberKind::PropGet, {}, {}},
        {kWidth, QStringLiteral("Width"), MemberKind::PropGet, {}, {}},
        {kHeight, QStringLiteral("Height"), MemberKind::PropGet, {}, {}},
        {kMove, QStringLiteral("Move"), MemberKind::Method, {single, optionalSingle, optionalSingle, optionalSingle}, {}},
        {kPaintPicture, QStringLiteral("PaintPicture"), MemberKind::Method,
         {{ParamType::Object}, single, single, optionalSingle, optionalSingle, optionalSingle, optionalSingle,
          optionalSingle, optionalSingle, {ParamType::Long, false, true}},
         {}},
    });
    return table;
}
} // namespace formobject

// Gives the window itself to code that holds its object, for work that would otherwise take a
// late-bound call per step (the background's tiles).
// {3B8E6A21-7C4D-4E9F-A1B2-5D6C7E8F9012}
inline constexpr IID IID_IFormSource{0x3B8E6A21, 0x7C4D, 0x4E9F, {0xA1, 0xB2, 0x5D, 0x6C, 0x7E, 0x8F, 0x90, 0x12}};
struct IFormSource : IUnknown {
    virtual FormBase* FormValue() const = 0; // null once the window is gone

protected:
    ~IFormSource() = default;
};

class FormObject final : public DispatchImpl<>, public IFormSource {
public:
    explicit FormObject(FormBase* form)
        : DispatchImpl(formobject::Table())
        , form_(form)
    {
    }
    HRESULT QueryInterface(REFIID iid, void** object) override { return DispatchImpl::QueryInterface(iid, object); }
    ULONG AddRef() override { return DispatchImpl::AddRef(); }
    ULONG Release() override { return DispatchImpl::Release(); }
    FormBase* Form() const { return form_; }
    FormBase* FormValue() const override { return form_; }

protected:
    void Dispatch(DISPID id, MemberKind kind, std::span<VbVariant> args, VbVariant* result) override
    {
        using namespace formobject;
        FormBase* form = form_;
        if (!form)
            throw vb::MakeError(vb::kErrObjectNotSet);
        switch (id) {
        case kHWnd: *result = int32_t(form->hWnd()); return;
        case kWindowState:
            if (kind == MemberKind::PropGet) {
                *result = int16_t(form->WindowState());
            } else {
                const int16_t state = vb::CInt(args[0]);
                if (state < 0 || state > 2)
                    throw vb::MakeError(vb::kErrInvalidPropertyValue);
                form->SetWindowState(state);
            }
            return;
        case kBorderStyle: *result = int16_t(form->BorderStyle()); return;
        case kScaleWidth: *result = float(form->ScaleWidth()); return;
        case kScaleHeight: *result = float(form->ScaleHeight()); return;
        case kLeft: *result = float(form->Left()); return;
        case kTop: *result = float(form->Top()); return;
        case kWidth: *result = float(form->Width()); return;
        case kHeight: *result = float(form->Height()); return;
        case kMove: {
            auto or_ = [&](size_t i, int fallback) { return args[i].IsMissing() ? fallback : vb::Nearest(vb::CSng(args[i])); };
            form->Move(vb::Nearest(vb::CSng(args[0])), or_(1, form->Top()), or_(2, form->Width()), or_(3, form->Height()));
            return;
        }
        case kPaintPicture: PaintPicture(form, args); return;
        }
        throw vb::MakeError(vb::kErrNoSuchMember);
    }

    void* QueryOther(REFIID iid) override { return iid == IID_IFormSource ? static_cast<IFormSource*>(this) : nullptr; }

private:
    // PaintPicture picture, x1, y1, [width1, height1, x2, y2, width2, height2, opcode]: the part
    // (x2, y2, width2, height2) of the picture onto (x1, y1, width1, height1), all in twips; only
    // the plain copy is known here.
    static void PaintPicture(FormBase* form, std::span<VbVariant> args)
    {
        const vb::Picture picture = PictureOf(DispatchRef::FromVariant(args[0]));
        if (picture.IsNothing())
            throw vb::MakeError(vb::kErrInvalidPicture);
        const QImage image = picture.Image();
        if (image.isNull())
            return;
        const int naturalW = vb::PixelsToTwips(image.width());
        const int naturalH = vb::PixelsToTwips(image.height());
        auto at = [&](size_t i, int fallback) { return args[i].IsMissing() ? fallback : vb::Nearest(vb::CSng(args[i])); };
        if (!args[9].IsMissing() && uint32_t(vb::CLng(args[9])) != formobject::kSrcCopy)
            throw vb::MakeError(vb::kErrInvalidCall);
        const int x2 = at(5, 0), y2 = at(6, 0);
        const int w2 = at(7, naturalW), h2 = at(8, naturalH);
        QImage part = image;
        if (x2 != 0 || y2 != 0 || w2 != naturalW || h2 != naturalH)
            part = image.copy(vb::TwipsToPixels(x2), vb::TwipsToPixels(y2), vb::TwipsToPixels(w2), vb::TwipsToPixels(h2));
        form->PaintPicture(part, vb::Nearest(vb::CSng(args[1])), vb::Nearest(vb::CSng(args[2])), at(3, naturalW),
                           at(4, naturalH));
    }

    QPointer<FormBase> form_;
};

// The window behind a window's object; null for any other object or a window that is gone.
inline FormBase* FormOf(const DispatchRef& object)
{
    void* found = nullptr;
    if (object.IsNothing() || FAILED(object.get()->QueryInterface(IID_IFormSource, &found)) || !found)
        return nullptr;
    auto* source = static_cast<IFormSource*>(found);
    FormBase* form = source->FormValue();
    source->Release();
    return form;
}

// The object of a form; the object does not keep the form alive (a call after the form is gone
// is error 91).
inline DispatchRef MakeFormObject(FormBase* form)
{
    auto* object = new FormObject(form);
    DispatchRef ref(object);
    object->Release();
    return ref;
}

} // namespace titlebar
