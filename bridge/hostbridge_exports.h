// The nine exports of the workstation plug-in, as the workstation calls them. Every argument is
// pointer-sized; strings are NUL-terminated in the ANSI code page (CP936). Shared by the plug-in and
// by the workstation stand-in that loads it.
#pragma once

#include <cstdint>

#ifdef HOSTBRIDGE_BUILD
#define HOSTBRIDGE_EXPORT extern "C" __attribute__((visibility("default")))
#else
#define HOSTBRIDGE_EXPORT extern "C"
#endif

using HbArg = intptr_t;

// Argument 12 is the Study Instance UID, argument 13 the user ID.
HOSTBRIDGE_EXPORT int32_t CreateReport(HbArg a1, HbArg a2, HbArg a3, HbArg a4, HbArg a5, HbArg a6, HbArg a7,
                                       HbArg a8, HbArg a9, HbArg a10, HbArg a11, const char* studyInstanceUid,
                                       const char* userId, HbArg a14, HbArg a15);
HOSTBRIDGE_EXPORT int32_t SetProperties(HbArg windowHandle);
// Arguments 16 and 17 are result buffers of at least 9 and 8 bytes.
HOSTBRIDGE_EXPORT int32_t GetStudyStatus(HbArg a1, HbArg a2, HbArg a3, HbArg a4, HbArg a5, HbArg a6, HbArg a7,
                                         HbArg a8, HbArg a9, HbArg a10, HbArg a11, HbArg a12, HbArg a13, HbArg a14,
                                         HbArg a15, char* studyStatus, char* userStatus, HbArg a18);
HOSTBRIDGE_EXPORT int32_t ViewReport(HbArg a1, HbArg a2, HbArg a3, HbArg a4, HbArg a5, HbArg a6, HbArg a7,
                                     HbArg a8, HbArg a9, HbArg a10, HbArg a11, HbArg a12, HbArg a13, HbArg a14,
                                     HbArg a15);
HOSTBRIDGE_EXPORT int32_t OnStudyOpen(HbArg a1, HbArg a2, HbArg a3, HbArg a4, HbArg a5, HbArg a6, HbArg a7,
                                      HbArg a8, HbArg a9, HbArg a10, HbArg a11, HbArg a12, HbArg a13, HbArg a14,
                                      HbArg a15);
HOSTBRIDGE_EXPORT int32_t OnStudyClose(HbArg a1, HbArg a2, HbArg a3, HbArg a4, HbArg a5, HbArg a6, HbArg a7,
                                       HbArg a8, HbArg a9, HbArg a10, HbArg a11, HbArg a12, HbArg a13, HbArg a14,
                                       HbArg a15);
HOSTBRIDGE_EXPORT int32_t OnActivateApp(HbArg a1);
HOSTBRIDGE_EXPORT int32_t CanExit();
// Nonzero when the message was consumed.
HOSTBRIDGE_EXPORT int32_t FilterDllMsg(void* message);

// Function types, for a host that resolves the exports by name.
namespace hostbridge {
using CreateReportFn = decltype(&::CreateReport);
using SetPropertiesFn = decltype(&::SetProperties);
using GetStudyStatusFn = decltype(&::GetStudyStatus);
using StudyEventFn = decltype(&::ViewReport); // ViewReport, OnStudyOpen, OnStudyClose
using OnActivateAppFn = decltype(&::OnActivateApp);
using CanExitFn = decltype(&::CanExit);
using FilterDllMsgFn = decltype(&::FilterDllMsg);
} // namespace hostbridge
