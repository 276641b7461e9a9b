/*
 * Shows one menu as a window and turns mouse and key input into a chosen command id. Prepare()
 * copies the items into entries_, whose indexes then double as positions in the menu; item state
 * is not copied but read from the menu when needed. Input ends in Highlight(), Choose() or
 * close(), and a typed character goes to the owner first and to the captions' own mnemonics only
 * if the owner gives no usable verdict. Hiding the window clears the menu's highlight bit and then
 * runs the onHidden_ callback.
 */
#include "menu/menupopup.h"

#include "gdi/system.h"
#include "menu/menumetrics.h"
#include "menu/ownerdraw.h"
#include "menu/plainmenuitem.h"
#include "menu/popuplayout.h"
#include "menu/trackpopup.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>

namespace {

constexpr UINT kMaximumItemExtent = 32767; // owners' answers are cut to what a widget can be

// Keeps 16 bits of each half: 'A' (0x41) with MF_POPUP (0x10) gives 0x00100041.
WPARAM MakeWParam(UINT low, UINT high) { return WPARAM((low & 0xFFFFu) | (high & 0xFFFFu) << 16); }

QColor SystemColor(int index) { return ColorRefToQColor(GetSysColor(index)); }

// One ring of a raised border, in DrawEdge's order: top, left, bottom, right.
void PaintRing(QPainter& painter, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    // The order decides the corners: the later bottom and right strips overwrite the bottom-left
    // and top-right pixels, so only the top-left corner keeps topLeft.
    painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
}

// Menu state bits and ODS_ bits differ in value, so each is translated. A highlighted item with
// MFS_GRAYED (0x0003) matches both MF_GRAYED and MF_DISABLED and yields 0x0001 | 0x0002 | 0x0004 =
// 0x0007.
UINT DrawStateOf(UINT menuState, bool highlighted)
{
    UINT state = highlighted ? ODS_SELECTED : 0;
    if (menuState & MF_GRAYED)
        state |= ODS_GRAYED;
    if (menuState & MF_DISABLED)
        state |= ODS_DISABLED;
    if (menuState & MFS_CHECKED)
        state |= ODS_CHECKED;
    if (menuState & MFS_DEFAULT)
        state |= ODS_DEFAULT;
    return state;
}

} // namespace

MenuPopup::MenuPopup(HMENU menu, HWND owner, UINT flags, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint), menu_(menu), owner_(owner), flags_(flags)
{
    setAttribute(Qt::WA_NoMouseReplay); // a click outside only closes the menu
    setMouseTracking(true);
    // Set before Prepare() runs, because that measures captions with font().
    setFont(MenuFont());
}

bool MenuPopup::Prepare()
{
    entries_.clear();
    const int count = GetMenuItemCount(menu_);
    // Covers both an empty menu (0) and a handle that is no menu (-1).
    if (count <= 0)
        return false;
    const QFontMetrics metrics(font());
    QList<QSize> sizes;
    for (int i = 0; i < count; ++i) {
        MENUITEMINFO info;
        // Type and caption are asked for by MIIM_FTYPE and MIIM_STRING; MIIM_TYPE cannot be
        // combined with either, the call would fail.
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA | MIIM_STRING | MIIM_STATE;
        GetMenuItemInfo(menu_, UINT(i), true, &info);
        entries_.append({info.fType, info.wID, info.hSubMenu, info.dwItemData, info.dwTypeData, {}});
        if (info.fState & MFS_HILITE)
            SetHiliteState(i, false); // nothing is highlighted when a pop-up opens
        if (info.fType & MFT_OWNERDRAW) {
            MEASUREITEMSTRUCT measure;
            measure.itemID = info.wID;
            measure.itemData = info.dwItemData;
            // The owner writes its answer into the local structure during this call, so the sizes
            // can be read right after it.
            SendMessage(owner_, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
            // The cut is made while the value is still unsigned; 0xFFFFFFFF becomes 32767 instead
            // of turning into -1 as an int.
            sizes.append({OwnerDrawnItemWidth(int(std::min(measure.itemWidth, kMaximumItemExtent))),
                          int(std::min(measure.itemHeight, kMaximumItemExtent))});
        } else {
            sizes.append(PlainItemSize(metrics, info.fType, info.dwTypeData));
        }
    }
    // One size was appended per item, separators included, so rects[i] belongs to entries_[i].
    const QList<QRect> rects = LayoutItems(sizes);
    for (int i = 0; i < count; ++i)
        entries_[i].rect = rects[i];
    setFixedSize(PopupSize(rects));
    return true;
}

// Reads the menu afresh, so an item the owner enables, disables or checks while the pop-up is open
// is treated accordingly. An item that cannot be read counts as enabled and unchecked.
UINT MenuPopup::StateOf(int index) const
{
    MENUITEMINFO info;
    info.fMask = MIIM_STATE;
    return GetMenuItemInfo(menu_, UINT(index), true, &info) ? info.fState : 0;
}

bool MenuPopup::IsSeparator(int index) const { return entries_[index].type & MFT_SEPARATOR; }

bool MenuPopup::IsDisabled(int index) const { return StateOf(index) & (MF_GRAYED | MF_DISABLED); }

bool MenuPopup::CanChoose(int index) const
{
    // The range test must come first, since IsSeparator() indexes entries_ unchecked; it also lets
    // callers pass -1 for no item. Items with a sub-menu can be highlighted but not chosen.
    return index >= 0 && index < entries_.size() && !IsSeparator(index) && !IsDisabled(index)
           && entries_[index].subMenu == 0;
}

int MenuPopup::ItemAt(QPoint position) const
{
    for (int i = 0; i < entries_.size(); ++i) {
        if (entries_[i].rect.contains(position))
            return i;
    }
    return -1;
}

// The owner may destroy the menu while it is shown; the pop-up then closes.
bool MenuPopup::MenuGone()
{
    // An emptied menu still counts 0 and stays open; only -1 means the handle is no longer a menu.
    if (GetMenuItemCount(menu_) >= 0)
        return false;
    close();
    return true;
}

void MenuPopup::SetHiliteState(int index, bool on)
{
    MENUITEMINFO info;
    info.fMask = MIIM_STATE;
    if (!GetMenuItemInfo(menu_, UINT(index), true, &info))
        return;
    // Writing MIIM_STATE replaces the whole state, so the bit is merged into the value just read
    // to keep the checked, disabled and default bits.
    info.fState = on ? info.fState | MFS_HILITE : info.fState & ~MFS_HILITE;
    SetMenuItemInfo(menu_, UINT(index), true, info);
}

void MenuPopup::Highlight(int index)
{
    // Mouse moves within one item end here, without a repaint or a write to the menu.
    if (index == highlighted_)
        return;
    // Index must be -1 or a valid entry. Going from 1 to 3 clears the bit on 1 and sets it on 3; a
    // -1 on either side is skipped.
    for (int changed : {highlighted_, index}) {
        if (changed < 0)
            continue;
        SetHiliteState(changed, changed == index);
        highlightChanged_.insert(changed);
        update(entries_[changed].rect);
    }
    highlighted_ = index;
}

// Keyboard movement skips separators and disabled items and wraps around.
void MenuPopup::MoveHighlight(int step)
{
    const int count = int(entries_.size());
    // With nothing highlighted the start lies just outside the list, so Down first tries item 0
    // and Up the last one.
    const int start = highlighted_ >= 0 ? highlighted_ : (step > 0 ? -1 : count);
    for (int k = 1; k <= count; ++k) {
        // The remainder of a negative number is negative in C++, hence the second addition: with 5
        // items, Up from item 0 gives -1 % 5 = -1, then 4. The last round comes back to the
        // starting item, so the loop ends even when no other item qualifies.
        const int index = ((start + step * k) % count + count) % count;
        if (!IsSeparator(index) && !IsDisabled(index)) {
            Highlight(index);
            return;
        }
    }
}

void MenuPopup::Choose(int index)
{
    if (!CanChoose(index))
        return;
    // Must be set before close(), which hides the window and so runs onHidden_, where Chosen() may
    // be read.
    chosen_ = entries_[index].id;
    close();
}

void MenuPopup::TypeCharacter(QChar character)
{
    // The owner's handler can run any code, including code that deletes this pop-up or destroys
    // the menu; no member may be touched until the guard has been checked.
    QPointer<MenuPopup> self(this);
    const LRESULT answer = SendMessage(owner_, WM_MENUCHAR, MakeWParam(character.unicode(), MF_POPUP), LPARAM(menu_));
    if (!self || !isVisible() || MenuGone())
        return;
    // The low word is the item position and the high word the verdict. Masking leaves 0 to 65535,
    // so only the upper bound needs testing.
    const int position = int(answer & 0xFFFF);
    const bool valid = position < entries_.size();
    switch ((answer >> 16) & 0xFFFF) {
    case MNC_EXECUTE:
        if (valid)
            Choose(position);
        break;
    case MNC_SELECT:
        // Unlike the arrow keys, the owner may put the highlight on a disabled item.
        if (valid && !IsSeparator(position))
            Highlight(position);
        break;
    case MNC_CLOSE:
        close();
        break;
    default:
        ApplyOwnMnemonic(character);
        break;
    }
}

// Mnemonics of the items that are not owner-drawn: one match is chosen, several are stepped
// through with each press, none beeps.
void MenuPopup::ApplyOwnMnemonic(QChar character)
{
    const QChar wanted = character.toUpper();
    QList<int> matches;
    for (int i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        if (!(entry.type & (MFT_OWNERDRAW | MFT_SEPARATOR | MFT_BITMAP)) && MnemonicOf(entry.text) == wanted)
            matches.append(i);
    }
    if (matches.isEmpty()) {
        QApplication::beep();
    } else if (matches.size() == 1) {
        // A lone match that is disabled or opens a sub-menu is only highlighted.
        if (CanChoose(matches.front()))
            Choose(matches.front());
        else
            Highlight(matches.front());
    } else {
        // Matches are in ascending order, so this finds the first one past the highlight. With
        // matches 1 and 4, highlight 1 leads to 4, and 4 wraps to 1; -1 starts at 1.
        const auto next = std::upper_bound(matches.begin(), matches.end(), highlighted_);
        Highlight(next == matches.end() ? matches.front() : *next);
    }
}

void MenuPopup::paintEvent(QPaintEvent* event)
{
    if (GetMenuItemCount(menu_) < 0)
        return;
    QPainter painter(this);
    painter.fillRect(event->rect(), SystemColor(COLOR_MENU));
    PaintFrame(painter);
    for (int i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        if (entry.rect.isEmpty() || !event->region().intersects(entry.rect))
            continue;
        // Removing the mark makes ODA_SELECT a one-time action; later repaints of the item ask for
        // ODA_DRAWENTIRE until its highlight changes again.
        const UINT action = highlightChanged_.remove(i) ? ODA_SELECT : ODA_DRAWENTIRE;
        if (entry.type & MFT_OWNERDRAW)
            PaintOwnerDrawn(painter, i, action);
        else
            PaintPlainItem(painter, entry.rect, entry.type, StateOf(i), i == highlighted_, entry.text);
    }
}

void MenuPopup::PaintFrame(QPainter& painter) const
{
    const QRect outer = rect();
    // The two rings take 2 of the frame's 3 pixels; the innermost keeps the COLOR_MENU fill from
    // paintEvent().
    PaintRing(painter, outer, SystemColor(COLOR_3DLIGHT), SystemColor(COLOR_3DDKSHADOW));
    PaintRing(painter, outer.adjusted(1, 1, -1, -1), SystemColor(COLOR_BTNHIGHLIGHT), SystemColor(COLOR_BTNSHADOW));
}

// The owner draws the item on a DC over this pop-up's painter, clipped to the item, with the
// menu font and the menu's text and background colours (the highlight's when highlighted).
void MenuPopup::PaintOwnerDrawn(QPainter& painter, int index, UINT action)
{
    const Entry& entry = entries_[index];
    // Saving and restoring keeps the clip, the font and whatever the owner changes on the painter
    // from reaching the next item.
    painter.save();
    painter.setClipRect(entry.rect);
    painter.setFont(font());
    const HDC dc = CreatePainterDc(&painter);
    const bool highlighted = index == highlighted_;
    SetTextColor(dc, GetSysColor(highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    SetBkColor(dc, GetSysColor(highlighted ? COLOR_HIGHLIGHT : COLOR_MENU));
    DRAWITEMSTRUCT draw;
    draw.itemID = entry.id;
    draw.itemAction = action;
    draw.itemState = DrawStateOf(StateOf(index), highlighted);
    draw.hwndItem = menu_;
    draw.hDC = dc;
    // RECT's right and bottom are exclusive while QRect::right() is left + width - 1: left 3 and
    // width 100 must give 103, not 102.
    draw.rcItem = {entry.rect.left(), entry.rect.top(), entry.rect.left() + entry.rect.width(),
                   entry.rect.top() + entry.rect.height()};
    draw.itemData = entry.data;
    SendMessage(owner_, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
    // The DC draws through the painter, so it is released before the painter's state is restored.
    ReleasePainterDc(dc);
    painter.restore();
}

void MenuPopup::keyPressEvent(QKeyEvent* event)
{
    if (MenuGone())
        return;
    switch (event->key()) {
    case Qt::Key_Up:
        MoveHighlight(-1);
        return;
    case Qt::Key_Down:
        MoveHighlight(1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // With nothing highlighted this passes -1, which Choose() ignores, and the menu stays
        // open.
        Choose(highlighted_);
        return;
    case Qt::Key_Escape:
    case Qt::Key_Left:
        close();
        return;
    default:
        break;
    }
    const QString text = event->text();
    if (!text.isEmpty() && text.front().isPrint())
        TypeCharacter(text.front());
}

void MenuPopup::mouseMoveEvent(QMouseEvent* event)
{
    const int index = ItemAt(event->position().toPoint());
    // Leaving the items or crossing a separator removes the highlight.
    Highlight(index >= 0 && !IsSeparator(index) ? index : -1);
}

void MenuPopup::mousePressEvent(QMouseEvent* event)
{
    const QPoint position = event->position().toPoint();
    // A pop-up window also receives presses made outside it, with positions beyond its rectangle.
    if (!rect().contains(position)) {
        close();
        return;
    }
    const int index = ItemAt(position);
    // A press only highlights; the choice is made on release, so the user can still drag to
    // another item.
    if (index >= 0 && !IsSeparator(index))
        Highlight(index);
}

void MenuPopup::mouseReleaseEvent(QMouseEvent* event)
{
    const bool chooses = event->button() == Qt::LeftButton
                         || (event->button() == Qt::RightButton && (flags_ & TPM_RIGHTBUTTON));
    const QPoint position = event->position().toPoint();
    // MenuGone() closes the pop-up as a side effect, so it is asked only once the release is known
    // to count.
    if (chooses && rect().contains(position) && !MenuGone())
        Choose(ItemAt(position));
}

void MenuPopup::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Does nothing if the menu has been destroyed, since the item can then no longer be read.
    if (highlighted_ >= 0)
        SetHiliteState(highlighted_, false);
    if (onHidden_)
        onHidden_();
}
