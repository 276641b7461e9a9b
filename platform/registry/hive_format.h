// The text form of a hive file, UTF-8:
//
//   ; repcore registry: HKEY_CURRENT_USER
//
//   [Software\ODBC\ODBC.INI\qnyx]
//   @="default value"
//   "Driver"="Microsoft Access Driver (*.mdb)"
//   "Count"=dword:0000002a
//
// A key line holds the path between "[" and the line's last "]"; in it "%" and control characters
// are written as %XX and unpaired surrogates as %uXXXX. Value names and data are quoted; inside the
// quotes \\ \" \n \r \t stand for themselves and any other control character or unpaired surrogate
// is \uXXXX, so every line of the file is one record whatever the data holds.
#pragma once

#include "registry/hive_data.h"

#include <QByteArray>

namespace reg::detail {

QByteArray SerializeHive(const HiveData& hive, const QString& title);
// Lines that are neither a key, a value of a key nor a comment are skipped.
HiveData ParseHive(const QByteArray& text);

} // namespace reg::detail
