// DrawPic: draws a button's picture onto a device context plainly, embossed (disabled) or as a
// one-colour shadow. A bitmap is stretched from (0, 0, picx, picy) to the target rectangle; an
// icon is drawn at picx x picy (plain) or cut to the target size (embossed, shadow). Pictures of
// any other type draw nothing. Not creatable from outside the library: the button owns one.
#pragma once

#include "activex/dispatchimpl.h"
#include "activex/dispatchref.h"
#include "gdi/dc.h"

const TypeTable& DrawPicTable();

class DrawPic final : public DispatchImpl<> {
public:
    DrawPic();

    // A picture object that cannot report its type or handle throws that error.
    void Draw(HDC hdc, const DispatchRef& pic, int top, int left, int width, int height, int picx, int picy);
    void DrawDisabled(HDC hdc, const DispatchRef& pic, int top, int left, int width, int height, int picx, int picy);
    void DrawShadow(HDC hdc, const DispatchRef& pic, int top, int left, int width, int height, int picx, int picy,
                    COLORREF shadowColor);

protected:
    ~DrawPic() override = default;
    void Dispatch(DISPID id, MemberKind kind, std::span<VbVariant> args, VbVariant* result) override;

private:
    void DrawState(HDC hdc, const DispatchRef& pic, int top, int left, int width, int height, int picx, int picy,
                   uint32_t effect, std::optional<COLORREF> brush);
};
