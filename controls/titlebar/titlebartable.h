// The member table of _UCtitlebar: every property (get, put or put by reference) and method
// with its dispatch id, argument types and help string.
#pragma once

#include "activex/typeinfo.h"

const TypeTable& TitleBarTable();
