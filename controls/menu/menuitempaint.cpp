// Measuring and painting of the owner-drawn items, the item text and the menu font.
#include "cqnmenu.h"

#include "com/vberror.h"
#include "gdi/edge.h"
#include "gdi/imagelist.h"
#include "gdi/system.h"
#include "gdi/text.h"
#include "hostdc.h"
#include "menu/ownerdraw.h"
#include "pictureobject.h"

#include <QFontMetrics>

namespace qnmenu {

// Measures and paints owner-drawn menu items. OnMeasureItem reports an item's size and OnDrawItem
// paints it later; both reach the item's record through itemData and read the shared settings.
// Painting runs in layers on one DC: background, image or check mark, selection bar, then text, so
// each layer may cover the one before. DrawMenuText and the measuring select the same cached font
// from GetMenuFont when SetFont is on, which keeps measured and drawn text alike. Both handlers
// return false for anything that is not a menu item with a record.
bool Cqnmenu::OnMeasureItem(MEASUREITEMSTRUCT* item)
{
    if (!item || item->CtlType != ODT_MENU || item->itemData == 0)
        return false;
    const CItemData& record = RecordOf(item->itemData);
    if (record.fType & MFT_SEPARATOR) {
        // A separator takes half a menu bar's height, rounded down (19 gives 9), and width 0, so
        // it never widens the menu.
        item->itemHeight = UINT(GetSystemMetrics(SM_CYMENU) / 2);
        item->itemWidth = 0;
        return true;
    }
    const int itemHeight = settings.ItemHeight;
    const HostDc host(host_);
    QFont previous;
    // The font goes in only for SetFont and must come out again before host gives up the DC at the
    // end of the method.
    if (settings.SetFont)
        previous = SelectFont(host.dc(), GetMenuFont(false));
    RECT measured{};
    DrawText(host.dc(), record.sMenuText, &measured, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
    if (settings.SetFont)
        SelectFont(host.dc(), previous);
    const int w = measured.right - measured.left;
    // A bar item is as wide as its text. A pop-up item adds room for the icon column: with
    // BitmapWidth 16 that is 2 * 20 + 5 = 45. Windows itself widens owner-drawn items by the check
    // mark, hence the subtraction: a check mark 15 wide leaves w + 45 - 14 = w + 31.
    const int width = record.bMainMenu
                          ? w
                          : w + 2 * (settings.BitmapWidth + 4) + 5 - (GetSystemMetrics(SM_CXMENUCHECK) - 1);
    item->itemWidth = UINT(width);
    item->itemHeight = UINT(itemHeight);
    return true;
}

bool Cqnmenu::OnDrawItem(const DRAWITEMSTRUCT* item)
{
    if (!item || item->CtlType != ODT_MENU || item->itemData == 0)
        return false;
    const CItemData& record = RecordOf(item->itemData);
    const HDC dc = item->hDC;
    const RECT rc = item->rcItem;
    const MenuSettings& s = settings;
    const int ih = s.ItemHeight;
    const int bw = s.BitmapWidth;
    const bool popup = !record.bMainMenu;

    // The left column is as wide as ItemHeight, not BitmapWidth. Bar items get their background
    // later, after the image pass.
    if (popup) {
        FillSolidRect(dc, {rc.left, rc.top, rc.left + ih, rc.bottom}, s.ColorLeft);
        FillSolidRect(dc, {rc.left + ih, rc.top, rc.right, rc.bottom}, s.ColorRight);
    }
    if (record.fType & MFT_SEPARATOR) {
        // BF_TOP draws just the upper edge of this rectangle, so its top is where the line lies:
        // an item from 100 to 109 has it at 104.
        RECT line{rc.left + ih + 1, rc.top + (rc.bottom - rc.top) / 2, rc.right, rc.bottom};
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        return true;
    }

    const bool selected = item->itemState & ODS_SELECTED;
    const bool grayed = item->itemState & ODS_GRAYED;
    const bool checked = item->itemState & ODS_CHECKED;
    const bool hasImage = record.iButton >= 0;
    const bool cellInUse = hasImage || checked;
    const bool selIconSet = !s.SelIcon.IsNothing();
    // The cell is the square of ItemHeight less one pixel on each side. With height 24 and icon 16
    // at origin 0 it runs from 1 to 23, and the icon lands at 1 + 11 - 8 = 4 across and 1 + 6 / 2
    // = 4 down.
    RECT cell{rc.left + 1, rc.top + 1, rc.left + ih - 1, rc.top + ih - 1};
    const int x = cell.left + (cell.right - cell.left) / 2 - bw / 2;
    const int y = cell.top + (cell.bottom - cell.top - bw) / 2;
    RECT text = popup ? RECT{rc.left + ih + 4, rc.top, rc.right - 8, rc.bottom} : rc;
    // Separators have returned by now, so only an item that asks for an image raises this error,
    // with its background already painted.
    if (hasImage && imageList_ == 0)
        throw vb::MakeError(vb::kErrObjectNotSet);

    // Image pass.
    if (hasImage) {
        // Grayed comes first, so a disabled item keeps its embossed icon even while selected or
        // checked.
        if (grayed) {
            DrawEmbossedIcon(dc, imageList_, record.iButton, {x, y}, bColorEmbossed_);
        } else if (!selected && !checked) {
            ImageList_Draw(imageList_, record.iButton, dc, x, y, ILD_TRANSPARENT);
        } else {
            // Border styles 4 and 5 put the raised or sunken edge around the icon cell here; the
            // selection bar then starts to the right of the cell and leaves it visible.
            FillSolidRect(dc, cell, s.ColorLeftSel);
            if (selected && s.BorderSytleSel == 4)
                DrawEdge(dc, &cell, BDR_RAISEDINNER, BF_RECT);
            else if (selected && s.BorderSytleSel == 5)
                DrawEdge(dc, &cell, BDR_SUNKENOUTER, BF_RECT);
        }
    } else if (checked && !selected && selIconSet) {
        // DrawPic takes y before x, the reverse of ImageList_Draw.
        DrawPic(dc, s.SelIcon, y, x, bw, bw, bw, bw);
    }

    // This fill covers whatever the image pass drew inside a bar item's rectangle, so it must stay
    // ahead of the selection pass and the text.
    if (!popup)
        FillSolidRect(dc, rc, GetSysColor(COLOR_MENU));

    // Selection pass.
    if (selected && !grayed) {
        if (!popup) {
            FillSolidRect(dc, rc, s.ColorLeft);
            RECT edge = rc;
            DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
            // The caption is centred, so moving the left edge by 2 shifts it one pixel to the
            // right.
            text = {rc.left + 2, rc.top + 1, rc.right, rc.bottom};
        } else {
            RECT sr = rc;
            if (cellInUse && (s.BorderSytleSel == 4 || s.BorderSytleSel == 5))
                sr.left = rc.left + ih;
            // The bar keeps one pixel free on each side: an item of 200 by 24 gives 1 to 199 by 1
            // to 23, or 25 to 199 across when the cell is left out.
            sr = {sr.left + 1, sr.top + 1, sr.right - 1, sr.bottom - 1};
            // A style outside 0 to 4, such as the -1 the property page writes for no entry, leaves
            // the bar unfilled; the frame below is chosen independently.
            switch (s.ColSytleSel) {
            case 0: FillSolidRect(dc, sr, s.ColorRightSel); break;
            case 1: GradientLeftRight(dc, sr); break;
            case 2: GradientTopBottom(dc, sr); break;
            case 3:
                FillSolidRect(dc, sr, s.Colorjb);
                GradientToMiddleVertical(dc, sr);
                break;
            case 4:
                FillSolidRect(dc, sr, s.Colorjb);
                GradientToMiddleHorizontal(dc, sr);
                break;
            default: break;
            }
            switch (s.BorderSytleSel) {
            case 1:
            case 4:
            case 5: FrameRect(dc, sr, s.BorderColor); break;
            case 2: DrawEdge(dc, &sr, BDR_RAISEDINNER, BF_RECT); break;
            case 3: DrawEdge(dc, &sr, BDR_SUNKENOUTER, BF_RECT); break;
            default: break;
            }
            if (hasImage && !checked) {
                // The shadow goes one pixel down and right and the icon one pixel up and left,
                // over it, so the icon looks lifted: around position 4 they stand at 5 and 3.
                DrawIconShadow(dc, imageList_, record.iButton, {x + 1, y + 1}, bColorEmbossed_);
                ImageList_Draw(imageList_, record.iButton, dc, x - 1, y - 1, ILD_TRANSPARENT);
            } else if (checked && selIconSet) {
                DrawICOshadow(dc, s.SelIcon, y + 1, x + 1, bw, bw);
                DrawPic(dc, s.SelIcon, y - 1, x - 1, bw, bw, bw, bw);
            }
        }
    }

    // Text.
    SetBkMode(dc, TRANSPARENT);
    // Gray wins over selected, matching the selection pass, which skips grayed items.
    const COLORREF colour = grayed ? COLORREF(0x808080) : selected ? s.ColorForeSel : s.ColorFore;
    // The highlight copy, one pixel down and right, must be drawn before the gray text so that
    // only its rim shows.
    if (grayed)
        DrawMenuText(dc, OffsetRectBy(text, 1, 1), record.sMenuText, GetSysColor(COLOR_BTNHIGHLIGHT), popup);
    DrawMenuText(dc, text, record.sMenuText, colour, popup);
    return true;
}

void Cqnmenu::DrawMenuText(HDC hdc, const RECT& rect, const QString& text, COLORREF colour, bool leftAligned)
{
    // Only the first tab splits the text: "Open", tab, "Ctrl+O" gives a caption on the left and a
    // shortcut flush right. Without a tab the whole text is the caption. The text colour stays set
    // in the DC afterwards; the font is put back.
    const qsizetype tab = text.indexOf(QChar(9));
    const QString caption = tab < 0 ? text : text.left(tab);
    SetTextColor(hdc, colour);
    QFont previous;
    if (settings.SetFont)
        previous = SelectFont(hdc, GetMenuFont(false));
    RECT r = rect;
    DrawText(hdc, caption, &r, DT_SINGLELINE | DT_VCENTER | (leftAligned ? DT_LEFT : DT_CENTER));
    if (tab >= 0) {
        r = rect;
        DrawText(hdc, text.mid(tab + 1), &r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    }
    if (settings.SetFont)
        SelectFont(hdc, previous);
}

void Cqnmenu::FillSolidRect(HDC hdc, const RECT& rect, COLORREF colour)
{
    FillRect(hdc, rect, colour);
}

RECT Cqnmenu::OffsetRectBy(const RECT& rect, int dx, int dy)
{
    return {rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

// The font of the window's DC by face, cell height and weight, every other attribute left at
// its default (as a LOGFONT with the other fields 0).
QFont Cqnmenu::GetMenuFont(bool reset)
{
    // The font is built once and kept, so a later change of the window's font shows only after a
    // call with reset true.
    if (reset || !menuFont_) {
        const HostDc host(host_);
        TEXTMETRIC metrics;
        GetTextMetrics(host.dc(), &metrics);
        QFont font(GetTextFace(host.dc()));
        font.setWeight(QFont::Weight(std::clamp(metrics.tmWeight, 1, 1000)));
        // The largest pixel size whose cell (ascent + descent) fits the window font's.
        int pixels = std::max(1, metrics.tmHeight);
        // The search goes down from the cell height, because a font's ascent plus descent is often
        // more than its pixel size. Size 1 is accepted without a test, which ends the loop and
        // keeps the size above 0.
        for (; pixels > 1; --pixels) {
            font.setPixelSize(pixels);
            const QFontMetrics fm(font);
            if (fm.ascent() + fm.descent() <= metrics.tmHeight)
                break;
        }
        // Needed when the loop ran out at 1, a size it has not yet set on the font.
        font.setPixelSize(pixels);
        menuFont_ = font;
    }
    return *menuFont_;
}

} // namespace qnmenu
