// Font objects as they cross dispatch interfaces (VB's StdFont): Name, Size, Bold, Italic,
// Underline, Strikethrough, Weight and Charset by their standard dispatch ids. Header only.
#pragma once

#include "activex/dispatchimpl.h"
#include "activex/dispatchref.h"
#include "gdi/stdfont.h"

namespace titlebar {

namespace stdfontobject {
// Id 0 marks the default member in automation, here Name; 1 is not used. Callers may go by number,
// so the ids must stay as they are.
constexpr DISPID kName = 0;
constexpr DISPID kSize = 2;
constexpr DISPID kBold = 3;
constexpr DISPID kItalic = 4;
constexpr DISPID kUnderline = 5;
constexpr DISPID kStrikethrough = 6;
constexpr DISPID kWeight = 7;
constexpr DISPID kCharset = 8;

inline const TypeTable& Table()
{
    // A property becomes two entries with one id and name, a get without arguments and a put with
    // one typed argument. The eight properties thus make 16 members, and Dispatch tells get from
    // put by kind.
    auto prop = [](DISPID id, const char* name, ParamType type) {
        return std::vector<MemberInfo>{{id, QString::fromLatin1(name), MemberKind::PropGet, {}, {}},
                                       {id, QString::fromLatin1(name), MemberKind::PropPut, {{type}}, {}}};
    };
    // Built once, on first use, and shared by the font objects.
    static const TypeTable table(QStringLiteral("StdFont"), [&] {
        std::vector<MemberInfo> members;
        for (auto&& part : {prop(kName, "Name", ParamType::String), prop(kSize, "Size", ParamType::Double),
                            prop(kBold, "Bold", ParamType::Boolean), prop(kItalic, "Italic", ParamType::Boolean),
                            prop(kUnderline, "Underline", ParamType::Boolean),
                            prop(kStrikethrough, "Strikethrough", ParamType::Boolean),
                            prop(kWeight, "Weight", ParamType::Integer), prop(kCharset, "Charset", ParamType::Integer)})
            members.insert(members.end(), part.begin(), part.end());
        return members;
    }());
    return table;
}
} // namespace stdfontobject

// Holds its own copy of the font: a put changes this object alone, not the StdFont it was made
// from.
class FontObject final : public DispatchImpl<> {
public:
    explicit FontObject(vb::StdFont font)
        : DispatchImpl(stdfontobject::Table())
        , font_(std::move(font))
    {
    }
    const vb::StdFont& Font() const { return font_; }

protected:
    // A put converts args[0] to the property's type and changes font_; a get writes to result,
    // which must point at a variant. An id without a case falls out of its switch to the closing
    // throw.
    void Dispatch(DISPID id, MemberKind kind, std::span<VbVariant> args, VbVariant* result) override
    {
        using namespace stdfontobject;
        if (kind == MemberKind::PropPut) {
            const VbVariant& v = args[0];
            switch (id) {
            case kName: font_.SetName(vb::CStr(v)); return;
            case kSize: font_.SetSize(vb::CDbl(v)); return;
            case kBold: font_.SetBold(vb::CBool(v)); return;
            case kItalic: font_.SetItalic(vb::CBool(v)); return;
            case kUnderline: font_.SetUnderline(vb::CBool(v)); return;
            case kStrikethrough: font_.SetStrikethrough(vb::CBool(v)); return;
            case kWeight: font_.SetWeight(vb::CInt(v)); return;
            case kCharset: font_.SetCharset(vb::CInt(v)); return;
            }
        } else {
            switch (id) {
            case kName: *result = font_.Name(); return;
            case kSize: *result = font_.Size(); return;
            case kBold: *result = font_.Bold(); return;
            case kItalic: *result = font_.Italic(); return;
            case kUnderline: *result = font_.Underline(); return;
            case kStrikethrough: *result = font_.Strikethrough(); return;
            case kWeight: *result = font_.Weight(); return;
            case kCharset: *result = font_.Charset(); return;
            }
        }
        throw vb::MakeError(vb::kErrNoSuchMember);
    }

private:
    vb::StdFont font_;
};

inline DispatchRef MakeFontObject(const vb::StdFont& font)
{
    // The new object carries its creator's reference and ref takes a second one. Release drops the
    // first, so the object lives as long as a reference to it is held.
    auto* object = new FontObject(font);
    DispatchRef ref(object);
    object->Release();
    return ref;
}

// The font of any font object, read by name; Nothing is error 91.
inline vb::StdFont FontOf(const DispatchRef& object)
{
    if (object.IsNothing())
        throw vb::MakeError(vb::kErrObjectNotSet);
    // The members are read by name and not through FontObject::Font, so a font object of another
    // maker works too.
    vb::StdFont font;
    font.SetName(vb::CStr(object.Get(QStringLiteral("Name"))));
    font.SetSize(vb::CDbl(object.Get(QStringLiteral("Size"))));
    // Bold is not read: Weight alone carries the boldness over.
    font.SetWeight(vb::CInt(object.Get(QStringLiteral("Weight"))));
    font.SetItalic(vb::CBool(object.Get(QStringLiteral("Italic"))));
    font.SetUnderline(vb::CBool(object.Get(QStringLiteral("Underline"))));
    font.SetStrikethrough(vb::CBool(object.Get(QStringLiteral("Strikethrough"))));
    font.SetCharset(vb::CInt(object.Get(QStringLiteral("Charset"))));
    return font;
}

} // namespace titlebar
