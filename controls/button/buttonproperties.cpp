/*
 * Describes the colour button's properties in one table and gives access to its integer fields by
 * dispatch id. FindButtonProperty searches the rows of ButtonPropertyDefs, and QnhuebtnTable
 * derives the type information from the same rows, so a property added there reaches both. A new
 * Long property also needs its case in IntegerOf, which does not use the table. Both tables are
 * built on the first call and shared from then on.
 */
#include "buttonproperties.h"

#include "huebtnids.h"

using namespace huebtn;

namespace {

// The names are plain ASCII and can be converted from Latin-1; the help texts are Chinese and so
// arrive as finished QStrings.
ButtonPropertyDef Def(DISPID id, const char* name, const char* stored, ParamType type, bool repaints, const QString& help)
{
    return {id, QString::fromLatin1(name), QString::fromLatin1(stored), type, repaints, help};
}

} // namespace

const std::vector<ButtonPropertyDef>& ButtonPropertyDefs()
{
    using P = ParamType;
    // The order of the rows is also the order of the members in QnhuebtnTable. The two names of a
    // row are equal except for bordercolor, which is stored as BorderColor, so neither may be used
    // for the other. The repaint flag is false for the colours and borders of the move and down
    // looks, for ShadowColor, which ComposeLook uses in look 1 only, and for Keys and TipText.
    static const std::vector<ButtonPropertyDef> defs = {
        Def(kPersent, "Persent", "Persent", P::Long, true, QStringLiteral("图标背景所占百分比")),
        Def(kStyle, "Style", "Style", P::Long, true, QStringLiteral("上下放置或者左右放置 ")),
        Def(kImage, "Image", "Image", P::Object, true, QStringLiteral("图标")),
        Def(kImageSize, "ImageSize", "ImageSize", P::Long, true,
            QStringLiteral("图标为BMP文件时，图标的大小，为ICO时不起作用")),
        Def(kColorPnormal, "ColorPnormal", "ColorPnormal", P::Long, true, QStringLiteral("常规状态下图标部分的背景色")),
        Def(kColorPmove, "ColorPmove", "ColorPmove", P::Long, false, QStringLiteral("鼠标移动到按扭时图标部分的背景色")),
        Def(kColorPdown, "ColorPdown", "ColorPdown", P::Long, false, QStringLiteral("鼠标按下按扭时图标部分的背景色")),
        Def(kColorTnormal, "ColorTnormal", "ColorTnormal", P::Long, true, QStringLiteral("常规状态下文字部分的背景色")),
        Def(kColorTmove, "ColorTmove", "ColorTmove", P::Long, false, QStringLiteral("鼠标移动到按扭时文字部分的背景色")),
        Def(kColorTdown, "ColorTdown", "ColorTdown", P::Long, false, QStringLiteral("鼠标按下按扭时文字部分的背景色")),
        Def(kBordercolor, "bordercolor", "BorderColor", P::Long, true, QStringLiteral("边框样式为1，4，5时边框颜色")),
        Def(kShadowColor, "ShadowColor", "ShadowColor", P::Long, false, QStringLiteral("图标的阴影颜色")),
        Def(kColorFnormal, "ColorFnormal", "ColorFnormal", P::Long, true, QStringLiteral("常规状态下的文字的颜色 ")),
        Def(kColorFmove, "ColorFmove", "ColorFmove", P::Long, false, QStringLiteral("鼠标移动到按扭时文字的颜色")),
        Def(kColorFdown, "ColorFdown", "ColorFdown", P::Long, false, QStringLiteral("鼠标按下按扭时文字的颜色 ")),
        Def(kCaption, "Caption", "Caption", P::String, true, QStringLiteral("按扭标题")),
        Def(kBorderStyleOut, "BorderStyleOut", "BorderStyleOut", P::Long, true, QStringLiteral("常规状态下的边框样式")),
        Def(kBorderStyleMove, "BorderStyleMove", "BorderStyleMove", P::Long, false,
            QStringLiteral("鼠标移动到按扭时的边框样式 ")),
        Def(kBorderStyleDown, "BorderStyleDown", "BorderStyleDown", P::Long, false, QStringLiteral("按下时的边框样式")),
        Def(kEnabled, "Enabled", "Enabled", P::Boolean, true,
            QStringLiteral("返回/设置一个值，决定一个对象是否响应用户生成事件。")),
        Def(kFont, "Font", "Font", P::Object, true, QStringLiteral("返回一个 Font 对象。")),
        Def(kKeys, "Keys", "Keys", P::String, false,
            QStringLiteral("返回/设置一个字符串，包含该控件的作为访问键的键(或快捷键)。")),
        Def(kTipText, "TipText", "TipText", P::String, false, QString()),
    };
    return defs;
}

const ButtonPropertyDef* FindButtonProperty(DISPID id)
{
    // The pointer leads into the static table, which does not change once built, so callers may
    // keep it. An id without a row gives null, which the caller has to expect.
    for (const ButtonPropertyDef& def : ButtonPropertyDefs())
        if (def.id == id)
            return &def;
    return nullptr;
}

const TypeTable& QnhuebtnTable()
{
    static const TypeTable table = [] {
        std::vector<MemberInfo> members;
        for (const ButtonPropertyDef& def : ButtonPropertyDefs()) {
            // Each property yields two members under one id, a getter without parameters and a
            // setter with one. Image and Font are objects and so are set by reference, through
            // PropPutRef; Caption, for example, gets PropPut with a String.
            members.push_back({def.id, def.name, MemberKind::PropGet, {}, def.help});
            const MemberKind put = def.type == ParamType::Object ? MemberKind::PropPutRef : MemberKind::PropPut;
            members.push_back({def.id, def.name, put, {{def.type}}, def.help});
            // Places the method straight after the ColorFdown pair. That is the fifteenth
            // property, so drawbotton becomes member 31 and Caption's getter 32. Moving the
            // ColorFdown row moves the method as well.
            if (def.id == kColorFdown)
                members.push_back({kDrawbotton, QStringLiteral("drawbotton"), MemberKind::Method,
                                   {{ParamType::Long, true}, {ParamType::Long, true}}, QString()});
        }
        return TypeTable(QString::fromUtf16(kHuebtnProgId), std::move(members));
    }();
    return table;
}

const int32_t* ButtonProperties::IntegerOf(DISPID id) const
{
    // Borrows the switch of the other overload so that the mapping exists once. The cast does no
    // harm to a const object: that overload only takes an address, and the result is const again
    // here.
    return const_cast<ButtonProperties*>(this)->IntegerOf(id);
}

// Has a case for every property the table lists as Long. The others, Enabled among them as a
// Boolean, give null, so the result must be tested before use. The pointer leads into this object:
// writing through it changes the field directly, without any range check or repaint, and it is
// valid only as long as the object lives.
int32_t* ButtonProperties::IntegerOf(DISPID id)
{
    switch (id) {
    case kPersent: return &persent;
    case kStyle: return &style;
    case kImageSize: return &imageSize;
    case kColorPnormal: return &colorPnormal;
    case kColorPmove: return &colorPmove;
    case kColorPdown: return &colorPdown;
    case kColorTnormal: return &colorTnormal;
    case kColorTmove: return &colorTmove;
    case kColorTdown: return &colorTdown;
    case kBordercolor: return &bordercolor;
    case kShadowColor: return &shadowColor;
    case kColorFnormal: return &colorFnormal;
    case kColorFmove: return &colorFmove;
    case kColorFdown: return &colorFdown;
    case kBorderStyleOut: return &borderStyleOut;
    case kBorderStyleMove: return &borderStyleMove;
    case kBorderStyleDown: return &borderStyleDown;
    }
    return nullptr;
}
