/*
 * Holds the menus as constant tables and derives the item lists, the pop-up menus and the icons
 * from them. ReportMenus() converts the tables to Qt strings once; ReportMenuTexts() and
 * CreateReportPopup() read that converted list, while CreateReportMenuIcons() goes back to the
 * tables, where the icon colours stay. In a pop-up an item is known by its position, in the icon
 * list by its caption, so moving an item changes its command id but not its icon's tag.
 */
#include "reportmenus.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <span>

namespace {

struct ItemDesign {
    const char* caption; // null for a separator
    const char* shortcut;
    // 0xRRGGBB without an alpha byte; QColor's constructor from QRgb ignores alpha, so the icon
    // colour is opaque.
    QRgb icon;
};

struct MenuDesign {
    const char* name;
    std::span<const ItemDesign> items;
};

// The null caption marks the separator: ReportMenus() turns it into the empty string that
// IsSeparator() tests, and CreateReportMenuIcons() skips it.
constexpr ItemDesign kSeparator{nullptr, "", 0};

// The menus as designed: every item with its shortcut text and the colour of its icon.
const ItemDesign kBaogao[] = {{"新建报告", "F2", 0x2E7D32},     {"修改报告", "F3", 0x1565C0},
                              {"删除报告", "Del", 0xC62828},    {"保存报告", "F5", 0x00838F},
                              kSeparator,                       {"报告打印设置", "", 0x5D4037},
                              {"打印报告", "F8", 0x455A64}};
const ItemDesign kJCdata[] = {{"用户设置", "Ctrl+U", 0x2E7D32},     {"科室设置", "Ctrl+K", 0x1565C0},
                              {"申请医师设置", "Ctrl+D", 0xEF6C00}, {"检查方法设置", "Ctrl+J", 0x6A1B9A},
                              {"检查序列设置", "", 0x00838F},       kSeparator,
                              {"医院名称设置", "", 0x5D4037},       {"机器名称设置", "", 0x455A64},
                              {"项目设置", "", 0xAD1457},           kSeparator,
                              {"修改密码", "Ctrl+P", 0xC62828}};
const ItemDesign kMoban[] = {{"载入模板", "", 0x2E7D32},           {"设为模板", "", 0x1565C0},
                             kSeparator,                           {"检查部位设置", "Ctrl+B", 0xEF6C00},
                             {"部位分类设置", "Ctrl+L", 0x6A1B9A}, {"模板设置", "Ctrl+M", 0x00838F},
                             kSeparator,                           {"词库维护", "", 0x5D4037}};
const ItemDesign kWeihu[] = {
    {"统计查询", "F9", 0x1565C0}, kSeparator, {"备份数据", "", 0x2E7D32}, {"还原数据", "", 0xEF6C00}};
const ItemDesign kSystem[] = {
    {"关于本软件", "Ctrl+H", 0x1565C0}, {"主题帮助", "Ctrl+F1", 0x2E7D32}, kSeparator, {"退出", "Ctrl+E", 0xC62828}};

// The index here is the menu number that the functions below take. The bound is kReportMenuCount,
// so a sixth entry does not compile until that constant is raised.
const MenuDesign kMenus[kReportMenuCount] = {
    {"baogao", kBaogao}, {"JCdata", kJCdata}, {"moban", kMoban}, {"weihu", kWeihu}, {"system", kSystem}};

} // namespace

QString ReportMenuItem::Text() const
{
    return shortcut.isEmpty() ? caption : caption + u'\t' + shortcut;
}

const QList<ReportMenu>& ReportMenus()
{
    // Built on the first call and kept until the program ends, so a caller may hold on to the
    // returned reference.
    static const QList<ReportMenu> menus = [] {
        QList<ReportMenu> made;
        for (const MenuDesign& design : kMenus) {
            ReportMenu menu{QString::fromLatin1(design.name), {}};
            for (const ItemDesign& item : design.items)
                menu.items << ReportMenuItem{item.caption ? QString::fromUtf8(item.caption) : QString(),
                                             QString::fromLatin1(item.shortcut)};
            made << menu;
        }
        return made;
    }();
    return menus;
}

QStringList ReportMenuTexts(int menu)
{
    QStringList texts;
    // Tested before the lookup, because QList's operator[] must not get an index outside the list;
    // such a menu number gives no texts.
    if (menu < 0 || menu >= kReportMenuCount)
        return texts;
    for (const ReportMenuItem& item : ReportMenus()[menu].items)
        texts << (item.IsSeparator() ? QStringLiteral("-") : item.Text());
    return texts;
}

HMENU CreateReportPopup(int menu, UINT firstId)
{
    if (menu < 0 || menu >= kReportMenuCount)
        return 0;
    const HMENU popup = CreatePopupMenu();
    const QList<ReportMenuItem>& items = ReportMenus()[menu].items;
    // Separators use up a position too: with firstId 100, 打印报告 at position 6 of baogao gets id
    // 106, and 104 belongs to no command.
    for (int position = 0; position < items.size(); ++position) {
        const ReportMenuItem& item = items[position];
        if (item.IsSeparator())
            AppendMenu(popup, MF_SEPARATOR, 0);
        else
            AppendMenu(popup, MF_STRING, firstId + UINT(position), item.Text());
    }
    return popup;
}

std::unique_ptr<vb::ImageList> CreateReportMenuIcons()
{
    auto list = std::make_unique<vb::ImageList>();
    for (const MenuDesign& menu : kMenus)
        for (const ItemDesign& item : menu.items) {
            // Separators get no image, so image order and menu position drift apart: 报告打印设置 is the
            // sixth entry of its menu but the fifth image. The tag ties an image to its item.
            if (!item.caption)
                continue;
            auto added = list->ListImages().Add(0, QString(), vb::DiscIcon(QColor(item.icon)));
            if (added.ok())
                (*added)->SetTag(QString::fromUtf8(item.caption));
        }
    return list;
}

PropertyBag ReportMenuBag()
{
    PropertyBag bag;
    // The casts fix the width of each value: the height goes in as 16 bits, the settings after it
    // as 32.
    bag.Write(QStringLiteral("ItemHeight"), int16_t(26), int16_t(24)).Check();
    bag.Write(QStringLiteral("ColorLeft"), int32_t(0xD28E00), int32_t(0xFF8080)).Check();
    bag.Write(QStringLiteral("ColorLeftSel"), int32_t(0xDBDBDB), int32_t(0xE0E0E0)).Check();
    bag.Write(QStringLiteral("ColorRight"), int32_t(0xF0F0F0), int32_t(0xE0E0E0)).Check();
    bag.Write(QStringLiteral("ColorRightSel"), int32_t(0xFFE8D0), int32_t(0x8080FF)).Check();
    bag.Write(QStringLiteral("ColorForeSel"), int32_t(0x0000FF), int32_t(0xC00000)).Check();
    bag.Write(QStringLiteral("BorderColor"), int32_t(0x804000), int32_t(0x800000)).Check();
    bag.Write(QStringLiteral("BorderSytleSel"), int32_t(4), int32_t(1)).Check();
    return bag;
}
