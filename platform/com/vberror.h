// VB run-time errors as values: a number and its text, and a result that carries either a value
// or an error.
//
// An error travels as a value wherever it crosses a library: interface methods report it as an
// HRESULT with error information, libplatform's functions return it in a Result. Only the
// inline members below throw it (Value(), Check()), so the throw happens in the code of the
// library that asked, never inside libplatform.
#pragma once

#include "com/com.h"

#include <QString>
#include <optional>
#include <utility>

// Automation results that com.h does not name.
constexpr HRESULT DISP_E_UNKNOWNINTERFACE = static_cast<HRESULT>(0x80020001);
constexpr HRESULT DISP_E_PARAMNOTFOUND = static_cast<HRESULT>(0x80020004);
constexpr HRESULT DISP_E_NONAMEDARGS = static_cast<HRESULT>(0x80020007);
constexpr HRESULT DISP_E_OVERFLOW = static_cast<HRESULT>(0x8002000A);
constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = static_cast<HRESULT>(0x8002000F);

namespace vb {

// The run-time error numbers the controls and their users raise.
constexpr int32_t kErrInvalidCall = 5;
constexpr int32_t kErrOverflow = 6;
constexpr int32_t kErrOutOfMemory = 7;
constexpr int32_t kErrTypeMismatch = 13;
constexpr int32_t kErrInternal = 51;
constexpr int32_t kErrFileNotFound = 53;
constexpr int32_t kErrObjectNotSet = 91;
constexpr int32_t kErrInvalidUseOfNull = 94;
constexpr int32_t kErrInvalidPropertyValue = 380;
constexpr int32_t kErrNotAutomationObject = 430;
constexpr int32_t kErrNoSuchMember = 438;
constexpr int32_t kErrAutomation = 440;
constexpr int32_t kErrArgumentNotOptional = 449;
constexpr int32_t kErrWrongArgumentCount = 450;
constexpr int32_t kErrInvalidPicture = 481;

// The one error type of VB-style code across the tree: thrown inside a library's own code, caught
// by every entry guard, and carried across libraries as a value or as an HRESULT with error info.
struct Error {
    Error() = default;
    Error(int32_t number, QString description) : number(number), description(std::move(description)) {}

    int32_t number = 0;
    QString description;

    friend bool operator==(const Error&, const Error&) = default;
};

// The run-time's text for a number (the texts of the Chinese VB run-time); "" for numbers it
// does not know.
QString ErrorText(int32_t number);
// An error with the run-time's text for its number.
Error MakeError(int32_t number);

// The error a failed automation call stands for: FACILITY_CONTROL results carry the VB number,
// the DISP_E_ results map to the numbers VB reports for them; any other failure keeps the
// HRESULT as its number with the text of error 440.
Error ErrorFromHResult(HRESULT hr);

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Error error) : error_(std::move(error)) {}

    bool ok() const { return !error_; }
    explicit operator bool() const { return ok(); }
    // Only meaningful when !ok().
    const Error& error() const { return *error_; }
    // Only meaningful when ok().
    const T& operator*() const { return value_; }
    const T* operator->() const { return &value_; }
    // The value; throws the error in the caller's code when the call failed.
    const T& Value() const&
    {
        if (error_)
            throw *error_;
        return value_;
    }
    T Value() &&
    {
        if (error_)
            throw *error_;
        return std::move(value_);
    }
    T ValueOr(T fallback) const { return error_ ? std::move(fallback) : value_; }

private:
    T value_{};
    std::optional<Error> error_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)) {}

    bool ok() const { return !error_; }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return *error_; }
    // Throws the error in the caller's code when the call failed.
    void Check() const
    {
        if (error_)
            throw *error_;
    }

private:
    std::optional<Error> error_;
};

} // namespace vb
