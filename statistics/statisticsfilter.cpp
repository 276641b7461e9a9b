/*
 * Builds the condition text and its bound values side by side: each condition is added in the same
 * step as its value, so placeholders and parameters stay in step, and an absent date or empty
 * department adds neither.
 */
#include "statisticsfilter.h"

StatisticsFilter BuildStatisticsFilter(const StatisticsFilterInput& input)
{
    StatisticsFilter filter{QStringLiteral("Modality = ?"), {input.type}};
    // Dates are compared as the ISO text the reports store.
    if (input.from) {
        filter.where += QStringLiteral(" and rpdate >= ?");
        filter.parameters << input.from->toString(Qt::ISODate);
    }
    if (input.to) {
        filter.where += QStringLiteral(" and rpdate <= ?");
        filter.parameters << input.to->toString(Qt::ISODate);
    }
    if (!input.department.isEmpty()) {
        filter.where += QStringLiteral(" and sectionoffice = ?");
        filter.parameters << input.department;
    }
    return filter;
}
