// A stand-in report component for the plug-in's tests: records what createrpt receives and fails
// when told to.
#pragma once

#include <QString>

struct FakeReportState {
    enum Mode { Succeed, FailWithErrorInfo, FailSilently };
    Mode mode = Succeed;
    QString lastUser;
    QString lastStudy;
    int created = 0;
    int destroyed = 0;
    int calls = 0;
    int apartmentDepthInCall = -1;
};

extern "C" FakeReportState* FakeReport_State();
