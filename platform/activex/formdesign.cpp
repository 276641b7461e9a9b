/*
 * Converts form designs to and from their line-based text and moves that text to and from disk.
 * Writing builds one block per control, with one line per bag entry, and replaces the target file
 * only on commit. Reading splits the text into lines, each line into tokens, and lets ParseValue
 * turn the tokens after the equals sign into a typed value. The writer's ValueText and the
 * reader's ParseValue mirror each other, as do Quoted and Tokenize, so a change to one side of a
 * pair needs the same change in the other.
 */
#include "activex/formdesign.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

const QByteArray kHeader = "FormDesign 1";

// Line breaks must be escaped because the parser splits the text at line feeds before it looks at
// quotes. A raw line feed would cut the text in two and leave it unterminated.
QString Quoted(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default: out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

bool IsPlainWord(const QString& text)
{
    static const QRegularExpression word(QStringLiteral("^[A-Za-z0-9_]+$"));
    return word.match(text).hasMatch();
}

// Quotes keep a name with blanks or other special characters together as a single token.
QString NameText(const QString& name)
{
    return IsPlainWord(name) ? name : Quoted(name);
}

QString ValueText(const PropertyBag::Value& value)
{
    if (const auto* font = std::get_if<StoredFont>(&value)) {
        // Seventeen significant digits bring any finite double back exactly; 10.5 is still written
        // as 10.5, while 0.1 becomes 0.10000000000000001.
        QString text = QStringLiteral("font ") + Quoted(font->name) + QLatin1Char(' ')
            + QString::number(font->size, 'g', 17) + QLatin1Char(' ') + QString::number(font->charset);
        if (font->bold)
            text += QLatin1String(" bold");
        if (font->italic)
            text += QLatin1String(" italic");
        if (font->underline)
            text += QLatin1String(" underline");
        if (font->strikethrough)
            text += QLatin1String(" strikethrough");
        return text;
    }
    if (const auto* picture = std::get_if<StoredPicture>(&value)) {
        if (picture->IsEmpty())
            return QStringLiteral("picture empty");
        // A picture may carry both a path and data. The path comes first here, but the parser
        // takes the two parts in either order.
        QString text = QStringLiteral("picture");
        if (!picture->path.isEmpty())
            text += QLatin1String(" file ") + Quoted(picture->path);
        if (!picture->data.isEmpty())
            text += QLatin1String(" data ") + QString::fromLatin1(picture->data.toBase64());
        return text;
    }
    const VbVariant& v = std::get<VbVariant>(value);
    switch (v.type()) {
    case VbVariant::Type::Null: return QStringLiteral("null");
    case VbVariant::Type::Integer: return QStringLiteral("i2 ") + *v.ToText();
    case VbVariant::Type::Long: return QStringLiteral("i4 ") + *v.ToText();
    // Nine significant digits are enough to restore a float exactly, so 0.1 is stored as
    // 0.100000001. A Double needs the 17 used below.
    case VbVariant::Type::Single: return QStringLiteral("r4 ") + QString::number(double(*v.ToSingle()), 'g', 9);
    case VbVariant::Type::Double: return QStringLiteral("r8 ") + QString::number(*v.ToDouble(), 'g', 17);
    case VbVariant::Type::Boolean: return QStringLiteral("bool ") + *v.ToText();
    case VbVariant::Type::String: return QStringLiteral("str ") + Quoted(*v.ToText());
    default: return QStringLiteral("empty"); // a bag holds no objects (SetEntry refuses them)
    }
}

// The quoted flag keeps apart what the text alone can't: a bare End closes a control, while a
// quoted one is a property name.
struct Token {
    QString text;
    bool quoted = false;
};

// Splits a line into words and quoted texts; false for an unterminated text or a bad escape.
bool Tokenize(const QString& line, QList<Token>* tokens)
{
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        if (line[i].isSpace()) {
            ++i;
            continue;
        }
        Token token;
        // A quote starts a new token even without a blank before it, and the closing quote ends
        // it, so ab"c d" gives the word ab and the text c d.
        if (line[i] == QLatin1Char('"')) {
            token.quoted = true;
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar c = line[i++];
                if (c == QLatin1Char('"')) {
                    closed = true;
                    break;
                }
                if (c != QLatin1Char('\\')) {
                    token.text += c;
                    continue;
                }
                // A backslash as the last character of the line has nothing to escape.
                if (i >= n)
                    return false;
                switch (line[i++].unicode()) {
                case '"': token.text += QLatin1Char('"'); break;
                case '\\': token.text += QLatin1Char('\\'); break;
                case 'n': token.text += QLatin1Char('\n'); break;
                case 'r': token.text += QLatin1Char('\r'); break;
                case 't': token.text += QLatin1Char('\t'); break;
                default: return false;
                }
            }
            if (!closed)
                return false;
        } else {
            // The current character is neither a blank nor a quote, so this takes at least one
            // character and the outer loop always moves on.
            while (i < n && !line[i].isSpace() && line[i] != QLatin1Char('"'))
                token.text += line[i++];
        }
        tokens->append(token);
    }
    return true;
}

// Reads "<type> <values...>" starting at tokens[first].
bool ParseValue(const QList<Token>& tokens, qsizetype first, PropertyBag::Value* value, QString* why)
{
    // The count includes the type word itself: i4 5 has a count of 2, and empty has a count of 1.
    const qsizetype count = tokens.size() - first;
    if (count < 1) {
        *why = QStringLiteral("no value");
        return false;
    }
    const QString type = tokens[first].text;
    // Index 0 is the type word. There is no range check here, so each use has to follow a check of
    // count.
    auto arg = [&](qsizetype k) -> const Token& { return tokens[first + k]; };
    auto expectCount = [&](qsizetype wanted) {
        if (count == wanted)
            return true;
        *why = QStringLiteral("wrong number of words for %1").arg(type);
        return false;
    };
    bool ok = false;
    if (type == QLatin1String("empty")) {
        *value = VbVariant();
        // The value is already set when the count turns out wrong; the caller must ignore it
        // whenever the result is false.
        return expectCount(1);
    }
    if (type == QLatin1String("null")) {
        *value = VbVariant::Null();
        return expectCount(1);
    }
    if (type == QLatin1String("i2") || type == QLatin1String("i4") || type == QLatin1String("r4")
        || type == QLatin1String("r8") || type == QLatin1String("bool")) {
        if (!expectCount(2))
            return false;
        const QString text = arg(1).text;
        if (type == QLatin1String("i2")) {
            // toShort clears ok for text outside the 16-bit range, so i2 40000 is refused and not
            // wrapped to a negative number. toInt does the same for i4.
            const short v = text.toShort(&ok);
            *value = VbVariant(int16_t(v));
        } else if (type == QLatin1String("i4")) {
            const int v = text.toInt(&ok);
            *value = VbVariant(int32_t(v));
        } else if (type == QLatin1String("r4")) {
            const float v = text.toFloat(&ok);
            *value = VbVariant(v);
        } else if (type == QLatin1String("r8")) {
            const double v = text.toDouble(&ok);
            *value = VbVariant(v);
        } else {
            // The spelling is exact: true in lower case is refused.
            ok = text == QLatin1String("True") || text == QLatin1String("False");
            *value = VbVariant(text == QLatin1String("True"));
        }
        if (!ok)
            *why = QStringLiteral("not a %1 value: %2").arg(type, text);
        return ok;
    }
    if (type == QLatin1String("str")) {
        if (!expectCount(2))
            return false;
        // The flag is tested rather than the text, so an empty pair of quotes is a valid empty
        // string.
        if (!arg(1).quoted) {
            *why = QStringLiteral("a text must be quoted");
            return false;
        }
        *value = VbVariant(arg(1).text);
        return true;
    }
    if (type == QLatin1String("font")) {
        // The four words are the type, the name, the size and the character set; style flags are
        // optional and start at index 4.
        if (count < 4 || !arg(1).quoted) {
            *why = QStringLiteral("a font needs a quoted name, a size and a character set");
            return false;
        }
        StoredFont font;
        font.name = arg(1).text;
        bool sizeOk = false;
        bool charsetOk = false;
        font.size = arg(2).text.toDouble(&sizeOk);
        font.charset = arg(3).text.toInt(&charsetOk);
        if (!sizeOk || !charsetOk) {
            *why = QStringLiteral("bad font size or character set");
            return false;
        }
        // Flags may come in any order, and repeating one changes nothing. An unknown word fails
        // the whole value.
        for (qsizetype k = 4; k < count; ++k) {
            const QString flag = arg(k).text;
            if (flag == QLatin1String("bold"))
                font.bold = true;
            else if (flag == QLatin1String("italic"))
                font.italic = true;
            else if (flag == QLatin1String("underline"))
                font.underline = true;
            else if (flag == QLatin1String("strikethrough"))
                font.strikethrough = true;
            else {
                *why = QStringLiteral("unknown font flag: %1").arg(flag);
                return false;
            }
        }
        *value = font;
        return true;
    }
    if (type == QLatin1String("picture")) {
        StoredPicture picture;
        // Only the bare word counts as the empty picture.
        if (count == 2 && arg(1).text == QLatin1String("empty") && !arg(1).quoted) {
            *value = picture;
            return true;
        }
        qsizetype k = 1;
        // Takes the words after the type in pairs of keyword and content. The condition ensures
        // that both words of a pair exist before they are read.
        while (k + 1 < count) {
            const QString part = arg(k).text;
            // The isEmpty tests refuse a second part of the same kind once the first has been
            // filled in.
            if (part == QLatin1String("file") && arg(k + 1).quoted && picture.path.isEmpty()) {
                picture.path = arg(k + 1).text;
            } else if (part == QLatin1String("data") && picture.data.isEmpty()) {
                // The abort option makes a stray character an error; by default the decoder would
                // skip it and return altered picture bytes.
                const auto decoded = QByteArray::fromBase64Encoding(arg(k + 1).text.toLatin1(),
                                                                    QByteArray::AbortOnBase64DecodingErrors);
                if (!decoded || decoded.decoded.isEmpty()) {
                    *why = QStringLiteral("bad picture data");
                    return false;
                }
                picture.data = decoded.decoded;
            } else {
                break;
            }
            k += 2;
        }
        // Words left over mean a bad or incomplete pair. With picture file "a.ico" data, count is
        // 4 and k stops at 3, so the value is refused.
        if (k != count || picture.IsEmpty()) {
            *why = QStringLiteral("a picture is empty, file \"<path>\" or data <base64>");
            return false;
        }
        *value = picture;
        return true;
    }
    *why = QStringLiteral("unknown value type: %1").arg(type);
    return false;
}

} // namespace

QByteArray SerializeFormDesign(const FormDesign& design)
{
    QString text = QString::fromLatin1(kHeader) + QLatin1Char('\n');
    for (const ControlDesign& control : design.controls) {
        const QRect& e = control.extent;
        text += QStringLiteral("Begin %1 %2 %3 %4 %5 %6\n")
                    .arg(Quoted(control.progId), Quoted(control.name))
                    .arg(e.x())
                    .arg(e.y())
                    .arg(e.width())
                    .arg(e.height());
        // The indentation is for human readers only, as the tokenizer skips leading blanks.
        for (const PropertyBag::Entry& entry : control.bag.Entries())
            text += QStringLiteral("  ") + NameText(entry.name) + QStringLiteral(" = ") + ValueText(entry.value)
                + QLatin1Char('\n');
        text += QStringLiteral("End\n");
    }
    return text.toUtf8();
}

bool ParseFormDesign(const QByteArray& bytes, FormDesign* design, QString* error)
{
    // Everything is collected here and handed over at the very end, so a failed parse leaves the
    // caller's design untouched.
    FormDesign parsed;
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    bool headerSeen = false;
    // Points at the control between Begin and End, or is null outside one. It refers to an element
    // of parsed.controls, which must not grow while it is set; the check for a nested Begin
    // ensures that.
    ControlDesign* open = nullptr;
    // Always returns false, so an error exit is a single return statement. The caller may pass a
    // null error if it needs no message.
    auto fail = [&](int lineNo, const QString& why) {
        if (error)
            *error = QStringLiteral("line %1: %2").arg(lineNo).arg(why);
        return false;
    };
    for (int i = 0; i < lines.size(); ++i) {
        const int lineNo = i + 1;
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        // This comes before the header check, so comments and blank lines may stand above the
        // header. A # further along a line has no special meaning.
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        if (!headerSeen) {
            if (trimmed != QString::fromLatin1(kHeader))
                return fail(lineNo, QStringLiteral("not a form design (expected \"%1\")").arg(QString::fromLatin1(kHeader)));
            headerSeen = true;
            continue;
        }
        QList<Token> tokens;
        if (!Tokenize(line, &tokens))
            return fail(lineNo, QStringLiteral("unterminated text or bad escape"));
        // A token exists here because blank lines were skipped above and any other character
        // yields one.
        const Token& first = tokens.first();
        if (!first.quoted && first.text == QLatin1String("Begin")) {
            if (open)
                return fail(lineNo, QStringLiteral("Begin inside a control"));
            // The seven tokens are Begin, the two quoted texts and four numbers. The quotes are
            // required even for plain words.
            if (tokens.size() != 7 || !tokens[1].quoted || !tokens[2].quoted)
                return fail(lineNo, QStringLiteral("Begin \"<ProgID>\" \"<name>\" <left> <top> <width> <height>"));
            int numbers[4];
            for (int k = 0; k < 4; ++k) {
                bool ok = false;
                // Whole numbers only: 120.5 is refused. Negative values pass, as no range is
                // checked.
                numbers[k] = tokens[3 + k].text.toInt(&ok);
                if (!ok)
                    return fail(lineNo, QStringLiteral("bad extent: %1").arg(tokens[3 + k].text));
            }
            parsed.controls.append({tokens[1].text, tokens[2].text, QRect(numbers[0], numbers[1], numbers[2], numbers[3]), {}});
            // Taken after the append, which may move the elements of the list.
            open = &parsed.controls.last();
            continue;
        }
        if (!first.quoted && first.text == QLatin1String("End")) {
            if (!open || tokens.size() != 1)
                return fail(lineNo, QStringLiteral("End without Begin"));
            open = nullptr;
            continue;
        }
        if (!open)
            return fail(lineNo, QStringLiteral("property outside a control"));
        // Three tokens are the least possible, as in Tag = empty. The blanks around the equals
        // sign matter: Tag=empty is a single word and is refused.
        if (tokens.size() < 3 || tokens[1].quoted || tokens[1].text != QLatin1String("=") || first.text.isEmpty())
            return fail(lineNo, QStringLiteral("expected <name> = <type> <value>"));
        PropertyBag::Value value;
        QString why;
        if (!ParseValue(tokens, 2, &value, &why))
            return fail(lineNo, why);
        // A repeated name is reported as an error, so that a later line can't silently replace an
        // earlier value.
        if (open->bag.Contains(first.text))
            return fail(lineNo, QStringLiteral("property %1 given twice").arg(first.text));
        open->bag.SetEntry(first.text, value);
    }
    // Reached when the input is empty or holds nothing but blank lines and comments.
    if (!headerSeen)
        return fail(1, QStringLiteral("empty file"));
    // Catches a file that was cut off inside a control. The number reported is that of the last
    // line, counting the empty piece after a final line feed.
    if (open)
        return fail(int(lines.size()), QStringLiteral("missing End"));
    // With a null design the function only checks the text.
    if (design)
        *design = std::move(parsed);
    return true;
}

bool WriteFormDesignFile(const QString& path, const FormDesign& design, QString* error)
{
    QSaveFile file(path);
    // The order matters: each step runs only if the one before succeeded, and commit does the
    // rename. If open or write fails, commit is never called and the QSaveFile destructor discards
    // the temporary file.
    if (!file.open(QIODevice::WriteOnly) || file.write(SerializeFormDesign(design)) < 0 || !file.commit()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool ReadFormDesignFile(const QString& path, FormDesign* design, QString* error)
{
    QFile file(path);
    // Opened without text mode, so CRLF line ends reach the parser, which strips the carriage
    // return itself.
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    QString why;
    if (!ParseFormDesign(file.readAll(), design, &why)) {
        if (error)
            *error = path + QStringLiteral(": ") + why;
        return false;
    }
    return true;
}
