/*
 * Turns a hive into UTF-8 text and back. SerializeHive walks the sorted keys and writes a
 * bracketed line for each, followed by its values. ParseHive goes line by line and remembers the
 * last key line as the owner of the value lines after it. Escaping and unescaping must stay mirror
 * images, and no raw line feed may reach a path, name or data in the output, since a line feed
 * ends a record.
 */
#include "registry/hive_format.h"

#include <cctype>
#include <optional>

namespace reg::detail {
namespace {

// UTF-8 has no form for half of a surrogate pair, so such a unit would be replaced on output and
// lost unless it is escaped.
bool IsUnpairedSurrogate(const QString& s, qsizetype i)
{
    const QChar c = s[i];
    if (c.isHighSurrogate())
        return i + 1 >= s.size() || !s[i + 1].isLowSurrogate();
    if (c.isLowSurrogate())
        return i == 0 || !s[i - 1].isHighSurrogate();
    return false;
}

QString Hex(uint value, int width)
{
    return QStringLiteral("%1").arg(value, width, 16, QLatin1Char('0')).toUpper();
}

QString EscapeKey(const QString& path)
{
    QString out;
    out.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t c = path[i].unicode();
        // "%" must be escaped too, or a key that really contains "%41" would come back as "A". It
        // is written as "%2541".
        if (c == u'%' || c < 0x20 || c == 0x7F)
            out += QLatin1Char('%') + Hex(c, 2);
        else if (IsUnpairedSurrogate(path, i))
            out += QStringLiteral("%u") + Hex(c, 4);
        else
            out += path[i];
    }
    return out;
}

std::optional<uint> ParseHex(QStringView digits)
{
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    // toUInt also accepts forms such as "0x1F" or "+1F", so each character is checked to be a hex
    // digit.
    for (QChar d : digits)
        if (!isxdigit(d.toLatin1()))
            return std::nullopt;
    return value;
}

QString UnescapeKey(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('%')) {
            // "u" is not a hex digit, so this form cannot be confused with %XX. A "%" that starts
            // neither form is kept as it stands.
            if (i + 5 < text.size() && text[i + 1] == QLatin1Char('u')) {
                if (auto v = ParseHex(text.mid(i + 2, 4))) {
                    out += QChar(char16_t(*v));
                    i += 5;
                    continue;
                }
            }
            if (i + 2 < text.size()) {
                if (auto v = ParseHex(text.mid(i + 1, 2))) {
                    out += QChar(char16_t(*v));
                    i += 2;
                    continue;
                }
            }
        }
        out += text[i];
    }
    return out;
}

QString Quote(const QString& s)
{
    QString out;
    out.reserve(s.size() + 2);
    out += QLatin1Char('"');
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        switch (c) {
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'"': out += QStringLiteral("\\\""); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        default:
            if (c < 0x20 || c == 0x7F || IsUnpairedSurrogate(s, i))
                out += QStringLiteral("\\u") + Hex(c, 4);
            else
                out += s[i];
        }
    }
    out += QLatin1Char('"');
    return out;
}

// Reads a quoted string starting at text[*pos] == '"'; leaves *pos after the closing quote.
std::optional<QString> Unquote(QStringView text, qsizetype* pos)
{
    // Works on a copy of the position, so *pos is unchanged when the string is refused.
    qsizetype i = *pos;
    if (i >= text.size() || text[i] != QLatin1Char('"'))
        return std::nullopt;
    QString out;
    for (++i; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('"')) {
            *pos = i + 1;
            return out;
        }
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        if (++i >= text.size())
            return std::nullopt;
        switch (text[i].unicode()) {
        case u'\\': out += QLatin1Char('\\'); break;
        case u'"': out += QLatin1Char('"'); break;
        case u'n': out += QLatin1Char('\n'); break;
        case u'r': out += QLatin1Char('\r'); break;
        case u't': out += QLatin1Char('\t'); break;
        case u'u': {
            // i stands on the "u", so the four digits are at i + 1 to i + 4 and the last index
            // must exist.
            const auto v = i + 4 < text.size() ? ParseHex(text.mid(i + 1, 4)) : std::nullopt;
            if (!v)
                return std::nullopt;
            out += QChar(char16_t(*v));
            i += 4;
            break;
        }
        default: return std::nullopt;
        }
    }
    return std::nullopt; // no closing quote
}

// The data of a value as it stands after the "=": a quoted string, or dword:XXXXXXXX.
QString FormatData(const ValueEntry& value)
{
    if (value.type == ValueType::DWord)
        return QStringLiteral("dword:") + Hex(value.data.toUInt(), 8);
    return Quote(value.data);
}

// One value line: @="data", "name"="data" or "name"=dword:0000002a.
std::optional<ValueEntry> ParseValueLine(QStringView line)
{
    qsizetype pos = 0;
    QString name;
    // "@" leaves the name empty, which denotes the default value.
    if (line.startsWith(QLatin1Char('@'))) {
        pos = 1;
    } else {
        auto n = Unquote(line, &pos);
        if (!n)
            return std::nullopt;
        name = *n;
    }
    if (pos >= line.size() || line[pos] != QLatin1Char('='))
        return std::nullopt;
    ++pos;
    const QStringView rest = line.mid(pos);
    if (rest.startsWith(QLatin1String("dword:"))) {
        const QStringView digits = rest.mid(6).trimmed();
        // Exactly eight digits are required, so dword:2a is refused and the result always fits 32
        // bits.
        const auto number = digits.size() == 8 ? ParseHex(digits) : std::nullopt;
        if (!number)
            return std::nullopt;
        return ValueEntry{name, QString::number(*number), ValueType::DWord};
    }
    auto data = Unquote(line, &pos);
    // Anything but white space after the closing quote makes the whole line invalid.
    if (!data || !line.mid(pos).trimmed().isEmpty())
        return std::nullopt;
    return ValueEntry{name, *data, ValueType::String};
}

} // namespace

QByteArray SerializeHive(const HiveData& hive, const QString& title)
{
    QString text = QStringLiteral("; repcore registry: ") + title + QLatin1Char('\n');
    // A parent path sorts before its children, so on reading back each parent is created from its
    // own line, with its own spelling.
    for (const auto& [folded, key] : hive.Keys()) {
        if (folded.isEmpty() && key.values.isEmpty())
            continue;
        text += QStringLiteral("\n[") + EscapeKey(key.path) + QStringLiteral("]\n");
        for (const auto& value : key.values)
            text += (value.name.isEmpty() ? QStringLiteral("@") : Quote(value.name)) + QLatin1Char('=') +
                    FormatData(value) + QLatin1Char('\n');
    }
    return text.toUtf8();
}

HiveData ParseHive(const QByteArray& bytes)
{
    HiveData hive;
    const QString text = QString::fromUtf8(bytes);
    Key* current = nullptr;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        // Accepts files with CRLF line ends. A carriage return in the data is escaped, so this one
        // can only belong to the line end.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype close = line.lastIndexOf(QLatin1Char(']'));
            // The pointer stays valid while more keys are added, because std::map does not move
            // its elements. "[]" names the root. A key line without "]" clears the pointer, so the
            // values after it are dropped rather than given to the previous key.
            current = close > 0 ? &hive.Ensure(UnescapeKey(line.mid(1, close - 1))) : nullptr;
            continue;
        }
        if (!current || line.trimmed().isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (auto value = ParseValueLine(line))
            current->SetValue(value->name, value->data, value->type);
    }
    return hive;
}

} // namespace reg::detail
