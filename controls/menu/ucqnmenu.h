// The menu control UCqnmenu: fifteen persisted appearance settings and the methods Convert and
// UnloadMenu that install the thread's menu engine on a window and take it off again.
#pragma once

#include "activex/typeinfo.h"

namespace qnmenu {

// The member table of _UCqnmenu, in interface order.
const TypeTable& UCqnmenuTable();

} // namespace qnmenu

namespace qnmenu {
// DllGetClassObject of the library: the class factory of UCqnmenu.
HRESULT CreateClassObject(REFCLSID clsid, REFIID iid, void** object);
} // namespace qnmenu
