// The report window's "设置(S)" pop-up menu and the image list whose tagged icons the menu
// engine puts in front of the items whose caption starts with a tag.
#pragma once

#include "gdi/imagelist.h"
#include "menu/hmenu.h"

#include <QStringList>
#include <memory>

// The items in order; "-" is a separator.
const QStringList& SettingsMenuItems();
// A new pop-up with the items, ids from firstId on (separators take none). The caller destroys it.
HMENU CreateSettingsMenu(UINT firstId);
// Small round icons tagged with the beginnings of five of the items.
std::unique_ptr<vb::ImageList> CreateSettingsIcons();
