/*
 * Makes late-bound calls through a counted IDispatch pointer and turns each outcome into a value
 * or a vb::Error. A call by name first asks the object for the DISPID and then takes the same path
 * as a call by DISPID. On that path the arguments become VARIANTs, are laid out in the order
 * Invoke expects and, for methods, are converted back into the caller's cells afterwards. Small
 * holder types own the argument VARIANTs and the exception strings, so early returns and
 * exceptions release them too.
 */
#include "activex/dispatchref.h"

#include "com/vberror.h"

#include <cstring>
#include <new>

namespace {

// The error a failed Invoke stands for.
vb::Error ErrorOfCall(HRESULT hr, EXCEPINFO& info)
{
    if (hr == DISP_E_EXCEPTION) {
        ClearErrorInfo(); // the EXCEPINFO says it all
        vb::Error error;
        // A filled scode takes precedence; wCode counts only when scode is 0.
        if (info.scode != 0)
            error.number = VbErrorFromHResult(info.scode);
        else
            error.number = info.wCode;
        if (error.number == 0)
            error.number = vb::kErrAutomation; // an exception that names no error
        error.description = QStringFromBstr(info.bstrDescription);
        if (error.description.isEmpty())
            error.description = vb::ErrorText(error.number);
        return error;
    }
    ErrorInfo thread;
    // The thread's error info may stem from some other failure, so it is used only when its number
    // is the one hr maps to. Otherwise hr alone decides the error.
    if (GetErrorInfo(&thread) && thread.number == VbErrorFromHResult(hr) && hr != thread.number)
        return vb::Error{thread.number, thread.description.isEmpty() ? vb::ErrorText(thread.number) : thread.description};
    return vb::ErrorFromHResult(hr);
}

// The caller of Invoke owns the three strings. Zeroing the struct first lets the destructor run
// even if the callee filled in nothing, as SysFreeString ignores null.
struct ExcepInfoHolder {
    EXCEPINFO info;
    ExcepInfoHolder() { std::memset(&info, 0, sizeof info); }
    ~ExcepInfoHolder()
    {
        SysFreeString(info.bstrSource);
        SysFreeString(info.bstrDescription);
        SysFreeString(info.bstrHelpFile);
    }
};

// Every item starts as VT_EMPTY, so the destructor can clear the whole array even when the
// conversion stopped halfway.
struct VariantArray {
    std::vector<VARIANT> items;
    explicit VariantArray(size_t n) : items(n)
    {
        for (VARIANT& v : items)
            VariantInit(&v);
    }
    ~VariantArray()
    {
        for (VARIANT& v : items)
            VariantClear(&v);
    }
};

} // namespace

DispatchRef::DispatchRef(IDispatch* object)
    : object_(object)
{
    if (object_)
        object_->AddRef();
}

DispatchRef DispatchRef::FromVariant(const VbVariant& value)
{
    return DispatchRef(value.Dispatch());
}

DispatchRef::DispatchRef(const DispatchRef& other)
    : DispatchRef(other.object_)
{
}

DispatchRef::DispatchRef(DispatchRef&& other) noexcept
    : object_(other.object_)
{
    other.object_ = nullptr;
}

// The parameter is already a copy or a moved-from value. After the swap it holds the old object
// and releases it on return, which also makes self-assignment work.
DispatchRef& DispatchRef::operator=(DispatchRef other) noexcept
{
    std::swap(object_, other.object_);
    return *this;
}

DispatchRef::~DispatchRef()
{
    try {
        if (object_)
            object_->Release();
    } catch (...) {
    }
}

vb::Result<DISPID> DispatchRef::TryIdOfName(const QString& name) const
{
    if (!object_)
        return vb::MakeError(vb::kErrObjectNotSet);
    try {
        // GetIDsOfNames takes non-const name pointers, so it gets a private copy of the text.
        std::u16string text(reinterpret_cast<const char16_t*>(name.utf16()), size_t(name.size()));
        OLECHAR* names[] = {text.data()};
        DISPID id = DISPID_UNKNOWN;
        const HRESULT hr = object_->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
        if (FAILED(hr))
            return vb::ErrorFromHResult(hr == DISP_E_UNKNOWNNAME ? DISP_E_MEMBERNOTFOUND : hr);
        return id;
    } catch (const std::bad_alloc&) {
        return vb::MakeError(vb::kErrOutOfMemory);
    } catch (...) {
        return vb::MakeError(vb::kErrAutomation);
    }
}

vb::Result<VbVariant> DispatchRef::TryInvoke(const QString& name, MemberKind kind, std::span<VbVariant> args) const
{
    const auto id = TryIdOfName(name);
    if (!id)
        return id.error();
    return TryInvoke(*id, kind, args);
}

vb::Result<VbVariant> DispatchRef::TryInvoke(DISPID id, MemberKind kind, std::span<VbVariant> args) const
{
    if (!object_)
        return vb::MakeError(vb::kErrObjectNotSet);
    try {
        const size_t n = args.size();
        const bool byRef = kind == MemberKind::Method;
        VariantArray values(n); // the arguments, first first
        std::vector<VARIANT> rgvarg(n);
        for (size_t i = 0; i < n; ++i) {
            if (const HRESULT hr = args[i].ToVariant(&values.items[i]); FAILED(hr))
                return vb::ErrorFromHResult(hr);
            // Invoke wants the arguments last first: of three, args[0] goes to rgvarg[2] and
            // args[2] to rgvarg[0].
            VARIANT& slot = rgvarg[n - 1 - i];
            if (byRef) {
                VariantInit(&slot);
                slot.vt = VT_BYREF | VT_VARIANT;
                // The pointer stays valid through the call because values is never resized.
                slot.pvarVal = &values.items[i];
            } else {
                slot = values.items[i]; // borrowed: values owns what it holds
            }
        }
        DISPID putId = DISPID_PROPERTYPUT;
        DISPPARAMS params{rgvarg.data(), nullptr, uint32_t(n), 0};
        WORD flags = DISPATCH_METHOD;
        switch (kind) {
        case MemberKind::Method: flags = DISPATCH_METHOD; break;
        case MemberKind::PropGet: flags = DISPATCH_PROPERTYGET; break;
        case MemberKind::PropPut: flags = DISPATCH_PROPERTYPUT; break;
        case MemberKind::PropPutRef: flags = DISPATCH_PROPERTYPUTREF; break;
        }
        // A property put must name its value argument DISPID_PROPERTYPUT. Named arguments come
        // first in rgvarg, and the reversal has put the last cell, the value, at index 0.
        if (kind == MemberKind::PropPut || kind == MemberKind::PropPutRef) {
            params.rgdispidNamedArgs = &putId;
            params.cNamedArgs = 1;
        }

        VARIANT result;
        VariantInit(&result);
        ExcepInfoHolder excep;
        uint32_t argErr = 0;
        HRESULT hr;
        try {
            hr = object_->Invoke(id, IID_NULL, 0, flags, &params, &result, &excep.info, &argErr);
        } catch (...) {
            hr = E_UNEXPECTED; // a callee must not throw; its exception stops here
        }
        if (FAILED(hr)) {
            VariantClear(&result);
            return ErrorOfCall(hr, excep.info);
        }
        auto value = VbVariant::FromVariant(result);
        VariantClear(&result);
        if (byRef) {
            // Runs only after a successful call. If a cell fails to convert, the cells before it
            // already hold their new values.
            for (size_t i = 0; i < n; ++i) {
                auto back = VbVariant::FromVariant(values.items[i]);
                if (!back)
                    return back.error();
                args[i] = *back;
            }
        }
        return value;
    } catch (const std::bad_alloc&) {
        return vb::MakeError(vb::kErrOutOfMemory);
    } catch (...) {
        return vb::MakeError(vb::kErrAutomation);
    }
}
