// A minimal in-process server: one creatable class with a dual interface, and the four exports.
#include "comtestserver.h"
#include "com/registration.h"

#include <atomic>
#include <stdexcept>

namespace {

// Objects alive and locks held are counted apart; DllCanUnloadNow() needs both at zero, and
// ComTestLiveObjects() reports their sum. They are atomic because calls may come from several
// threads.
std::atomic<int> gObjects{0};
std::atomic<int> gLocks{0};
std::atomic<int32_t> gSerial{0};

// Lives on the heap and is counted in gObjects from constructor to destructor. The destructor is
// private, so outside code can end an object only through Release().
class ComTestObject final : public IComTestObject {
public:
    ComTestObject() { ++gObjects; }

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        // The three interfaces form one inheritance chain, so one pointer serves them all and
        // every request for IUnknown yields the same address.
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IComTestObject) {
            *object = static_cast<IComTestObject*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override
    {
        // The count is kept in a local because refs_ no longer exists once the object has deleted
        // itself.
        const ULONG left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT GetTypeInfoCount(uint32_t* count) override
    {
        if (!count)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(uint32_t, LCID, void**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, OLECHAR** names, uint32_t count, LCID, DISPID* ids) override
    {
        // Names are resolved one at a time: argument names after the member name make count larger
        // than 1 and are refused.
        if (count != 1 || !names || !ids)
            return E_INVALIDARG;
        if (QString::fromUtf16(names[0]).compare(QLatin1String("Serial"), Qt::CaseInsensitive) != 0) {
            ids[0] = DISPID_UNKNOWN;
            return DISP_E_UNKNOWNNAME;
        }
        ids[0] = DISPID_ComTestSerial;
        return S_OK;
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*, uint32_t*) override
    {
        // The flag is tested as a bit, so a call that combines property get with method call is
        // accepted too.
        if (id != DISPID_ComTestSerial || !(flags & DISPATCH_PROPERTYGET))
            return DISP_E_MEMBERNOTFOUND;
        // A caller that does not want the value may pass null. Otherwise result must be an
        // initialised VARIANT, because its old contents are freed before the number is stored.
        if (result) {
            VariantClear(result);
            result->vt = VT_I4;
            result->lVal = serial_;
        }
        return S_OK;
    }

    HRESULT Echo(BSTR* text, VARIANT* result) override
    {
        if (!text || !result)
            return E_POINTER;
        // Initialises without freeing, so whatever result held before is not released; callers
        // pass an empty or raw VARIANT.
        VariantInit(result);
        // Copies by stored length, so zeros inside the text survive.
        result->bstrVal = SysAllocStringLen(*text, SysStringLen(*text));
        result->vt = VT_BSTR;
        return S_OK;
    }
    HRESULT Serial(int32_t* serial) override
    {
        if (!serial)
            return E_POINTER;
        *serial = serial_;
        return S_OK;
    }
    HRESULT Fail(int32_t vbError) override
    {
        // The error information is set before returning, on the calling thread, where the caller
        // then collects it. For 5 the result is 0x800A0005.
        SetErrorInfo({vbError, QStringLiteral("failed on purpose"), QStringLiteral("repcore.comtest")});
        return HResultFromVbError(vbError);
    }

private:
    ~ComTestObject() { --gObjects; }
    // Starts at 1, the creator's own reference, which CreateInstance() gives up once the caller
    // has one.
    std::atomic<ULONG> refs_{1};
    const int32_t serial_ = ++gSerial;
};

class Factory final : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *object = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The factory is static; its references only keep the server locked.
    ULONG AddRef() override { return ULONG(++gLocks); }
    // Nothing is deleted at zero. The number returned is the total of server locks, including
    // those from LockServer(), not a count for this factory alone.
    ULONG Release() override { return ULONG(--gLocks); }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        // Thrown before any object exists, so the live count is unchanged when the exception
        // leaves.
        if (iid == IID_ComTestThrows)
            throw std::runtime_error("thrown on purpose");
        auto* created = new (std::nothrow) ComTestObject;
        if (!created)
            return E_OUTOFMEMORY;
        // On success the count goes from 1 to 2 and the Release() below brings it to 1, the
        // caller's. If the interface is unknown it goes from 1 to 0 and the object deletes itself.
        const HRESULT hr = created->QueryInterface(iid, object);
        created->Release();
        return hr;
    }
    HRESULT LockServer(bool lock) override
    {
        lock ? ++gLocks : --gLocks;
        return S_OK;
    }
};

Factory gFactory;

// The address of this function lies inside the library, which lets ModulePathOf() find the file to
// register wherever it was loaded from. TypeLib() passes the same address.
ClassRegistration Registration()
{
    return {CLSID_ComTestObject, QString::fromUtf16(kComTestProgId), QStringLiteral("repcore COM test object"),
            ModulePathOf(reinterpret_cast<const void*>(&Registration))};
}

TypeLibRegistration TypeLib()
{
    return {LIBID_ComTest, QStringLiteral("comtest"), QStringLiteral("1.0"), 0x409,
            ModulePathOf(reinterpret_cast<const void*>(&Registration)),
            {{IID_IComTestObject, QStringLiteral("IComTestObject")}}};
}

} // namespace

extern "C" {

HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!(clsid == CLSID_ComTestObject))
        return CLASS_E_CLASSNOTAVAILABLE;
    // A successful request adds a reference to the factory and so a lock: DllCanUnloadNow()
    // answers S_FALSE until the caller releases it.
    return gFactory.QueryInterface(iid, object);
}

HRESULT DllCanUnloadNow()
{
    return gObjects == 0 && gLocks == 0 ? S_OK : S_FALSE;
}

HRESULT DllRegisterServer()
{
    const HRESULT hr = RegisterClass(Registration());
    return FAILED(hr) ? hr : RegisterTypeLib(TypeLib());
}

HRESULT DllUnregisterServer()
{
    const HRESULT hr = UnregisterClass(Registration());
    // Runs even when removing the class failed, so one failure does not leave the other entry
    // behind; the first failure is the one reported.
    const HRESULT typeLib = UnregisterTypeLib(TypeLib());
    return FAILED(hr) ? hr : typeLib;
}

int ComTestLiveObjects()
{
    return gObjects + gLocks;
}

} // extern "C"
