#include "inputrules.h"

#include <QDate>
#include <QRegularExpression>
#include <cmath>

namespace {
// Blanks around a value are ignored, as the user cannot see them.
QString Bare(const QString& text)
{
    return text.trimmed();
}

bool IsTime(const QString& text)
{
    static const QRegularExpression time(QStringLiteral("^([01]?[0-9]|2[0-3]):[0-5][0-9](:[0-5][0-9])?$"));
    return time.match(text).hasMatch();
}
} // namespace

bool IsDate(const QString& text)
{
    // The \2 demands the separator captured first: 2024/1/5 matches, 2024-1/5 does not.
    static const QRegularExpression date(QStringLiteral("^([0-9]{4})([-/])([0-9]{1,2})\\2([0-9]{1,2})$"));
    const QRegularExpressionMatch match = date.match(Bare(text));
    if (!match.hasMatch())
        return false;
    // The pattern lets 2023-2-30 through; the calendar check refuses it.
    return QDate::isValid(match.captured(1).toInt(), match.captured(3).toInt(), match.captured(4).toInt());
}

bool IsDateOrTime(const QString& text)
{
    return IsDate(text) || IsTime(Bare(text));
}

std::optional<double> ParseNumber(const QString& text)
{
    static const QRegularExpression number(
        QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    const QString bare = Bare(text);
    if (!number.match(bare).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = bare.toDouble(&ok); // the C locale: "." is the decimal point
    // The pattern sets no limit on the exponent, so 1e999 gets this far and is refused here.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}
