// What the print preview hands to the page renderer from one row of reports: the 35 texts of
// its columns as printed, and the JPEG paths of its key images.
#pragma once

#include <QString>
#include <array>

namespace ado {
class Recordset;
}

struct PrintedReport {
    std::array<QString, 35> values{}; // entry k: column k, 1 to 33; 0 and 34 stay empty
    std::array<QString, 4> keyImages{};
};

// From the current row: the fee and the examination count as invariant numbers with a blank
// before a non-negative one, the age number followed by its unit, the report date as yyyy-MM-dd,
// the other columns as their text (Null as empty); an image column gives its JPEG path when it
// splits at "|" into exactly three parts.
PrintedReport ReadPrintedReport(const ado::Recordset& row);
// The fee's form: " 120", "-5", "" for Null.
QString PrintedNumber(const QVariant& value);
