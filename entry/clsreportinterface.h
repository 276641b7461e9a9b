// The report component's public class: identity and interface, shared by the component and its callers.
#pragma once

#include "com/com.h"

inline constexpr GUID LIBID_repcore{0xF855C28F, 0xF252, 0x43E6, {0xAF, 0x42, 0x7D, 0x57, 0xDF, 0x70, 0xDD, 0x63}};
inline constexpr CLSID CLSID_Clsreport{0x8352F3C1, 0x106A, 0x4FC4, {0x9E, 0xA7, 0x54, 0x5F, 0xDC, 0xD4, 0xB8, 0xE6}};
inline constexpr IID IID__Clsreport{0x5D6B7E0A, 0xFABE, 0x408B, {0x87, 0xD3, 0x0A, 0x81, 0x76, 0xAE, 0xF0, 0xAB}};
inline constexpr DISPID DISPID_createrpt = 0x60030001;
inline constexpr DISPID DISPID_exelogin = 0x60030002;
inline constexpr const char16_t* kClsreportProgId = u"repcore.clsreport";

// Dual interface: the seven slots of IDispatch, then the class's own methods.
struct _Clsreport : IDispatch {
    virtual HRESULT createrpt(BSTR* strUser, BSTR* strStudyid, VARIANT* result) = 0;
    virtual HRESULT exelogin(VARIANT* result) = 0;

protected:
    ~_Clsreport() = default;
};
