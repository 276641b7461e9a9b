// The report window's print commands: the print preview of the shown report and the print layout
// dialog of the report type.
#include "datarecord.h"

#include "core/optionfiles.h"
#include "forms/msgbox.h"
#include "frmprintset.h"
#include "frmreport.h"
#include "print/printercatalog.h"

#include <QFileInfo>
#include <QLineEdit>

namespace {

const QString kErrorTitle = QStringLiteral("错误");

// An empty path counts as no file, and so does a folder at that path.
bool OptionsFileExists(const QString& type)
{
    const QString file = OptionsFile(type);
    return !file.isEmpty() && QFileInfo(file).isFile();
}

QString MissingOptionsFile(const QString& type)
{
    return type + QStringLiteral("对应的打印配置文件丢失，请重新安装本软件，打印操作取消");
}

} // namespace

// Each check that fails shows its message and returns before anything has changed. The order
// matters to the user, who sees only the first failure.
void DataRecord::ButtnPrint_Click()
{
    if (updateId_.isEmpty()) {
        MsgBox(QStringLiteral("请先选择需要打印的报告记录，再进行打印操作"), vb::vbCritical, kErrorTitle);
        return;
    }
    // A report can be printed only while Text1 is filled and locked; an enabled box means the
    // report is still being written or modified.
    if (ui.Text1->text().isEmpty() || ui.Text1->isEnabled()) {
        MsgBox(QStringLiteral("新建状态或修改状态下不能进行此操作，请保存报告后打印"), vb::vbCritical, kErrorTitle);
        return;
    }
    if (!OptionsFileExists(openStatus_)) {
        MsgBox(MissingOptionsFile(openStatus_), vb::vbCritical, kErrorTitle);
        return;
    }
    if (InstalledPrinters().Printers().isEmpty()) {
        MsgBox(QStringLiteral("未打印机，安装打印机后才能使用打印设置功能。"), vb::vbCritical, kErrorTitle);
        return;
    }
    ui.ButtnPrint.SetEnabled(false);
    // The destructor enables the button again on every way out, including an exception from the
    // preview. It swallows its own exceptions, because one leaving a destructor would end the
    // program.
    struct Enable {
        const HueButtonProxy& button;
        ~Enable()
        {
            try {
                button.SetEnabled(true);
            } catch (...) {
            }
        }
    } enableAgain{ui.ButtnPrint};
    // Declared after enableAgain, so the preview is destroyed before the button is enabled again.
    Frmreport preview(this);
    preview.SetOpenStatus(openStatus_);
    preview.ShowModal();
}

// Needs only the options file of the type: no report has to be selected and no printer installed.
void DataRecord::报告打印设置_Click()
{
    if (!OptionsFileExists(openStatus_)) {
        MsgBox(MissingOptionsFile(openStatus_), vb::vbCritical, kErrorTitle);
        return;
    }
    Frmprintset settings;
    settings.SetOpenStatus(openStatus_);
    settings.ShowModal();
}
