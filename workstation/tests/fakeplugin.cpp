// A stand-in for the plug-in, for the workstation's own tests: the nine exports with the plug-in's
// results, plus hooks to read what it received and to make it misbehave.
//   FAKEPLUGIN_RESULTS="OnStudyOpen=0,CanExit=7"  results other than 1
//   FAKEPLUGIN_NO_NUL=1                          GetStudyStatus leaves its buffers unterminated
//   FAKEPLUGIN_REPORT_WINDOW=1                   CreateReport shows a modal dialog "DataRecord"
// Built without CanExit when FAKEPLUGIN_WITHOUT_CANEXIT is defined.
#define HOSTBRIDGE_BUILD
#include "fakeplugin.h"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "forms/msgbox.h"

namespace {

// Each record belongs to one export and is filled on every call of it. Nothing here resets the
// counts, so a test compares a count from before a call with the one after it.
FakeCall gCreateReport, gStudyOpen, gStudyClose, gStudyStatus;
HbArg gWindow = 0;

// The variable is read again on each call, so a test can change a result while the library stays
// loaded.
int32_t Result(const char* name)
{
    const char* results = std::getenv("FAKEPLUGIN_RESULTS");
    if (!results)
        return 1;
    // The comma put before both the list and the name lets the first entry match like the later
    // ones and keeps a name from matching the tail of a longer one. For "OnStudyOpen=0,CanExit=7"
    // the key ",CanExit=" is found at 14 and is 9 long, so the number starts at 23.
    const std::string all = std::string(",") + results, key = std::string(",") + name + "=";
    const auto at = all.find(key);
    // atoi stops at the next comma, so the entry need not be cut out first. A minus sign is
    // accepted, and a value that is not a number gives 0.
    return at == std::string::npos ? 1 : std::atoi(all.c_str() + at + key.size());
}

// The caller must pass at most 18 values, the size of args.
void Record(FakeCall& call, std::initializer_list<HbArg> args)
{
    int i = 0;
    for (HbArg a : args)
        call.args[i++] = a;
    ++call.count;
}

} // namespace

// C linkage keeps the name unmangled so that dlsym can find it. The pointer leads to the live
// record, so a later call of the export changes what the reader sees. Other names, such as
// "ViewReport", give null.
extern "C" __attribute__((visibility("default"))) const FakeCall* FakeLastCall(const char* name)
{
    const std::string n = name;
    return n == "CreateReport" ? &gCreateReport
           : n == "OnStudyOpen" ? &gStudyOpen
           : n == "OnStudyClose" ? &gStudyClose
           : n == "GetStudyStatus" ? &gStudyStatus
                                   : nullptr;
}

// Stays 0 until SetProperties has been called.
extern "C" __attribute__((visibility("default"))) HbArg FakeWindow() { return gWindow; }

HOSTBRIDGE_EXPORT int32_t CreateReport(HbArg a1, HbArg a2, HbArg a3, HbArg a4, HbArg a5, HbArg a6, HbArg a7,
                                       HbArg a8, HbArg a9, HbArg a10, HbArg a11, const char* studyInstanceUid,
                                       const char* userId, HbArg a14, HbArg a15)
{
    Record(gCreateReport, {a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, HbArg(studyInstanceUid), HbArg(userId), a14,
                           a15});
    // The record above keeps the two string pointers only as numbers; the bytes are copied here
    // because the caller may free its strings after the call. Null becomes an empty string, since
    // a std::string must not be built from null.
    gCreateReport.first = studyInstanceUid ? studyInstanceUid : "";
    gCreateReport.second = userId ? userId : "";
    if (std::getenv("FAKEPLUGIN_REPORT_WINDOW")) {
        QDialog dialog;
        dialog.setObjectName("DataRecord");
        dialog.setWindowTitle("DataRecord");
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(new QLabel(QString::fromUtf8(gCreateReport.first.c_str())));
        dialog.resize(320, 200);
        // exec blocks, so CreateReport returns only once the dialog is closed. The label and
        // layout are children of the dialog and go with it.
        dialog.exec();
    }
    return Result("CreateReport");
}

HOSTBRIDGE_EXPORT int32_t SetProperties(HbArg windowHandle)
{
    gWindow = windowHandle;
    char text[128];
    std::snprintf(text, sizeof text, "HISRISInterface - SetProperties\nWindow Handle: %i\n", int(windowHandle));
    MsgBox(QString::fromLatin1(text), vb::vbOKOnly | vb::vbExclamation, "fakeplugin");
    return Result("SetProperties");
}

HOSTBRIDGE_EXPORT int32_t GetStudyStatus(HbArg a1, HbArg a2, HbArg a3, HbArg a4, HbArg a5, HbArg a6, HbArg a7,
                                         HbArg a8, HbArg a9, HbArg a10, HbArg a11, HbArg a12, HbArg a13, HbArg a14,
                                         HbArg a15, char* studyStatus, char* userStatus, HbArg a18)
{
    Record(gStudyStatus, {a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, HbArg(studyStatus),
                          HbArg(userStatus), a18});
    // Only the presence of the variable counts, so even "0" switches this on. Eight and seven
    // bytes are the bare texts; nine and eight below include the NUL. Whether a NUL follows the
    // bare text depends on what the caller had put in its buffers.
    if (std::getenv("FAKEPLUGIN_NO_NUL")) {
        std::memcpy(studyStatus, "Reported", 8);
        std::memcpy(userStatus, "NewUser", 7);
    } else {
        std::memcpy(studyStatus, "Reported", 9);
        std::memcpy(userStatus, "NewUser", 8);
    }
    return Result("GetStudyStatus");
}

HOSTBRIDGE_EXPORT int32_t ViewReport(HbArg, HbArg, HbArg, HbArg, HbArg, HbArg, HbArg, HbArg, HbArg, HbArg, HbArg,
                                     HbArg, HbArg, HbArg, HbArg)
{
    return Result("ViewReport");
}

HOSTBRIDGE_EXPORT int32_t OnStudyOpen(HbArg a1, HbArg a2, HbArg a3, HbArg a4, HbArg a5, HbArg a6, HbArg a7, HbArg a8,
                                      HbArg a9, HbArg a10, HbArg a11, HbArg a12, HbArg a13, HbArg a14, HbArg a15)
{
    Record(gStudyOpen, {a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15});
    return Result("OnStudyOpen");
}

HOSTBRIDGE_EXPORT int32_t OnStudyClose(HbArg a1, HbArg a2, HbArg a3, HbArg a4, HbArg a5, HbArg a6, HbArg a7, HbArg a8,
                                       HbArg a9, HbArg a10, HbArg a11, HbArg a12, HbArg a13, HbArg a14, HbArg a15)
{
    Record(gStudyClose, {a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15});
    return Result("OnStudyClose");
}

HOSTBRIDGE_EXPORT int32_t OnActivateApp(HbArg) { return Result("OnActivateApp"); }

#ifndef FAKEPLUGIN_WITHOUT_CANEXIT
HOSTBRIDGE_EXPORT int32_t CanExit() { return Result("CanExit"); }
#endif

// Returns 0 whatever FAKEPLUGIN_RESULTS says.
HOSTBRIDGE_EXPORT int32_t FilterDllMsg(void*) { return 0; }
