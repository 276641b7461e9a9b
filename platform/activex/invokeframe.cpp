/*
 * Carries one automation call between VARIANT arguments and VbVariant cells. Prepare picks the
 * member, checks the argument count and fills cells_ in declaration order, converted where a
 * parameter has a plain type. Once the call has used the cells, Finish writes the by-reference
 * ones back and hands out the result; it relies on the member and cells that a successful Prepare
 * left. Fail reports a vb::Error in the form automation expects, and IdsOfNames serves the name
 * lookup that comes before a call.
 */
#include "activex/dispatchimpl.h"

#include <cstring>
#include <limits>

namespace {

using Type = VbVariant::Type;

Type TypeOf(ParamType type)
{
    switch (type) {
    case ParamType::Integer: return Type::Integer;
    case ParamType::Long: return Type::Long;
    case ParamType::Single: return Type::Single;
    case ParamType::Double: return Type::Double;
    case ParamType::Boolean: return Type::Boolean;
    case ParamType::String: return Type::String;
    case ParamType::Object: return Type::Object;
    // Variant has no single target type. Prepare handles Variant parameters before it calls this,
    // so Empty never becomes a conversion target.
    case ParamType::Variant: break;
    }
    return Type::Empty;
}

HRESULT ConversionFailure(const vb::Error& error)
{
    return error.number == vb::kErrOverflow ? DISP_E_OVERFLOW : DISP_E_TYPEMISMATCH;
}

// The member the call's flags ask for. VB sends METHOD | PROPERTYGET when the syntax allows
// both; a put by value or by reference goes to the put of that kind.
const MemberInfo* Resolve(const TypeTable& table, DISPID id, WORD flags, const VARIANT* value)
{
    const bool put = flags & DISPATCH_PROPERTYPUT;
    const bool putRef = flags & DISPATCH_PROPERTYPUTREF;
    if (put || putRef) {
        const bool valueIsObject = value
            && ((value->vt & ~VT_BYREF) == VT_DISPATCH || (value->vt & ~VT_BYREF) == VT_UNKNOWN);
        if (put && putRef) {
            // With both flags set the kind is open: an object tries the by-reference put first,
            // another value the by-value put. Each falls back to the other, so a number still
            // reaches a member that has only PropPutRef.
            const MemberKind first = valueIsObject ? MemberKind::PropPutRef : MemberKind::PropPut;
            const MemberKind second = valueIsObject ? MemberKind::PropPut : MemberKind::PropPutRef;
            if (const MemberInfo* m = table.Find(id, first))
                return m;
            return table.Find(id, second);
        }
        return table.Find(id, put ? MemberKind::PropPut : MemberKind::PropPutRef);
    }
    if (flags & DISPATCH_METHOD)
        if (const MemberInfo* m = table.Find(id, MemberKind::Method))
            return m;
    if (flags & DISPATCH_PROPERTYGET)
        return table.Find(id, MemberKind::PropGet);
    return nullptr;
}

// byref is untyped, so T must be exactly the type that the VARTYPE stands for, or the write would
// cover the wrong number of bytes. A failed conversion leaves the target as it was.
template <class T>
HRESULT Store(VARIANT* arg, const vb::Result<T>& value)
{
    if (!value)
        return ConversionFailure(value.error());
    *static_cast<T*>(arg->byref) = *value;
    return S_OK;
}

// Writes a cell back through a by-reference argument, converted to the argument's type.
HRESULT WriteBack(VARIANT* arg, const VbVariant& cell)
{
    const VARTYPE vt = VARTYPE(arg->vt & ~VT_BYREF);
    if (!arg->byref)
        return E_POINTER;
    switch (vt) {
    case VT_VARIANT: {
        VARIANT* target = arg->pvarVal;
        // A variant passed by reference may itself hold a reference. Following it reaches the real
        // variable and keeps that variable's type; a plain variant takes the cell's own type
        // instead.
        if (target->vt & VT_BYREF)
            return WriteBack(target, cell);
        return cell.ToVariant(target);
    }
    case VT_I2: return Store(arg, cell.ToInteger());
    case VT_I4: return Store(arg, cell.ToLong());
    case VT_R4: return Store(arg, cell.ToSingle());
    case VT_R8:
    case VT_DATE: return Store(arg, cell.ToDouble());
    case VT_BOOL: {
        const auto value = cell.ToBoolean();
        // VARIANT_TRUE is -1 in 16 bits, not a C++ true, so Store can't write this type.
        if (!value)
            return ConversionFailure(value.error());
        *arg->pboolVal = *value ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    case VT_BSTR: {
        const auto value = cell.ToText();
        if (!value)
            return ConversionFailure(value.error());
        // The new string is made before the old one is freed, so running out of memory leaves the
        // caller's string intact.
        BSTR text = BstrFromQString(*value);
        if (!text)
            return E_OUTOFMEMORY;
        SysFreeString(*arg->pbstrVal);
        *arg->pbstrVal = text;
        return S_OK;
    }
    case VT_DISPATCH:
    case VT_UNKNOWN: {
        if (!cell.IsObject())
            return DISP_E_TYPEMISMATCH;
        IUnknown* object = cell.Object();
        if (vt == VT_DISPATCH && object && !cell.Dispatch())
            return DISP_E_TYPEMISMATCH;
        auto** slot = static_cast<IUnknown**>(arg->byref);
        // AddRef comes before Release because the slot may hold the last reference to this same
        // object.
        if (object)
            object->AddRef();
        if (*slot)
            (*slot)->Release();
        *slot = vt == VT_DISPATCH ? static_cast<IUnknown*>(cell.Dispatch()) : object;
        return S_OK;
    }
    default: return DISP_E_TYPEMISMATCH;
    }
}

} // namespace

InvokeFrame::~InvokeFrame() = default;

HRESULT InvokeFrame::Prepare(const TypeTable& table, DISPID id, REFIID iid, WORD flags, DISPPARAMS* params,
                             uint32_t* argErr) noexcept
{
    if (!(iid == IID_NULL))
        return DISP_E_UNKNOWNINTERFACE;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    if (!params)
        params = &none;
    if (params->cArgs > 0 && !params->rgvarg)
        return E_INVALIDARG;
    params_ = params;

    const bool anyPut = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
    // The only named argument understood is the value of a put.
    if (params->cNamedArgs > 1 || (params->cNamedArgs == 1 && (!anyPut || !params->rgdispidNamedArgs
                                                                || params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)))
        return DISP_E_NONAMEDARGS;

    member_ = Resolve(table, id, flags, params->cArgs > 0 ? &params->rgvarg[0] : nullptr);
    if (!member_)
        return DISP_E_MEMBERNOTFOUND;

    const auto& declared = member_->params;
    const uint32_t count = params->cArgs;
    uint32_t required = 0;
    for (const ParamInfo& p : declared)
        if (!p.optional)
            ++required;
    // With two declared parameters, one of them optional, required is 1: counts 1 and 2 pass, 0
    // and 3 fail.
    if (count < required || count > uint32_t(declared.size()))
        return DISP_E_BADPARAMCOUNT;

    try {
        cells_.reserve(declared.size());
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t index = count - 1 - i; // rgvarg holds the arguments last first
            const auto cell = VbVariant::FromVariant(params->rgvarg[index]);
            const ParamInfo& param = declared[qsizetype(i)];
            // argErr takes the position in rgvarg, not the parameter's: if the first of three
            // arguments fails, i is 0 and the caller gets 2.
            auto fail = [&](HRESULT hr) {
                if (argErr)
                    *argErr = index;
                return hr;
            };
            if (!cell)
                return fail(DISP_E_TYPEMISMATCH);
            // An omitted argument is tested before the type, so it is refused for a required
            // Variant too and is not converted for an optional parameter.
            if (cell->IsMissing()) {
                if (!param.optional)
                    return fail(DISP_E_PARAMNOTOPTIONAL);
                cells_.push_back(*cell);
                continue;
            }
            if (param.type == ParamType::Variant) {
                cells_.push_back(*cell);
                continue;
            }
            if (param.type == ParamType::Object) {
                if (!cell->IsObject())
                    return fail(DISP_E_TYPEMISMATCH);
                cells_.push_back(*cell);
                continue;
            }
            const auto converted = cell->ConvertedTo(TypeOf(param.type));
            if (!converted)
                return fail(ConversionFailure(converted.error()));
            cells_.push_back(*converted);
        }
        // Trailing arguments that were left out become Missing cells, so there is one cell per
        // declared parameter whatever the caller sent.
        while (cells_.size() < size_t(declared.size()))
            cells_.push_back(VbVariant::Missing());
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
    return S_OK;
}

HRESULT InvokeFrame::Finish(VARIANT* result, uint32_t* argErr) noexcept
{
    try {
        const uint32_t count = params_->cArgs;
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t index = count - 1 - i;
            VARIANT* arg = &params_->rgvarg[index];
            // Both sides must agree: unless the caller passed a reference and the parameter is
            // declared byRef, changes to the cell stay in the frame.
            if (!(arg->vt & VT_BYREF) || !member_->params[qsizetype(i)].byRef)
                continue;
            // The first failure ends the call: arguments written before it keep their new values,
            // and result is not filled.
            if (const HRESULT hr = WriteBack(arg, cells_[i]); FAILED(hr)) {
                if (argErr)
                    *argErr = index;
                return hr;
            }
        }
        if (result && Result())
            return result_.ToVariant(result);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT InvokeFrame::Fail(const TypeTable& table, const vb::Error& error, EXCEPINFO* excepInfo) noexcept
{
    try {
        const QString text = error.description.isEmpty() ? vb::ErrorText(error.number) : error.description;
        SetErrorInfo({error.number, text, table.ClassName()});
        if (excepInfo) {
            // Clearing first leaves the fields not set below, such as the deferred fill-in
            // callback, null instead of whatever the caller's memory held.
            std::memset(excepInfo, 0, sizeof *excepInfo);
            // A number that is itself a failure result (an automation error passed on) stays as it is.
            excepInfo->scode = error.number < 0 ? error.number : HResultFromVbError(error.number);
            excepInfo->bstrDescription = BstrFromQString(text);
            excepInfo->bstrSource = BstrFromQString(table.ClassName());
        }
    } catch (...) {
    }
    return DISP_E_EXCEPTION;
}

HRESULT IdsOfNames(const TypeTable& table, OLECHAR** names, uint32_t count, DISPID* ids) noexcept
{
    if (!names || !ids || count == 0)
        return E_INVALIDARG;
    try {
        for (uint32_t i = 0; i < count; ++i)
            ids[i] = DISPID_UNKNOWN;
        const auto id = names[0] ? table.IdOfName(QString::fromUtf16(names[0])) : std::nullopt;
        if (!id)
            return DISP_E_UNKNOWNNAME;
        ids[0] = *id;
        // Further names are not looked up. For three names ids[0] is valid, the other two stay
        // DISPID_UNKNOWN and the call reports failure.
        return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}
