/*
 * Turns input texts into values to bind and writes report rows with them. Both writers build their
 * SQL from the column list, putting the names into the statement and a question mark for each
 * value, so names and values must stay in step.
 */
#include "reportstatements.h"

#include "com/vberror.h"
#include "inputrules.h"

#include <QStringList>

const QString kSelectReport = QStringLiteral("select * from reports where ctid = ?");
const QString kDeleteReport = QStringLiteral("delete from reports where ctid = ?");

namespace {
// Written by the first save only.
bool InsertOnly(const QString& column)
{
    // ColumnsOf supplies today's date on each save; leaving rpdate out of updates keeps the day of
    // the first.
    return column == QLatin1String("rpdate") || column == QLatin1String("StudyInstanceUID");
}
} // namespace

QVariant TextValue(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QVariant NumberValue(const QString& text, const QVariant& emptyValue)
{
    if (text.isEmpty())
        return emptyValue;
    const std::optional<double> number = ParseNumber(text);
    if (!number)
        throw vb::MakeError(vb::kErrTypeMismatch);
    return *number;
}

QVariant KeyValue(const QString& key)
{
    bool ok = false;
    const qlonglong number = key.trimmed().toLongLong(&ok);
    // " 42 " is bound as the number 42, "4x" as the text "4x".
    return ok ? QVariant(number) : QVariant(key.trimmed());
}

DbResult InsertReportRow(const SavedColumns& columns, qint64* key)
{
    QStringList names, marks;
    QVariantList values;
    for (const ColumnValue& c : columns) {
        names << c.column;
        marks << QStringLiteral("?");
        values << c.value;
    }
    const DbResult result = ExecReportDatabase(
        QStringLiteral("insert into reports (%1) values (%2)").arg(names.join(u','), marks.join(u',')), values);
    // Nothing runs on the connection between the insert and this read.
    if (result.number == 0)
        *key = gReportConn->LastInsertRowId();
    return result;
}

DbResult UpdateReportRow(const SavedColumns& columns, const QString& key)
{
    QStringList assignments;
    QVariantList values;
    for (const ColumnValue& c : columns) {
        // Skips name and value together, or the later values would land in the wrong columns.
        if (InsertOnly(c.column))
            continue;
        assignments << c.column + QStringLiteral(" = ?");
        values << c.value;
    }
    // The key's question mark is the last in the statement, so its value goes in last.
    values << KeyValue(key);
    return ExecReportDatabase(
        QStringLiteral("update reports set %1 where ctid = ?").arg(assignments.join(QStringLiteral(", "))), values);
}
