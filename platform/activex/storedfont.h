// A font object and the form a property bag stores it in.
#pragma once

#include "activex/propertybag.h"
#include "gdi/stdfont.h"

StoredFont ToStoredFont(const vb::StdFont& font);
vb::StdFont FromStoredFont(const StoredFont& stored);
