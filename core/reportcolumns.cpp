#include "reportcolumns.h"

const std::array<const char*, kReportColumnCount>& ReportColumnNames()
{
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
