// The report window's print commands: the print preview of the shown report and the print layout
// dialog of the report type.
#include "datarecord.h"

void DataRecord::ButtnPrint_Click()
{
    // Opens the print preview Frmreport of the shown report.
}

void DataRecord::报告打印设置_Click()
{
    // Opens the print layout dialog Frmprintset of the report type.
}
