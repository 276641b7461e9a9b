/*
 * Reads a print layout file into texts, checks them and converts them to typed values. Read copies
 * the known keys into a table once, and the other methods work from that table without going back
 * to the file. FirstInvalidKey should come before Values, because Values turns an unusable number
 * into 0 and an unusable flag into false without reporting it. Both rest on the same two parsers,
 * so a text that passes the check converts to what was checked.
 */
#include "printlayout.h"

#include "core/modini.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <cmath>

// Takes plain decimals with optional sign and surrounding spaces: " -12.5 ", "5." and ".5" pass,
// while "1e3", "1,5", "12 pt" and an empty text give nullopt. The point is the decimal separator
// whatever the system's locale.
std::optional<double> ParseLayoutNumber(const QString& text)
{
    static const QRegularExpression grammar(QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+))\\s*$"));
    const auto match = grammar.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = match.captured(1).toDouble(&ok); // QString::toDouble is locale-free
    // The grammar sets no limit on the digits, so a text of several hundred can still overflow a
    // double; it is refused here.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Words are tried first, in either case, then numbers: "TRUE", "1" and "-1" are true, "false" and
// "0.0" are false. Other texts, the empty one included, give nullopt, which lets the check tell a
// missing flag from a false one.
std::optional<bool> ParseLayoutFlag(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
        return false;
    if (const auto number = ParseLayoutNumber(t))
        return *number != 0;
    return std::nullopt;
}

namespace {

enum class Form { Number, Colour, Flag };

// One row with section "font" stands for that key in each font section, so adding a row there
// makes the key required in every slot. Row order decides which of several bad keys is reported
// first.
struct RequiredKey {
    const char* section; // "font" for each of font1 to font9
    const char* key;
    Form form;
};

// The keys a page cannot be drawn without, in the order the file lists them.
constexpr RequiredKey kRequired[] = {
    {"parameter", "bTop", Form::Number},      {"parameter", "bBotton", Form::Number},
    {"parameter", "bLeft", Form::Number},     {"parameter", "bRight", Form::Number},
    {"parameter", "hjj", Form::Number},       {"parameter", "hjj2", Form::Number},
    {"parameter", "djj1", Form::Number},      {"parameter", "djj2", Form::Number},
    {"parameter", "djj3", Form::Number},      {"parameter", "djj4", Form::Number},
    {"parameter", "Zoom", Form::Number},      {"parameter", "bpic", Form::Flag},
    {"parameter", "bjy", Form::Flag},         {"parameter", "LineColor", Form::Colour},
    {"font", "mFontsize", Form::Number},      {"font", "mforecolor", Form::Colour},
    {"font", "mFontBold", Form::Flag},        {"font", "mFontItalic", Form::Flag},
    {"font", "mFontStrikethru", Form::Flag},  {"font", "mFontUnderline", Form::Flag},
};

// A key must be listed here to be found by Text later. PicWidth and PicHeight are read but have no
// row in kRequired, so a missing or malformed one does not make the layout invalid and becomes 0
// in Values.
const char* const kParameterTexts[] = {"bTop", "bBotton", "bLeft", "bRight", "hjj", "hjj2", "djj1", "djj2", "djj3",
                                       "djj4", "PicWidth", "PicHeight", "Zoom", "bpic", "bjy", "LineColor",
                                       "rpthead", "rptfoot"};
const char* const kPrinterTexts[] = {"mPrinter", "mPaper", "mColor", "mDirection", "mQuality"};
const char* const kFontTexts[] = {"mFontname", "mFontsize", "mforecolor", "mFontBold", "mFontItalic", "mFontStrikethru",
                                  "mFontUnderline"};

// Lower-casing both parts on insert and lookup makes names match regardless of case, so
// "mFontsize" and "MFONTSIZE" share one entry.
QString HashKey(const QString& section, const QString& key)
{
    return section.toLower() + QLatin1Char('/') + key.toLower();
}

bool Usable(const QString& text, Form form)
{
    switch (form) {
    case Form::Number:
        return ParseLayoutNumber(text).has_value();
    case Form::Flag:
        return ParseLayoutFlag(text).has_value();
    case Form::Colour: {
        const auto n = ParseLayoutNumber(text);
        // A colour is a whole number from 0 to 16777215, three bytes: "255" and "255.0" pass,
        // "255.5" and "-1" do not.
        return n && *n >= 0 && *n <= 16777215 && std::floor(*n) == *n;
    }
    }
    return false;
}

} // namespace

QString InvalidLayoutMessage(const QString& file, const QString& key)
{
    return QStringLiteral("打印配置文件") + QFileInfo(file).fileName() + QStringLiteral("中") + key +
           QStringLiteral("的值无效，请在报告打印设置中修改");
}

PrintLayoutFile PrintLayoutFile::Read(const QString& file)
{
    PrintLayoutFile layout;
    layout.file_ = file;
    auto read = [&](const QString& section, const char* key) {
        const QString k = QString::fromLatin1(key);
        // The default is an empty text, so a key absent from the file is stored as empty and fails
        // every required form, since both parsers refuse it.
        layout.texts_.insert(HashKey(section, k), ReadIni(section, k, QString(), file));
    };
    for (const char* key : kParameterTexts)
        read(QStringLiteral("parameter"), key);
    for (const char* key : kPrinterTexts)
        read(QStringLiteral("printer"), key);
    for (int slot = 1; slot <= kFontSlots; ++slot)
        for (const char* key : kFontTexts)
            read(QStringLiteral("font%1").arg(slot), key);
    for (int n = 1; n <= kPageSlots; ++n) {
        // constData points into a temporary that lives until the end of this statement, long
        // enough for read, which makes its own copy. Don't split it into a stored pointer and a
        // later call.
        read(QStringLiteral("rptxm"), QStringLiteral("xm%1").arg(n).toLatin1().constData());
        read(QStringLiteral("rptxm"), QStringLiteral("id%1").arg(n).toLatin1().constData());
    }
    return layout;
}

QString PrintLayoutFile::Text(const QString& section, const QString& key) const
{
    return texts_.value(HashKey(section, key));
}

// Returns a name fit for the message, such as "Zoom" or "font3.mFontsize", or an empty text when
// the required keys are usable. The other sections are checked first, then the fonts slot by slot,
// so a bad Zoom is named before a bad font1.
QString PrintLayoutFile::FirstInvalidKey() const
{
    for (const RequiredKey& required : kRequired) {
        if (qstrcmp(required.section, "font") != 0) {
            const QString key = QString::fromLatin1(required.key);
            if (!Usable(Text(QString::fromLatin1(required.section), key), required.form))
                return key;
        }
    }
    for (int slot = 1; slot <= kFontSlots; ++slot)
        for (const RequiredKey& required : kRequired)
            if (qstrcmp(required.section, "font") == 0) {
                const QString section = QStringLiteral("font%1").arg(slot);
                const QString key = QString::fromLatin1(required.key);
                if (!Usable(Text(section, key), required.form))
                    return section + QLatin1Char('.') + key;
            }
    return {};
}

// Meant for a layout whose FirstInvalidKey is not empty; otherwise the message would name no key.
QString PrintLayoutFile::InvalidMessage() const
{
    return InvalidLayoutMessage(file_, FirstInvalidKey());
}

PrintLayout PrintLayoutFile::Values() const
{
    PrintLayout v;
    const QString p = QStringLiteral("parameter");
    auto number = [&](const QString& section, const char* key) {
        return float(ParseLayoutNumber(Text(section, QString::fromLatin1(key))).value_or(0));
    };
    auto flag = [&](const QString& section, const char* key) {
        return ParseLayoutFlag(Text(section, QString::fromLatin1(key))).value_or(false);
    };
    // The colour passes through a float without loss, since 16777215 is 2^24 - 1 and a float holds
    // whole numbers exactly up to 2^24. The check in Usable also keeps negatives away from the
    // unsigned conversion.
    auto colour = [&](const QString& section, const char* key) { return uint32_t(number(section, key)); };
    const QString pr = QStringLiteral("printer");
    // The printer entries stay texts and are not covered by FirstInvalidKey, so whoever applies
    // them has to handle empty or malformed ones.
    v.mPrinter = Text(pr, QStringLiteral("mPrinter"));
    v.mPaper = Text(pr, QStringLiteral("mPaper"));
    v.mColor = Text(pr, QStringLiteral("mColor"));
    v.mDirection = Text(pr, QStringLiteral("mDirection"));
    v.mQuality = Text(pr, QStringLiteral("mQuality"));
    v.bTop = number(p, "bTop");
    v.bBotton = number(p, "bBotton");
    v.bLeft = number(p, "bLeft");
    v.bRight = number(p, "bRight");
    v.hjj = number(p, "hjj");
    v.hjj2 = number(p, "hjj2");
    v.djj = {number(p, "djj1"), number(p, "djj2"), number(p, "djj3"), number(p, "djj4")};
    v.PicWidth = number(p, "PicWidth");
    v.PicHeight = number(p, "PicHeight");
    v.Zoom = number(p, "Zoom");
    v.bpic = flag(p, "bpic");
    v.bjy = flag(p, "bjy");
    v.LineColor = colour(p, "LineColor");
    v.rpthead = Text(p, QStringLiteral("rpthead"));
    v.rptfoot = Text(p, QStringLiteral("rptfoot"));
    for (int slot = 1; slot <= kFontSlots; ++slot) {
        const QString s = QStringLiteral("font%1").arg(slot);
        // Font and page slots are indexed by the number in their key, so font1 goes to fonts[1]
        // and xm1 to xm[1]; element 0 is not filled here.
        PrintFont& f = v.fonts[slot];
        f.name = Text(s, QStringLiteral("mFontname"));
        f.size = number(s, "mFontsize");
        f.color = colour(s, "mforecolor");
        f.bold = flag(s, "mFontBold");
        f.italic = flag(s, "mFontItalic");
        f.strikethru = flag(s, "mFontStrikethru");
        f.underline = flag(s, "mFontUnderline");
    }
    for (int n = 1; n <= kPageSlots; ++n) {
        v.xm[n] = Text(QStringLiteral("rptxm"), QStringLiteral("xm%1").arg(n));
        v.id[n] = Text(QStringLiteral("rptxm"), QStringLiteral("id%1").arg(n));
    }
    return v;
}
