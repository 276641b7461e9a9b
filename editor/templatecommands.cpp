// The report window's template commands: load a template into the report, make a template of the
// report, and the template manager.
#include "datarecord.h"

void DataRecord::Buttnmbzr_Click()
{
    // Opens the template manager FrmMBmanager to load a template into the report.
}

void DataRecord::ButtnSwmb_Click()
{
    // Opens the template manager FrmMBmanager with a new template made from the report.
}

void DataRecord::模板设置_Click()
{
    // Opens the template manager FrmMBmanager on the report type.
}
