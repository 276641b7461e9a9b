/*
 * Writes and removes the HKCR entries of classes and type libraries, and finds the file a code
 * address was loaded from. The register and unregister calls check their key names first, then
 * pass a lambda to EditClassesRoot, which runs it as one edit of the hive and turns the outcome
 * into an HRESULT. The removal lambdas report whether they removed something.
 */
#include "com/registration.h"

#include "registry/hive_store.h"

#include <QFileInfo>

#include <dlfcn.h>
#include <new>

using reg::detail::HiveData;

namespace {

const QString kSep = QStringLiteral("\\");

QString ClassKey(const CLSID& clsid)
{
    return QStringLiteral("CLSID\\") + GuidToString(clsid);
}

bool IsKeyName(const QString& name)
{
    // A backslash separates keys in a path, so "a\b" would name two keys. Blank names are refused
    // too.
    return !name.trimmed().isEmpty() && !name.contains(QLatin1Char('\\'));
}

// Runs one change of HKCR; what the server writes lands as a whole or not at all.
HRESULT EditClassesRoot(const std::function<bool(HiveData&)>& change)
{
    // Exceptions end here as result codes, so none of them reaches the server's exported functions
    // through these helpers.
    try {
        return reg::detail::Edit(Hive::ClassesRoot, change) ? S_OK : SELFREG_E_CLASS;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return SELFREG_E_CLASS;
    }
}

QString TypeLibVersionKey(const TypeLibRegistration& reg)
{
    return QStringLiteral("TypeLib\\") + GuidToString(reg.libid) + kSep + reg.version;
}

} // namespace

HRESULT RegisterClass(const ClassRegistration& reg)
{
    // A class may go without a ProgID; a ProgID that is not one key name is refused.
    if (!reg.progId.isEmpty() && !IsKeyName(reg.progId))
        return E_INVALIDARG;
    return EditClassesRoot([&](HiveData& hive) {
        const QString clsid = GuidToString(reg.clsid);
        const QString classKey = ClassKey(reg.clsid);
        hive.Ensure(classKey).SetValue(QString(), reg.description);
        auto& server = hive.Ensure(classKey + QStringLiteral("\\InprocServer32"));
        server.SetValue(QString(), reg.libraryPath);
        server.SetValue(QStringLiteral("ThreadingModel"), reg.threadingModel);
        if (!reg.progId.isEmpty()) {
            hive.Ensure(classKey + QStringLiteral("\\ProgID")).SetValue(QString(), reg.progId);
            hive.Ensure(reg.progId).SetValue(QString(), reg.description);
            // The link runs both ways: the class names its ProgID, and the ProgID names the class.
            // A later registration of the same ProgID replaces this value, which is why
            // UnregisterClass looks at it first.
            hive.Ensure(reg.progId + QStringLiteral("\\CLSID")).SetValue(QString(), clsid);
        }
        return true;
    });
}

HRESULT UnregisterClass(const ClassRegistration& reg)
{
    // Checked before anything is removed, since a path here would reach a tree below some other
    // key.
    if (!reg.progId.isEmpty() && !IsKeyName(reg.progId))
        return E_INVALIDARG;
    return EditClassesRoot([&](HiveData& hive) {
        bool changed = hive.RemoveTree(ClassKey(reg.clsid));
        // The ProgID goes only while it still names this class: another server may have taken it over.
        if (!reg.progId.isEmpty()) {
            const auto* link = hive.Find(reg.progId + QStringLiteral("\\CLSID"));
            const QString* target = link ? link->Value(QString()) : nullptr;
            GUID named{};
            // A missing or unreadable CLSID link names no other owner, so the ProgID is removed in
            // that case as well.
            if (!target || !GuidFromString(target->trimmed(), &named) || named == reg.clsid)
                changed = hive.RemoveTree(reg.progId) || changed;
        }
        return changed;
    });
}

HRESULT RegisterTypeLib(const TypeLibRegistration& reg)
{
    if (!IsKeyName(reg.version))
        return E_INVALIDARG;
    return EditClassesRoot([&](HiveData& hive) {
        const QString libid = GuidToString(reg.libid);
        const QString versionKey = TypeLibVersionKey(reg);
        hive.Ensure(versionKey).SetValue(QString(), reg.name);
        // HKCR\TypeLib\{libid}\<version>\<lcid>\linux64, as Windows has ...\<lcid>\win32.
        hive.Ensure(versionKey + kSep + QString::number(reg.lcid, 16) + QStringLiteral("\\linux64"))
            .SetValue(QString(), reg.libraryPath);
        for (const auto& [iid, name] : reg.interfaces) {
            const QString interfaceKey = QStringLiteral("Interface\\") + GuidToString(iid);
            hive.Ensure(interfaceKey).SetValue(QString(), name);
            auto& typeLib = hive.Ensure(interfaceKey + QStringLiteral("\\TypeLib"));
            typeLib.SetValue(QString(), libid);
            typeLib.SetValue(QStringLiteral("Version"), reg.version);
        }
        return true;
    });
}

HRESULT UnregisterTypeLib(const TypeLibRegistration& reg)
{
    if (!IsKeyName(reg.version))
        return E_INVALIDARG;
    return EditClassesRoot([&](HiveData& hive) {
        bool changed = hive.RemoveTree(TypeLibVersionKey(reg));
        const QString libKey = QStringLiteral("TypeLib\\") + GuidToString(reg.libid);
        // The version key has to be gone by now, because this test looks at the children that
        // remain. Another version still registered keeps the library key.
        if (hive.Children(libKey).isEmpty())
            changed = hive.RemoveTree(libKey) || changed;
        // RemoveTree stands to the left of || so that it runs for each interface; with changed
        // first, one earlier success would skip the remaining removals.
        for (const auto& entry : reg.interfaces)
            changed = hive.RemoveTree(QStringLiteral("Interface\\") + GuidToString(entry.first)) || changed;
        return changed;
    });
}

QString ModulePathOf(const void* address)
{
    try {
        Dl_info info{};
        // dladdr returns 0 for an address outside the loaded objects, such as one on the stack.
        if (!address || dladdr(address, &info) == 0 || !info.dli_fname || !*info.dli_fname)
            return QString();
        // Symbolic links are resolved here; a file that no longer exists gives an empty path.
        return QFileInfo(QFile::decodeName(info.dli_fname)).canonicalFilePath();
    } catch (...) {
        return QString();
    }
}
