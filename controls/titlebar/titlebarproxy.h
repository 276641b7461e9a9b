// The typed proxy of the title bar "工程1.UCtitlebar": every member of _UCtitlebar by its
// dispatch id, over a DispatchRef, plus the container's extender (Left, Top, Width, Height) of
// the bar through its site. Header only: a window's library uses it without linking the bar's.
// Errors are the members' vb::Error, thrown in the caller.
#pragma once

#include "activex/controlsite.h"
#include "activex/dispatchref.h"
#include "controls/titlebar/titlebarids.h"

#include <QString>
#include <cstdint>

// Turns typed calls into dispatch calls by id on one bar, and sends position and size to the bar's
// site instead. The proxy caches no property: each getter asks the bar and converts the variant it
// gets, and the setters are const because they change the bar and not the proxy. Plain values go
// out with Put, while pictures, the font and the window are objects and go with PutRef. FromSite
// supplies both halves; a proxy built from a DispatchRef alone serves everything but the extender
// members.
class TitleBarProxy {
public:
    TitleBarProxy() = default;
    // Leaving out the site is allowed: properties and frame services still work, and the extender
    // members raise error 91.
    explicit TitleBarProxy(DispatchRef bar, ControlSite* site = nullptr)
        : bar_(std::move(bar))
        , site_(site)
    {
    }
    // The bar a container holds, with its extender.
    static TitleBarProxy FromSite(ControlSite* site)
    {
        // A null site gives an empty proxy, which tests false, so the result of a failed Add can
        // be passed straight in and checked afterwards.
        return site ? TitleBarProxy(DispatchRef(site->Control().Dispatch()), site) : TitleBarProxy();
    }

    // The reference points into this proxy and is valid only as long as the proxy is.
    const DispatchRef& Object() const { return bar_; }
    ControlSite* Site() const { return site_; }
    // Tests the bar and not the site: a proxy can be true here and still raise error 91 from Left
    // or SetWidth.
    explicit operator bool() const { return bool(bar_); }

    // ---- properties ----
    uint32_t BackColor() const { return uint32_t(vb::CLng(bar_.Get(titlebar::kBackColor))); }
    // Colours cross as a signed 32-bit Long, and the getter casts back, so all 32 bits survive.
    void SetBackColor(uint32_t color) const { bar_.Put(titlebar::kBackColor, int32_t(color)); }
    // The cast matters for colours with the high bit set: 0x80000012 travels as -2147483630 and is
    // 0x80000012 again for the caller.
    uint32_t ForeColor() const { return uint32_t(vb::CLng(bar_.Get(titlebar::kForeColor))); }
    void SetForeColor(uint32_t color) const { bar_.Put(titlebar::kForeColor, int32_t(color)); }

    // The fifteen button pictures by dispatch id (titlebar::kImageTitleN ... kImageCloseD) and
    // the background picture; Nothing is a valid value.
    DispatchRef Picture(DISPID id) const { return DispatchRef::FromVariant(bar_.Get(id)); }
    // PutRef assigns the object itself, like Set in Visual Basic. An empty DispatchRef is how a
    // caller sets the picture to Nothing.
    void SetPicture(DISPID id, const DispatchRef& picture) const { bar_.PutRef(id, picture.ToVariant()); }
    // The named pairs from here to BGpic only fix the id; how a picture crosses is decided in
    // Picture and SetPicture, so change it there.
    DispatchRef ImageTitleN() const { return Picture(titlebar::kImageTitleN); }
    void SetImageTitleN(const DispatchRef& p) const { SetPicture(titlebar::kImageTitleN, p); }
    DispatchRef ImageTitleF() const { return Picture(titlebar::kImageTitleF); }
    void SetImageTitleF(const DispatchRef& p) const { SetPicture(titlebar::kImageTitleF, p); }
    DispatchRef ImageTitleD() const { return Picture(titlebar::kImageTitleD); }
    void SetImageTitleD(const DispatchRef& p) const { SetPicture(titlebar::kImageTitleD, p); }
    DispatchRef ImageMaxN() const { return Picture(titlebar::kImageMaxN); }
    void SetImageMaxN(const DispatchRef& p) const { SetPicture(titlebar::kImageMaxN, p); }
    DispatchRef ImageMaxF() const { return Picture(titlebar::kImageMaxF); }
    void SetImageMaxF(const DispatchRef& p) const { SetPicture(titlebar::kImageMaxF, p); }
    DispatchRef ImageMaxD() const { return Picture(titlebar::kImageMaxD); }
    void SetImageMaxD(const DispatchRef& p) const { SetPicture(titlebar::kImageMaxD, p); }
    DispatchRef ImageRestoreN() const { return Picture(titlebar::kImageRestoreN); }
    void SetImageRestoreN(const DispatchRef& p) const { SetPicture(titlebar::kImageRestoreN, p); }
    DispatchRef ImageRestoreF() const { return Picture(titlebar::kImageRestoreF); }
    void SetImageRestoreF(const DispatchRef& p) const { SetPicture(titlebar::kImageRestoreF, p); }
    DispatchRef ImageRestoreD() const { return Picture(titlebar::kImageRestoreD); }
    void SetImageRestoreD(const DispatchRef& p) const { SetPicture(titlebar::kImageRestoreD, p); }
    DispatchRef ImageMinN() const { return Picture(titlebar::kImageMinN); }
    void SetImageMinN(const DispatchRef& p) const { SetPicture(titlebar::kImageMinN, p); }
    DispatchRef ImageMinF() const { return Picture(titlebar::kImageMinF); }
    void SetImageMinF(const DispatchRef& p) const { SetPicture(titlebar::kImageMinF, p); }
    DispatchRef ImageMinD() const { return Picture(titlebar::kImageMinD); }
    void SetImageMinD(const DispatchRef& p) const { SetPicture(titlebar::kImageMinD, p); }
    DispatchRef ImageCloseN() const { return Picture(titlebar::kImageCloseN); }
    void SetImageCloseN(const DispatchRef& p) const { SetPicture(titlebar::kImageCloseN, p); }
    DispatchRef ImageCloseF() const { return Picture(titlebar::kImageCloseF); }
    void SetImageCloseF(const DispatchRef& p) const { SetPicture(titlebar::kImageCloseF, p); }
    DispatchRef ImageCloseD() const { return Picture(titlebar::kImageCloseD); }
    void SetImageCloseD(const DispatchRef& p) const { SetPicture(titlebar::kImageCloseD, p); }
    // Its id, 0x68030003, lies outside the run of button pictures, 0x68030008 to 0x68030016, so a
    // loop over that run does not reach it.
    DispatchRef BGpic() const { return Picture(titlebar::kBGpic); }
    void SetBGpic(const DispatchRef& p) const { SetPicture(titlebar::kBGpic, p); }

    // In pixels, unlike the extender members below, which use twips.
    int32_t Btnsize() const { return vb::CLng(bar_.Get(titlebar::kBtnsize)); }
    void SetBtnsize(int32_t pixels) const { bar_.Put(titlebar::kBtnsize, pixels); }
    bool BMin() const { return vb::CBool(bar_.Get(titlebar::kBMin)); }
    void SetBMin(bool on) const { bar_.Put(titlebar::kBMin, on); }
    bool BMax() const { return vb::CBool(bar_.Get(titlebar::kBMax)); }
    void SetBMax(bool on) const { bar_.Put(titlebar::kBMax, on); }
    bool BClose() const { return vb::CBool(bar_.Get(titlebar::kBClose)); }
    void SetBClose(bool on) const { bar_.Put(titlebar::kBClose, on); }
    QString Caption() const { return vb::CStr(bar_.Get(titlebar::kCaption)); }
    void SetCaption(const QString& text) const { bar_.Put(titlebar::kCaption, text); }
    // Gives the font as an object; stdole::FontOf reads its name and size, and
    // stdole::MakeFontObject makes one to pass to SetFont.
    DispatchRef Font() const { return DispatchRef::FromVariant(bar_.Get(titlebar::kFont)); }
    void SetFont(const DispatchRef& font) const { bar_.PutRef(titlebar::kFont, font.ToVariant()); }
    // The window is an object too, such as the one MakeFormObject makes for a form; it is Nothing
    // until set, also after a load, as it is not stored.
    DispatchRef Frm() const { return DispatchRef::FromVariant(bar_.Get(titlebar::kFrm)); }
    void SetFrm(const DispatchRef& window) const { bar_.PutRef(titlebar::kFrm, window.ToVariant()); }

    // ---- frame services (the window object and the picture path by value, colours by reference) ----
    void Convert(const DispatchRef& window) const { bar_.Call(titlebar::kConvert, {window.ToVariant()}); }
    void DrawFrmBorder(const DispatchRef& window, uint32_t color1, uint32_t color2) const
    {
        // By-reference arguments need variants that live through the call, hence the named array.
        // The colours came in by value, so anything the member writes back stays in this array and
        // does not reach the caller.
        VbVariant args[] = {window.ToVariant(), int32_t(color1), int32_t(color2)};
        bar_.CallByRef(titlebar::kDrawFrmBorder, args);
    }
    void FreeFrmBorder(const DispatchRef& window) const { bar_.Call(titlebar::kFreeFrmBorder, {window.ToVariant()}); }
    // The four sizes are matched by position, both minimums before both maximums, width before
    // height. All are int32_t, so the compiler does not notice a swapped pair.
    void MaxMin(const DispatchRef& window, int32_t minw, int32_t minh, int32_t maxw, int32_t maxh) const
    {
        bar_.Call(titlebar::kMaxMin, {window.ToVariant(), minw, minh, maxw, maxh});
    }
    // Takes no window, unlike FreeFrmBorder.
    void FreeMaxMin() const { bar_.Call(titlebar::kFreeMaxMin); }
    void DrawBG(const DispatchRef& target, const QString& picturePath) const
    {
        // The picture goes as the text of its path, not as a picture object as in SetBGpic.
        bar_.Call(titlebar::kDrawBG, {target.ToVariant(), picturePath});
    }

    // ---- the extender (twips); without a site error 91 ----
    int Left() const { return Extender().Left(); }
    int Top() const { return Extender().Top(); }
    int Width() const { return Extender().Width(); }
    int Height() const { return Extender().Height(); }
    // The extender is written by property name with a Single value; a float holds whole twips
    // exactly up to 16777216. ExtenderPut returns its outcome, so without Check() a refused width
    // would go unnoticed.
    void SetWidth(int twips) const { Extender().ExtenderPut(QStringLiteral("Width"), float(twips)).Check(); }
    void SetHeight(int twips) const { Extender().ExtenderPut(QStringLiteral("Height"), float(twips)).Check(); }

private:
    // The one way to the site for all extender members, so the null check stands here once and a
    // missing site becomes a vb::Error instead of a null dereference.
    ControlSite& Extender() const
    {
        if (!site_)
            throw vb::MakeError(vb::kErrObjectNotSet);
        return *site_;
    }

    DispatchRef bar_;
    // Not owned: the proxy never deletes it, and the site has to exist whenever an extender member
    // is called.
    ControlSite* site_ = nullptr;
};
