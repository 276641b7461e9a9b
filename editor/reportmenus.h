// The report window's five pop-up menus: their items in order with the shortcut texts shown
// beside them, the icons the menu engine puts in front of the items, and the settings of the
// window's menu control. Plain data and platform calls only, so that other programs (the skin
// demo) show the same menus.
#pragma once

#include "activex/propertybag.h"
#include "gdi/imagelist.h"
#include "menu/hmenu.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

struct ReportMenuItem {
    QString caption;  // also the item's name; empty for a separator
    QString shortcut; // shown right of the caption; the key acts through the window's hot keys

    bool IsSeparator() const { return caption.isEmpty(); }
    // The item's menu text: the caption, then a tab and the shortcut when it has one.
    QString Text() const;
};

struct ReportMenu {
    QString name; // baogao, JCdata, moban, weihu, system
    QList<ReportMenuItem> items;
};

constexpr int kReportMenuCount = 5;

// The five menus in the order of their buttons menubutton1 .. menubutton5.
const QList<ReportMenu>& ReportMenus();

// The menu's item texts in order, "-" for a separator.
QStringList ReportMenuTexts(int menu);

// A new pop-up menu with the items of the menu (0 .. 4); the item at position p has the command
// id firstId + p (separators have none). 0 for another index. The caller destroys it.
HMENU CreateReportPopup(int menu, UINT firstId);

// Small drawn icons, one per item, each tagged with the item's caption.
std::unique_ptr<vb::ImageList> CreateReportMenuIcons();

// The stored settings of the report window's menu control (the others stay at their defaults).
PropertyBag ReportMenuBag();
