// The nine reference-data windows the report window opens, each a GridEditor built from its own
// table of design, statements and messages.
//
//     if (ShowCatalogWindow(CatalogWindow::BodyParts, this, openStatus_)) LoadPickLists(6);
#pragma once

#include "grideditorspec.h"

#include <QString>

class QWidget;

enum class CatalogWindow {
    Departments, // FrmJCsection "科室设置"
    Users,       // FrmJCdoctor "用户管理"
    Methods,     // FrmJCsmjs "检查方法设置"
    Series,      // FrmJCxl "检查序列设置"
    Physicians,  // FrmJCbgdc "申请医师设置"
    Phrases,     // Frmck "词库维护"
    ItemNames,   // Frmbgxm "报告项目名称设置", per report type
    BodyParts,   // FrmMBpart "检查部位设置", per report type
    Categories,  // FrmMBassort "检查部位分类设置", per report type
};

const GridEditorSpec& CatalogSpec(CatalogWindow window);

// Shows the window modal over owner, given the report type where it works per type. A load that
// fails (the connection it opens, say) shows the error's text (critical, "错误") instead of the
// window and returns false.
bool ShowCatalogWindow(CatalogWindow window, QWidget* owner, const QString& openStatus = {});

// The five buttons ButtnNew, ButtnUpdate, ButtnDel, ButtnSave ("^F5") and ButtnQuit ("F5") at top
// 120, 735 twips high, with the first three captions given ("保存数据" and "退出" follow).
std::vector<ToolButton> EditorButtons(const QString& entry, int width, const std::vector<int>& lefts);

// The specs, one per group of members.
GridEditorSpec DepartmentsSpec();
GridEditorSpec UsersSpec();
GridEditorSpec MethodsSpec();
GridEditorSpec SeriesSpec();
GridEditorSpec PhysiciansSpec();
GridEditorSpec PhrasesSpec();
GridEditorSpec ItemNamesSpec();
GridEditorSpec BodyPartsSpec();
GridEditorSpec CategoriesSpec();
