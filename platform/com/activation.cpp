/*
 * Creates COM objects from in-process servers, which are shared libraries registered under CLSID
 * keys in the registry. CLSIDFromProgID turns a readable name into a class ID, and
 * CoCreateInstance takes that ID, looks up the library path, loads the library once per process
 * and asks its class factory for the object. CoInitialize must have been called on the same thread
 * first, since the depth it counts is kept per thread. Exceptions are turned into HRESULTs before
 * they reach the caller.
 */
#include "com/com.h"

#include "registry/registry.h"

#include <QFile>
#include <QMutex>
#include <QString>

#include <dlfcn.h>
#include <map>
#include <new>

namespace {

thread_local int tApartmentDepth = 0;

// Every server library loaded by CoCreateInstance, by the path it was registered with. They are
// never closed: their objects, threads and Qt state must outlive any Release.
QMutex gLibrariesMutex;
std::map<QString, void*>& Libraries()
{
    static std::map<QString, void*> libraries;
    return libraries;
}

HRESULT LoadServer(const QString& path, void** handle)
{
    // Held across both lookup and load, so two threads asking for the same path can't both load it
    // and add it.
    QMutexLocker lock(&gLibrariesMutex);
    auto& libraries = Libraries();
    if (auto it = libraries.find(path); it != libraries.end()) {
        *handle = it->second;
        return S_OK;
    }
    // RTLD_NOW makes unresolved symbols fail here, as a load error, instead of in the middle of a
    // later call.
    void* h = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NODELETE);
    if (!h)
        return CO_E_DLLNOTFOUND;
    libraries.emplace(path, h);
    *handle = h;
    return S_OK;
}

HRESULT CreateFromRegistry(REFCLSID clsid, REFIID iid, void** object)
{
    const auto library = reg::GetString(Hive::ClassesRoot,
                                        QStringLiteral("CLSID\\") + GuidToString(clsid) + QStringLiteral("\\InprocServer32"),
                                        QString());
    if (!library || library->trimmed().isEmpty())
        return REGDB_E_CLASSNOTREG;

    void* handle = nullptr;
    if (const HRESULT hr = LoadServer(*library, &handle); FAILED(hr))
        return hr;
    const auto getClassObject = reinterpret_cast<DllGetClassObjectFn>(dlsym(handle, "DllGetClassObject"));
    if (!getClassObject)
        return CO_E_ERRORINDLL;

    IClassFactory* factory = nullptr;
    HRESULT hr = getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr))
        return hr;
    // Guards against a server that reports success without handing over a factory.
    if (!factory)
        return E_UNEXPECTED;
    try {
        hr = factory->CreateInstance(nullptr, iid, object);
    } catch (...) {
        // The factory reference is given back on this path too, and the out pointer is cleared in
        // case the server set it before throwing.
        factory->Release();
        *object = nullptr;
        return E_FAIL;
    }
    factory->Release();
    if (SUCCEEDED(hr) && !*object)
        return E_UNEXPECTED;
    return hr;
}

} // namespace

HRESULT CoInitialize(void*)
{
    // The first call on a thread gives S_OK and nested ones S_FALSE. Both raise the depth, so each
    // needs its own CoUninitialize.
    return tApartmentDepth++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    // Surplus calls are ignored, so the depth can't go negative and upset a later CoInitialize.
    if (tApartmentDepth > 0)
        --tApartmentDepth;
}

int CoApartmentDepth()
{
    return tApartmentDepth;
}

HRESULT CLSIDFromProgID(const OLECHAR* progId, CLSID* clsid)
{
    if (!progId || !clsid)
        return E_INVALIDARG;
    try {
        const QString name = QString::fromUtf16(progId);
        // A ProgID is one key name; a "\" would reach into another key.
        if (name.trimmed().isEmpty() || name.contains(QLatin1Char('\\')))
            return CO_E_CLASSSTRING;
        const auto text = reg::GetString(Hive::ClassesRoot, name + QStringLiteral("\\CLSID"), QString());
        if (!text || !GuidFromString(text->trimmed(), clsid))
            return CO_E_CLASSSTRING;
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, uint32_t context, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (tApartmentDepth == 0)
        return CO_E_NOTINITIALIZED;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    if (!(context & CLSCTX_INPROC_SERVER))
        return REGDB_E_CLASSNOTREG; // only in-process servers exist here
    try {
        return CreateFromRegistry(clsid, iid, object);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}
