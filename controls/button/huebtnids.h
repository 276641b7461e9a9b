// The COM identity of the colour button library huebtn: type library, classes, interfaces and the
// dispatch ids of _qnhuebtn, __qnhuebtn and _DrawPic. The windows drive the button by these ids,
// so they are the contract.
#pragma once

#include "com/com.h"

// Type library "huebtn", version 1.0.
inline constexpr GUID LIBID_Huebtn{0xD7D29040, 0x0190, 0x41AB, {0x88, 0x32, 0xFB, 0x23, 0x2A, 0x6B, 0x9A, 0xE8}};
inline constexpr CLSID CLSID_qnhuebtn{0xEDB6410E, 0x0CAE, 0x4CC9, {0x84, 0xCC, 0x15, 0xEF, 0x2B, 0x9C, 0xC6, 0xF2}};
inline constexpr IID IID__qnhuebtn{0xDED5E5D1, 0xDFAD, 0x4D3E, {0xA4, 0x57, 0x8E, 0x20, 0x55, 0xAA, 0x6E, 0xBE}};
inline constexpr IID DIID___qnhuebtn{0x93AFF5B3, 0xE15D, 0x400B, {0x8D, 0x65, 0xB2, 0x35, 0x2E, 0xDB, 0xB2, 0x65}};
// The image drawing class: in the type library, but not creatable from outside the library.
inline constexpr CLSID CLSID_DrawPic{0x82BF1B59, 0x27D1, 0x4EFC, {0x8E, 0x2E, 0x3C, 0x82, 0xAA, 0x6A, 0x3B, 0xE4}};
inline constexpr IID IID__DrawPic{0xB4ACA71C, 0x9189, 0x4D99, {0xA2, 0x07, 0x8C, 0x5A, 0xB9, 0xA3, 0x75, 0x2B}};

inline constexpr const char16_t* kHuebtnProgId = u"huebtn.qnhuebtn";
inline constexpr const char16_t* kHuebtnTypeLibName = u"huebtn";
inline constexpr const char16_t* kHuebtnTypeLibVersion = u"1.0";

namespace huebtn {
// Properties of _qnhuebtn, in type-library order.
constexpr DISPID kPersent = 0x68030015;
constexpr DISPID kStyle = 0x68030014;
constexpr DISPID kImage = 0x68030013; // put by reference
constexpr DISPID kImageSize = 0x68030012;
constexpr DISPID kColorPnormal = 0x68030011;
constexpr DISPID kColorPmove = 0x68030010;
constexpr DISPID kColorPdown = 0x6803000F;
constexpr DISPID kColorTnormal = 0x6803000E;
constexpr DISPID kColorTmove = 0x6803000D;
constexpr DISPID kColorTdown = 0x6803000C;
constexpr DISPID kBordercolor = 0x6803000B;
constexpr DISPID kShadowColor = 0x6803000A;
constexpr DISPID kColorFnormal = 0x68030009;
constexpr DISPID kColorFmove = 0x68030008;
constexpr DISPID kColorFdown = 0x68030007;
constexpr DISPID kCaption = 0x68030006;
constexpr DISPID kBorderStyleOut = 0x68030005;
constexpr DISPID kBorderStyleMove = 0x68030004;
constexpr DISPID kBorderStyleDown = 0x68030003;
constexpr DISPID kEnabled = 0x68030002;
constexpr DISPID kFont = -512; // DISPID_FONT; put by reference
constexpr DISPID kKeys = 0x68030001;
constexpr DISPID kTipText = 0x68030000;
// Method: drawbotton(ByRef look As Long, ByRef borderStyle As Long).
constexpr DISPID kDrawbotton = 0x60030022;

// Looks (the first argument of drawbotton).
constexpr int kLookNormal = 0;
constexpr int kLookMove = 1;
constexpr int kLookDown = 2;
constexpr int kLookDisabled = 3;

// Events of __qnhuebtn.
constexpr DISPID kEventClick = 1;
constexpr DISPID kEventMouseDown = 2; // Button, Shift As Integer, x, y As Single (pixels), all ByRef
constexpr DISPID kEventMouseUp = 3;   // the same

// Methods of _DrawPic; every argument ByRef, top before left.
constexpr DISPID kDrawPic = 0x60030001;        // hdcmb, pic, lTop, lLeft, lWidth, lHeight, Picx, Picy
constexpr DISPID kDrawDisabledPic = 0x60030002; // the same
constexpr DISPID kDrawShadowPic = 0x60030003;   // the same, then ShadowColor
} // namespace huebtn
