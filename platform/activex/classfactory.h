// The class object of an in-process server that makes objects of one class T (default-
// constructible, created with one reference, as DispatchImpl objects are). One static instance
// per class; its references lock the server.
//
//   extern "C" HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
//   { return ClassFactory<Button>::Get(clsid, CLSID_Button, iid, object); }
#pragma once

#include "com/com.h"

#include <atomic>
#include <new>

template <class T>
class ClassFactory final : public IClassFactory {
public:
    // DllGetClassObject for one class: the factory when clsid is the class's.
    static HRESULT Get(REFCLSID clsid, REFCLSID classId, REFIID iid, void** object)
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (!(clsid == classId))
            return CLASS_E_CLASSNOTAVAILABLE;
        static ClassFactory factory;
        return factory.QueryInterface(iid, object);
    }
    // References to the factory and LockServer locks outstanding.
    static int Locks() { return locks_; }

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
    ULONG AddRef() override { return ULONG(++locks_); }
    ULONG Release() override { return ULONG(--locks_); }

    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        try {
            T* created = new T;
            const HRESULT hr = created->QueryInterface(iid, object);
            created->Release();
            return hr;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        } catch (...) {
            return E_FAIL;
        }
    }
    HRESULT LockServer(bool lock) override
    {
        lock ? ++locks_ : --locks_;
        return S_OK;
    }

private:
    ClassFactory() = default;
    static inline std::atomic<int> locks_{0};
};
