// How the workstation's study values are written into a new report.
#pragma once

#include <QString>

// "M" -> "男", "F" -> "女", "O" -> empty; anything else unchanged (exact comparison).
QString ConvertSex(const QString& sex);
// yyyymmdd -> yyyy-mm-dd; any other length unchanged.
QString ConvertStudyDate(const QString& date);
// hhmmss[.fff] -> hh:mm:ss; five characters or fewer, or a time already written with ":", unchanged.
QString ConvertStudyTime(const QString& time);
