// The report rows of the benchmarks, shaped like a hospital's: surnames, report types and report
// dates drawn independently (four types over a year; one surname in five is the common one), the
// findings and diagnosis of a real report's length, every column of the table filled the way the
// report window fills it.
#pragma once

#include <QString>

// How many reports a benchmark makes: fullCount, or $REPCORE_BENCH_REPORTS when set, or a few
// hundred when $REPCORE_BENCH_SMALL is set (the single run of every benchmark in the test suite).
int BenchReportCount(int fullCount);
// Whether the benchmark runs in the test suite's single small run.
bool BenchSmallRun();

// The surname that about one report in five carries, and a patient name no report carries.
QString BenchCommonSurname();
QString BenchAbsentName();
// The report types the rows are spread over.
QStringList BenchReportTypes();

// Inserts count generated reports into the report database file (password protected as the
// fixtures make it), in one transaction. The same count always gives the same rows; the report
// dates run back a year from today. Reports get the studies "1.2.840.<n>" for n from 0.
void InsertBenchReports(const QString& database, int count);
