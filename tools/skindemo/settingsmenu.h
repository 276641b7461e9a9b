// The report window's "设置(S)" pop-up menu (JCdata), as the report window has it, and the
// report menus' image list whose tagged icons the menu engine puts in front of the items.
#pragma once

#include "gdi/imagelist.h"
#include "menu/hmenu.h"

#include <memory>

// A new pop-up with the items, the item at position p with the id firstId + p (separators take
// none). The caller destroys it.
HMENU CreateSettingsMenu(UINT firstId);
// The icons of the report window's menus, each tagged with its item's caption.
std::unique_ptr<vb::ImageList> CreateSettingsIcons();
