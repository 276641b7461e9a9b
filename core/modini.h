// Reading and writing keys of the system's INI files.
#pragma once

#include <QString>

// The key's value (at most 143 bytes of it in the ANSI code page, cut at a whole character), or
// defaultValue when the file, the section or the key is missing or the value is empty.
QString ReadIni(const QString& section, const QString& key, const QString& defaultValue, const QString& file);
// Creates the file and the section when missing; false when the value could not be written.
bool WriteIni(const QString& section, const QString& key, const QString& value, const QString& file);
