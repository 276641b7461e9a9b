/*
 * Turns stored values into whole cents and numbers into cell texts. Amounts are rounded once, on
 * the way into cents, so sums made from them are exact and agree with the amounts shown. Rates and
 * counts work on integers.
 */
#include "statformat.h"

#include <cmath>
#include <cstdlib>

namespace {

std::optional<qint64> CentsOfReal(double number)
{
    if (!std::isfinite(number))
        return std::nullopt;
    // Halves go away from zero: 0.125 becomes 13 cents and -0.125 becomes -13.
    return qint64(std::llround(number * 100.0));
}

// A stored text read as a number, blanks around allowed.
template <typename Text>
std::optional<qint64> CentsOfText(const Text& text)
{
    const Text trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double number = trimmed.toDouble(&ok);
    return ok ? CentsOfReal(number) : std::nullopt;
}

} // namespace

std::optional<qint64> FeeCents(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return CentsOfReal(value.toDouble());
    // Integers are whole units and are multiplied directly, without passing through a double that
    // could lose digits.
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
        return value.toLongLong() * 100;
    return CentsOfText(value.toString());
}

std::optional<qint64> FeeCents(const ado::QueryReader::Cell& value)
{
    using Type = ado::QueryReader::Cell::Type;
    switch (value.type) {
    case Type::Null: return std::nullopt;
    case Type::Real: return CentsOfReal(value.real);
    case Type::Integer: return value.integer * 100;
    case Type::Text: return CentsOfText(QString::fromUtf8(value.text, value.size));
    }
    return std::nullopt;
}

QString FormatCents(qint64 cents)
{
    // Written from the right into a buffer: one string made per cell, as a long list makes many.
    const bool negative = cents < 0;
    // Negated as unsigned, because the smallest qint64 has no positive counterpart.
    quint64 magnitude = negative ? quint64(0) - quint64(cents) : quint64(cents);
    char buffer[32];
    char* p = buffer + sizeof buffer;
    // At least three digits are written, so small amounts keep their zeros: -5 yields "5", "0",
    // the point and "0" from the right, then the sign, giving "-0.05".
    for (int digit = 0; digit < 3 || magnitude != 0; ++digit) {
        if (digit == 2)
            *--p = '.';
        *--p = char('0' + magnitude % 10);
        magnitude /= 10;
    }
    if (negative)
        *--p = '-';
    return QString::fromLatin1(p, buffer + sizeof buffer - p);
}

QString FeeCell(const QVariant& value)
{
    const std::optional<qint64> cents = FeeCents(value);
    return FormatCents(cents.value_or(0));
}

QString RateText(qint64 a, qint64 b)
{
    if (b == 0)
        return QStringLiteral("0");
    // 128-bit product: counts of any size cannot overflow.
    const __int128 k = __int128(a) * 10000 / b;
    const qint64 whole = qint64(k / 100), hundredths = qint64(k % 100);
    QString text = QString::number(whole);
    if (hundredths != 0) {
        // Padding keeps the place value: 1 of 2000 gives k = 5, so "05" and "0.05%". For 1 of 8, k
        // is 1250 and "50" loses its zero, giving "12.5%".
        QString digits = QString::number(std::llabs(hundredths)).rightJustified(2, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        // A whole part of 0 has lost the sign: -1 of 200 gives k = -50 and must read "-0.5%".
        if (whole == 0 && k < 0)
            text = QStringLiteral("-0");
        text += QLatin1Char('.') + digits;
    }
    return text + QLatin1Char('%');
}

qint64 CountOfCell(const QString& text)
{
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    // An empty cell counts as 0, which as a divisor makes RateText return "0".
    return ok && std::isfinite(number) ? qint64(std::floor(number)) : 0;
}
