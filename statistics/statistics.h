// The six statistics over the reports that pass the window's filters, each written into a
// StatGrid: row 0 the headers, one row per result, and for five of them a totals row.
#pragma once

#include "statgrid.h"
#include "statisticsfilter.h"

#include <QStringList>

enum class Statistic : int {
    Patients = 1,     // 病人基本信息统计: one row per report
    ByDate = 2,       // 日期分类汇总统计
    ByDepartment = 3, // 开单科室分类汇总统计
    ByPhysician = 4,  // 开单医师分类汇总统计
    Workload = 5,     // 工作量统计: one row of counts and rates
    Arrears = 6,      // 病人欠费统计: the reports in arrears
};

// The list texts in the order of their item data 1 to 6.
const QStringList& StatisticNames();

// Runs the statistic into grid (cleared to its headers and one empty row first). A query without
// rows shows "没有相关统计数据"; a failed query shows its error text and ends the run, leaving
// what was written. Returns whether a result row was written.
bool RunStatistic(Statistic statistic, const StatisticsFilterInput& input, StatGrid& grid);
