#include "statformat.h"

#include <cmath>
#include <cstdlib>

std::optional<qint64> FeeCents(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    double number = 0;
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        number = value.toDouble();
    } else if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
        return value.toLongLong() * 100;
    } else {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return std::nullopt;
        bool ok = false;
        number = text.toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (!std::isfinite(number))
        return std::nullopt;
    return qint64(std::llround(number * 100.0));
}

QString FormatCents(qint64 cents)
{
    const bool negative = cents < 0;
    const quint64 magnitude = negative ? quint64(0) - quint64(cents) : quint64(cents);
    const QString fraction = QString::number(magnitude % 100).rightJustified(2, QLatin1Char('0'));
    return (negative ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100) + QLatin1Char('.') + fraction;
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
        QString digits = QString::number(std::llabs(hundredths)).rightJustified(2, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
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
    return ok && std::isfinite(number) ? qint64(std::floor(number)) : 0;
}
