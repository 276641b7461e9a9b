/*
 * Keeps the appearance settings of a menu control and hands them to the engine that draws the
 * menus. The settings in s_ start from defaults or a property bag, and callers change them by
 * DISPID through Dispatch. Convert copies them into a new engine, makes it the current one and
 * installs it on a window; UnloadMenu takes the current engine off. A property needs matching
 * entries in the property table, Dispatch, LoadProperties and SaveProperties.
 */
#include "ucqnmenu.h"

#include "activex/classfactory.h"
#include "activex/control.h"
#include "activex/controlsite.h"
#include "cmwndproc.h"
#include "cqnmenu.h"
#include "designface.h"
#include "menusettings.h"
#include "pictureobject.h"
#include "qnmenuids.h"

#include <QPointer>

namespace qnmenu {

namespace {

// One row per property. Names are read as Latin-1 and help texts as UTF-8, so only the help may
// hold Chinese.
struct PropertyDef {
    DISPID id;
    const char* name;
    ParamType type;
    const char* help;
};

// The property table: name, DISPID, type and help text, in interface order.
const PropertyDef kProperties[] = {
    {DISPID_BitmapWidth, "BitmapWidth", ParamType::Integer, "图标大小"},
    {DISPID_ItemHeight, "ItemHeight", ParamType::Integer, "菜单项高度，大于BitmapWidth"},
    {DISPID_ColorLeft, "ColorLeft", ParamType::Long, "图标部分的背景颜色"},
    {DISPID_ColorLeftSel, "ColorLeftSel", ParamType::Long, "图标部分选中时的背景颜色"},
    {DISPID_ColorRight, "ColorRight", ParamType::Long, "文字部分的背景颜色"},
    {DISPID_ColorRightSel, "ColorRightSel", ParamType::Long, "文字部分选中时的背景颜色"},
    {DISPID_ColorFore, "ColorFore", ParamType::Long, "字体颜色"},
    {DISPID_ColorForeSel, "ColorForeSel", ParamType::Long, "选中时字体颜色"},
    {DISPID_BorderColor, "BorderColor", ParamType::Long, "选中时边框颜色"},
    {DISPID_BorderSytleSel, "BorderSytleSel", ParamType::Long, "选中时边框样式"},
    {DISPID_ColSytleSel, "ColSytleSel", ParamType::Long, "选中时颜色填充样式"},
    {DISPID_ColorShadow, "ColorShadow", ParamType::Long, "图标阴影颜色"},
    {DISPID_Colorjb, "Colorjb", ParamType::Long, "使用渐变色填充时的结束颜色(开始颜色为ColorLeftSel)"},
    {DISPID_SetFont, "SetFont", ParamType::Boolean, "菜单文字是否应用窗体的字体"},
    {DISPID_SelIcon, "SelIcon", ParamType::Object, "复选菜单的图标"},
};

// Each property gives two entries under one DISPID, a get and a put, and the two methods follow:
// 15 * 2 + 2 = 32 members.
std::vector<MemberInfo> Members()
{
    std::vector<MemberInfo> members;
    for (const PropertyDef& p : kProperties) {
        const QString name = QString::fromLatin1(p.name);
        const QString help = QString::fromUtf8(p.help);
        members.push_back({p.id, name, MemberKind::PropGet, {}, help});
        // An object property is assigned by reference (Set in VB), so it is listed as PropPutRef;
        // Dispatch handles both kinds of put alike.
        members.push_back({p.id, name, p.type == ParamType::Object ? MemberKind::PropPutRef : MemberKind::PropPut,
                           {{p.type}}, help});
    }
    members.push_back({DISPID_Convert, QStringLiteral("Convert"), MemberKind::Method,
                       {{ParamType::Long, true}, {ParamType::Variant, true}, {ParamType::Boolean, true}}, {}});
    members.push_back({DISPID_UnloadMenu, QStringLiteral("UnloadMenu"), MemberKind::Method, {}, {}});
    return members;
}

// The image list argument of Convert: its hImageList handle, or an object that has one.
HIMAGELIST ImageListHandleOf(const VbVariant& value)
{
    // These tests come first because a Nothing has no hImageList to ask for and a Null has no
    // number to convert. All of them mean "no image list", handle 0.
    if (value.IsEmpty() || value.IsMissing() || value.IsNull() || value.IsNothing())
        return 0;
    if (value.IsObject())
        return vb::CLng(DispatchRef::FromVariant(value).Get(QStringLiteral("hImageList")));
    return vb::CLng(value);
}

// The control holds no pointer to its engine; it goes through SetMenuEngine and GetMenuEngine.
// UnloadMenu therefore acts on whichever engine is current, even if another instance installed it.
class UCqnmenu final : public ControlImpl<> {
public:
    UCqnmenu()
        : ControlImpl(UCqnmenuTable(), IID__UCqnmenu)
    {
    }
    QWidget* Widget() override { return face_; }

protected:
    // face_ is a QPointer, so it is already null if the widget was destroyed elsewhere, and the
    // delete then does nothing.
    ~UCqnmenu() override { delete face_.data(); }

    // The test of face_ keeps a repeated site change from making a second face.
    void SiteChanged() override
    {
        // The face exists only while the window is designed; at run time nothing is shown.
        if (Site() && !Site()->AmbientUserMode() && !face_)
            face_ = new DesignFace([this] { KeepDesignSize(); });
    }

    // SelIcon gets an empty picture object, so reading the property of a new control yields an
    // object and not Nothing.
    void InitNewProperties() override
    {
        s_ = MenuSettings();
        s_.SelIcon = MakePictureObject(vb::Picture::Empty());
    }

    // Values are gathered in a local copy and assigned to s_ at the end, so a conversion that
    // throws leaves the current settings whole. A value absent from the bag takes the MenuSettings
    // default.
    void LoadProperties(const PropertyBag& bag) override
    {
        const MenuSettings d;
        MenuSettings s;
        s.BitmapWidth = vb::CInt(bag.Read(QStringLiteral("BitmapWidth"), d.BitmapWidth));
        s.ItemHeight = vb::CInt(bag.Read(QStringLiteral("ItemHeight"), d.ItemHeight));
        s.ColorLeft = ReadColour(bag, "ColorLeft", d.ColorLeft);
        s.ColorLeftSel = ReadColour(bag, "ColorLeftSel", d.ColorLeftSel);
        s.ColorRight = ReadColour(bag, "ColorRight", d.ColorRight);
        s.ColorRightSel = ReadColour(bag, "ColorRightSel", d.ColorRightSel);
        s.ColorFore = ReadColour(bag, "ColorFore", d.ColorFore);
        s.ColorForeSel = ReadColour(bag, "ColorForeSel", d.ColorForeSel);
        s.BorderColor = ReadColour(bag, "BorderColor", d.BorderColor);
        // The spelling is that of the stored key and must match SaveProperties; with another one,
        // existing stored values would be missed and the default used.
        s.BorderSytleSel = vb::CLng(bag.Read(QStringLiteral("BorderSytleSel"), d.BorderSytleSel));
        s.ColSytleSel = vb::CLng(bag.Read(QStringLiteral("ColSytleSel"), d.ColSytleSel));
        s.ColorShadow = ReadColour(bag, "ColorShadow", d.ColorShadow);
        s.Colorjb = ReadColour(bag, "Colorjb", d.Colorjb);
        s.SetFont = vb::CBool(bag.Read(QStringLiteral("SetFont"), d.SetFont));
        if (const auto picture = bag.ReadPicture(QStringLiteral("SelIcon")))
            s.SelIcon = PictureFromStore(*picture);
        s_ = s;
    }

    // The defaults come from a fresh MenuSettings, the same source LoadProperties falls back on,
    // so a value left out of the store reads back unchanged.
    void SaveProperties(PropertyBag& bag) const override
    {
        const MenuSettings d;
        bag.Write(QStringLiteral("BitmapWidth"), s_.BitmapWidth, d.BitmapWidth).Check();
        bag.Write(QStringLiteral("ItemHeight"), s_.ItemHeight, d.ItemHeight).Check();
        WriteColour(bag, "ColorLeft", s_.ColorLeft, d.ColorLeft);
        WriteColour(bag, "ColorLeftSel", s_.ColorLeftSel, d.ColorLeftSel);
        WriteColour(bag, "ColorRight", s_.ColorRight, d.ColorRight);
        WriteColour(bag, "ColorRightSel", s_.ColorRightSel, d.ColorRightSel);
        WriteColour(bag, "ColorFore", s_.ColorFore, d.ColorFore);
        WriteColour(bag, "ColorForeSel", s_.ColorForeSel, d.ColorForeSel);
        WriteColour(bag, "BorderColor", s_.BorderColor, d.BorderColor);
        bag.Write(QStringLiteral("BorderSytleSel"), s_.BorderSytleSel, d.BorderSytleSel).Check();
        bag.Write(QStringLiteral("ColSytleSel"), s_.ColSytleSel, d.ColSytleSel).Check();
        WriteColour(bag, "ColorShadow", s_.ColorShadow, d.ColorShadow);
        WriteColour(bag, "Colorjb", s_.Colorjb, d.Colorjb);
        bag.Write(QStringLiteral("SetFont"), s_.SetFont, d.SetFont).Check();
        bag.WritePicture(QStringLiteral("SelIcon"), StoredFormOf(s_.SelIcon));
    }

    // A put takes its new value from args[0] and leaves result alone; a get or a method writes
    // result. Convert needs three arguments. The caller must supply these, as they are used by
    // position.
    void Dispatch(DISPID id, MemberKind kind, std::span<VbVariant> args, VbVariant* result) override
    {
        const bool put = kind == MemberKind::PropPut || kind == MemberKind::PropPutRef;
        switch (id) {
        case DISPID_BitmapWidth: return Short(put, args, result, s_.BitmapWidth, "BitmapWidth");
        case DISPID_ItemHeight: return Short(put, args, result, s_.ItemHeight, "ItemHeight");
        case DISPID_ColorLeft: return Colour(put, args, result, s_.ColorLeft, "ColorLeft");
        case DISPID_ColorLeftSel: return Colour(put, args, result, s_.ColorLeftSel, "ColorLeftSel");
        case DISPID_ColorRight: return Colour(put, args, result, s_.ColorRight, "ColorRight");
        case DISPID_ColorRightSel: return Colour(put, args, result, s_.ColorRightSel, "ColorRightSel");
        case DISPID_ColorFore: return Colour(put, args, result, s_.ColorFore, "ColorFore");
        case DISPID_ColorForeSel: return Colour(put, args, result, s_.ColorForeSel, "ColorForeSel");
        case DISPID_BorderColor: return Colour(put, args, result, s_.BorderColor, "BorderColor");
        case DISPID_BorderSytleSel: return Long(put, args, result, s_.BorderSytleSel, "BorderSytleSel");
        case DISPID_ColSytleSel: return Long(put, args, result, s_.ColSytleSel, "ColSytleSel");
        case DISPID_ColorShadow: return Colour(put, args, result, s_.ColorShadow, "ColorShadow");
        case DISPID_Colorjb: return Colour(put, args, result, s_.Colorjb, "Colorjb");
        case DISPID_SetFont:
            if (put) {
                // The conversion runs before the assignment, so a value that cannot be converted
                // changes nothing and sends no notice.
                s_.SetFont = vb::CBool(args[0]);
                Notify("SetFont");
            } else {
                *result = s_.SetFont;
            }
            return;
        case DISPID_SelIcon:
            if (put) {
                s_.SelIcon = DispatchRef::FromVariant(args[0]);
                Notify("SelIcon");
            } else {
                *result = s_.SelIcon.ToVariant();
            }
            return;
        case DISPID_Convert: *result = Convert(args[0], args[1], args[2]); return;
        case DISPID_UnloadMenu:
            UnloadMenu();
            *result = VbVariant();
            return;
        }
        // Every case returns, so only an unknown DISPID gets here.
        throw vb::MakeError(vb::kErrNoSuchMember);
    }

private:
    // The design face calls this to put the control back to its fixed size, in twips, through the
    // container's own Width and Height.
    void KeepDesignSize()
    {
        if (!Site())
            return;
        Site()->ExtenderPut(QStringLiteral("Width"), int32_t(kDesignWidthTwips)).Check();
        Site()->ExtenderPut(QStringLiteral("Height"), int32_t(kDesignHeightTwips)).Check();
    }

    // All three arguments are converted before the engine is made, so a bad one leaves the
    // previous engine current. The settings are filled in before Install, which can then rely on
    // them.
    bool Convert(const VbVariant& wndHandle, const VbVariant& ilHandle, const VbVariant& bMainMenu)
    {
        const HWND window = vb::CLng(wndHandle);
        const HIMAGELIST list = ImageListHandleOf(ilHandle);
        const bool mainMenu = vb::CBool(bMainMenu);
        auto engine = std::make_shared<Cqnmenu>();
        SetMenuEngine(engine);
        engine->settings = s_; // SelIcon: the same picture object
        return engine->Install(window, list, false, mainMenu);
    }

    // With no engine current, as on a second call in a row, this raises VB's "object variable not
    // set" error. The local pointer keeps the engine alive until Install has finished removing it
    // and the current one is cleared.
    void UnloadMenu()
    {
        const std::shared_ptr<Cqnmenu> engine = GetMenuEngine();
        if (!engine)
            throw vb::MakeError(vb::kErrObjectNotSet);
        engine->Install(0, 0, true, false);
        SetMenuEngine(nullptr);
    }

    // Colours are unsigned here but travel as signed Longs. The casts keep the bits: the system
    // colour 0x8000000F is stored as -2147483633 and reads back as 0x8000000F.
    static COLORREF ReadColour(const PropertyBag& bag, const char* name, COLORREF def)
    {
        return COLORREF(vb::CLng(bag.Read(QString::fromLatin1(name), int32_t(def))));
    }
    static void WriteColour(PropertyBag& bag, const char* name, COLORREF value, COLORREF def)
    {
        bag.Write(QString::fromLatin1(name), int32_t(value), int32_t(def)).Check();
    }

    // The field is 16 bits wide, so it holds -32768 to 32767. Like Long and Colour, it assigns
    // first and notifies afterwards, so a container that reads the property back on the notice
    // sees the new value.
    void Short(bool put, std::span<VbVariant> args, VbVariant* result, int16_t& field, const char* name)
    {
        if (put) {
            field = vb::CInt(args[0]);
            Notify(name);
        } else {
            *result = field;
        }
    }
    void Long(bool put, std::span<VbVariant> args, VbVariant* result, int32_t& field, const char* name)
    {
        if (put) {
            field = vb::CLng(args[0]);
            Notify(name);
        } else {
            *result = field;
        }
    }
    // A get returns the signed form, so a colour with its top bit set reaches the caller as a
    // negative number.
    void Colour(bool put, std::span<VbVariant> args, VbVariant* result, COLORREF& field, const char* name)
    {
        if (put) {
            field = COLORREF(vb::CLng(args[0]));
            Notify(name);
        } else {
            *result = int32_t(field);
        }
    }
    // Without a site there is nobody to tell, and the change still stands.
    void Notify(const char* name)
    {
        if (Site())
            Site()->PropertyChanged(QString::fromLatin1(name));
    }

    MenuSettings s_;
    QPointer<DesignFace> face_;
};

} // namespace

// The table is built on the first call and lives until the program ends, so the reference each
// control's constructor receives stays valid.
const TypeTable& UCqnmenuTable()
{
    static const TypeTable table(QString::fromUtf16(kProgId), Members());
    return table;
}

HRESULT CreateClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    return ClassFactory<UCqnmenu>::Get(clsid, CLSID_UCqnmenu, iid, object);
}

} // namespace qnmenu
