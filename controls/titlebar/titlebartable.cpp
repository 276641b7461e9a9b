/*
 * Turns a static list of property rows and a run of method entries into the type table of the
 * title bar control. Members() expands each row into a getter and a setter under one dispatch id,
 * then appends the methods, which have ids and argument types but no help text. TitleBarTable()
 * builds the table at its first call and hands out the same object from then on.
 */
#include "controls/titlebar/titlebartable.h"

#include "controls/titlebar/titlebarids.h"

namespace {

using namespace titlebar;

// The id in a row must be the one the control's Dispatch answers to. The name also matters beyond
// display: the control looks up its picture slots here by id and uses the name as the storage key.
struct Property {
    DISPID id;
    const char* name;
    ParamType type;
    bool byReference; // a picture, font or window object: get and put by reference
    const char* help;
};

// In type-library order.
const Property kProperties[] = {
    {kBackColor, "BackColor", ParamType::Long, false, "返回/设置对象中文本和图形的背景色。"},
    {kImageTitleN, "ImageTitleN", ParamType::Object, true, "标题图标"},
    {kImageTitleF, "ImageTitleF", ParamType::Object, true, "鼠标移动到标题图标上时的图片"},
    {kImageTitleD, "ImageTitleD", ParamType::Object, true, "鼠标按下标题图标时的图片"},
    {kImageMaxN, "ImageMaxN", ParamType::Object, true, "最大化按扭图片"},
    {kImageMaxF, "ImageMaxF", ParamType::Object, true, "鼠标移动到最大化按扭时的图片"},
    {kImageMaxD, "ImageMaxD", ParamType::Object, true, "鼠标按下最大化按扭时的图片"},
    {kImageRestoreN, "ImageRestoreN", ParamType::Object, true, "还原按扭图片"},
    {kImageRestoreF, "ImageRestoreF", ParamType::Object, true, "鼠标移动到还原按扭时的图片"},
    {kImageRestoreD, "ImageRestoreD", ParamType::Object, true, "鼠标按下还原按扭时的图片"},
    {kImageMinN, "ImageMinN", ParamType::Object, true, "最小化按扭图片"},
    {kImageMinF, "ImageMinF", ParamType::Object, true, "鼠标移动到最小化按扭时的图片"},
    {kImageMinD, "ImageMinD", ParamType::Object, true, "鼠标按下最小化按扭时的图片"},
    {kImageCloseN, "ImageCloseN", ParamType::Object, true, "关闭按扭图片"},
    {kImageCloseF, "ImageCloseF", ParamType::Object, true, "鼠标移动到关闭按扭时的图片"},
    {kImageCloseD, "ImageCloseD", ParamType::Object, true, "鼠标按下关闭按扭时的图片"},
    {kBtnsize, "Btnsize", ParamType::Long, false, "标题栏图标的大小"},
    {kBMin, "bMin", ParamType::Boolean, false, "是否存在最小化按扭"},
    {kBMax, "bMax", ParamType::Boolean, false, "是否存在最大化按扭"},
    {kCaption, "Caption", ParamType::String, false, "标题栏的文字"},
    {kBGpic, "BGpic", ParamType::Object, true, "标题栏的背景图片"},
    {kFont, "Font", ParamType::Object, true, "返回一个 Font 对象。"},
    {kForeColor, "ForeColor", ParamType::Long, false, "返回/设置对象中文本和图形的前景色。"},
    {kFrm, "frm", ParamType::Object, true, ""},
    {kBClose, "bClose", ParamType::Boolean, false, "是否存在关闭按扭"},
};

std::vector<MemberInfo> Members()
{
    std::vector<MemberInfo> members;
    for (const Property& p : kProperties) {
        const QString name = QString::fromLatin1(p.name);
        // The help texts hold Chinese characters, so they are decoded as UTF-8; the names are
        // plain ASCII, for which Latin-1 is enough.
        const QString help = QString::fromUtf8(p.help);
        members.push_back({p.id, name, MemberKind::PropGet, {}, help});
        // byReference decides two things at once: the kind of setter and how its argument is
        // declared. Caption yields PropPut with a String by value, BGpic yields PropPutRef with an
        // Object by reference.
        members.push_back({p.id, name, p.byReference ? MemberKind::PropPutRef : MemberKind::PropPut,
                           {{p.type, p.byReference}}, help});
    }
    // Every argument is declared by reference; callers may pass values all the same.
    const ParamInfo object{ParamType::Object, true};
    const ParamInfo colour{ParamType::Long, true};
    const ParamInfo pixels{ParamType::Long, true};
    members.push_back({kConvert, QStringLiteral("Convert"), MemberKind::Method, {object}, {}});
    members.push_back({kDrawFrmBorder, QStringLiteral("DrawFrmBorder"), MemberKind::Method, {object, colour, colour}, {}});
    members.push_back({kFreeFrmBorder, QStringLiteral("FreeFrmBorder"), MemberKind::Method, {object}, {}});
    members.push_back({kMaxMin, QStringLiteral("MaxMin"), MemberKind::Method, {object, pixels, pixels, pixels, pixels}, {}});
    members.push_back({kFreeMaxMin, QStringLiteral("FreeMaxMin"), MemberKind::Method, {}, {}});
    members.push_back({kDrawBG, QStringLiteral("DrawBG"), MemberKind::Method, {object, {ParamType::String, true}}, {}});
    return members;
}

} // namespace

const TypeTable& TitleBarTable()
{
    // A function-local static is initialised once, even with several threads calling, so the
    // returned reference stays good until the program ends.
    static const TypeTable table(QString::fromUtf16(kTitlebarProgId), Members());
    return table;
}
