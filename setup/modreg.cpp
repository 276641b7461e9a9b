/*
 * String access on top of the registry calls, where a read treats every failure as empty text.
 */
#include "modreg.h"

QString ReadRegString(Hive hive, const QString& keyPath, const QString& valueName)
{
    const auto value = reg::QueryValue(hive, keyPath, valueName);
    if (!value || value->type != ValueType::String)
        return QString();
    // "/a.so", NUL, "junk" gives index 5 and returns "/a.so".
    const qsizetype nul = value->data.indexOf(QChar(u'\0'));
    return nul < 0 ? value->data : value->data.left(nul);
}

bool WriteRegString(Hive hive, const QString& keyPath, const QString& valueName, const QString& text)
{
    return reg::SetString(hive, keyPath, valueName, text);
}
