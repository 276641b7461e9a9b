/*
 * Keeps one optional error record per thread, which reading consumes, and packs 16-bit error
 * numbers into failure codes and back.
 */
#include "com/com.h"

#include <optional>

namespace {
thread_local std::optional<ErrorInfo> tError;
constexpr uint32_t kFacilityControl = 0x800A0000u;
}

void SetErrorInfo(const ErrorInfo& info)
{
    try {
        tError = info;
    } catch (...) {
        // Copying the strings can throw; an empty slot is better than an older error left behind.
        tError.reset();
    }
}

void ClearErrorInfo()
{
    tError.reset();
}

bool GetErrorInfo(ErrorInfo* info)
{
    if (!tError)
        return false;
    try {
        if (info)
            *info = std::move(*tError);
    } catch (...) {
        tError.reset();
        return false;
    }
    tError.reset();
    return true;
}

HRESULT HResultFromVbError(int32_t number)
{
    // 3000 is 0xBB8, so it becomes 0x800A0BB8.
    return static_cast<HRESULT>(kFacilityControl | (uint32_t(number) & 0xFFFFu));
}

int32_t VbErrorFromHResult(HRESULT hr)
{
    if ((uint32_t(hr) & 0xFFFF0000u) == kFacilityControl)
        return int32_t(uint32_t(hr) & 0xFFFFu);
    return hr;
}
