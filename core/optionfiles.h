// The print layout file of a report type, "\option\options_" + type + ".ini" in the component folder.
#pragma once

#include <QString>

// Whether the type can be part of a file name: no "/", "\", "..", NUL or control character.
bool IsFileSafeReportType(const QString& type);
// The layout file of the type; empty (a file that never exists) for a type that is not file-safe.
QString OptionsFile(const QString& type);
