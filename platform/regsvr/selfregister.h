// What the regsvr tool does for one library: load an in-process server and run its
// DllRegisterServer (or DllUnregisterServer).
#pragma once

#include "com/com.h"

#include <QString>

// CO_E_DLLNOTFOUND when the library cannot be loaded, CO_E_ERRORINDLL when it lacks the export,
// otherwise the export's own result. *error gets a reason on failure.
HRESULT RunSelfRegistration(const QString& libraryPath, bool unregister, QString* error = nullptr);
