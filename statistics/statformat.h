// Cell texts of the statistics: fees in whole cents, counts, rates cut to two decimals. None of
// them depends on the locale.
#pragma once

#include "ado/ado.h"

#include <QString>
#include <QVariant>
#include <optional>

// A stored fee in whole cents, each value rounded to the cent; nullopt for Null or an empty or
// non-numeric text.
std::optional<qint64> FeeCents(const QVariant& value);
// The same for a value read from a query row by row.
std::optional<qint64> FeeCents(const ado::QueryReader::Cell& value);
// "0.00" style: a sign when negative, whole units, ".", two digits; no grouping.
QString FormatCents(qint64 cents);
// A fee cell: "0.00" for Null or an empty value, else the value to the cent.
QString FeeCell(const QVariant& value);
// The rate of a over b: "0" when b is 0, else k = a * 10000 / b in whole numbers, written as
// k / 100, "." and k % 100 without trailing zeros, then "%" (1 of 3 is "33.33%", 1 of 2 "50%").
QString RateText(qint64 a, qint64 b);
// A count read back from its cell: the whole part of its number, 0 for a text that is none.
qint64 CountOfCell(const QString& text);
