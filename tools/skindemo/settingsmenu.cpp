#include "settingsmenu.h"

#include "editor/reportmenus.h"

namespace {
constexpr int kSettingsMenu = 1; // JCdata, behind the report window's menubutton2
} // namespace

HMENU CreateSettingsMenu(UINT firstId)
{
    return CreateReportPopup(kSettingsMenu, firstId);
}

std::unique_ptr<vb::ImageList> CreateSettingsIcons()
{
    return CreateReportMenuIcons();
}
