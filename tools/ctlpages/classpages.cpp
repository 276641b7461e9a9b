/*
 * Keeps one table, keyed by lower-cased ProgID, of which property pages a control class gets and
 * how a chosen picture or font becomes a COM object. The table is built on first use;
 * RegisterControlPage appends page makers to an entry, and MakePages turns an entry into new page
 * objects. The factories stored in an entry hand out a counted reference, which the receiver has
 * to release.
 */
#include "classpages.h"

#include "button/huebtnids.h"
#include "activex/stdfontobject.h"
#include "button/stdpicture.h"
#include "menu/qnmenuids.h"
#include "pages/stockpages.h"
#include "titlebar/pictureobject.h"
#include "titlebar/titlebarids.h"

#include <QHash>

namespace {

// The new reference a page's factory hands over.
IDispatch* Detach(const DispatchRef& object)
{
    // The added reference belongs to the caller and outlasts the DispatchRef passed in; without it
    // the raw pointer could dangle once that wrapper is gone. An empty DispatchRef gives null.
    if (object.get()) object.get()->AddRef();
    return object.get();
}

vb::Picture PictureFile(const QString& path)
{
    // No path means no picture, so LoadPicture is not asked to open a nameless file.
    return path.isEmpty() ? vb::Picture() : vb::LoadPicture(path).Value();
}

// The title bar's picture object remembers its file, so a saved form names the file. The menu
// reads pictures by their standard ids and takes it too.
IDispatch* TitlebarPicture(const QString& path)
{
    return Detach(titlebar::MakePictureObject(PictureFile(path), path));
}

IDispatch* ButtonPicture(const QString& path)
{
    // Unlike in TitlebarPicture, the path is used for loading only and is not passed to the
    // picture object.
    return Detach(stdole::MakePictureObject(PictureFile(path)));
}

// One class's entry. MakePages leaves out the page of an empty list or an absent font, so picture
// and fontObject may stay empty when there is nothing for them to serve.
struct ClassPages {
    QList<PageProperty> colors;
    QList<PageProperty> pictures;
    StandardPicturePage::PictureFactory picture;
    std::optional<PageProperty> font;
    StandardFontPage::FontFactory fontObject;
    QList<PageMaker> own;
};

QHash<QString, ClassPages>& Classes()
{
    static QHash<QString, ClassPages> classes = [] {
        QHash<QString, ClassPages> table;
        using namespace titlebar;
        // The keys must be lower case, because both lookups lower-case their argument; a
        // mixed-case key would not be found.
        table[QString::fromUtf16(kTitlebarProgId).toLower()] = {
            {{"BackColor", kBackColor}, {"ForeColor", kForeColor}},
            {{"BGpic", kBGpic}, {"ImageTitleN", kImageTitleN}, {"ImageTitleF", kImageTitleF},
             {"ImageTitleD", kImageTitleD}, {"ImageMaxN", kImageMaxN}, {"ImageMaxF", kImageMaxF},
             {"ImageMaxD", kImageMaxD}, {"ImageRestoreN", kImageRestoreN}, {"ImageRestoreF", kImageRestoreF},
             {"ImageRestoreD", kImageRestoreD}, {"ImageMinN", kImageMinN}, {"ImageMinF", kImageMinF},
             {"ImageMinD", kImageMinD}, {"ImageCloseN", kImageCloseN}, {"ImageCloseF", kImageCloseF},
             {"ImageCloseD", kImageCloseD}},
            TitlebarPicture,
            PageProperty{"Font", titlebar::kFont},
            [](const vb::StdFont& font) { return Detach(stdole::MakeFontObject(font)); },
            {}};
        using namespace huebtn;
        // The using-directive for titlebar is still in force here, so kFont, which both namespaces
        // have, must be qualified.
        table[QString::fromUtf16(kHuebtnProgId).toLower()] = {
            {{"ColorPnormal", kColorPnormal}, {"ColorPmove", kColorPmove}, {"ColorPdown", kColorPdown},
             {"ColorTnormal", kColorTnormal}, {"ColorTmove", kColorTmove}, {"ColorTdown", kColorTdown},
             {"Bordercolor", kBordercolor}, {"ShadowColor", kShadowColor}, {"ColorFnormal", kColorFnormal},
             {"ColorFmove", kColorFmove}, {"ColorFdown", kColorFdown}},
            {{"Image", kImage}},
            ButtonPicture,
            PageProperty{"Font", huebtn::kFont},
            [](const vb::StdFont& font) { return Detach(stdole::MakeFontObject(font)); },
            {}};
        using namespace qnmenu;
        // No font property: nullopt drops the font page, and its factory stays empty.
        table[QString::fromUtf16(qnmenu::kProgId).toLower()] = {
            {{"ColorLeft", DISPID_ColorLeft}, {"ColorLeftSel", DISPID_ColorLeftSel}, {"ColorRight", DISPID_ColorRight},
             {"ColorRightSel", DISPID_ColorRightSel}, {"ColorFore", DISPID_ColorFore},
             {"ColorForeSel", DISPID_ColorForeSel}, {"BorderColor", DISPID_BorderColor},
             {"ColorShadow", DISPID_ColorShadow}, {"Colorjb", DISPID_Colorjb}},
            {{"SelIcon", DISPID_SelIcon}},
            TitlebarPicture,
            std::nullopt,
            {},
            {}};
        return table;
    }();
    return classes;
}

} // namespace

QList<PropertyPage*> MakePages(const QString& progId)
{
    QList<PropertyPage*> pages;
    const auto found = Classes().constFind(progId.toLower());
    if (found == Classes().constEnd()) return pages;
    // This refers into the table, so the makers called below must not register pages: an insertion
    // may move the entry.
    const ClassPages& known = *found;
    if (!known.colors.isEmpty()) pages.append(new StandardColorPage(known.colors));
    if (!known.pictures.isEmpty()) pages.append(new StandardPicturePage(known.pictures, known.picture));
    if (known.font) pages.append(new StandardFontPage(*known.font, known.fontObject));
    for (const PageMaker& make : known.own)
        pages.append(make());
    return pages;
}

void RegisterControlPage(const QString& progId, PageMaker maker)
{
    // For a ProgID without an entry, operator[] creates an empty one, and that class then gets
    // only its own pages.
    Classes()[progId.toLower()].own.append(std::move(maker));
}
