// Reading and writing string values of the registry.
#pragma once

#include "registry/registry.h"

#include <QString>

// The text of a REG_SZ value, up to its first NUL; empty when the key or the value is missing or
// the value has another type.
QString ReadRegString(Hive hive, const QString& keyPath, const QString& valueName);
// Creates the key when missing and sets the value as REG_SZ; false when it could not be written.
bool WriteRegString(Hive hive, const QString& keyPath, const QString& valueName, const QString& text);
