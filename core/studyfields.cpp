/*
 * Rewrites study values by exact comparison, length and position, without parsing them as dates or
 * times.
 */
#include "studyfields.h"

QString ConvertSex(const QString& sex)
{
    if (sex == u"M") return QStringLiteral("男");
    if (sex == u"F") return QStringLiteral("女");
    if (sex == u"O") return QString();
    return sex;
}

QString ConvertStudyDate(const QString& date)
{
    if (date.size() != 8) return date;
    return date.left(4) + u'-' + date.mid(4, 2) + u'-' + date.mid(6, 2);
}

QString ConvertStudyTime(const QString& time)
{
    if (time.size() <= 5 || time.contains(u':')) return time;
    // Whatever follows the seconds is dropped: 093015.250 becomes 09:30:15.
    return time.left(2) + u':' + time.mid(2, 2) + u':' + time.mid(4, 2);
}
