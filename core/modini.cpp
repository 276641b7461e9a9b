/*
 * Turns the raw bytes of an INI value into text and passes writes straight through.
 */
#include "modini.h"

#include "ini/profile.h"
#include "text/cp936.h"

namespace {
constexpr int kBufferSize = 144;
}

QString ReadIni(const QString& section, const QString& key, const QString& defaultValue, const QString& file)
{
    QByteArray value = profile::ReadString(section, key, file, kBufferSize);
    const int nul = value.indexOf('\0');
    // The cut precedes the empty test, so a value that begins with NUL yields defaultValue too.
    if (nul >= 0) value.truncate(nul);
    if (value.isEmpty()) return defaultValue;
    return ansi::Decode(value);
}

bool WriteIni(const QString& section, const QString& key, const QString& value, const QString& file)
{
    return profile::WriteString(section, key, value, file);
}
