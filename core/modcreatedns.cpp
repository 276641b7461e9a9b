/*
 * Builds an attribute list of NUL-terminated entries, closed by one more NUL, for the ODBC
 * installer.
 */
#include "modcreatedns.h"

#include "odbc/odbcinst.h"

void CreateAccessDsn(const QString& name, const QString& file)
{
    const QChar nul(u'\0');
    const QString attributes = QStringLiteral("DESCRIPTION=") + name + nul + QStringLiteral("DSN=") + name + nul + QStringLiteral("DBQ=") + file + nul + nul;
    SQLConfigDataSource(nullptr, ODBC_ADD_DSN, kAccessDriver, attributes);
}
