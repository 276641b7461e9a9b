// The report window's commands: the five pop-up menus behind the menu strip, the tool strip, the
// menu items' handlers and the 26 hot keys.
#include "datarecord.h"

#include "com/vberror.h"
#include "core/frmabout.h"
#include "core/frmjcpz.h"
#include "core/frmpassword.h"
#include "core/mmain.h"
#include "core/modfile.h"
#include "forms/filedialog.h"
#include "forms/shell.h"
#include "forms/vbcolor.h"
#include "menu/trackpopup.h"
#include "mhotkey.h"
#include "reportmenus.h"
#include "win/hotkey.h"
#include "win/windowservices.h"

#include <QHash>
#include <QWidget>
#include <cmath>

namespace {

// Pairs of label and pattern, separated by bars; backup and restore share it.
const QString kBackupFilter = QStringLiteral("自定义数据库文件(*.BAK)|*.BAK|All Files (*.*)|*.*");

// Command ids of the menu items: menu m, position p -> kFirstCommand + m * kMenuIdSpan + p.
constexpr int kFirstCommand = 1000;
// Also the limit on items in one menu: position 100 of menu 0 would have the id of position 0 of
// menu 1.
constexpr int kMenuIdSpan = 100;

// The id of a menu's item at position 0: menu 2 starts at 1200, so its item at position 3 is 1203.
// MenuCommand undoes this sum.
constexpr UINT FirstCommandOf(int menu)
{
    return UINT(kFirstCommand + menu * kMenuIdSpan);
}

// Where the menu control sits on the window as designed (it shows nothing at run time).
const QRect kMenuControlExtent(11400, 0, 915, 315);

using MouseDownHandler = void (DataRecord::*)(int16_t&, int16_t&, float&, float&);
// In menu order, counted from 0. Both the mouse events and the hot keys 11 to 15 go through this
// table, so a new order here changes both.
constexpr MouseDownHandler kMenuButtonMouseDown[kReportMenuCount] = {
    &DataRecord::menubutton1_MouseDown, &DataRecord::menubutton2_MouseDown, &DataRecord::menubutton3_MouseDown,
    &DataRecord::menubutton4_MouseDown, &DataRecord::menubutton5_MouseDown};

} // namespace

// Builds the menus, then ties the menu commands, the tool strip and the menu buttons to their
// handlers. The button handlers run inside Guarded, and MenuCommand does the same for the menu
// items.
void DataRecord::ConnectCommands()
{
    BuildMenus();
    SetCommandHandler(this, [this](int id) { MenuCommand(id); });

    using Click = void (DataRecord::*)();
    const struct {
        const char* name;
        Click click;
    } toolStrip[] = {{"ButtnNew", &DataRecord::ButtnNew_Click},     {"ButtnEnable", &DataRecord::ButtnEnable_Click},
                     {"ButtnSave", &DataRecord::ButtnSave_Click},   {"ButtnDel", &DataRecord::ButtnDel_Click},
                     {"ButtnPrint", &DataRecord::ButtnPrint_Click}, {"Buttnmbzr", &DataRecord::Buttnmbzr_Click},
                     {"ButtnSwmb", &DataRecord::ButtnSwmb_Click},   {"ButtnTJ", &DataRecord::ButtnTJ_Click}};
    // The member pointer is copied into the lambda: toolStrip is a local array, gone by the time a
    // button is clicked.
    for (const auto& button : toolStrip)
        controls_.Bind(QString::fromLatin1(button.name), QStringLiteral("Click"),
                       [this, click = button.click] { Guarded([this, click] { (this->*click)(); }); });

    // The control names count from 1, the handler table from 0.
    for (int i = 0; i < kReportMenuCount; ++i)
        controls_.Bind(QStringLiteral("menubutton%1").arg(i + 1), QStringLiteral("MouseDown"),
                       [this, handler = kMenuButtonMouseDown[i]](EventArgs args) {
                           Guarded([&] {
                               if (args.size() < 4)
                                   return;
                               // The handler takes references, so the event's values are converted
                               // into local variables of the right types first.
                               int16_t button = vb::CInt(args[0]), shift = vb::CInt(args[1]);
                               float x = vb::CSng(args[2]), y = vb::CSng(args[3]);
                               (this->*handler)(button, shift, x, y);
                               // Hands the values back to the event, since a handler may change
                               // its arguments; the five in the table leave them as they are.
                               args[0] = button;
                               args[1] = shift;
                               args[2] = x;
                               args[3] = y;
                           });
                       });
}

// Creates the native menus and attaches them to the window, then adds the control that draws them.
// If the control cannot be made this throws with the bar already in menuBar_, where DestroyMenus
// can still find it.
void DataRecord::BuildMenus()
{
    // The window's menus: a bar that is never shown, holding the five pop-ups by their names.
    menuBar_ = CreateMenu();
    for (int i = 0; i < kReportMenuCount; ++i) {
        // The pop-up's ids start at FirstCommandOf(i), which lets MenuCommand work out menu and
        // position from the id alone.
        popups_[size_t(i)] = CreateReportPopup(i, FirstCommandOf(i));
        AppendMenu(menuBar_, MF_POPUP, uintptr_t(popups_[size_t(i)]), ReportMenus()[i].name);
    }
    SetMenu(hWnd(), menuBar_);

    // The menu control that draws them, and the icons it puts in front of the items.
    ui.ImageList = CreateReportMenuIcons();
    ControlDesign design;
    design.progId = QString::fromUtf16(qnmenu::kProgId);
    design.name = QStringLiteral("UCqnmenu1");
    design.extent = kMenuControlExtent;
    design.bag = ReportMenuBag();
    QString error;
    ControlSite* site = controls_.Add(design, &error);
    if (!site)
        throw vb::Error{vb::kErrInternal, error};
    ui.UCqnmenu1 = MenuProxy(site->Control().Dispatch());
}

// Does nothing when there is no bar, so a second call has no effect.
void DataRecord::DestroyMenus()
{
    if (!menuBar_)
        return;
    // The bar is detached before it is destroyed, so the window does not keep a dead handle. A
    // different menu set in the meantime is left in place.
    if (GetMenu(hWnd()) == menuBar_)
        SetMenu(hWnd(), 0);
    DestroyMenu(menuBar_); // and with it the five pop-ups
    menuBar_ = 0;
    // The handles died with the bar; PopupMenuBelow checks for 0 and then opens nothing.
    popups_.fill(0);
}

// Turns an id into menu and position, looks up the item's caption and runs the handler listed for
// it. Items may move within the menus without a change here, but a renamed item needs its new
// caption in the table, or choosing it does nothing.
void DataRecord::MenuCommand(int id)
{
    using Handler = void (DataRecord::*)();
    // Built at the first call and shared by all report windows; it holds member pointers, not
    // objects, and is applied to this window below.
    static const QHash<QString, Handler> handlers{
        {QStringLiteral("新建报告"), &DataRecord::新建报告_Click},
        {QStringLiteral("修改报告"), &DataRecord::修改报告_Click},
        {QStringLiteral("删除报告"), &DataRecord::删除报告_Click},
        {QStringLiteral("保存报告"), &DataRecord::保存报告_Click},
        {QStringLiteral("报告打印设置"), &DataRecord::报告打印设置_Click},
        {QStringLiteral("打印报告"), &DataRecord::打印报告_Click},
        {QStringLiteral("用户设置"), &DataRecord::用户设置_Click},
        {QStringLiteral("科室设置"), &DataRecord::科室设置_Click},
        {QStringLiteral("申请医师设置"), &DataRecord::申请医师设置_Click},
        {QStringLiteral("检查方法设置"), &DataRecord::检查方法设置_Click},
        {QStringLiteral("检查序列设置"), &DataRecord::检查序列设置_Click},
        {QStringLiteral("医院名称设置"), &DataRecord::医院名称设置_Click},
        {QStringLiteral("机器名称设置"), &DataRecord::机器名称设置_Click},
        {QStringLiteral("项目设置"), &DataRecord::项目设置_Click},
        {QStringLiteral("修改密码"), &DataRecord::修改密码_Click},
        {QStringLiteral("载入模板"), &DataRecord::载入模板_Click},
        {QStringLiteral("设为模板"), &DataRecord::设为模板_Click},
        {QStringLiteral("检查部位设置"), &DataRecord::检查部位设置_Click},
        {QStringLiteral("部位分类设置"), &DataRecord::部位分类设置_Click},
        {QStringLiteral("模板设置"), &DataRecord::模板设置_Click},
        {QStringLiteral("词库维护"), &DataRecord::词库维护_Click},
        {QStringLiteral("统计查询"), &DataRecord::统计查询_Click},
        {QStringLiteral("备份数据"), &DataRecord::备份数据_Click},
        {QStringLiteral("还原数据"), &DataRecord::还原数据_Click},
        {QStringLiteral("关于本软件"), &DataRecord::关于本软件_Click},
        {QStringLiteral("主题帮助"), &DataRecord::主题帮助_Click},
        {QStringLiteral("退出"), &DataRecord::退出_Click},
    };
    // Without this, 950 would give menu 0 and position -50, and the checks below would let the
    // negative position through.
    if (id < kFirstCommand)
        return;
    const int menu = (id - kFirstCommand) / kMenuIdSpan, position = (id - kFirstCommand) % kMenuIdSpan;
    // Stops ids in the gap after a menu's last item, such as 1099 when menu 0 has fewer than 100
    // items.
    if (menu >= kReportMenuCount || position >= ReportMenus()[menu].items.size())
        return;
    const Handler handler = handlers.value(ReportMenus()[menu].items[position].caption);
    if (handler)
        Guarded([this, handler] { (this->*handler)(); });
}

// The point below a menu button where its pop-up opens, in twips from the window's top left corner
// and 10 twips left of the button's edge. Without the button it is (0, 0).
QPoint DataRecord::MenuPopupPoint(int index) const
{
    const ControlSite* site = controls_.Site(QStringLiteral("menubutton%1").arg(index + 1));
    const QWidget* button = site ? site->Control().Widget() : nullptr;
    if (!button)
        return {};
    // The button's place in the window (its left and top within the menu strip plus the strip's).
    const QPoint at = button->mapTo(this, QPoint(0, 0));
    return {vb::PixelsToTwips(at.x()) - 10, vb::PixelsToTwips(at.y() + button->height())};
}

void DataRecord::PopupMenuBelow(int index)
{
    if (index < 0 || index >= kReportMenuCount || !popups_[size_t(index)])
        return;
    // Checked here as well, because MenuPopupPoint answers (0, 0) for a missing button and the
    // menu would open at the window's corner.
    const ControlSite* site = controls_.Site(QStringLiteral("menubutton%1").arg(index + 1));
    if (!site || !site->Control().Widget())
        return;
    const QPoint twips = MenuPopupPoint(index);
    // From twips in the window to pixels on the screen: each part is rounded to the nearest pixel,
    // then added to the window's origin.
    const QPoint screen = mapToGlobal(QPoint(0, 0)) +
                          QPoint(int(std::lround(twips.x() / double(vb::kTwipsPerPixel))),
                                 int(std::lround(twips.y() / double(vb::kTwipsPerPixel))));
    // With no flags set, the choice reaches the window as a command, which MenuCommand carries
    // out.
    TrackPopupMenu(popups_[size_t(index)], 0, screen.x(), screen.y(), hWnd());
}

// Runs the command for a hot key id. Some commands have two keys, such as 1 and 24 for leaving,
// and an id without a case is ignored. One Guarded call covers all the cases.
void DataRecord::RunHotkey(int id)
{
    Guarded([this, id] {
        switch (id) {
        case 1:
        case 24: 退出_Click(); break;
        case 2: 新建报告_Click(); break;
        case 3: 修改报告_Click(); break;
        case 4: break; // the key is taken, no command runs
        case 5: 保存报告_Click(); break;
        case 6: 打印报告_Click(); break;
        case 7:
        case 9: 统计查询_Click(); break;
        case 8: 载入模板_Click(); break;
        case 10: 删除报告_Click(); break;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15: {
            // As a left press on the menu button.
            const int index = id - 11;
            const QPoint at = MenuPopupPoint(index);
            // The handlers open their menu just for button 1, so the key must pass that value.
            int16_t button = 1, shift = 0;
            float x = float(at.x()), y = float(at.y());
            (this->*kMenuButtonMouseDown[index])(button, shift, x, y);
            break;
        }
        case 16: 主题帮助_Click(); break;
        case 17: 用户设置_Click(); break;
        case 18: 科室设置_Click(); break;
        case 19: 检查方法设置_Click(); break;
        case 20: 修改密码_Click(); break;
        case 21: 检查部位设置_Click(); break;
        case 22: 部位分类设置_Click(); break;
        case 23: 关于本软件_Click(); break;
        case 25: 申请医师设置_Click(); break;
        case 26: 模板设置_Click(); break;
        default: break;
        }
    });
}

// Puts HotkeyWndProc in place of the window's procedure and registers the keys. The old procedure
// is saved first, in one global variable: a second call without UnloadHotkey between would save
// HotkeyWndProc itself and lose the original.
void DataRecord::LoadHotkey()
{
    gOldWndProc = GetWindowProc(hWnd());
    SetWindowProc(hWnd(), HotkeyWndProc);
    // A combination another program already holds fails to register; the loop goes on, so the
    // other keys still work.
    for (const HotkeyEntry& key : kReportHotkeys)
        RegisterHotKey(hWnd(), key.id, key.modifiers, key.vk);
    hotkeysLoaded_ = true;
}

// Puts back the procedure saved by LoadHotkey, so it must follow that call. The keys are released
// by the same ids they were registered with.
void DataRecord::UnloadHotkey()
{
    SetWindowProc(hWnd(), gOldWndProc);
    for (const HotkeyEntry& key : kReportHotkeys)
        UnregisterHotKey(hWnd(), key.id);
    hotkeysLoaded_ = false;
}

// Opens the pop-up as the left button goes down, not on the click. Button n opens pop-up n - 1,
// here and in the four handlers below.
void DataRecord::menubutton1_MouseDown(int16_t& Button, int16_t&, float&, float&)
{
    if (Button == 1)
        PopupMenuBelow(0);
}

void DataRecord::menubutton2_MouseDown(int16_t& Button, int16_t&, float&, float&)
{
    if (Button == 1)
        PopupMenuBelow(1);
}

void DataRecord::menubutton3_MouseDown(int16_t& Button, int16_t&, float&, float&)
{
    if (Button == 1)
        PopupMenuBelow(2);
}

void DataRecord::menubutton4_MouseDown(int16_t& Button, int16_t&, float&, float&)
{
    if (Button == 1)
        PopupMenuBelow(3);
}

void DataRecord::menubutton5_MouseDown(int16_t& Button, int16_t&, float&, float&)
{
    if (Button == 1)
        PopupMenuBelow(4);
}

// Menu baogao.

void DataRecord::新建报告_Click()
{
    // The menu items for reports and templates call the tool strip's handlers, so button, menu
    // item and hot key run the same code.
    ButtnNew_Click();
}

void DataRecord::修改报告_Click()
{
    ButtnEnable_Click();
}

void DataRecord::删除报告_Click()
{
    ButtnDel_Click();
}

void DataRecord::保存报告_Click()
{
    ButtnSave_Click();
}

void DataRecord::打印报告_Click()
{
    ButtnPrint_Click();
}

// Menu JCdata.

void DataRecord::医院名称设置_Click()
{
    // Hospital name and machine name are set in the same window, so both items open it.
    OpenParameters();
}

void DataRecord::机器名称设置_Click()
{
    OpenParameters();
}

void DataRecord::修改密码_Click()
{
    FrmPassword password;
    password.ShowModal();
}

// The window needs the open status before it is shown. The machine name is read again after it
// closes, whether or not anything was changed.
void DataRecord::OpenParameters()
{
    FrmJCpz parameters;
    parameters.SetOpenStatus(openStatus_);
    parameters.ShowModal();
    LoadMachineName();
}

// Menu moban.

void DataRecord::载入模板_Click()
{
    Buttnmbzr_Click();
}

void DataRecord::设为模板_Click()
{
    ButtnSwmb_Click();
}

// Menu weihu.

// Cancel in the file dialog, or any error, ends backup and restore silently; the two routines
// report their own outcome.
void DataRecord::备份数据_Click()
{
    try {
        // Backup and restore share one dialog object, so each sets the filter and title anew;
        // otherwise the title of the last command would remain.
        commonDialog_.filter = kBackupFilter;
        commonDialog_.dialogTitle = QStringLiteral("备份数据库");
        const QString file = ShowSaveDialog(commonDialog_);
        if (!file.isEmpty())
            BackupReports(file);
    } catch (...) {
    }
}

void DataRecord::还原数据_Click()
{
    try {
        commonDialog_.filter = kBackupFilter;
        commonDialog_.dialogTitle = QStringLiteral("恢复数据库");
        const QString file = ShowOpenDialog(commonDialog_);
        if (!file.isEmpty())
            RestoreReports(file); // the report list is not refreshed
    } catch (...) {
    }
}

// Menu system.

void DataRecord::关于本软件_Click()
{
    FrmAbout about;
    about.ShowModal();
}

void DataRecord::主题帮助_Click()
{
    // Whether the file opened is not looked at.
    ShellExecute(hWnd(), QStringLiteral("Open"), AppFolder() + QStringLiteral("/help.txt"), QString(), QString(),
                 SW_SHOWNORMAL);
}

void DataRecord::退出_Click()
{
    Unload();
}
