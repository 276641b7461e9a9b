// The report window's reference-data commands: each opens its window modal, then reloads what
// the window may have changed: a pick list, the item captions, or nothing.
#include "catalog/catalogwindows.h"
#include "datarecord.h"

void DataRecord::用户设置_Click()
{
    if (ShowCatalogWindow(CatalogWindow::Users, this))
        LoadPickLists(2);
}

void DataRecord::科室设置_Click()
{
    if (ShowCatalogWindow(CatalogWindow::Departments, this))
        LoadPickLists(1);
}

void DataRecord::申请医师设置_Click()
{
    if (ShowCatalogWindow(CatalogWindow::Physicians, this))
        LoadPickLists(3);
}

void DataRecord::检查方法设置_Click()
{
    if (ShowCatalogWindow(CatalogWindow::Methods, this))
        LoadPickLists(4);
}

void DataRecord::检查序列设置_Click()
{
    if (ShowCatalogWindow(CatalogWindow::Series, this))
        LoadPickLists(5);
}

void DataRecord::项目设置_Click()
{
    if (ShowCatalogWindow(CatalogWindow::ItemNames, this, openStatus_))
        LoadItemCaptions();
}

void DataRecord::检查部位设置_Click()
{
    if (ShowCatalogWindow(CatalogWindow::BodyParts, this, openStatus_))
        LoadPickLists(6);
}

void DataRecord::部位分类设置_Click()
{
    ShowCatalogWindow(CatalogWindow::Categories, this, openStatus_);
}

void DataRecord::词库维护_Click()
{
    ShowCatalogWindow(CatalogWindow::Phrases, this);
}
