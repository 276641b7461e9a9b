/*
 * Reads department codes at two levels of strictness: a tolerant reader of stored text, and a
 * check of typed text that adds a stricter pattern to that reader.
 */
#include "departmentcode.h"

#include <QRegularExpression>

std::optional<int32_t> DepartmentCode(const QString& code)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?[0-9]+\\s*$"));
    if (!number.match(code).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qlonglong value = code.trimmed().toLongLong(&ok);
    if (!ok || value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return int32_t(value);
}

bool IsPlainDepartmentCode(const QString& code)
{
    static const QRegularExpression plain(QStringLiteral("^(0|-?[1-9][0-9]{0,9})$"));
    // 2147483648 has ten digits and passes the pattern, so only the range test in DepartmentCode
    // refuses it.
    return plain.match(code).hasMatch() && DepartmentCode(code).has_value();
}
