// The caller side of late binding: a counted IDispatch reference with get, put, put by
// reference and method calls by DISPID or by member name. The typed proxies of the controls
// are written on it.
//
// The Try... members return the outcome as a vb::Result and never throw. The short members
// (Get, Put, PutRef, Call) are inline: they throw the vb::Error in the calling library, as a VB
// statement raises its run-time error. A failed call becomes the member's error (number and
// text from EXCEPINFO), DISP_E_ results their VB numbers (438 no such member, 450 wrong argument
// count, 13, 6), a call on Nothing error 91.
#pragma once

#include "activex/typeinfo.h"
#include "activex/vbvariant.h"

#include <QString>
#include <initializer_list>
#include <span>
#include <vector>

class DispatchRef {
public:
    DispatchRef() = default;
    explicit DispatchRef(IDispatch* object); // takes a reference of its own
    // The object of a variant; Nothing (also for a non-object) when it holds no IDispatch.
    static DispatchRef FromVariant(const VbVariant& value);
    DispatchRef(const DispatchRef& other);
    DispatchRef(DispatchRef&& other) noexcept;
    DispatchRef& operator=(DispatchRef other) noexcept;
    ~DispatchRef();

    IDispatch* get() const { return object_; }
    bool IsNothing() const { return object_ == nullptr; }
    explicit operator bool() const { return object_ != nullptr; }
    VbVariant ToVariant() const { return VbVariant(object_); }

    // ---- never throw ----
    vb::Result<DISPID> TryIdOfName(const QString& name) const;
    // args: in natural order. For a method they are passed by reference (VT_BYREF | VT_VARIANT):
    // what the callee writes into a ByRef parameter lands in the caller's cell. For a get they
    // are index arguments; for a put the value is the last cell.
    vb::Result<VbVariant> TryInvoke(DISPID id, MemberKind kind, std::span<VbVariant> args) const;
    vb::Result<VbVariant> TryInvoke(const QString& name, MemberKind kind, std::span<VbVariant> args) const;

    // ---- throw vb::Error in the caller ----
    VbVariant Get(DISPID id) const { return TryInvoke(id, MemberKind::PropGet, {}).Value(); }
    VbVariant Get(const QString& name) const { return TryInvoke(name, MemberKind::PropGet, {}).Value(); }
    void Put(DISPID id, const VbVariant& value) const { Assign(id, MemberKind::PropPut, value); }
    void Put(const QString& name, const VbVariant& value) const { Assign(name, MemberKind::PropPut, value); }
    void PutRef(DISPID id, const VbVariant& value) const { Assign(id, MemberKind::PropPutRef, value); }
    void PutRef(const QString& name, const VbVariant& value) const { Assign(name, MemberKind::PropPutRef, value); }
    // By-value arguments (temporaries).
    VbVariant Call(DISPID id, std::initializer_list<VbVariant> args = {}) const
    {
        std::vector<VbVariant> cells(args);
        return TryInvoke(id, MemberKind::Method, cells).Value();
    }
    VbVariant Call(const QString& name, std::initializer_list<VbVariant> args = {}) const
    {
        std::vector<VbVariant> cells(args);
        return TryInvoke(name, MemberKind::Method, cells).Value();
    }
    // By-reference arguments: the caller's cells receive what the method writes.
    VbVariant CallByRef(DISPID id, std::span<VbVariant> args) const
    {
        return TryInvoke(id, MemberKind::Method, args).Value();
    }
    VbVariant CallByRef(const QString& name, std::span<VbVariant> args) const
    {
        return TryInvoke(name, MemberKind::Method, args).Value();
    }

private:
    template <class Member>
    void Assign(const Member& member, MemberKind kind, const VbVariant& value) const
    {
        VbVariant cell = value;
        TryInvoke(member, kind, std::span<VbVariant>(&cell, 1)).Value();
    }

    IDispatch* object_ = nullptr;
};
