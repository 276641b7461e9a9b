// The report window's statistics command: the statistics window on the report type.
#include "datarecord.h"

#include "com/vberror.h"
#include "forms/msgbox.h"
#include "statistics/frmtj2.h"

namespace {

// Shows the statistics window modal; a database that cannot be opened while it loads is told
// here and the window is not shown.
void OpenStatistics(const QString& type)
{
    FrmTJ2 statistics;
    statistics.SetOpenStatus(type);
    try {
        statistics.ShowModal();
    } catch (const vb::Error& error) {
        MsgBox(error.description, vb::vbCritical, QStringLiteral("错误"));
    }
}

} // namespace

void DataRecord::ButtnTJ_Click()
{
    ui.ButtnTJ.SetEnabled(false);
    struct Reenable {
        const HueButtonProxy& button;
        ~Reenable() { button.SetEnabled(true); }
    } reenable{ui.ButtnTJ};
    OpenStatistics(openStatus_);
}

void DataRecord::统计查询_Click()
{
    OpenStatistics(openStatus_);
}
