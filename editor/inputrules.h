// What the report window accepts as a date, a time and a number. The input checks and the
// save's conversions both go through these functions, so a value the checks pass is always one
// the save can convert.
#pragma once

#include <QString>
#include <optional>

// yyyy-M-d or yyyy/M/d (one separator throughout) naming a real calendar day.
bool IsDate(const QString& text);
// A date as above, or a time H:mm or H:mm:ss (hours 0 to 23, minutes and seconds 00 to 59).
bool IsDateOrTime(const QString& text);
// An optional sign, digits with at most one ".", an optional exponent; no grouping, no currency
// sign, finite. Blanks around the number are allowed. Nothing for any other text.
std::optional<double> ParseNumber(const QString& text);
