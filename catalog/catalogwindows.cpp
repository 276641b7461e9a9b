/*
 * Picks one of the prepared specs by enum value, runs a GridEditor on it for the length of one
 * call and reports whether it was shown. The editor shares gReportConn with its opener, so a
 * failed opening must not leave that empty.
 */
#include "catalogwindows.h"

#include "core/modadoconnect.h"
#include "forms/guardedhandler.h"
#include "grideditor.h"

// lefts must hold at least five values, in button order; the index is not checked.
std::vector<ToolButton> EditorButtons(const QString& entry, int width, const std::vector<int>& lefts)
{
    const QString captions[] = {QStringLiteral("新建") + entry, QStringLiteral("修改") + entry,
                                QStringLiteral("删除") + entry, QStringLiteral("保存数据"), QStringLiteral("退出")};
    const char* names[] = {"ButtnNew", "ButtnUpdate", "ButtnDel", "ButtnSave", "ButtnQuit"};
    const char* keys[] = {"", "", "", "^F5", "F5"};
    std::vector<ToolButton> buttons;
    for (int i = 0; i < 5; ++i)
        buttons.push_back({QString::fromLatin1(names[i]), captions[i], QRect(lefts[i], 120, width, 735),
                           QString::fromLatin1(keys[i])});
    return buttons;
}

const GridEditorSpec& CatalogSpec(CatalogWindow window)
{
    // Indexed by the enum's value, so the order here must match CatalogWindow. Built once, on the
    // first call.
    static const GridEditorSpec specs[] = {DepartmentsSpec(), UsersSpec(),   MethodsSpec(),
                                           SeriesSpec(),      PhysiciansSpec(), PhrasesSpec(),
                                           ItemNamesSpec(),   BodyPartsSpec(), CategoriesSpec()};
    return specs[int(window)];
}

bool ShowCatalogWindow(CatalogWindow window, QWidget* owner, const QString& openStatus)
{
    GridEditor editor(CatalogSpec(window), owner);
    editor.SetOpenStatus(openStatus);
    // A window that fails to open its own connection leaves the opener the one it had.
    const std::shared_ptr<ado::Connection> previous = gReportConn;
    bool shown = false;
    RunGuarded([&] {
        editor.ShowModal();
        shown = true;
    });
    // A connection that is still set is left alone, even after a failure.
    if (!shown && !gReportConn)
        gReportConn = previous;
    return shown;
}
