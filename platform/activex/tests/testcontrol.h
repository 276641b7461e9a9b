// The control class of the test library libactivextestcontrol.so, shared by the library and
// the tests.
#pragma once

#include "com/com.h"

inline constexpr CLSID CLSID_ActiveXTestControl{0x3B0CA86B, 0x2C4D, 0x4B96, {0x96, 0xEC, 0x14, 0x4E, 0xF5, 0x22, 0x8A, 0x0A}};
inline constexpr const char16_t* kTestControlProgId = u"工程1.UCtestctl";

namespace testctl {
// Properties.
constexpr DISPID kTipText = 0x68030000;       // String, persisted ("0"); a put notifies with no name
constexpr DISPID kCaption = 0x68030001;       // String, persisted ("标题")
constexpr DISPID kSize = 0x68030002;          // Integer, persisted (16); a negative put is error 380
constexpr DISPID kKeys = 0x68030003;          // String: the access keys
constexpr DISPID kUserMode = 0x68030004;      // Boolean, get only: the ambient UserMode
constexpr DISPID kAccessKeyCount = 0x68030005; // Long, get only: access keys pressed
constexpr DISPID kParentEnabled = 0x68030006; // Boolean, get only
constexpr DISPID kFontName = 0x68030007;      // String, get only: the font's name (persisted as Font)
// Methods.
constexpr DISPID kFail = 0x60030000;        // Fail(number As Long, Optional text): raises the error
constexpr DISPID kTwice = 0x60030001;       // Twice(ByRef value As Long): doubles value
constexpr DISPID kFire = 0x60030002;        // Fire(button As Integer) As Boolean: raises MouseDown, then
                                            // Closing(Cancel); returns Cancel; a handler's error is raised
constexpr DISPID kExtenderTip = 0x60030003; // ExtenderTip() As String: the extender's TipText
// Events.
constexpr DISPID kMouseDown = 2; // Button, Shift As Integer, X, Y As Single
constexpr DISPID kClosing = 4;   // Cancel As Boolean
} // namespace testctl
