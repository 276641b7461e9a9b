// The callee side of late binding: a base that implements IDispatch (and IUnknown) for a class
// from its member table (typeinfo.h).
//
//   class Button final : public DispatchImpl<> {
//       Button() : DispatchImpl(ButtonTable()) {}
//       void Dispatch(DISPID id, MemberKind kind, std::span<VbVariant> args, VbVariant* result) override;
//   };
//
// Invoke resolves the member from the DISPID and the call's flags, checks the argument count,
// converts each argument to its declared type and hands the member its arguments as cells in
// their natural order (first argument first; for a put the value comes last). A cell of a ByRef
// parameter is written back when the caller passed a VT_BYREF argument; a by-value argument
// is a temporary the member may change freely. Dispatch may throw vb::Error: Invoke, compiled
// into the control's own library (this header), catches it and reports DISP_E_EXCEPTION with an
// EXCEPINFO (scode = HResultFromVbError(number), the text in bstrDescription) and the thread's
// error information. No exception leaves Invoke.
#pragma once

#include "activex/typeinfo.h"
#include "activex/vbvariant.h"

#include <atomic>
#include <exception>
#include <new>
#include <span>
#include <vector>

// The work of Invoke that cannot fail with an exception: argument preparation, write-back,
// error reporting. Used by DispatchImpl; nothing here throws.
class InvokeFrame {
public:
    InvokeFrame() = default;
    InvokeFrame(const InvokeFrame&) = delete;
    InvokeFrame& operator=(const InvokeFrame&) = delete;
    ~InvokeFrame();

    // Resolves the member and prepares the argument cells. Fails with DISP_E_UNKNOWNINTERFACE,
    // DISP_E_MEMBERNOTFOUND (no member of that DISPID and kind), DISP_E_NONAMEDARGS,
    // DISP_E_BADPARAMCOUNT, DISP_E_PARAMNOTOPTIONAL, DISP_E_TYPEMISMATCH or DISP_E_OVERFLOW
    // (*argErr then names the argument, as an index into rgvarg).
    HRESULT Prepare(const TypeTable& table, DISPID id, REFIID iid, WORD flags, DISPPARAMS* params,
                    uint32_t* argErr) noexcept;
    MemberKind Kind() const { return member_->kind; }
    const MemberInfo& Member() const { return *member_; }
    std::span<VbVariant> Args() { return cells_; }
    VbVariant* Result() { return Kind() == MemberKind::PropGet || Kind() == MemberKind::Method ? &result_ : nullptr; }
    // Writes the ByRef cells back to by-reference arguments and the result to *result.
    HRESULT Finish(VARIANT* result, uint32_t* argErr) noexcept;

    // Reports an error raised by a member: fills *excepInfo (when given), sets the thread's
    // error information and returns DISP_E_EXCEPTION.
    static HRESULT Fail(const TypeTable& table, const vb::Error& error, EXCEPINFO* excepInfo) noexcept;

private:
    const MemberInfo* member_ = nullptr;
    DISPPARAMS* params_ = nullptr;
    std::vector<VbVariant> cells_;
    VbVariant result_;
};

// GetIDsOfNames over a table: the member's DISPID for names[0] (without regard to case);
// argument names are not known (DISPID_UNKNOWN, DISP_E_UNKNOWNNAME).
HRESULT IdsOfNames(const TypeTable& table, OLECHAR** names, uint32_t count, DISPID* ids) noexcept;

template <class Base = IDispatch>
class DispatchImpl : public Base {
public:
    // table must outlive every object of the class (a function-local static). interfaceId is the
    // class's default interface, answered by QueryInterface besides IUnknown and IDispatch.
    explicit DispatchImpl(const TypeTable& table, const IID& interfaceId = IID_NULL)
        : table_(table)
        , interfaceId_(interfaceId)
    {
    }
    DispatchImpl(const DispatchImpl&) = delete;
    DispatchImpl& operator=(const DispatchImpl&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        void* found = nullptr;
        if (iid == IID_IUnknown || iid == IID_IDispatch || (!(interfaceId_ == IID_NULL) && iid == interfaceId_))
            found = static_cast<Base*>(this);
        else
            found = QueryOther(iid);
        *object = found;
        if (!found)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override
    {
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
    HRESULT GetTypeInfo(uint32_t, LCID, void** typeInfo) override
    {
        if (typeInfo)
            *typeInfo = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetIDsOfNames(REFIID, OLECHAR** names, uint32_t count, LCID, DISPID* ids) override
    {
        return IdsOfNames(table_, names, count, ids);
    }
    HRESULT Invoke(DISPID id, REFIID iid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excepInfo, uint32_t* argErr) override
    {
        InvokeFrame frame;
        if (const HRESULT hr = frame.Prepare(table_, id, iid, flags, params, argErr); FAILED(hr))
            return hr;
        try {
            Dispatch(id, frame.Kind(), frame.Args(), frame.Result());
        } catch (const vb::Error& error) {
            return InvokeFrame::Fail(table_, error, excepInfo);
        } catch (const std::bad_alloc&) {
            return InvokeFrame::Fail(table_, vb::MakeError(vb::kErrOutOfMemory), excepInfo);
        } catch (...) {
            return InvokeFrame::Fail(table_, vb::MakeError(vb::kErrInternal), excepInfo);
        }
        return frame.Finish(result, argErr);
    }

    const TypeTable& Table() const { return table_; }

protected:
    virtual ~DispatchImpl() = default;

    // Runs the member. args: the argument cells (see above); result: where a get or a method
    // leaves its value (null for puts). May throw vb::Error.
    virtual void Dispatch(DISPID id, MemberKind kind, std::span<VbVariant> args, VbVariant* result) = 0;
    // Further interfaces of the object (without an AddRef: QueryInterface takes it); null if none.
    virtual void* QueryOther(REFIID) { return nullptr; }

private:
    const TypeTable& table_;
    const IID interfaceId_;
    std::atomic<ULONG> refs_{1};
};
