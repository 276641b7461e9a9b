/*
 * Gives VARIANT its ownership rules: a plain BSTR or interface pointer belongs to the variant,
 * anything else is just bits. Clearing releases what is owned and ends in the empty state, and
 * copying duplicates the string or adds a reference before it clears the destination.
 */
#include "com/com.h"

#include <cstring>

namespace {
// An object's reference counting must not let an exception out through the runtime.
void SafeRelease(IUnknown* unknown)
{
    try {
        if (unknown)
            unknown->Release();
    } catch (...) {
    }
}

bool SafeAddRef(IUnknown* unknown)
{
    try {
        if (unknown)
            unknown->AddRef();
        return true;
    } catch (...) {
        return false;
    }
}
} // namespace

// Overwrites without freeing, so it is for raw memory or contents already released.
void VariantInit(VARIANT* v)
{
    if (!v)
        return;
    std::memset(v, 0, sizeof *v);
    v->vt = VT_EMPTY;
}

// Frees what the variant owns: a BSTR or an interface reference. By-reference variants own nothing.
HRESULT VariantClear(VARIANT* v)
{
    if (!v)
        return E_INVALIDARG;
    switch (v->vt) {
    case VT_BSTR:
        SysFreeString(v->bstrVal);
        break;
    case VT_UNKNOWN:
        SafeRelease(v->punkVal);
        break;
    case VT_DISPATCH:
        SafeRelease(v->pdispVal);
        break;
    default:
        break;
    }
    VariantInit(v);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* src)
{
    if (!dest || !src)
        return E_INVALIDARG;
    if (dest == src)
        return S_OK;
    // The new value is completed in a local first, so a failed allocation or AddRef() returns with
    // dest untouched. By-reference variants and null strings are copied as they are.
    VARIANT copy = *src;
    if (src->vt == VT_BSTR && src->bstrVal) {
        copy.bstrVal = SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal));
        if (!copy.bstrVal)
            return E_OUTOFMEMORY;
    } else if ((src->vt == VT_UNKNOWN && !SafeAddRef(src->punkVal))
               || (src->vt == VT_DISPATCH && !SafeAddRef(src->pdispVal))) {
        return E_FAIL;
    }
    VariantClear(dest);
    *dest = copy;
    return S_OK;
}
