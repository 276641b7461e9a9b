/*
 * Builds a layout path from a report type only after the type has passed the file name check.
 */
#include "optionfiles.h"

#include "mmain.h"

// An empty type passes, so OptionsFile gives it options_.ini.
bool IsFileSafeReportType(const QString& type)
{
    if (type.contains(u'/') || type.contains(u'\\') || type.contains(QStringLiteral(".."))) return false;
    for (const QChar ch : type)
        if (ch.isNull() || ch.category() == QChar::Other_Control) return false;
    return true;
}

QString OptionsFile(const QString& type)
{
    if (!IsFileSafeReportType(type)) return QString();
    return AppFile(QStringLiteral("\\option\\options_") + type + QStringLiteral(".ini"));
}
