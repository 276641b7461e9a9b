// The COM identity of the title bar library qntitlebar: type library, class, interfaces and the
// dispatch ids of _UCtitlebar. The windows drive the bar by these ids, so they are the contract.
#pragma once

#include "com/com.h"

// Type library "工程1", version 2.0.
inline constexpr GUID LIBID_QnTitlebar{0xFD0DEECA, 0x1D3C, 0x11D6, {0x92, 0x0D, 0x00, 0x50, 0xBA, 0x22, 0x5D, 0x92}};
inline constexpr CLSID CLSID_UCtitlebar{0xFD0DEECC, 0x1D3C, 0x11D6, {0x92, 0x0D, 0x00, 0x50, 0xBA, 0x22, 0x5D, 0x92}};
inline constexpr IID IID__UCtitlebar{0xFEBB6409, 0xE7A6, 0x11D7, {0x92, 0x12, 0x00, 0x50, 0xBA, 0xA4, 0x6D, 0x60}};
inline constexpr IID DIID___UCtitlebar{0xFEBB640A, 0xE7A6, 0x11D7, {0x92, 0x12, 0x00, 0x50, 0xBA, 0xA4, 0x6D, 0x60}};
// The bar's own property page (built elsewhere); listed after the stock colour, picture and font pages.
inline constexpr CLSID CLSID_PropertyPageqn{0xFEBB63DB, 0xE7A6, 0x11D7, {0x92, 0x12, 0x00, 0x50, 0xBA, 0xA4, 0x6D, 0x60}};

inline constexpr const char16_t* kTitlebarProgId = u"工程1.UCtitlebar";
inline constexpr const char16_t* kTitlebarTypeLibName = u"工程1";
inline constexpr const char16_t* kTitlebarTypeLibVersion = u"2.0";

namespace titlebar {
// Properties.
constexpr DISPID kBackColor = 0x68030017;
constexpr DISPID kImageTitleN = 0x68030016;
constexpr DISPID kImageTitleF = 0x68030015;
constexpr DISPID kImageTitleD = 0x68030014;
constexpr DISPID kImageMaxN = 0x68030013;
constexpr DISPID kImageMaxF = 0x68030012;
constexpr DISPID kImageMaxD = 0x68030011;
constexpr DISPID kImageRestoreN = 0x68030010;
constexpr DISPID kImageRestoreF = 0x6803000F;
constexpr DISPID kImageRestoreD = 0x6803000E;
constexpr DISPID kImageMinN = 0x6803000D;
constexpr DISPID kImageMinF = 0x6803000C;
constexpr DISPID kImageMinD = 0x6803000B;
constexpr DISPID kImageCloseN = 0x6803000A;
constexpr DISPID kImageCloseF = 0x68030009;
constexpr DISPID kImageCloseD = 0x68030008;
constexpr DISPID kBtnsize = 0x68030007;
constexpr DISPID kBMin = 0x68030006;
constexpr DISPID kBMax = 0x68030005;
constexpr DISPID kCaption = 0x68030004;
constexpr DISPID kBGpic = 0x68030003;
constexpr DISPID kFont = -512; // DISPID_FONT
constexpr DISPID kForeColor = 0x68030002;
constexpr DISPID kFrm = 0x68030001;
constexpr DISPID kBClose = 0x68030000;
// Methods: the frame services.
constexpr DISPID kConvert = 0x60030032;
constexpr DISPID kDrawFrmBorder = 0x60030033;
constexpr DISPID kFreeFrmBorder = 0x60030034;
constexpr DISPID kMaxMin = 0x60030035;
constexpr DISPID kFreeMaxMin = 0x60030036;
constexpr DISPID kDrawBG = 0x60030037;
// Events of __UCtitlebar.
constexpr DISPID kEventMouseDown = 1; // Button, Shift As Integer, x, y As Single (twips)
constexpr DISPID kEventMouseup = 2;   // the same
constexpr DISPID kEventClick = 3;
} // namespace titlebar
