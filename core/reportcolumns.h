// The columns of table reports in their physical order: rows are read by position, so the order
// is fixed. One name per column for every writer and reader (report window, backup and restore,
// print preview, statistics).
#pragma once

#include <QString>
#include <array>
#include <optional>

enum class ReportColumn : int {
    ctid = 0,          // report key
    brname,            // patient name
    sex,
    age,               // age unit (岁/月/天), despite the name
    ageunit,           // age number as typed, despite the name
    bedid,             // contact details
    sectionoffice,     // requesting department
    utpatientid,       // requesting physician
    inpatientid,       // inpatient number
    pgdate,            // examination date as typed
    pgtime,            // examination time as typed
    rpdate,            // report date, yyyy-MM-dd
    pgdr,              // reviewing physician
    rpdr,              // reporting physician
    facility,          // machine name
    times,             // fee amount
    part,              // body part
    checktechnique,    // examination method
    checkname,         // advice
    checksymptom,      // findings
    checkconclusion,   // diagnosis
    obligate1,         // examination count
    obligate2,         // bed number
    obligate3,         // outpatient number
    obligate4,         // arrears flag 是/否
    obligate5,         // patient or examination number
    StudyInstanceUID,  // the workstation study
    Modality,          // report type
    pic1,              // key images 1 to 4
    pic2,
    pic3,
    pic4,
    jcmc,              // examination name
    xl,                // series
    crjcfs,            // CR examination way
    crjp,              // CR first-class film
    crfh,              // CR diagnosis agreement
    yx,                // positive finding
};

inline constexpr int kReportColumnCount = 38;

// The position of a column in a row of reports.
constexpr int Col(ReportColumn column)
{
    return static_cast<int>(column);
}

// The key-image column of slot 0 to 3.
constexpr ReportColumn PicColumn(int slot)
{
    return static_cast<ReportColumn>(Col(ReportColumn::pic1) + slot);
}

// The column names in order, as the schema spells them.
const std::array<const char*, kReportColumnCount>& ReportColumnNames();
inline const char* ReportColumnName(ReportColumn column)
{
    return ReportColumnNames()[Col(column)];
}

// The report window's key text for a report: the key with its leading blank, as the window keeps it.
QString ReportKeyText(qint64 ctid);
QString ReportKeyText(const QString& ctid);

// ItemColumnMap: the column of reports that report item 1 to 27 (the rows of bgxm of a type in
// the order of xmid) shows; nullopt outside 1 to 27.
inline constexpr int kReportItemCount = 27;
std::optional<ReportColumn> ItemColumn(int item);
