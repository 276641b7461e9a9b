#include "ini/profile.h"

#include "ini/profile_parser.h"
#include "text/cp936.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace profile {
namespace {

QByteArray Unquoted(QByteArray value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

// "U+1F600 '😀'" for the first character of text that CP936 cannot hold.
QString FirstUnencodable(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype len = (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
        const QString ch = text.mid(i, len);
        if (!ansi::Encode(ch)) {
            const char32_t code = len == 2 ? QChar::surrogateToUcs4(ch[0], ch[1]) : ch[0].unicode();
            const bool printable = !(len == 1 && ch[0].isSurrogate());
            return QStringLiteral("U+%1").arg(uint(code), 4, 16, QLatin1Char('0')).toUpper()
                + (printable ? QStringLiteral(" '%1'").arg(ch) : QString());
        }
        i += len - 1;
    }
    return QString();
}

bool Fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

// Names are constants of the program; one that would be read back as another kind of line
// (a section, a comment, a different key) is refused rather than written.
QString InvalidName(const QString& section, const QString& key)
{
    const auto multiline = [](const QString& s) { return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n')); };
    if (section.isEmpty() || multiline(section) || section.contains(QLatin1Char(']')))
        return QStringLiteral("invalid section name \"%1\"").arg(section);
    if (key.isEmpty() || multiline(key) || key.contains(QLatin1Char('=')) || key.startsWith(QLatin1Char('['))
        || key.startsWith(QLatin1Char(';')))
        return QStringLiteral("invalid key name \"%1\"").arg(key);
    return QString();
}

} // namespace

QByteArray ReadString(const QString& section, const QString& key, const QString& file, int bufferSize)
{
    if (bufferSize <= 1)
        return QByteArray();
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    const IniText ini(f.readAll());
    const IniText::Location at = ini.locate(section.trimmed(), key.trimmed());
    if (at.key < 0)
        return QByteArray();
    // The value is returned as the bytes that stand in the file: for CP936 text this is the
    // decoded value encoded again, and a stray invalid byte is passed on instead of lost.
    const QByteArray value = Unquoted(ini.value(at.key));
    return value.left(ansi::WholeCharPrefix(value, bufferSize - 1));
}

QString ReadText(const QString& section, const QString& key, const QString& defaultValue, const QString& file)
{
    constexpr int kBufferSize = 144;
    QByteArray value = ReadString(section, key, file, kBufferSize);
    if (const qsizetype nul = value.indexOf('\0'); nul >= 0)
        value.truncate(nul);
    return value.isEmpty() ? defaultValue : ansi::Decode(value);
}

bool WriteString(const QString& section, const QString& key, const QString& value, const QString& file,
                 QString* error)
{
    const QString sectionName = section.trimmed();
    const QString keyName = key.trimmed();
    if (const QString bad = InvalidName(sectionName, keyName); !bad.isEmpty())
        return Fail(error, QStringLiteral("Cannot write %1: %2").arg(file, bad));

    // A line break in the value would start new lines (even a new section) in the file.
    QString oneLine = value;
    oneLine.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));

    const struct {
        const char* what;
        const QString& text;
    } parts[] = {{"section name", sectionName}, {"key name", keyName}, {"value", oneLine}};
    QByteArray encoded[3];
    for (int i = 0; i < 3; ++i) {
        std::optional<QByteArray> bytes = ansi::Encode(parts[i].text);
        if (!bytes)
            return Fail(error, QStringLiteral("Cannot write %1: the %2 contains the character %3, which the "
                                              "code page CP936 cannot hold")
                                   .arg(file, QLatin1String(parts[i].what), FirstUnencodable(parts[i].text)));
        encoded[i] = *bytes;
    }
    const QByteArray& sectionBytes = encoded[0];
    const QByteArray& keyBytes = encoded[1];
    const QByteArray& valueBytes = encoded[2];

    QByteArray old;
    if (QFileInfo(file).exists()) {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            return Fail(error, QStringLiteral("Cannot read %1: %2").arg(file, in.errorString()));
        old = in.readAll();
    }

    const IniText ini(old);
    const IniText::Location at = ini.locate(sectionName, keyName);
    QByteArray out;
    if (at.key >= 0) {
        // The key keeps its spelling in the file; only its value changes.
        const IniText::Line& line = ini.lines()[at.key];
        out = old.left(line.begin) + ini.name(at.key) + '=' + valueBytes + "\r\n" + old.mid(line.next);
    } else if (at.section >= 0) {
        const IniText::Line& line = ini.lines()[at.lastKey];
        const QByteArray lineEnd = line.terminated() ? QByteArray() : QByteArray("\r\n");
        out = old.left(line.next) + lineEnd + keyBytes + '=' + valueBytes + "\r\n" + old.mid(line.next);
    } else {
        out = old;
        if (!out.isEmpty() && !out.endsWith('\n'))
            out += "\r\n";
        out += '[' + sectionBytes + "]\r\n" + keyBytes + '=' + valueBytes + "\r\n";
    }

    // QSaveFile writes a temporary file in the same folder and renames it over the old one, so a
    // reader never sees half a file; it keeps the old file's permissions.
    QSaveFile save(file);
    if (!save.open(QIODevice::WriteOnly))
        return Fail(error, QStringLiteral("Cannot write %1: %2").arg(file, save.errorString()));
    if (save.write(out) != out.size()) {
        const QString reason = save.errorString();
        save.cancelWriting();
        return Fail(error, QStringLiteral("Cannot write %1: %2").arg(file, reason));
    }
    if (!save.commit())
        return Fail(error, QStringLiteral("Cannot write %1: %2").arg(file, save.errorString()));
    return true;
}

} // namespace profile
