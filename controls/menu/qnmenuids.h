// Identities of the menu control library qnmenu: type library, class, interfaces and the
// dispatch ids of UCqnmenu. The dispatch ids are the contract between the control and the
// windows that drive it.
#pragma once

#include "com/com.h"

namespace qnmenu {

inline constexpr GUID LIBID_qnmenu{0x4480EE20, 0x2F78, 0x11D7, {0x92, 0x0C, 0x00, 0x50, 0xBA, 0x22, 0x5D, 0x92}};
inline constexpr CLSID CLSID_UCqnmenu{0x4480EE22, 0x2F78, 0x11D7, {0x92, 0x0C, 0x00, 0x50, 0xBA, 0x22, 0x5D, 0x92}};
inline constexpr IID IID__UCqnmenu{0xFFE79FC2, 0xA747, 0x4F72, {0x88, 0xDE, 0x38, 0x16, 0xED, 0x8B, 0x6A, 0xD8}};
inline constexpr IID DIID___UCqnmenu{0x23976E76, 0xA99D, 0x4F79, {0xBC, 0xDD, 0x60, 0x9E, 0xD3, 0x00, 0xC0, 0xFD}};

inline constexpr const char16_t* kProgId = u"qnmenu.UCqnmenu";
inline constexpr const char* kTypeLibName = "qnmenu";
inline constexpr const char* kTypeLibVersion = "50.0";
inline constexpr const char* kFileVersion = "1.01.0003";
// Recompose on resize, cannot link inside, inside-out activation, activate when visible,
// invisible at run time, set client site first.
inline constexpr uint32_t kMiscStatus = 0x20591;

// Design-time extent, twips.
inline constexpr int kDesignWidthTwips = 915;
inline constexpr int kDesignHeightTwips = 315;

// Properties, in the order of the interface (each read before its write).
inline constexpr DISPID DISPID_BitmapWidth = 0x6803000E;
inline constexpr DISPID DISPID_ItemHeight = 0x6803000D;
inline constexpr DISPID DISPID_ColorLeft = 0x6803000C;
inline constexpr DISPID DISPID_ColorLeftSel = 0x6803000B;
inline constexpr DISPID DISPID_ColorRight = 0x6803000A;
inline constexpr DISPID DISPID_ColorRightSel = 0x68030009;
inline constexpr DISPID DISPID_ColorFore = 0x68030008;
inline constexpr DISPID DISPID_ColorForeSel = 0x68030007;
inline constexpr DISPID DISPID_BorderColor = 0x68030006;
inline constexpr DISPID DISPID_BorderSytleSel = 0x68030005;
inline constexpr DISPID DISPID_ColSytleSel = 0x68030004;
inline constexpr DISPID DISPID_ColorShadow = 0x68030003;
inline constexpr DISPID DISPID_Colorjb = 0x68030002;
inline constexpr DISPID DISPID_SetFont = 0x68030001;
inline constexpr DISPID DISPID_SelIcon = 0x68030000;
// Methods.
inline constexpr DISPID DISPID_Convert = 0x60030014;
inline constexpr DISPID DISPID_UnloadMenu = 0x60030015;

// The members of a picture object (as IPictureDisp numbers them) that the menu reads.
inline constexpr DISPID DISPID_PictureHandle = 0;
inline constexpr DISPID DISPID_PictureType = 3;
inline constexpr DISPID DISPID_PictureWidth = 4;
inline constexpr DISPID DISPID_PictureHeight = 5;

} // namespace qnmenu
