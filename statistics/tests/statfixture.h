// The reports the statistics tests count: eight reports of types CR and CT in March and April
// 2024, with Null fees, numbers and flags where the edge cases need them.
#pragma once

#include <QString>

class ComponentFixture;

void AddStatisticsReports(ComponentFixture& fixture);
