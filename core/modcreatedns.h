// Registration of the ODBC user data source of an Access file.
#pragma once

#include <QString>

inline const QString kAccessDriver = QStringLiteral("Microsoft Access Driver (*.mdb)");

// Adds the data source, or replaces one of the same name; the outcome is not reported.
void CreateAccessDsn(const QString& name, const QString& file);
