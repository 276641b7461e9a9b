/*
 * Splits the bytes of an INI file into lines once, in the constructor, and records for each line
 * its kind and where its name and value lie. Lookups afterwards walk these records and copy bytes
 * out only for the name or value asked for. lines_ and parsed_ run in parallel, so a line index
 * from locate() fits name(), value() and lines() alike.
 */
#include "ini/profile_parser.h"

#include "text/cp936.h"

namespace profile {
namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

bool IsLeadByte(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x81 && b <= 0xFE;
}

} // namespace

IniText::IniText(const QByteArray& data) : data_(data)
{
    qsizetype pos = 0;
    while (pos < data_.size()) {
        Line line;
        line.begin = pos;
        const qsizetype lf = data_.indexOf('\n', pos);
        if (lf < 0) {
            line.end = line.next = data_.size();
        } else {
            // The lf > pos test keeps an empty first line from reading the byte before the data.
            // "a\r\nb" gives begin 0, end 1, next 3 for its first line.
            line.end = (lf > pos && data_[lf - 1] == '\r') ? lf - 1 : lf;
            line.next = lf + 1;
        }
        lines_.append(line);
        parsed_.append(parse(line));
        pos = line.next;
    }
}

// Blanks, '[', ']', '=', ';' and quotes are ASCII bytes that never occur as the second byte of a
// CP936 character, except ']' (0x5D): the closing bracket is searched character by character.
IniText::Parsed IniText::parse(const Line& line) const
{
    Parsed p;
    qsizetype b = line.begin, e = line.end;
    while (b < e && IsBlank(data_[b]))
        ++b;
    while (e > b && IsBlank(data_[e - 1]))
        --e;
    if (b == e)
        return p;
    if (data_[b] == ';') {
        p.kind = Kind::Comment;
        return p;
    }
    if (data_[b] == '[') {
        qsizetype close = b + 1;
        // In "[\x81\x5D]" the step of 2 passes over 0x5D, so close stops at 3. A lead byte at the
        // very end can carry close past e, which the test below treats as no bracket found.
        while (close < e && data_[close] != ']')
            close += IsLeadByte(data_[close]) ? 2 : 1;
        if (close < e) {
            p.kind = Kind::Section;
            p.nameBegin = b + 1;
            p.nameEnd = close;
            while (p.nameBegin < p.nameEnd && IsBlank(data_[p.nameBegin]))
                ++p.nameBegin;
            while (p.nameEnd > p.nameBegin && IsBlank(data_[p.nameEnd - 1]))
                --p.nameEnd;
            return p;
        }
    }
    // A '[' line without a closing bracket also lands here: "[abc=1" becomes the key "[abc" with
    // the value "1".
    p.kind = Kind::Key;
    qsizetype eq = b;
    while (eq < e && data_[eq] != '=')
        ++eq;
    p.nameBegin = b;
    p.nameEnd = eq;
    // Without '=' the value stays this empty range at e.
    p.valueBegin = p.valueEnd = e;
    if (eq < e) {
        p.valueBegin = eq + 1;
        while (p.valueBegin < e && IsBlank(data_[p.valueBegin]))
            ++p.valueBegin;
    }
    while (p.nameEnd > p.nameBegin && IsBlank(data_[p.nameEnd - 1]))
        --p.nameEnd;
    return p;
}

QByteArray IniText::name(int line) const
{
    const Parsed& p = parsed_[line];
    return data_.mid(p.nameBegin, p.nameEnd - p.nameBegin);
}

QByteArray IniText::value(int line) const
{
    const Parsed& p = parsed_[line];
    return data_.mid(p.valueBegin, p.valueEnd - p.valueBegin);
}

// Names are compared as decoded text: folding the raw bytes would also fold the second byte of
// a Chinese character, which may be an ASCII letter.
bool IniText::nameIs(int line, const QString& wanted) const
{
    return ansi::Decode(name(line)).compare(wanted, Qt::CaseInsensitive) == 0;
}

IniText::Location IniText::locate(const QString& section, const QString& key) const
{
    Location at;
    for (int i = 0; i < lines_.size(); ++i) {
        const Kind kind = parsed_[i].kind;
        if (at.section < 0) {
            if (kind == Kind::Section && nameIs(i, section))
                at.section = at.lastKey = i;
            continue;
        }
        // The search ends at the next header, so a later section of the same name is not looked
        // at.
        if (kind == Kind::Section)
            break;
        if (kind == Kind::Key) {
            // Comments and blank lines do not move lastKey, so a new key goes in before a
            // section's trailing comments.
            at.lastKey = i;
            if (nameIs(i, key)) {
                at.key = i;
                break;
            }
        }
    }
    return at;
}

} // namespace profile
