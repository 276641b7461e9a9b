// The user data source of an Access database file, as the system's programs register it.
#pragma once

#include <QString>

namespace odbc {
inline const QString kAccessDriver = QStringLiteral("Microsoft Access Driver (*.mdb)");

// Adds the data source name for file (DSN and DESCRIPTION name, DBQ file), or replaces one of
// the same name; false when it could not be registered.
bool CreateAccessDsn(const QString& name, const QString& file);
} // namespace odbc
