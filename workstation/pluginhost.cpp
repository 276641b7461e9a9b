/*
 * Finds the plug-in through the registry, loads it with dlopen and calls its exported functions in
 * the order a study needs. RunStudy is the usual way in, after Load: it checks the strings,
 * announces the window once and then opens, queries, reports and closes the study. The wrappers
 * pass their results through Check, which prints them and counts those other than 1 in
 * unexpected_, so a bad result is recorded without stopping the sequence. Without a loaded plug-in
 * the wrappers return -1 and count nothing.
 */
#include "pluginhost.h"

#include "connectworkstation.h"

#include <QFile>
#include <cstring>
#include <dlfcn.h>

#include "registry/registry.h"
#include "text/cp936.h"

namespace {

// Argument 1 becomes 0x1001 and argument 15 becomes 0x100F, so each placeholder shows its own
// position.
constexpr HbArg S(int n) { return HbArg(0x1000 + n); } // sentinel of argument n
// BufferText searches this many bytes, so a buffer passed to it must not be smaller.
constexpr int kStatusBufferSize = 64;

// The text up to the first NUL of a result buffer; nullopt when there is none.
std::optional<QString> BufferText(const char* buffer)
{
    const void* nul = std::memchr(buffer, 0, kStatusBufferSize);
    if (!nul)
        return std::nullopt;
    return ansi::Decode(QByteArray(buffer, int(static_cast<const char*>(nul) - buffer)));
}

} // namespace

PluginHost::PluginHost(LineSink out) : out_(std::move(out)) {}

std::optional<QString> PluginHost::RegisteredPath()
{
    auto path = reg::GetString(Hive::LocalMachine, QLatin1String(kPluginKey), QLatin1String(kPluginValue));
    if (!path || path->isEmpty())
        return std::nullopt;
    return path;
}

bool PluginHost::Load(QString* error)
{
    // A later change of the registered path has no effect once a plug-in is loaded.
    if (IsLoaded())
        return true;
    const auto path = RegisteredPath();
    if (!path) {
        if (error)
            *error = QStringLiteral("The plug-in is not registered: no value %1 under HKEY_LOCAL_MACHINE\\%2.")
                         .arg(QLatin1String(kPluginValue), QLatin1String(kPluginKey));
        return false;
    }
    return LoadFrom(*path, error);
}

bool PluginHost::LoadFrom(const QString& path, QString* error)
{
    if (IsLoaded())
        return true;
    // RTLD_NOW makes unresolved functions fail here instead of in the middle of a later call;
    // RTLD_LOCAL keeps the plug-in's symbols from being used to resolve libraries loaded after it.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (error)
            *error = QStringLiteral("Cannot load the plug-in %1: %2").arg(path, QString::fromLocal8Bit(dlerror()));
        return false;
    }
    QString missing;
    auto resolve = [&](auto& fn, const char* name) {
        dlerror();
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(handle, name));
        if (!fn && missing.isEmpty())
            missing = QLatin1String(name);
    };
    resolve(createReport_, "CreateReport");
    resolve(setProperties_, "SetProperties");
    resolve(getStudyStatus_, "GetStudyStatus");
    resolve(viewReport_, "ViewReport");
    resolve(onStudyOpen_, "OnStudyOpen");
    resolve(onStudyClose_, "OnStudyClose");
    resolve(onActivateApp_, "OnActivateApp");
    resolve(canExit_, "CanExit");
    resolve(filterDllMsg_, "FilterDllMsg");
    if (!missing.isEmpty()) {
        // The library stays loaded (its initialisation has run); only its exports are forgotten.
        createReport_ = nullptr;
        setProperties_ = nullptr;
        getStudyStatus_ = nullptr;
        viewReport_ = onStudyOpen_ = onStudyClose_ = nullptr;
        onActivateApp_ = nullptr;
        canExit_ = nullptr;
        filterDllMsg_ = nullptr;
        if (error)
            *error = QStringLiteral("The plug-in %1 does not export %2.").arg(path, missing);
        return false;
    }
    // Set only after every export was found, so a handle stored here means that all the function
    // pointers can be called.
    handle_ = handle;
    path_ = path;
    out_(QStringLiteral("plugin: %1").arg(path));
    return true;
}

int PluginHost::Check(const char* name, int result, const QString& detail)
{
    out_(QStringLiteral("%1 -> %2%3").arg(QLatin1String(name)).arg(result).arg(detail));
    if (result != 1) {
        ++unexpected_;
        out_(QStringLiteral("unexpected: %1 returned %2, expected 1").arg(QLatin1String(name)).arg(result));
    }
    return result;
}

int PluginHost::SetProperties(intptr_t windowHandle)
{
    if (!IsLoaded())
        return -1;
    return Check("SetProperties", setProperties_(windowHandle));
}

int PluginHost::OnActivateApp(intptr_t active)
{
    if (!IsLoaded())
        return -1;
    return Check("OnActivateApp", onActivateApp_(active));
}

int PluginHost::OnStudyOpen()
{
    if (!IsLoaded())
        return -1;
    return Check("OnStudyOpen", onStudyOpen_(S(1), S(2), S(3), S(4), S(5), S(6), S(7), S(8), S(9), S(10), S(11), S(12),
                                             S(13), S(14), S(15)));
}

int PluginHost::GetStudyStatus(std::optional<QString>* studyStatus, std::optional<QString>* userStatus)
{
    if (!IsLoaded())
        return -1;
    char study[kStatusBufferSize], user[kStatusBufferSize];
    // Filled with a byte that is not zero, so that a NUL found afterwards was written by the
    // plug-in and not left over from the stack.
    std::memset(study, 0xCC, sizeof study);
    std::memset(user, 0xCC, sizeof user);
    const int result = getStudyStatus_(S(1), S(2), S(3), S(4), S(5), S(6), S(7), S(8), S(9), S(10), S(11), S(12),
                                       S(13), S(14), S(15), study, user, 0);
    const auto studyText = BufferText(study), userText = BufferText(user);
    auto shown = [](const std::optional<QString>& text) {
        return text ? QStringLiteral("\"%1\"").arg(*text) : QStringLiteral("<no NUL>");
    };
    Check("GetStudyStatus", result,
          QStringLiteral(" studyStatus=%1 userStatus=%2").arg(shown(studyText), shown(userText)));
    // An optional without a value differs from any string, so a missing NUL counts as a wrong
    // text. A wrong result and wrong texts in one call add 2 to unexpected_.
    if (studyText != QStringLiteral("Reported") || userText != QStringLiteral("NewUser")) {
        ++unexpected_;
        out_(QStringLiteral("unexpected: GetStudyStatus texts, expected \"Reported\" and \"NewUser\""));
    }
    if (studyStatus)
        *studyStatus = studyText;
    if (userStatus)
        *userStatus = userText;
    return result;
}

int PluginHost::CreateReport(const QString& studyUid, const QString& userId, QString* error)
{
    if (!IsLoaded()) {
        if (error)
            *error = QStringLiteral("The plug-in is not loaded.");
        return -1;
    }
    // Both byte arrays must stay alive through the call below, as the plug-in gets pointers into
    // them.
    const auto uid = ansi::Encode(studyUid);
    const auto user = ansi::Encode(userId);
    if (!uid || !user) {
        if (error)
            *error = QStringLiteral("The %1 \"%2\" cannot be written in the ANSI code page (CP936).")
                         .arg(uid ? QStringLiteral("user ID") : QStringLiteral("Study Instance UID"),
                              uid ? userId : studyUid);
        return -1;
    }
    out_(QStringLiteral("CreateReport: study=%1 user=%2").arg(studyUid, userId));
    // The hooks run only around a real call, after the early returns, so they come in pairs. An
    // unset std::function must not be called, hence the tests.
    if (beforeCreateReport)
        beforeCreateReport();
    const int result = createReport_(S(1), S(2), S(3), S(4), S(5), S(6), S(7), S(8), S(9), S(10), S(11),
                                     uid->constData(), user->constData(), S(14), S(15));
    if (afterCreateReport)
        afterCreateReport();
    return Check("CreateReport", result);
}

int PluginHost::OnStudyClose()
{
    if (!IsLoaded())
        return -1;
    return Check("OnStudyClose", onStudyClose_(S(1), S(2), S(3), S(4), S(5), S(6), S(7), S(8), S(9), S(10), S(11),
                                               S(12), S(13), S(14), S(15)));
}

int PluginHost::CanExit()
{
    if (!IsLoaded())
        return -1;
    return Check("CanExit", canExit_());
}

PluginHost::Outcome PluginHost::RunStudy(const QString& studyUid, const QString& userId, intptr_t windowHandle,
                                         QString* error)
{
    if (!IsLoaded()) {
        if (error)
            *error = QStringLiteral("The plug-in is not loaded.");
        return Outcome::NotLoaded;
    }
    // Refuse before any call when the strings cannot reach the plug-in.
    if (!ansi::Encode(studyUid) || !ansi::Encode(userId)) {
        // Called only for its error message: it fails at the same encoding test and returns before
        // it reaches the plug-in.
        CreateReport(studyUid, userId, error);
        return Outcome::NotEncodable;
    }
    // Once for the life of this host; the window handle given with later studies is not used.
    if (!activated_) {
        activated_ = true;
        SetProperties(windowHandle);
        OnActivateApp(1);
    }
    // The results are not tested here, so the study is closed even when an earlier call returned
    // something unexpected. Done therefore says that the sequence ran, not that it succeeded.
    OnStudyOpen();
    GetStudyStatus(nullptr, nullptr);
    CreateReport(studyUid, userId, error);
    OnStudyClose();
    return Outcome::Done;
}
