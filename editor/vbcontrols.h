// The VB ".Text" of input controls lives in the core, where every window reaches it.
#pragma once

#include "core/vbcontrols.h"
