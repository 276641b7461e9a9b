#include "fs/apppath.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

bool Exists(const QString& path)
{
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

// The first entry of dir (in name order) whose name equals part without regard to case.
QString FindWithoutCase(const QString& dir, const QString& part)
{
    const QStringList entries =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries)
        if (entry.compare(part, Qt::CaseInsensitive) == 0)
            return entry;
    return QString();
}

} // namespace

QString AppPath(const QString& folder, const QString& relative)
{
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (rel.startsWith(QLatin1Char('/')))
        rel.remove(0, 1);
    QString base = folder;
    while (base.size() > 1 && base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QString sep = base.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/");
    const QString joined = rel.isEmpty() ? base : base + sep + rel;
    if (rel.isEmpty() || Exists(joined))
        return joined;

    // Files written on Windows reach us with any spelling ("Option\Options_CR.INI"): walk the
    // parts and take the entry that matches without regard to case. Once a part has no match,
    // the rest is appended as written, so a file still to be created lands in the folder found.
    QString path = base;
    QString pathSep = sep;
    const QStringList parts = rel.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    bool found = true;
    for (const QString& part : parts) {
        QString next = path + pathSep + part;
        if (found && !Exists(next)) {
            const QString match = FindWithoutCase(path, part);
            if (match.isEmpty())
                found = false;
            else
                next = path + pathSep + match;
        }
        path = next;
        pathSep = QStringLiteral("/");
    }
    return path;
}
