// A typed proxy of the colour button for the windows: every member goes through the dispatch
// interface by its id, so a window needs this header and platform only, not the button's library.
//
//   HueButtonProxy save(site->Control().Dispatch());
//   save.SetCaption("保存(F5)");
//   save.SetEnabled(false);
//
// Failures throw vb::Error in the caller, as a VB statement raises its run-time error.
#pragma once

#include "huebtnids.h"

#include "activex/dispatchref.h"

class HueButtonProxy {
public:
    HueButtonProxy() = default;
    explicit HueButtonProxy(IDispatch* button) : button_(button) {}
    explicit HueButtonProxy(DispatchRef button) : button_(std::move(button)) {}

    const DispatchRef& Ref() const { return button_; }
    explicit operator bool() const { return bool(button_); }

    int32_t Persent() const { return Long(huebtn::kPersent); }
    void SetPersent(int32_t value) const { button_.Put(huebtn::kPersent, value); }
    int32_t Style() const { return Long(huebtn::kStyle); }
    void SetStyle(int32_t value) const { button_.Put(huebtn::kStyle, value); }
    // A picture object (Handle, Type, Width, Height); Nothing for none. Setting it also sets
    // ImageSize to the picture's width in pixels.
    DispatchRef Image() const { return DispatchRef::FromVariant(button_.Get(huebtn::kImage)); }
    void SetImage(const DispatchRef& picture) const { button_.PutRef(huebtn::kImage, picture.ToVariant()); }
    int32_t ImageSize() const { return Long(huebtn::kImageSize); }
    void SetImageSize(int32_t value) const { button_.Put(huebtn::kImageSize, value); }

    // Colours 0x00BBGGRR.
    int32_t ColorPnormal() const { return Long(huebtn::kColorPnormal); }
    void SetColorPnormal(int32_t value) const { button_.Put(huebtn::kColorPnormal, value); }
    int32_t ColorPmove() const { return Long(huebtn::kColorPmove); }
    void SetColorPmove(int32_t value) const { button_.Put(huebtn::kColorPmove, value); }
    int32_t ColorPdown() const { return Long(huebtn::kColorPdown); }
    void SetColorPdown(int32_t value) const { button_.Put(huebtn::kColorPdown, value); }
    int32_t ColorTnormal() const { return Long(huebtn::kColorTnormal); }
    void SetColorTnormal(int32_t value) const { button_.Put(huebtn::kColorTnormal, value); }
    int32_t ColorTmove() const { return Long(huebtn::kColorTmove); }
    void SetColorTmove(int32_t value) const { button_.Put(huebtn::kColorTmove, value); }
    int32_t ColorTdown() const { return Long(huebtn::kColorTdown); }
    void SetColorTdown(int32_t value) const { button_.Put(huebtn::kColorTdown, value); }
    int32_t Bordercolor() const { return Long(huebtn::kBordercolor); }
    void SetBordercolor(int32_t value) const { button_.Put(huebtn::kBordercolor, value); }
    int32_t ShadowColor() const { return Long(huebtn::kShadowColor); }
    void SetShadowColor(int32_t value) const { button_.Put(huebtn::kShadowColor, value); }
    int32_t ColorFnormal() const { return Long(huebtn::kColorFnormal); }
    void SetColorFnormal(int32_t value) const { button_.Put(huebtn::kColorFnormal, value); }
    int32_t ColorFmove() const { return Long(huebtn::kColorFmove); }
    void SetColorFmove(int32_t value) const { button_.Put(huebtn::kColorFmove, value); }
    int32_t ColorFdown() const { return Long(huebtn::kColorFdown); }
    void SetColorFdown(int32_t value) const { button_.Put(huebtn::kColorFdown, value); }

    // Draws a look (huebtn::kLook*) with a border style at once, from the last layout.
    void drawbotton(int32_t look, int32_t borderStyle) const
    {
        VbVariant args[] = {look, borderStyle};
        button_.CallByRef(huebtn::kDrawbotton, args);
    }

    QString Caption() const { return vb::CStr(button_.Get(huebtn::kCaption)); }
    void SetCaption(const QString& value) const { button_.Put(huebtn::kCaption, value); }
    // Border styles 0 none, 1 frame, 2 raised, 3 sunken, 4 / 5 frame with a raised / sunken picture part.
    int32_t BorderStyleOut() const { return Long(huebtn::kBorderStyleOut); }
    void SetBorderStyleOut(int32_t value) const { button_.Put(huebtn::kBorderStyleOut, value); }
    int32_t BorderStyleMove() const { return Long(huebtn::kBorderStyleMove); }
    void SetBorderStyleMove(int32_t value) const { button_.Put(huebtn::kBorderStyleMove, value); }
    int32_t BorderStyleDown() const { return Long(huebtn::kBorderStyleDown); }
    void SetBorderStyleDown(int32_t value) const { button_.Put(huebtn::kBorderStyleDown, value); }
    bool Enabled() const { return vb::CBool(button_.Get(huebtn::kEnabled)); }
    void SetEnabled(bool value) const { button_.Put(huebtn::kEnabled, value); }
    // A font object (Name, Size, Bold, ...); the button keeps a copy of what it describes.
    DispatchRef Font() const { return DispatchRef::FromVariant(button_.Get(huebtn::kFont)); }
    void SetFont(const DispatchRef& font) const { button_.PutRef(huebtn::kFont, font.ToVariant()); }
    QString Keys() const { return vb::CStr(button_.Get(huebtn::kKeys)); }
    void SetKeys(const QString& value) const { button_.Put(huebtn::kKeys, value); }
    QString TipText() const { return vb::CStr(button_.Get(huebtn::kTipText)); }
    void SetTipText(const QString& value) const { button_.Put(huebtn::kTipText, value); }

private:
    int32_t Long(DISPID id) const { return vb::CLng(button_.Get(id)); }
    DispatchRef button_;
};
