// The report window's statistics command.
#include "datarecord.h"

void DataRecord::ButtnTJ_Click()
{
    // Opens the statistics window FrmTJ2.
}

void DataRecord::统计查询_Click()
{
    // Opens the statistics window FrmTJ2.
}
