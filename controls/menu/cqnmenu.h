// The menu engine: subclasses one window, makes its menu bar (once) and each pop-up menu (while
// it is open) owner-drawn with one record per item, finds item icons in an image list by their
// Tag, answers mnemonic keys for its items, and measures and paints them.
#pragma once

#include "gdi/dc.h"
#include "gdi/imagelist.h"
#include "itemdata.h"
#include "menu/hmenu.h"
#include "menusettings.h"

#include <QFont>
#include <QPointer>
#include <QVector>
#include <memory>
#include <optional>

class QWidget;
struct MEASUREITEMSTRUCT;
struct DRAWITEMSTRUCT;

namespace qnmenu {

class Cqnmenu : public std::enable_shared_from_this<Cqnmenu> {
public:
    Cqnmenu() = default;
    Cqnmenu(const Cqnmenu&) = delete;
    Cqnmenu& operator=(const Cqnmenu&) = delete;

    // The engine's copies of the control's settings; only Convert writes them.
    MenuSettings settings;

    // The host window's procedure before it was subclassed.
    WNDPROC PrevWndProc() const { return prevWndProc_; }

    // Converts (bShowButtons) or restores the items of hMenu; Permanent marks the menu bar.
    // nIndex is carried along only. Nothing of a system menu is touched. An error ends the
    // conversion quietly: earlier items stay done, the rest unchanged.
    void ConvertMenu(HMENU hMenu, int32_t nIndex, bool bSysMenu, bool bShowButtons, bool Permanent);
    // wndHandle not 0: subclasses the window, makes new records and pop-up list, converts the bar
    // when bMainMenu, then keeps the image list (0: none). wndHandle 0: puts the previous
    // procedure back, puts every converted menu back as it was, drops records and image list.
    bool Install(HWND wndHandle, HIMAGELIST ilHandle, bool bColorEmbossed, bool bMainMenu);
    // The 0-based index of the first image whose Tag and the caption agree (upper case) over the
    // shorter of their lengths; -1 without an image list or a match.
    int16_t GetButtonIndex(const QString& sMenuText) const;

    // A picture object (bitmap: its top-left Picx x Picy pixels stretched to lwidth x lheight;
    // icon: drawn at Picx x Picy) at (lLeft, lTop); other types draw nothing.
    void DrawPic(HDC hdcmb, const DispatchRef& pic, int lTop, int lLeft, int lwidth, int lheight, int Picx, int Picy) const;
    // The picture's shape in ColorShadow at (lLeft, lTop), lwidth x lheight.
    void DrawICOshadow(HDC hdcmb, const DispatchRef& pic, int lTop, int lLeft, int lwidth, int lheight) const;

    // ---- handlers of the window procedure (errors are vb::Error) ----
    bool OnMeasureItem(MEASUREITEMSTRUCT* item);
    bool OnDrawItem(const DRAWITEMSTRUCT* item);
    QFont GetMenuFont(bool reset);
    void OnInitMenuPopup(HMENU hMenu, int32_t nIndex, bool bSysMenu);
    void OnMenuSelect(int16_t item, int16_t flags, HMENU hMenu);
    int32_t OnMenuChar(int16_t character, int16_t flags, HMENU hMenu);
    // After an error in a handler: uninstalls, which also restores the converted menus.
    void UninstallAfterError();

    // ---- state ----
    HWND Host() const { return host_; }
    bool IsInstalled() const { return records_ != nullptr; }
    CItemDatas* Records() const { return records_.get(); }
    const QVector<HMENU>& PopupList() const { return popups_; }
    HIMAGELIST ImageList() const { return imageList_; }
    bool ColorEmbossed() const { return bColorEmbossed_; }

private:
    void RememberPopup(HMENU hMenu);
    void ConvertItem(HMENU hMenu, int position, bool Permanent);
    // Normal restore: a record that is missing is an error. quiet: the caption as read is used.
    void RestoreItem(HMENU hMenu, int position, bool quiet);
    void RestoreAll();
    CItemData& RecordOf(uintptr_t itemData) const;
    vb::ImageList* ImageListObject() const;

    // Painting helpers (menuitempaint.cpp, menueffects.cpp).
    void DrawMenuText(HDC hdc, const RECT& rect, const QString& text, COLORREF colour, bool leftAligned);
    static void FillSolidRect(HDC hdc, const RECT& rect, COLORREF colour);
    static RECT OffsetRectBy(const RECT& rect, int dx, int dy);
    void DrawEmbossedIcon(HDC hdc, HIMAGELIST list, int index, POINT at, bool colorEmbossed) const;
    void DrawIconShadow(HDC hdc, HIMAGELIST list, int index, POINT at, bool colorEmbossed) const;
    void GradientLeftRight(HDC hdc, const RECT& r) const;
    void GradientTopBottom(HDC hdc, const RECT& r) const;
    void GradientToMiddleVertical(HDC hdc, const RECT& r) const;
    void GradientToMiddleHorizontal(HDC hdc, const RECT& r) const;
    COLORREF GradientStep(int i, int n) const;

    HWND host_ = 0;
    QPointer<QWidget> hostWidget_;
    WNDPROC prevWndProc_ = nullptr;
    std::unique_ptr<CItemDatas> records_;
    QVector<HMENU> popups_;
    HIMAGELIST imageList_ = 0;
    bool bColorEmbossed_ = false;
    bool barConverted_ = false;
    std::optional<QFont> menuFont_;
};

// Red, green and blue of a colour (its low three bytes).
struct Rgb16 {
    int16_t red, green, blue;
};
Rgb16 SplitRGB(COLORREF colour);

} // namespace qnmenu
