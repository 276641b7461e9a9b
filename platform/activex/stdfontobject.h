// A font object as the automation interfaces pass it (VB's StdFont): Name, Size, Bold, Italic,
// Underline, Strikethrough, Weight and Charset under the standard font dispatch ids. Header-only,
// so that a window can hand a control a font without linking the control's library.
#pragma once

#include "activex/dispatchimpl.h"
#include "activex/dispatchref.h"
#include "gdi/stdfont.h"

namespace stdole {

constexpr DISPID kFontName = 0;
constexpr DISPID kFontSize = 2;
constexpr DISPID kFontBold = 3;
constexpr DISPID kFontItalic = 4;
constexpr DISPID kFontUnderline = 5;
constexpr DISPID kFontStrikethrough = 6;
constexpr DISPID kFontWeight = 7;
constexpr DISPID kFontCharset = 8;

inline const TypeTable& FontTable()
{
    auto property = [](DISPID id, const char* name, ParamType type) {
        return std::pair{MemberInfo{id, QString::fromLatin1(name), MemberKind::PropGet, {}, {}},
                         MemberInfo{id, QString::fromLatin1(name), MemberKind::PropPut, {{type}}, {}}};
    };
    static const TypeTable table = [&] {
        std::vector<MemberInfo> members;
        for (const auto& [get, put] : {property(kFontName, "Name", ParamType::String),
                                       property(kFontSize, "Size", ParamType::Double),
                                       property(kFontBold, "Bold", ParamType::Boolean),
                                       property(kFontItalic, "Italic", ParamType::Boolean),
                                       property(kFontUnderline, "Underline", ParamType::Boolean),
                                       property(kFontStrikethrough, "Strikethrough", ParamType::Boolean),
                                       property(kFontWeight, "Weight", ParamType::Integer),
                                       property(kFontCharset, "Charset", ParamType::Integer)}) {
            members.push_back(get);
            members.push_back(put);
        }
        return TypeTable(QStringLiteral("StdFont"), std::move(members));
    }();
    return table;
}

class FontObject final : public DispatchImpl<> {
public:
    explicit FontObject(vb::StdFont font) : DispatchImpl(FontTable()), font_(std::move(font)) {}
    const vb::StdFont& Font() const { return font_; }

protected:
    void Dispatch(DISPID id, MemberKind kind, std::span<VbVariant> args, VbVariant* result) override
    {
        const bool put = kind == MemberKind::PropPut;
        switch (id) {
        case kFontName: put ? font_.SetName(vb::CStr(args[0])) : void(*result = font_.Name()); return;
        case kFontSize: put ? font_.SetSize(vb::CDbl(args[0])) : void(*result = font_.Size()); return;
        case kFontBold: put ? font_.SetBold(vb::CBool(args[0])) : void(*result = font_.Bold()); return;
        case kFontItalic: put ? font_.SetItalic(vb::CBool(args[0])) : void(*result = font_.Italic()); return;
        case kFontUnderline: put ? font_.SetUnderline(vb::CBool(args[0])) : void(*result = font_.Underline()); return;
        case kFontStrikethrough:
            put ? font_.SetStrikethrough(vb::CBool(args[0])) : void(*result = font_.Strikethrough());
            return;
        case kFontWeight: put ? font_.SetWeight(vb::CInt(args[0])) : void(*result = font_.Weight()); return;
        case kFontCharset: put ? font_.SetCharset(vb::CInt(args[0])) : void(*result = font_.Charset()); return;
        }
        throw vb::MakeError(vb::kErrNoSuchMember);
    }

private:
    vb::StdFont font_;
};

inline DispatchRef MakeFontObject(const vb::StdFont& font)
{
    auto* object = new FontObject(font);
    DispatchRef ref(object);
    object->Release();
    return ref;
}

// The font a font object describes, read through its dispatch interface; a failing read throws
// its error (Nothing: error 91).
inline vb::StdFont ReadFontObject(const DispatchRef& font)
{
    vb::StdFont result;
    result.SetName(vb::CStr(font.Get(kFontName)));
    result.SetSize(vb::CDbl(font.Get(kFontSize)));
    result.SetWeight(vb::CInt(font.Get(kFontWeight)));
    result.SetItalic(vb::CBool(font.Get(kFontItalic)));
    result.SetUnderline(vb::CBool(font.Get(kFontUnderline)));
    result.SetStrikethrough(vb::CBool(font.Get(kFontStrikethrough)));
    result.SetCharset(vb::CInt(font.Get(kFontCharset)));
    return result;
}

// The font of any font object, read by member name (so also of a font object whose dispatch ids
// are not the standard ones); Nothing is error 91.
inline vb::StdFont FontOf(const DispatchRef& object)
{
    if (object.IsNothing())
        throw vb::MakeError(vb::kErrObjectNotSet);
    vb::StdFont font;
    font.SetName(vb::CStr(object.Get(QStringLiteral("Name"))));
    font.SetSize(vb::CDbl(object.Get(QStringLiteral("Size"))));
    font.SetWeight(vb::CInt(object.Get(QStringLiteral("Weight"))));
    font.SetItalic(vb::CBool(object.Get(QStringLiteral("Italic"))));
    font.SetUnderline(vb::CBool(object.Get(QStringLiteral("Underline"))));
    font.SetStrikethrough(vb::CBool(object.Get(QStringLiteral("Strikethrough"))));
    font.SetCharset(vb::CInt(object.Get(QStringLiteral("Charset"))));
    return font;
}

} // namespace stdole
