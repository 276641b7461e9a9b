// The workstation's plug-in: nine plain exports; CreateReport starts the report component through
// COM and waits until its report window has closed.
#define HOSTBRIDGE_BUILD
#include "hostbridge_exports.h"

#include "entry/clsreportinterface.h"
#include "forms/msgbox.h"
#include "text/cp936.h"

#include <QApplication>
#include <cstring>

namespace {
// The title of the plug-in's message boxes: its name.
const QString kAppTitle = QStringLiteral("hostbridge");

void EnsureApplication()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "hostbridge";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv); // kept for the life of the process
    }
}

void Box(const QString& text)
{
    EnsureApplication();
    MsgBox(text, vb::vbOKOnly | vb::vbExclamation, kAppTitle);
}

// The failure that the report component left on this thread, as the user reads it.
QString FailureText(HRESULT hr)
{
    ErrorInfo info;
    if (GetErrorInfo(&info) && !info.description.isEmpty()) return info.description;
    return QStringLiteral("报告组件执行失败 (0x%1)").arg(static_cast<uint32_t>(hr), 8, 16, QLatin1Char('0'));
}

int32_t RunReport(const char* studyInstanceUid, const char* userId)
{
    const HRESULT init = CoInitialize(nullptr);
    const bool initialised = SUCCEEDED(init);

    CLSID clsid{};
    _Clsreport* report = nullptr;
    HRESULT hr = CLSIDFromProgID(kClsreportProgId, &clsid);
    if (SUCCEEDED(hr))
        hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID__Clsreport, reinterpret_cast<void**>(&report));
    if (FAILED(hr) || !report) {
        Box(QStringLiteral("初始化服务组件失败"));
        if (initialised) CoUninitialize();
        return 1;
    }

    BSTR strUser = BstrFromQString(ansi::Decode(userId));
    BSTR strStudyid = BstrFromQString(ansi::Decode(studyInstanceUid));
    if (strUser && strStudyid) {
        VARIANT result;
        VariantInit(&result);
        ClearErrorInfo();
        hr = report->createrpt(&strUser, &strStudyid, &result);
        VariantClear(&result);
        if (FAILED(hr)) Box(FailureText(hr));
    }
    SysFreeString(strUser);
    SysFreeString(strStudyid);
    report->Release();
    if (initialised) CoUninitialize();
    return 1;
}
} // namespace

int32_t CreateReport(HbArg, HbArg, HbArg, HbArg, HbArg, HbArg, HbArg, HbArg, HbArg, HbArg, HbArg,
                     const char* studyInstanceUid, const char* userId, HbArg, HbArg)
{
    try {
        return RunReport(studyInstanceUid, userId);
    } catch (...) {
        return 1;
    }
}

int32_t SetProperties(HbArg windowHandle)
{
    try {
        const int32_t handle = static_cast<int32_t>(windowHandle);
        Box(QStringLiteral("HISRISInterface - SetProperties\nWindow Handle: %1\n").arg(handle));
    } catch (...) {
    }
    return 1;
}

int32_t GetStudyStatus(HbArg, HbArg, HbArg, HbArg, HbArg, HbArg, HbArg, HbArg, HbArg, HbArg, HbArg, HbArg, HbArg,
                       HbArg, HbArg, char* studyStatus, char* userStatus, HbArg)
{
    // The workstation gives no buffer sizes; it supplies at least 9 and 8 bytes.
    if (studyStatus) std::memcpy(studyStatus, "Reported", sizeof("Reported"));
    if (userStatus) std::memcpy(userStatus, "NewUser", sizeof("NewUser"));
    return 1;
}

namespace {
int32_t StudyEvent()
{
    return 1;
}
} // namespace

int32_t ViewReport(HbArg, HbArg, HbArg, HbArg, HbArg, HbArg, HbArg, HbArg, HbArg, HbArg, HbArg, HbArg, HbArg, HbArg,
                   HbArg)
{
    return StudyEvent();
}

int32_t OnStudyOpen(HbArg, HbArg, HbArg, HbArg, HbArg, HbArg, HbArg, HbArg, HbArg, HbArg, HbArg, HbArg, HbArg, HbArg,
                    HbArg)
{
    return StudyEvent();
}

int32_t OnStudyClose(HbArg, HbArg, HbArg, HbArg, HbArg, HbArg, HbArg, HbArg, HbArg, HbArg, HbArg, HbArg, HbArg,
                     HbArg, HbArg)
{
    return StudyEvent();
}

int32_t OnActivateApp(HbArg)
{
    return 1;
}

int32_t CanExit()
{
    return 1;
}

// The plug-in owns no windows, so there is nothing to pre-translate.
int32_t FilterDllMsg(void*)
{
    return 0;
}
