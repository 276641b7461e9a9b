/*
 * Converts GUIDs to and from their braced text. Both directions treat the first three fields as
 * numbers with the highest digit first and the last eight bytes in storage order, so a value
 * survives the round trip.
 */
#include "com/com.h"

QString GuidToString(const GUID& g)
{
    // Padding keeps the width fixed: 0x1F at width 8 gives 0000001f, which is upper-cased at the
    // end.
    const auto hex = [](uint64_t v, int width) { return QStringLiteral("%1").arg(v, width, 16, QLatin1Char('0')); };
    QString text = QLatin1Char('{') + hex(g.Data1, 8) + QLatin1Char('-') + hex(g.Data2, 4) + QLatin1Char('-')
        + hex(g.Data3, 4) + QLatin1Char('-') + hex(g.Data4[0], 2) + hex(g.Data4[1], 2) + QLatin1Char('-');
    for (int i = 2; i < 8; ++i)
        text += hex(g.Data4[i], 2);
    return text.toUpper() + QLatin1Char('}');
}

bool GuidFromString(const QString& text, GUID* guid)
{
    // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}: 38 characters, dashes at fixed places.
    if (!guid || text.size() != 38 || text[0] != QLatin1Char('{') || text[37] != QLatin1Char('}'))
        return false;
    uint8_t bytes[16];
    int n = 0;
    for (int i = 1; i < 37;) {
        // Dashes are skipped singly and digits are taken in pairs, so the 32 digits fill bytes
        // exactly and text[i + 1] stays inside the string.
        if (i == 9 || i == 14 || i == 19 || i == 24) {
            if (text[i] != QLatin1Char('-'))
                return false;
            ++i;
            continue;
        }
        const auto nibble = [](QChar c) -> int {
            const char16_t u = c.unicode();
            if (u >= u'0' && u <= u'9') return u - u'0';
            if (u >= u'a' && u <= u'f') return u - u'a' + 10;
            if (u >= u'A' && u <= u'F') return u - u'A' + 10;
            return -1;
        };
        const int hi = nibble(text[i]), lo = nibble(text[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        bytes[n++] = uint8_t(hi << 4 | lo);
        i += 2;
    }
    // The caller's GUID is written only after the whole text has parsed.
    GUID g{};
    g.Data1 = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
    g.Data2 = uint16_t(bytes[4] << 8 | bytes[5]);
    g.Data3 = uint16_t(bytes[6] << 8 | bytes[7]);
    for (int i = 0; i < 8; ++i)
        g.Data4[i] = bytes[8 + i];
    *guid = g;
    return true;
}
