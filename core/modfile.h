// Backup and restore of every report (table reports) to and from a backup file (".BAK").
//
// File layout, little-endian, texts in CP936:
//   0  "RBK"                       signature
//   3  int32 8                     1-based position of the row count
//   7  int32 N                     number of reports
//  11  int16 1                     dimension count of the row array
//  13  int32 N + 1, int32 0        element count and lower bound of the row array
//  21  N + 1 rows                  37 values each (columns brname to yx), each an uint16 byte length
//                                  and its bytes; the last row is empty
// Report keys are not written: restored reports get new keys, in file order.
#pragma once

#include <QString>

// Writes every report, in key order, to path (through a temporary file in the same folder that
// replaces path when complete, mode 0600). Reports its outcome in a message box.
void BackupReports(const QString& path);

// Reads and checks the whole file at path, then replaces every report with the file's reports in
// one transaction; on any failure every report stays as it was. Reports its outcome in a message box.
void RestoreReports(const QString& path);
