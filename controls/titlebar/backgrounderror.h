// The failure message of DrawBG: "载入背景图出错！", posted out of the paint that failed and shown
// once per window and picture path.
#pragma once

#include "activex/dispatchref.h"

#include <QString>

void ReportBackgroundError(const DispatchRef& target, const QString& path);
