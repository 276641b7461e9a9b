#include "activex/vbvariant.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <new>

using vb::Error;
using vb::MakeError;
using vb::Result;

namespace {

// An exception from the object stops here, because callers such as MoveFrom's neighbours and
// ToVariant go on as if the call had worked. Null is accepted.
void SafeAddRef(IUnknown* unknown) noexcept
{
    try {
        if (unknown)
            unknown->AddRef();
    } catch (...) {
    }
}

// Reset and the destructor are noexcept, so an exception escaping from Release would end the
// process.
void SafeRelease(IUnknown* unknown) noexcept
{
    try {
        if (unknown)
            unknown->Release();
    } catch (...) {
    }
}

// Text as VB reads a number: decimal, or &H / &O with up to 32 bits.
Result<double> NumberFromText(const QString& raw)
{
    const QString text = raw.trimmed();
    // A bare "&H" has no digits; it falls through to the decimal pattern and ends as a type
    // mismatch.
    if (text.size() > 2 && text[0] == QLatin1Char('&')) {
        const QChar radixChar = text[1].toUpper();
        const int radix = radixChar == QLatin1Char('H') ? 16 : radixChar == QLatin1Char('O') ? 8 : 0;
        if (radix != 0) {
            bool ok = false;
            const qulonglong value = text.mid(2).toULongLong(&ok, radix);
            // The conversion itself would accept a sign, but "&H-1" is not a VB number.
            if (!ok || text.mid(2).startsWith(QLatin1Char('+')) || text.mid(2).startsWith(QLatin1Char('-')))
                return MakeError(vb::kErrTypeMismatch);
            if (value > 0xFFFFFFFFull)
                return MakeError(vb::kErrOverflow);
            // The 32 bits are read as two's complement: &HFFFFFFFF gives -1, while &HFFFF stays
            // 65535.
            return double(int32_t(uint32_t(value)));
        }
    }
    // Needs a digit on at least one side of the point: "1." and "-.5" match, while ".", "inf",
    // "1,000" and "1.2.3" do not. The whole text must match, so no trailing characters slip
    // through.
    static const QRegularExpression decimal(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eEdD][+-]?[0-9]+)?$"));
    if (!decimal.match(text).hasMatch())
        return MakeError(vb::kErrTypeMismatch);
    QString normal = text;
    normal.replace(QLatin1Char('d'), QLatin1Char('e')).replace(QLatin1Char('D'), QLatin1Char('e'));
    bool ok = false;
    const double value = normal.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return MakeError(vb::kErrOverflow); // the pattern matched, so only the range can fail
    return value;
}

// Rounds to the nearest integer, halves to even, and checks the range.
template <class Int>
Result<Int> RoundToInt(double value)
{
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    const double rounded = std::nearbyint(value);
    // Tested after rounding, so 32767.4 still fits an Integer and 32767.5 does not. The negated
    // form also catches NaN, for which both comparisons are false. It must come before the cast,
    // which is undefined for a value out of range.
    if (!(rounded >= double(std::numeric_limits<Int>::min()) && rounded <= double(std::numeric_limits<Int>::max())))
        return MakeError(vb::kErrOverflow);
    return Int(rounded);
}

QString VbNumberText(double value, int digits)
{
    // Also catches negative zero, which compares equal to 0 and could otherwise print with a sign.
    if (value == 0)
        return QStringLiteral("0");
    // The g format switches to an exponent for very large and very small values; 1e+20 then
    // becomes 1E+20.
    QString text = QString::number(value, 'g', digits);
    text.replace(QLatin1Char('e'), QLatin1Char('E'));
    return text;
}

} // namespace

// Takes a reference of its own; the caller keeps the one it has. A null pointer gives Nothing.
VbVariant::VbVariant(IDispatch* object)
    : type_(Type::Object)
{
    object_ = object;
    isDispatch_ = object != nullptr;
    SafeAddRef(object_);
}

// isDispatch_ is not set, because an IUnknown pointer alone does not tell that the object has
// IDispatch.
VbVariant::VbVariant(IUnknown* object)
    : type_(Type::Object)
{
    object_ = object;
    SafeAddRef(object_);
}

VbVariant VbVariant::Null()
{
    VbVariant v;
    v.type_ = Type::Null;
    return v;
}

// Nothing is an Object without a pointer, so it differs in type from Empty and from Null.
VbVariant VbVariant::Nothing()
{
    VbVariant v;
    v.type_ = Type::Object;
    return v;
}

// Stands for an omitted optional argument; ToVariant writes it as DISP_E_PARAMNOTFOUND.
VbVariant VbVariant::Missing()
{
    VbVariant v;
    v.type_ = Type::Missing;
    return v;
}

VbVariant::VbVariant(const VbVariant& other)
{
    CopyFrom(other);
}

VbVariant::VbVariant(VbVariant&& other) noexcept
{
    MoveFrom(other);
}

VbVariant& VbVariant::operator=(const VbVariant& other)
{
    if (this != &other) {
        // The copy is made before the old value goes. If other lives inside the object held here,
        // releasing first could destroy it before it was read.
        VbVariant copy(other);
        Reset();
        MoveFrom(copy);
    }
    return *this;
}

VbVariant& VbVariant::operator=(VbVariant&& other) noexcept
{
    // Without this test a self-move would reset the value and then move from the emptied variant.
    if (this != &other) {
        Reset();
        MoveFrom(other);
    }
    return *this;
}

VbVariant::~VbVariant()
{
    Reset();
}

// Gives back the reference if an object is held and leaves an Empty variant, so a second call
// releases nothing.
void VbVariant::Reset() noexcept
{
    if (type_ == Type::Object)
        SafeRelease(object_);
    type_ = Type::Empty;
    object_ = nullptr;
    isDispatch_ = false;
    text_.clear();
}

void VbVariant::CopyFrom(const VbVariant& other)
{
    text_ = other.text_;
    type_ = other.type_;
    // Types without a payload in the switch, such as Null and Missing, end up with these two
    // cleared.
    r8_ = 0;
    object_ = nullptr;
    switch (other.type_) {
    case Type::Integer: i2_ = other.i2_; break;
    case Type::Long: i4_ = other.i4_; break;
    case Type::Single: r4_ = other.r4_; break;
    case Type::Double: r8_ = other.r8_; break;
    case Type::Boolean: bool_ = other.bool_; break;
    case Type::Object:
        object_ = other.object_;
        // Both variants now hold the object, and each will release it once.
        SafeAddRef(object_);
        break;
    default: break;
    }
    isDispatch_ = other.isDispatch_;
}

// Overwrites this variant without releasing what it held, so it must be new or just Reset, as in
// the constructor and both assignments. other is left Empty.
void VbVariant::MoveFrom(VbVariant& other) noexcept
{
    type_ = other.type_;
    r8_ = 0;
    object_ = nullptr;
    switch (other.type_) {
    case Type::Integer: i2_ = other.i2_; break;
    case Type::Long: i4_ = other.i4_; break;
    case Type::Single: r4_ = other.r4_; break;
    case Type::Double: r8_ = other.r8_; break;
    case Type::Boolean: bool_ = other.bool_; break;
    case Type::Object: object_ = other.object_; break;
    default: break;
    }
    isDispatch_ = other.isDispatch_;
    text_ = std::move(other.text_);
    other.type_ = Type::Empty; // the reference moved: no Release
    other.object_ = nullptr;
    other.isDispatch_ = false;
    other.text_.clear();
}

// Boolean counts as a number because it converts to -1 or 0. A text does not, even "16", which
// keeps Equals from comparing it with a number.
bool VbVariant::IsNumeric() const
{
    switch (type_) {
    case Type::Integer:
    case Type::Long:
    case Type::Single:
    case Type::Double:
    case Type::Boolean: return true;
    default: return false;
    }
}

// Null for Nothing, for an object known just as IUnknown and for other types. The pointer is
// borrowed: no reference is added for the caller.
IDispatch* VbVariant::Dispatch() const
{
    return type_ == Type::Object && isDispatch_ ? static_cast<IDispatch*>(object_) : nullptr;
}

// The base of the numeric conversions; the error it picks is passed on unchanged by ToInteger,
// ToLong, ToSingle and ToBoolean.
Result<double> VbVariant::ToDouble() const
{
    switch (type_) {
    case Type::Empty: return 0.0;
    case Type::Integer: return double(i2_);
    case Type::Long: return double(i4_);
    case Type::Single: return double(r4_);
    case Type::Double: return r8_;
    case Type::Boolean: return bool_ ? -1.0 : 0.0;
    case Type::String: return NumberFromText(text_);
    case Type::Null: return MakeError(vb::kErrInvalidUseOfNull);
    // Nothing gives the error for an object that is not set. A real object is a type mismatch: it
    // is not asked for a default value.
    case Type::Object: return MakeError(object_ ? vb::kErrTypeMismatch : vb::kErrObjectNotSet);
    case Type::Missing: return MakeError(vb::kErrTypeMismatch);
    }
    return MakeError(vb::kErrTypeMismatch);
}

// A text goes the same way as a number: "2.5" is parsed to 2.5 and then rounds to 2.
Result<int16_t> VbVariant::ToInteger() const
{
    const auto number = ToDouble();
    if (!number)
        return number.error();
    return RoundToInt<int16_t>(*number);
}

Result<int32_t> VbVariant::ToLong() const
{
    // A shortcut: a double holds each 32-bit integer exactly, so the longer way would give the
    // same value.
    if (type_ == Type::Long)
        return i4_;
    const auto number = ToDouble();
    if (!number)
        return number.error();
    return RoundToInt<int32_t>(*number);
}

Result<float> VbVariant::ToSingle() const
{
    const auto number = ToDouble();
    if (!number)
        return number.error();
    const double value = *number;
    // NaN needs its own test, since a comparison with it is false. An infinity or 1E39 exceeds the
    // largest float and is caught by the second.
    if (std::isnan(value) || std::fabs(value) > double(std::numeric_limits<float>::max()))
        return MakeError(vb::kErrOverflow);
    return float(value);
}

Result<bool> VbVariant::ToBoolean() const
{
    if (type_ == Type::Boolean)
        return bool_;
    if (type_ == Type::String) {
        // The words are tried first, in any case and with blanks around them. Other text must be a
        // number, so "-2" is True and "yes" is a type mismatch.
        const QString text = text_.trimmed();
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
    }
    const auto number = ToDouble();
    if (!number)
        return number.error();
    // Compared without rounding, so 0.4 is True.
    return *number != 0;
}

Result<QString> VbVariant::ToText() const
{
    switch (type_) {
    case Type::Empty: return QString();
    case Type::Integer: return QString::number(i2_);
    case Type::Long: return QString::number(i4_);
    // Seven digits for a Single and fifteen for a Double keep binary noise out of the text: 0.1f
    // widened to double is about 0.100000001490116 but prints as 0.1.
    case Type::Single: return VbNumberText(double(r4_), 7);
    case Type::Double: return VbNumberText(r8_, 15);
    case Type::Boolean: return bool_ ? QStringLiteral("True") : QStringLiteral("False");
    case Type::String: return text_;
    case Type::Null: return MakeError(vb::kErrInvalidUseOfNull);
    case Type::Object: return MakeError(object_ ? vb::kErrTypeMismatch : vb::kErrObjectNotSet);
    case Type::Missing: return MakeError(vb::kErrTypeMismatch);
    }
    return MakeError(vb::kErrTypeMismatch);
}

namespace {
// The C++ type of the result picks the constructor, so an int16_t becomes an Integer variant; an
// error is passed on as it is.
template <class T>
Result<VbVariant> AsVariant(const Result<T>& converted)
{
    return converted ? Result<VbVariant>(VbVariant(*converted)) : Result<VbVariant>(converted.error());
}
} // namespace

Result<VbVariant> VbVariant::ConvertedTo(Type type) const
{
    // Comes before the switch so that Null, Empty, Missing and objects convert to their own type,
    // which the switch would refuse.
    if (type == type_)
        return *this;
    switch (type) {
    case Type::Integer:
        return AsVariant(ToInteger());
    case Type::Long:
        return AsVariant(ToLong());
    case Type::Single:
        return AsVariant(ToSingle());
    case Type::Double:
        return AsVariant(ToDouble());
    case Type::Boolean:
        return AsVariant(ToBoolean());
    case Type::String:
        return AsVariant(ToText());
    case Type::Object:
        return MakeError(vb::kErrTypeMismatch); // only an object is an object
    case Type::Empty:
    case Type::Null:
    case Type::Missing: return MakeError(vb::kErrTypeMismatch);
    }
    return MakeError(vb::kErrTypeMismatch);
}

// Strict comparison: Integer 16 and Long 16 differ. Texts compare with regard to case, objects by
// pointer.
bool VbVariant::operator==(const VbVariant& other) const
{
    if (type_ != other.type_)
        return false;
    switch (type_) {
    case Type::Integer: return i2_ == other.i2_;
    case Type::Long: return i4_ == other.i4_;
    case Type::Single: return r4_ == other.r4_;
    case Type::Double: return r8_ == other.r8_;
    case Type::Boolean: return bool_ == other.bool_;
    case Type::String: return text_ == other.text_;
    case Type::Object: return object_ == other.object_;
    // Empty, Null and Missing carry no value, so equal types are enough.
    default: return true;
    }
}

bool VbVariant::Equals(const VbVariant& other) const
{
    // Empty compares as 0 with a number and as "" with a text.
    const bool numbers = (IsNumeric() || IsEmpty()) && (other.IsNumeric() || other.IsEmpty());
    if (numbers)
        return *ToDouble() == *other.ToDouble();
    // Two Empty variants were settled above, so at least one side is a text here, and ToText
    // cannot fail for either.
    const bool texts = (type_ == Type::String || IsEmpty()) && (other.type_ == Type::String || other.IsEmpty());
    if (texts)
        return *ToText() == *other.ToText();
    // What remains is mixed or has no number or text, such as "16" with 16 or Null with Null; it
    // is equal just if type and value match.
    return *this == other;
}

// ---- VARIANT -------------------------------------------------------------------------------------

Result<VbVariant> VbVariant::FromVariant(const VARIANT& variant)
{
    const bool byRef = (variant.vt & VT_BYREF) != 0;
    // Other flags stay in vt, so an array of Long does not pass for a Long and falls to the
    // default.
    const VARTYPE vt = VARTYPE(variant.vt & ~VT_BYREF);
    // Tested once here, because the by-reference cases below read through the pointer.
    if (byRef && !variant.byref)
        return MakeError(vb::kErrTypeMismatch);
    try {
        switch (vt) {
        case VT_EMPTY: return VbVariant();
        case VT_NULL: return Null();
        case VT_I2: return VbVariant(byRef ? *static_cast<const int16_t*>(variant.byref) : variant.iVal);
        case VT_I4: return VbVariant(byRef ? *static_cast<const int32_t*>(variant.byref) : variant.lVal);
        case VT_R4: return VbVariant(byRef ? *static_cast<const float*>(variant.byref) : variant.fltVal);
        case VT_R8:
        // A date keeps its number but becomes a Double; ToVariant will write it as VT_R8, not as a
        // date.
        case VT_DATE: return VbVariant(byRef ? *static_cast<const double*>(variant.byref) : variant.dblVal);
        case VT_CY: return VbVariant(double(byRef ? *static_cast<const int64_t*>(variant.byref) : variant.llVal) / 10000.0);
        // A byte has no type of its own here; 0 to 255 fits an Integer.
        case VT_UI1: return VbVariant(int16_t(byRef ? *static_cast<const uint8_t*>(variant.byref) : variant.bVal));
        case VT_I8: {
            const int64_t value = byRef ? *static_cast<const int64_t*>(variant.byref) : variant.llVal;
            // A value that fits becomes a Long. A larger one, such as 3000000000, becomes a
            // Double, which is exact up to 2 to the power 53.
            if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max())
                return VbVariant(int32_t(value));
            return VbVariant(double(value));
        }
        case VT_BOOL: return VbVariant((byRef ? *variant.pboolVal : variant.boolVal) != 0);
        case VT_BSTR: return VbVariant(QStringFromBstr(byRef ? *variant.pbstrVal : variant.bstrVal));
        // The constructor adds a reference, so the source VARIANT keeps its own and its owner
        // still clears it.
        case VT_DISPATCH: return VbVariant(byRef ? *static_cast<IDispatch* const*>(variant.byref) : variant.pdispVal);
        case VT_UNKNOWN: return VbVariant(byRef ? *static_cast<IUnknown* const*>(variant.byref) : variant.punkVal);
        case VT_ERROR: {
            const HRESULT code = byRef ? *static_cast<const HRESULT*>(variant.byref) : variant.scode;
            if (code == DISP_E_PARAMNOTFOUND)
                return Missing();
            return MakeError(vb::kErrTypeMismatch);
        }
        case VT_VARIANT:
            // The inner VARIANT is read by the same rules and may itself be by reference.
            // VT_VARIANT is valid just with VT_BYREF.
            if (byRef)
                return FromVariant(*variant.pvarVal);
            return MakeError(vb::kErrTypeMismatch);
        default: return MakeError(vb::kErrTypeMismatch);
        }
    } catch (const std::bad_alloc&) {
        // Turns a failed allocation into an error result, so the caller has one way to handle
        // failure.
        return MakeError(vb::kErrOutOfMemory);
    }
}

// On success the caller owns what out holds and must clear it. out must be an initialised VARIANT,
// since its old content is cleared.
HRESULT VbVariant::ToVariant(VARIANT* out) const
{
    if (!out)
        return E_POINTER;
    // The value is built in a local, so a failed string allocation returns with out unchanged.
    VARIANT filled;
    VariantInit(&filled);
    switch (type_) {
    case Type::Empty: break;
    case Type::Null: filled.vt = VT_NULL; break;
    case Type::Integer: filled.vt = VT_I2; filled.iVal = i2_; break;
    case Type::Long: filled.vt = VT_I4; filled.lVal = i4_; break;
    case Type::Single: filled.vt = VT_R4; filled.fltVal = r4_; break;
    case Type::Double: filled.vt = VT_R8; filled.dblVal = r8_; break;
    case Type::Boolean: filled.vt = VT_BOOL; filled.boolVal = bool_ ? VARIANT_TRUE : VARIANT_FALSE; break;
    case Type::String:
        filled.bstrVal = BstrFromQString(text_);
        if (!filled.bstrVal)
            return E_OUTOFMEMORY;
        filled.vt = VT_BSTR;
        break;
    case Type::Object:
        if (object_ && !isDispatch_) {
            filled.vt = VT_UNKNOWN;
            filled.punkVal = object_;
        } else {
            filled.vt = VT_DISPATCH; // Nothing is a null dispatch reference
            // The cast holds because isDispatch_ is set where the pointer came in as an IDispatch;
            // for Nothing it casts a null.
            filled.pdispVal = static_cast<IDispatch*>(object_);
        }
        // This reference belongs to the VARIANT and is given back when that is cleared.
        SafeAddRef(object_);
        break;
    case Type::Missing: filled.vt = VT_ERROR; filled.scode = DISP_E_PARAMNOTFOUND; break;
    }
    // Comes after the new reference is taken: if out held the last other reference to the same
    // object, clearing it first could destroy the object.
    VariantClear(out);
    *out = filled;
    return S_OK;
}
