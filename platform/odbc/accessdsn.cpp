/*
 * Turns a name and a file into one NUL-separated attribute list and registers it through
 * SQLConfigDataSource, whose result it returns unchanged.
 */
#include "odbc/accessdsn.h"

#include "odbc/odbcinst.h"

namespace odbc {

bool CreateAccessDsn(const QString& name, const QString& file)
{
    const QChar nul(u'\0');
    const QString attributes = QStringLiteral("DESCRIPTION=") + name + nul + QStringLiteral("DSN=") + name + nul +
                               QStringLiteral("DBQ=") + file + nul + nul;
    return SQLConfigDataSource(nullptr, ODBC_ADD_DSN, kAccessDriver, attributes);
}

} // namespace odbc
