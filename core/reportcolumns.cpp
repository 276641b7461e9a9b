/*
 * Supplies the column names, the key text and the item-to-column map for code that works with rows
 * of reports. The names are indexed by the enum's values and the map by item number minus one, so
 * both tables depend on their order.
 */
#include "reportcolumns.h"

const std::array<const char*, kReportColumnCount>& ReportColumnNames()
{
    // Entry n must name the enumerator with value n: brname is 1 and reads names[1]. A forgotten
    // entry would still compile and leave a null pointer at the end.
    static const std::array<const char*, kReportColumnCount> names{
        "ctid",      "brname",        "sex",          "age",            "ageunit",         "bedid",
        "sectionoffice", "utpatientid", "inpatientid", "pgdate",        "pgtime",          "rpdate",
        "pgdr",      "rpdr",          "facility",     "times",          "part",            "checktechnique",
        "checkname", "checksymptom",  "checkconclusion", "obligate1",   "obligate2",       "obligate3",
        "obligate4", "obligate5",     "StudyInstanceUID", "Modality",   "pic1",            "pic2",
        "pic3",      "pic4",          "jcmc",         "xl",             "crjcfs",          "crjp",
        "crfh",      "yx"};
    return names;
}

QString ReportKeyText(qint64 ctid)
{
    return QStringLiteral(" ") + QString::number(ctid);
}

QString ReportKeyText(const QString& ctid)
{
    return QStringLiteral(" ") + ctid;
}

std::optional<ReportColumn> ItemColumn(int item)
{
    using C = ReportColumn;
    // Item 1 reads kMap[0], obligate5; item 27 reads kMap[26], facility.
    static constexpr C kMap[kReportItemCount] = {
        C::obligate5,  C::brname,    C::sex,          C::age,         C::ageunit,       C::bedid,
        C::sectionoffice, C::utpatientid, C::obligate2, C::inpatientid, C::obligate3, C::obligate4,
        C::pgdate,     C::pgtime,    C::obligate1,    C::rpdr,        C::pgdr,          C::times,
        C::part,       C::checktechnique, C::xl,      C::jcmc,        C::checksymptom,  C::checkconclusion,
        C::checkname,  C::rpdate,    C::facility};
    if (item < 1 || item > kReportItemCount)
        return std::nullopt;
    return kMap[item - 1];
}
