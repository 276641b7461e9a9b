// The class of the test server library (libcomtestserver.so), shared by the server and the tests.
#pragma once

#include "com/com.h"

inline constexpr CLSID CLSID_ComTestObject{0x3C1D7E52, 0x8A41, 0x4F0B, {0x9B, 0x2E, 0x61, 0x0D, 0x5A, 0x77, 0xC4, 0x19}};
inline constexpr IID IID_IComTestObject{0x7B0E93A4, 0x2C5D, 0x4E18, {0xA6, 0x3F, 0x1E, 0x84, 0x92, 0x5B, 0x0C, 0xD7}};
// Asking the factory for this interface makes it throw a C++ exception.
inline constexpr IID IID_ComTestThrows{0x0F6B8C2D, 0x4E91, 0x4B37, {0x85, 0xA0, 0x2D, 0x63, 0x1F, 0xE8, 0x7A, 0x5C}};
inline constexpr GUID LIBID_ComTest{0x9E2F41B6, 0x5D73, 0x4A0C, {0x8E, 0x15, 0x37, 0xC2, 0x6B, 0x90, 0xAD, 0x04}};
inline constexpr const char16_t* kComTestProgId = u"repcore.comtest";
inline constexpr DISPID DISPID_ComTestSerial = 1;

struct IComTestObject : IDispatch {
    // result receives a copy of *text as VT_BSTR.
    virtual HRESULT Echo(BSTR* text, VARIANT* result) = 0;
    // A number unique to this object.
    virtual HRESULT Serial(int32_t* serial) = 0;
    // Leaves error information (number, "failed on purpose") and fails with the number's HRESULT.
    virtual HRESULT Fail(int32_t vbError) = 0;

protected:
    ~IComTestObject() = default;
};

// Exported by the server: objects alive and server locks held.
extern "C" {
using ComTestLiveObjectsFn = int (*)();
}
