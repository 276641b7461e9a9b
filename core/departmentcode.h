// Department codes: the text of section.ksid, which the report window and the physicians
// dialog hold as a 32-bit whole number.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// The value of a stored code (digits with an optional sign, blanks around it allowed); a code
// that is no 32-bit whole number has none, and its readers pass it over.
std::optional<int32_t> DepartmentCode(const QString& code);

// Whether a typed code is a new department's code: a 32-bit whole number in the plain decimal
// form its readers write it back in (a minus sign only, no blanks, no leading zeros other than "0").
bool IsPlainDepartmentCode(const QString& code);
