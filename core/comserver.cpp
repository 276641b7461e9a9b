// The component's self-registration and class factory.
#include "clsreport.h"
#include "com/registration.h"

#include <atomic>

#define REPCORE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// Net count of LockServer calls; DllCanUnloadNow answers S_FALSE while it is not zero.
std::atomic<long> gServerLocks{0};

class ClsreportFactory final : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object) return E_POINTER;
        // The pointer goes out without an AddRef, which would change nothing here because the
        // factory's counts are constants.
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *object = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Neither count ever reaches zero, so a client's last Release cannot delete the factory, which
    // is a function-local static in DllGetClassObject.
    ULONG AddRef() override { return 2; } // one static factory per process
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        // No C++ exception may cross the COM boundary, so whatever the constructor or the query
        // throws is reported as E_OUTOFMEMORY.
        try {
            auto* instance = new Clsreport;
            const HRESULT hr = instance->QueryInterface(iid, object);
            // Gives up the creator's reference: after a successful query the caller's reference
            // keeps the object alive, and after a failed one this release disposes of it.
            instance->Release();
            return hr;
        } catch (...) {
            return E_OUTOFMEMORY;
        }
    }
    HRESULT LockServer(bool lock) override
    {
        gServerLocks += lock ? 1 : -1;
        return S_OK;
    }
};

ClassRegistration ClassEntry()
{
    ClassRegistration entry;
    entry.clsid = CLSID_Clsreport;
    entry.progId = QString::fromUtf16(kClsreportProgId);
    entry.description = entry.progId;
    // An address inside this library is what ModulePathOf needs to find the library's own path
    // instead of the host program's.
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
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!(clsid == CLSID_Clsreport)) return CLASS_E_CLASSNOTAVAILABLE;
    static ClsreportFactory factory;
    return factory.QueryInterface(iid, object);
}

REPCORE_EXPORT HRESULT DllCanUnloadNow()
{
    return (Clsreport::ObjectCount() == 0 && gServerLocks == 0) ? S_OK : S_FALSE;
}

REPCORE_EXPORT HRESULT DllRegisterServer()
{
    try {
        // The type library goes first; if that fails, the class is not registered at all.
        const HRESULT hr = RegisterTypeLib(TypeLibEntry());
        if (FAILED(hr)) return hr;
        return RegisterClass(ClassEntry());
    } catch (...) {
        return SELFREG_E_CLASS;
    }
}

REPCORE_EXPORT HRESULT DllUnregisterServer()
{
    try {
        // Both removals run even when the first one fails, so a failure leaves as little behind as
        // possible; the class's error is then reported ahead of the library's.
        const HRESULT classResult = UnregisterClass(ClassEntry());
        const HRESULT libResult = UnregisterTypeLib(TypeLibEntry());
        return FAILED(classResult) ? classResult : libResult;
    } catch (...) {
        return SELFREG_E_CLASS;
    }
}
