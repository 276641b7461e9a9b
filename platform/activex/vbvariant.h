// VbVariant: a VB Variant as a C++ value, convertible to and from the automation VARIANT, with
// VB's coercions (CInt, CLng, CSng, CDbl, CBool, CStr).
//
// Rules kept from VB: Boolean True is -1; a number rounds to an integer to the nearest value
// with halves to the even neighbour (2.5 -> 2, 3.5 -> 4); a result out of range is error 6, text
// that is not a number error 13, Null error 94, Nothing error 91. Text reads as a number when it
// is a decimal number (optional sign, fraction and exponent, surrounding blanks ignored) or
// &H / &O hexadecimal or octal (32 bits, two's complement).
#pragma once

#include "com/vberror.h"
#include "com/com.h"

#include <QString>
#include <cstdint>

class VbVariant {
public:
    enum class Type { Empty, Null, Integer, Long, Single, Double, Boolean, String, Object, Missing };

    VbVariant() = default; // Empty
    VbVariant(int16_t value) : type_(Type::Integer) { i2_ = value; }
    VbVariant(int32_t value) : type_(Type::Long) { i4_ = value; }
    VbVariant(float value) : type_(Type::Single) { r4_ = value; }
    VbVariant(double value) : type_(Type::Double) { r8_ = value; }
    VbVariant(bool value) : type_(Type::Boolean) { bool_ = value; }
    VbVariant(const QString& value) : type_(Type::String), text_(value) {}
    VbVariant(const char* utf8) : VbVariant(QString::fromUtf8(utf8)) {}
    VbVariant(const void*) = delete; // no silent pointer-to-Boolean conversion
    // An object reference (AddRef); a null pointer is Nothing.
    explicit VbVariant(IDispatch* object);
    explicit VbVariant(IUnknown* object);

    static VbVariant Null();
    static VbVariant Nothing();
    static VbVariant Missing(); // an omitted optional argument

    VbVariant(const VbVariant& other);
    VbVariant(VbVariant&& other) noexcept;
    VbVariant& operator=(const VbVariant& other);
    VbVariant& operator=(VbVariant&& other) noexcept;
    ~VbVariant();

    Type type() const { return type_; }
    bool IsEmpty() const { return type_ == Type::Empty; }
    bool IsNull() const { return type_ == Type::Null; }
    bool IsMissing() const { return type_ == Type::Missing; }
    bool IsObject() const { return type_ == Type::Object; } // Nothing included
    bool IsNothing() const { return type_ == Type::Object && !object_; }
    bool IsNumeric() const; // Integer, Long, Single, Double, Boolean

    // The object held, without a reference of its own; null for Nothing and non-objects.
    IUnknown* Object() const { return type_ == Type::Object ? object_ : nullptr; }
    // The object when it was given (or arrived) as an IDispatch; else null.
    IDispatch* Dispatch() const;

    // The coercions; they never throw.
    vb::Result<int16_t> ToInteger() const;
    vb::Result<int32_t> ToLong() const;
    vb::Result<float> ToSingle() const;
    vb::Result<double> ToDouble() const;
    vb::Result<bool> ToBoolean() const;
    vb::Result<QString> ToText() const;
    // This value as the given type (Empty, Null and Missing stay what they are only as themselves).
    vb::Result<VbVariant> ConvertedTo(Type type) const;

    // Same type and same value (objects: the same pointer).
    bool operator==(const VbVariant& other) const;
    // VB's "=" for a value against a default: numbers (Booleans as -1 / 0) compare by value
    // whatever their types, texts exactly, objects by identity; Empty equals 0 and ""; Null and
    // Missing equal only themselves; a number never equals a text.
    bool Equals(const VbVariant& other) const;

    // ---- VARIANT ----
    // Copies the value (the text, a reference to the object). By-reference variants are read
    // through. Currency and Date read as Double, Byte as Integer; a VT_ERROR of
    // DISP_E_PARAMNOTFOUND is Missing. Other types are a type mismatch.
    static vb::Result<VbVariant> FromVariant(const VARIANT& variant);
    // Clears *out and fills it with a copy (a new BSTR, an AddRef'd object).
    HRESULT ToVariant(VARIANT* out) const;

private:
    void Reset() noexcept;
    void CopyFrom(const VbVariant& other);
    void MoveFrom(VbVariant& other) noexcept;

    Type type_ = Type::Empty;
    union {
        int16_t i2_;
        int32_t i4_;
        float r4_;
        double r8_;
        bool bool_;
        IUnknown* object_ = nullptr;
    };
    bool isDispatch_ = false; // object_ points at an IDispatch
    QString text_;
};

// The VB conversion functions: they throw vb::Error in the calling code.
namespace vb {
inline int16_t CInt(const VbVariant& v) { return v.ToInteger().Value(); }
inline int32_t CLng(const VbVariant& v) { return v.ToLong().Value(); }
inline float CSng(const VbVariant& v) { return v.ToSingle().Value(); }
inline double CDbl(const VbVariant& v) { return v.ToDouble().Value(); }
inline bool CBool(const VbVariant& v) { return v.ToBoolean().Value(); }
inline QString CStr(const VbVariant& v) { return v.ToText().Value(); }
} // namespace vb
