// Typed access to a qnmenu.UCqnmenu control through its dispatch interface only: usable by any
// library without linking libqnmenu.
//
//   MenuProxy menu(site->Control().Dispatch());
//   menu.Convert(form->hWnd(), imageList.hImageList(), true);
//
// Every call throws vb::Error in the caller when the control reports one.
#pragma once

#include "activex/dispatchref.h"
#include "qnmenuids.h"

#include <cstdint>

class MenuProxy {
public:
    MenuProxy() = default;
    explicit MenuProxy(IDispatch* control) : ref_(control) {}
    explicit MenuProxy(DispatchRef control) : ref_(std::move(control)) {}

    const DispatchRef& Ref() const { return ref_; }

    int16_t BitmapWidth() const { return vb::CInt(ref_.Get(qnmenu::DISPID_BitmapWidth)); }
    void SetBitmapWidth(int16_t v) const { ref_.Put(qnmenu::DISPID_BitmapWidth, v); }
    int16_t ItemHeight() const { return vb::CInt(ref_.Get(qnmenu::DISPID_ItemHeight)); }
    void SetItemHeight(int16_t v) const { ref_.Put(qnmenu::DISPID_ItemHeight, v); }
    uint32_t ColorLeft() const { return Colour(qnmenu::DISPID_ColorLeft); }
    void SetColorLeft(uint32_t v) const { SetColour(qnmenu::DISPID_ColorLeft, v); }
    uint32_t ColorLeftSel() const { return Colour(qnmenu::DISPID_ColorLeftSel); }
    void SetColorLeftSel(uint32_t v) const { SetColour(qnmenu::DISPID_ColorLeftSel, v); }
    uint32_t ColorRight() const { return Colour(qnmenu::DISPID_ColorRight); }
    void SetColorRight(uint32_t v) const { SetColour(qnmenu::DISPID_ColorRight, v); }
    uint32_t ColorRightSel() const { return Colour(qnmenu::DISPID_ColorRightSel); }
    void SetColorRightSel(uint32_t v) const { SetColour(qnmenu::DISPID_ColorRightSel, v); }
    uint32_t ColorFore() const { return Colour(qnmenu::DISPID_ColorFore); }
    void SetColorFore(uint32_t v) const { SetColour(qnmenu::DISPID_ColorFore, v); }
    uint32_t ColorForeSel() const { return Colour(qnmenu::DISPID_ColorForeSel); }
    void SetColorForeSel(uint32_t v) const { SetColour(qnmenu::DISPID_ColorForeSel, v); }
    uint32_t BorderColor() const { return Colour(qnmenu::DISPID_BorderColor); }
    void SetBorderColor(uint32_t v) const { SetColour(qnmenu::DISPID_BorderColor, v); }
    int32_t BorderSytleSel() const { return vb::CLng(ref_.Get(qnmenu::DISPID_BorderSytleSel)); }
    void SetBorderSytleSel(int32_t v) const { ref_.Put(qnmenu::DISPID_BorderSytleSel, v); }
    int32_t ColSytleSel() const { return vb::CLng(ref_.Get(qnmenu::DISPID_ColSytleSel)); }
    void SetColSytleSel(int32_t v) const { ref_.Put(qnmenu::DISPID_ColSytleSel, v); }
    uint32_t ColorShadow() const { return Colour(qnmenu::DISPID_ColorShadow); }
    void SetColorShadow(uint32_t v) const { SetColour(qnmenu::DISPID_ColorShadow, v); }
    uint32_t Colorjb() const { return Colour(qnmenu::DISPID_Colorjb); }
    void SetColorjb(uint32_t v) const { SetColour(qnmenu::DISPID_Colorjb, v); }
    bool SetFont() const { return vb::CBool(ref_.Get(qnmenu::DISPID_SetFont)); }
    void SetSetFont(bool v) const { ref_.Put(qnmenu::DISPID_SetFont, v); }
    // A picture object (Handle, Type, Width, Height by dispatch), or Nothing.
    DispatchRef SelIcon() const { return DispatchRef::FromVariant(ref_.Get(qnmenu::DISPID_SelIcon)); }
    void SetSelIcon(const DispatchRef& picture) const { ref_.PutRef(qnmenu::DISPID_SelIcon, picture.ToVariant()); }

    // Makes the window's pop-up menus (and, with mainMenu, its bar) owner-drawn with the icons of
    // the image list given by its hImageList handle (0: none). True once installed.
    bool Convert(int32_t wndHandle, int32_t imageList, bool mainMenu) const
    {
        VbVariant args[] = {wndHandle, imageList, mainMenu};
        return vb::CBool(ref_.CallByRef(qnmenu::DISPID_Convert, args));
    }
    // Puts the window's own procedure back; error 91 without a converted window.
    void UnloadMenu() const { ref_.Call(qnmenu::DISPID_UnloadMenu); }

private:
    uint32_t Colour(DISPID id) const { return uint32_t(vb::CLng(ref_.Get(id))); }
    void SetColour(DISPID id, uint32_t v) const { ref_.Put(id, int32_t(v)); }

    DispatchRef ref_;
};
