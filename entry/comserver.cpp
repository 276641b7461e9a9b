// The component's self-registration and class factory.
#include "activex/classfactory.h"
#include "clsreport.h"
#include "com/registration.h"

// extern "C" keeps the names unmangled, so that a loader can find them by name; default visibility
// exports them even in a build that hides symbols.
#define REPCORE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
ClassRegistration ClassEntry()
{
    ClassRegistration entry;
    entry.clsid = CLSID_Clsreport;
    entry.progId = QString::fromUtf16(kClsreportProgId);
    entry.description = entry.progId;
    // The address of a function in this module leads to the component's own library, not to the
    // program that loaded it.
    entry.libraryPath = ModulePathOf(reinterpret_cast<const void*>(&ClassEntry));
    return entry;
}

TypeLibRegistration TypeLibEntry()
{
    TypeLibRegistration entry;
    entry.libid = LIBID_repcore;
    entry.name = QStringLiteral("repcore");
    entry.version = QStringLiteral("1.0");
    entry.lcid = 0x409;
    entry.libraryPath = ModulePathOf(reinterpret_cast<const void*>(&TypeLibEntry));
    entry.interfaces.append({IID__Clsreport, QStringLiteral("_Clsreport")});
    return entry;
}
} // namespace

REPCORE_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    return ClassFactory<Clsreport>::Get(clsid, CLSID_Clsreport, iid, object);
}

REPCORE_EXPORT HRESULT DllCanUnloadNow()
{
    // A living object or a held lock is enough to keep the library loaded.
    return (Clsreport::ObjectCount() == 0 && ClassFactory<Clsreport>::Locks() == 0) ? S_OK : S_FALSE;
}

REPCORE_EXPORT HRESULT DllRegisterServer()
{
    try {
        const HRESULT hr = RegisterTypeLib(TypeLibEntry());
        // The class is registered only once the type library is.
        if (FAILED(hr)) return hr;
        return RegisterClass(ClassEntry());
    } catch (...) {
        // No exception may cross the C interface.
        return SELFREG_E_CLASS;
    }
}

REPCORE_EXPORT HRESULT DllUnregisterServer()
{
    try {
        const HRESULT classResult = UnregisterClass(ClassEntry());
        const HRESULT libResult = UnregisterTypeLib(TypeLibEntry());
        // Both removals are tried even if the first fails; the class's error is reported first.
        return FAILED(classResult) ? classResult : libResult;
    } catch (...) {
        return SELFREG_E_CLASS;
    }
}
