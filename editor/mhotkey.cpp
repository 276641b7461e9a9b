#include "mhotkey.h"

#include "datarecord.h"
#include "win/hotkey.h"

namespace {
constexpr UINT kNone = 0, kAlt = MOD_ALT, kCtrl = MOD_CONTROL;
constexpr UINT VK(char letter) { return UINT(letter); }
constexpr UINT F(int n) { return VK_F1 + UINT(n - 1); }
} // namespace

const std::array<HotkeyEntry, 26> kReportHotkeys{{
    {1, kNone, VK_ESCAPE}, // close the window
    {2, kNone, F(2)},      // 新建报告
    {3, kNone, F(3)},      // 修改报告
    {4, kNone, F(4)},      // taken, nothing runs
    {5, kNone, F(5)},      // 保存报告
    {6, kNone, F(8)},      // 打印报告
    {7, kNone, F(9)},      // 统计查询
    {8, kNone, F(10)},     // 载入模板
    {9, kNone, F(12)},     // 统计查询
    {10, kNone, VK_DELETE}, // 删除报告
    {11, kAlt, VK('R')},   // menu baogao
    {12, kAlt, VK('S')},   // menu JCdata
    {13, kAlt, VK('M')},   // menu moban
    {14, kAlt, VK('F')},   // menu weihu
    {15, kAlt, VK('D')},   // menu system
    {16, kCtrl, F(1)},     // 主题帮助
    {17, kCtrl, VK('U')},  // 用户设置
    {18, kCtrl, VK('K')},  // 科室设置
    {19, kCtrl, VK('J')},  // 检查方法设置
    {20, kCtrl, VK('P')},  // 修改密码
    {21, kCtrl, VK('B')},  // 检查部位设置
    {22, kCtrl, VK('L')},  // 部位分类设置
    {23, kCtrl, VK('H')},  // 关于本软件
    {24, kCtrl, VK('E')},  // close the window
    {25, kCtrl, VK('D')},  // 申请医师设置
    {26, kCtrl, VK('M')},  // 模板设置
}};

WNDPROC gOldWndProc = nullptr;

LRESULT HotkeyWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg != WM_HOTKEY || wParam < 1 || wParam > WPARAM(kReportHotkeys.size()))
        return CallWindowProc(gOldWndProc, hWnd, uMsg, wParam, lParam);
    const int id = int(wParam);
    const HotkeyEntry& key = kReportHotkeys[size_t(id - 1)];
    const auto bits = uint32_t(lParam);
    if ((bits >> 16) == key.vk && (bits & 0xFFFF) == key.modifiers && GetForegroundTitle() == kReportWindowTitle) {
        if (auto* window = qobject_cast<DataRecord*>(WidgetOf(hWnd)))
            window->RunHotkey(id);
    }
    return 0;
}

QString GetForegroundTitle()
{
    const HWND foreground = GetForegroundWindow();
    return foreground ? GetWindowText(foreground) : QString();
}
