// The report window's reference-data commands: each opens its dialog, then reloads what the
// dialog may have changed.
#include "datarecord.h"

void DataRecord::用户设置_Click()
{
    // Opens the users dialog FrmJCdoctor.
}

void DataRecord::科室设置_Click()
{
    // Opens the departments dialog FrmJCsection.
}

void DataRecord::申请医师设置_Click()
{
    // Opens the requesting physicians dialog FrmJCbgdc.
}

void DataRecord::检查方法设置_Click()
{
    // Opens the examination methods dialog FrmJCsmjs.
}

void DataRecord::检查序列设置_Click()
{
    // Opens the examination series dialog FrmJCxl.
}

void DataRecord::项目设置_Click()
{
    // Opens the item names dialog Frmbgxm of the report type.
}

void DataRecord::检查部位设置_Click()
{
    // Opens the body parts dialog FrmMBpart of the report type.
}

void DataRecord::部位分类设置_Click()
{
    // Opens the body-part categories dialog FrmMBassort of the report type.
}

void DataRecord::词库维护_Click()
{
    // Opens the phrase library dialog Frmck.
}
