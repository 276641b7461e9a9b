// The conditions on table reports that every query of every statistic applies, joined with
// "and" in a fixed order, each value a bound parameter.
#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>
#include <optional>

struct StatisticsFilterInput {
    QString type;               // the report type; its condition is always present
    std::optional<QDate> from;  // first report date, inclusive
    std::optional<QDate> to;    // last report date, inclusive
    QString department;         // empty: every department
};

struct StatisticsFilter {
    QString where;              // the conditions, without "where"
    QVariantList parameters;    // in the order of their placeholders
};

StatisticsFilter BuildStatisticsFilter(const StatisticsFilterInput& input);
