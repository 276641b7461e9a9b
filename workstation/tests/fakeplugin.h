// What the fake plug-in received in its last call of an export (read by the tests through dlsym).
#pragma once

#include <string>

#include "hostbridge_exports.h"

struct FakeCall {
    HbArg args[18] = {};
    std::string first, second; // CreateReport: the bytes of arguments 12 and 13
    int count = 0;
};

using FakeLastCallFn = const FakeCall* (*)(const char* exportName);
using FakeWindowFn = HbArg (*)();
