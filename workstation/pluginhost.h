// Loads the workstation plug-in and drives it the way the workstation does: the library is found
// through the registry value Path, loaded once and never unloaded, and its nine exports are called
// by name on the calling (GUI) thread. Every call and its result goes to the line sink as one line,
// "<Export> -> <result>".
#pragma once

#include "output.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "hostbridge_exports.h"

class PluginHost {
public:
    explicit PluginHost(LineSink out = PrintLine);
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    // The plug-in path the registry holds; nullopt when the value is missing or empty.
    static std::optional<QString> RegisteredPath();

    // Loads the plug-in named by the registry (Load) or by path (LoadFrom) and resolves all nine
    // exports. A second call after success does nothing. On failure *error names the cause (the
    // missing registry value, dlerror's text, or the first export that did not resolve).
    bool Load(QString* error);
    bool LoadFrom(const QString& path, QString* error);
    bool IsLoaded() const { return handle_ != nullptr; }
    QString Path() const { return path_; }

    // One call each; the result is the export's. Arguments the plug-in does not read get the
    // sentinels 0x1001, 0x1002, ... in their positions.
    int SetProperties(intptr_t windowHandle);
    int OnActivateApp(intptr_t active);
    int OnStudyOpen();
    // Passes two 64-byte buffers filled with 0xCC; the texts are decoded from CP936 up to their
    // NUL (nullopt when the plug-in left a buffer without one).
    int GetStudyStatus(std::optional<QString>* studyStatus, std::optional<QString>* userStatus);
    // Encodes both strings to CP936. -1 without a call when either cannot be encoded (*error says
    // which) or the plug-in is not loaded.
    int CreateReport(const QString& studyUid, const QString& userId, QString* error = nullptr);
    int OnStudyClose();
    int CanExit();

    // Runs just before and just after the blocking CreateReport call (e.g. to arm a UI script).
    std::function<void()> beforeCreateReport;
    std::function<void()> afterCreateReport;

    enum class Outcome { Done, NotLoaded, NotEncodable };
    // The workstation's sequence for one study. On the first run after loading: SetProperties with
    // the window handle and OnActivateApp(1); then OnStudyOpen, GetStudyStatus, CreateReport and
    // OnStudyClose. Results that differ from the plug-in's contract are counted as unexpected.
    Outcome RunStudy(const QString& studyUid, const QString& userId, intptr_t windowHandle, QString* error);

    // False once any call returned other than the contract gives (1 everywhere, "Reported" and
    // "NewUser" from GetStudyStatus).
    bool AllExpected() const { return unexpected_ == 0; }

private:
    int Check(const char* name, int result, const QString& detail = {});

    LineSink out_;
    void* handle_ = nullptr;
    QString path_;
    bool activated_ = false;
    int unexpected_ = 0;
    hostbridge::CreateReportFn createReport_ = nullptr;
    hostbridge::SetPropertiesFn setProperties_ = nullptr;
    hostbridge::GetStudyStatusFn getStudyStatus_ = nullptr;
    hostbridge::StudyEventFn viewReport_ = nullptr;
    hostbridge::StudyEventFn onStudyOpen_ = nullptr;
    hostbridge::StudyEventFn onStudyClose_ = nullptr;
    hostbridge::OnActivateAppFn onActivateApp_ = nullptr;
    hostbridge::CanExitFn canExit_ = nullptr;
    hostbridge::FilterDllMsgFn filterDllMsg_ = nullptr;
};
