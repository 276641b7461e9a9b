/*
 * Reads the print settings from the ini file as texts and converts them with strict parsers that
 * do not follow the locale. A parser returns nullopt for a text it rejects, and the reader then
 * leaves the number, colour or flag at the value GridPrintSettings starts with.
 */
#include "gridprintsettings.h"

#include "core/mmain.h"
#include "core/modini.h"

#include <QRegularExpression>
#include <cmath>

std::optional<double> ParseSettingsNumber(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)\\s*$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

std::optional<qint64> ParseSettingsInteger(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    // The range joins signed and unsigned 32-bit values, so a colour may be written either way: -1
    // and 4294967295 both pass and give the same bits.
    if (!ok || value < INT32_MIN || value > UINT32_MAX)
        return std::nullopt;
    return value;
}

std::optional<bool> ParseSettingsFlag(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

int RoundHalfEven(double value)
{
    // Relies on the default floating-point rounding mode: 2.5 gives 2 and 3.5 gives 4.
    return int(std::nearbyint(value));
}

QString GridIniFile()
{
    return AppFile(QStringLiteral("\\option\\grid.ini"));
}

GridPrintSettings ReadGridPrintSettings(const QString& file)
{
    GridPrintSettings s;
    auto read = [&file](const char* section, const char* key) {
        return ReadIni(QString::fromLatin1(section), QString::fromLatin1(key), QString(), file);
    };
    auto number = [&](const char* section, const char* key, double& into) {
        if (const auto value = ParseSettingsNumber(read(section, key)))
            into = *value;
    };
    auto colour = [&](const char* section, const char* key, uint32_t& into) {
        // Keeps the low 24 bits, the 0x00BBGGRR part, so -1 becomes 0xFFFFFF.
        if (const auto value = ParseSettingsInteger(read(section, key)))
            into = uint32_t(*value) & 0xFFFFFFu;
    };
    auto flag = [&](const char* key, bool& into) {
        if (const auto value = ParseSettingsFlag(read("font", key)))
            into = *value;
    };

    s.printer = read("printer", "mPrinter");
    if (const auto paper = ParseSettingsInteger(read("printer", "mPaper")))
        s.paper = int(*paper);
    s.color = read("printer", "mColor");
    s.direction = read("printer", "mDirection");
    s.quality = read("printer", "mQuality");
    number("parameter", "bTop", s.top);
    number("parameter", "bBotton", s.bottom);
    number("parameter", "bLeft", s.left);
    number("parameter", "bRight", s.right);
    colour("parameter", "LineColor", s.lineColor);

    const QString name = read("font", "mFontname");
    if (!name.isEmpty())
        s.font.name = name;
    // Read into a separate double so that a size of zero or below can be dropped and the default
    // of 10.5 kept.
    double size = s.font.size;
    number("font", "mFontsize", size);
    if (size > 0)
        s.font.size = float(size);
    colour("font", "mforecolor", s.font.color);
    flag("mFontBold", s.font.bold);
    flag("mFontItalic", s.font.italic);
    flag("mFontStrikethru", s.font.strikethru);
    flag("mFontUnderline", s.font.underline);
    return s;
}
