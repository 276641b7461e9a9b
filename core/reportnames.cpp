/*
 * Turns a name pattern into a full-text query of quoted phrases and looks up whether the index
 * table exists.
 */
#include "reportnames.h"

#include "modadoconnect.h"

#include <QStringList>

namespace {
// The index holds runs of this many characters (code points).
constexpr qsizetype kRunLength = 3;
} // namespace

QString NameRunsQuery(const QString& name)
{
    if (name.contains(QChar(0)))
        return {};
    QStringList phrases;
    QString run;
    const auto endRun = [&] {
        // Counting in UCS-4 makes a surrogate pair one character. For 张三丰%李 only "张三丰" becomes a
        // phrase, since 李 is too short.
        if (run.toUcs4().size() >= kRunLength)
            phrases << u'"' + QString(run).replace(u'"', QStringLiteral("\"\"")) + u'"';
        run.clear();
    };
    for (const QChar c : name) {
        if (c == u'%' || c == u'_')
            endRun();
        else
            run += c;
    }
    endRun();
    return phrases.join(QStringLiteral(" AND "));
}

bool ReportNamesIndexed()
{
    // Number 0 means a row was found; no row (1000) and a failed query both give false.
    return QueryReportDatabase(
               QStringLiteral("select 1 from sqlite_master where type = 'table' and name = 'report_names'"))
               .number == 0;
}
