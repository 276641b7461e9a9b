/*
 * Splits a connection string into a map from upper-case key to value, in one pass from left to
 * right. Each round starts at i and leaves it just past a separator or at the end; malformed input
 * raises no error.
 */
#include "ado/connection_string.h"

namespace ado::detail {

ConnectionString::ConnectionString(const QString& text)
{
    int i = 0;
    const int n = text.size();
    while (i < n) {
        const int eq = text.indexOf(QLatin1Char('='), i);
        const int semi = text.indexOf(QLatin1Char(';'), i);
        // In "abc;DSN=x" the separator at 3 comes before the equals sign at 7, so abc is skipped
        // and i becomes 4.
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            // A pair without "=" carries nothing; skip to the next one.
            if (semi < 0) break;
            i = semi + 1;
            continue;
        }
        const QString key = text.mid(i, eq - i).trimmed().toUpper();
        int j = eq + 1;
        while (j < n && text.at(j).isSpace()) ++j;
        QString value;
        if (j < n && text.at(j) == QLatin1Char('{')) {
            ++j;
            while (j < n) {
                // {a;b}}c} gives a;b}c: the doubled brace adds one and reading goes on, the single
                // one ends the value. Without a closing brace the rest of the text is the value.
                if (text.at(j) == QLatin1Char('}')) {
                    if (j + 1 < n && text.at(j + 1) == QLatin1Char('}')) {
                        value += QLatin1Char('}');
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                value += text.at(j++);
            }
            const int end = text.indexOf(QLatin1Char(';'), j);
            i = end < 0 ? n : end + 1;
        } else {
            const int end = text.indexOf(QLatin1Char(';'), eq + 1);
            value = text.mid(eq + 1, (end < 0 ? n : end) - eq - 1).trimmed();
            i = end < 0 ? n : end + 1;
        }
        if (!key.isEmpty()) values_.insert(key, value);
    }
}

} // namespace ado::detail
