/*
 * Turns the current row of a reports recordset into the texts a page prints. Columns 1 to 33 are
 * read by position, four of them reshaped on the way, and the image columns are then split for
 * their first part. Nothing here moves the recordset, so the caller has to place it on a row
 * first.
 */
#include "reportvalues.h"

#include "ado/ado.h"
#include "core/reportcolumns.h"

#include <QDate>
#include <QVariant>

QString PrintedNumber(const QVariant& value)
{
    if (value.isNull())
        return {};
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return value.toString();
    // QString::number ignores the locale, and 15 digits hide binary noise: 0.1 + 0.2 gives " 0.3".
    const QString text = QString::number(number, 'g', 15);
    return number < 0 ? text : QLatin1Char(' ') + text;
}

PrintedReport ReadPrintedReport(const ado::Recordset& row)
{
    PrintedReport report;
    for (int k = 1; k <= 33; ++k) {
        const QVariant field = row.Field(k);
        QString& value = report.values[size_t(k)];
        if (k == Col(ReportColumn::times) || k == Col(ReportColumn::obligate1)) {
            value = PrintedNumber(field);
        } else if (k == Col(ReportColumn::ageunit)) {
            // The column named ageunit holds the number and age holds the unit: "45" and "岁" give
            // "45岁".
            value = row.Text(Col(ReportColumn::ageunit)) + row.Text(Col(ReportColumn::age));
        } else if (k == Col(ReportColumn::rpdate)) {
            // A text is cut to ten characters, which drops a time after the date; a text that is
            // no ISO date is printed unchanged.
            const QDate date = field.typeId() == QMetaType::QDate ? field.toDate()
                                                                   : QDate::fromString(field.toString().left(10), Qt::ISODate);
            value = date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : field.toString();
        } else {
            value = field.toString();
        }
    }
    for (int slot = 0; slot < 4; ++slot) {
        const QStringList parts = row.Text(Col(PicColumn(slot))).split(QLatin1Char('|'));
        // Empty parts count, so "a.jpg||" gives a.jpg too.
        if (parts.size() == 3 && !row.Text(Col(PicColumn(slot))).isEmpty())
            report.keyImages[size_t(slot)] = parts[0];
    }
    return report;
}
