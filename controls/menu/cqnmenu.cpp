/*
 * Turns the items of a window's menus owner-drawn and back, keeping for each converted item a
 * record with its caption and image index. Install hooks MenuWindowProc into the window; from then
 * on an opening pop-up is converted through OnInitMenuPopup, and the remembered pop-ups are
 * restored when OnMenuSelect sees the menu close. The item data is the link: its decimal text is
 * the record's key, and 0 means no record. Restoring reads captions from records_, so it must run
 * before the records are dropped.
 */
#include "cqnmenu.h"

#include "cmwndproc.h"
#include "com/vberror.h"

#include <QWidget>

namespace qnmenu {

namespace {

QString KeyOf(uintptr_t itemData)
{
    return QString::number(itemData);
}

MENUITEMINFO ReadItem(HMENU hMenu, int position, UINT mask)
{
    MENUITEMINFO info;
    info.fMask = mask;
    GetMenuItemInfo(hMenu, UINT(position), true, &info);
    return info;
}

} // namespace

bool Cqnmenu::Install(HWND wndHandle, HIMAGELIST ilHandle, bool bColorEmbossed, bool bMainMenu)
{
    if (wndHandle != 0) {
        host_ = wndHandle;
        hostWidget_ = WidgetOf(wndHandle);
        bColorEmbossed_ = bColorEmbossed;
        // A window converted again takes over the chain place of the engine it had; the old
        // engine's menus are put back first so that this one converts them afresh.
        if (const auto previous = InstalledEngine(wndHandle); previous && previous.get() != this) {
            // The captions to put back stand in the old engine's records, so restoring comes
            // before the reset. The old engine's previous procedure is copied because the window
            // already runs MenuWindowProc, which would call itself if it were stored as the
            // previous one.
            previous->RestoreAll();
            previous->records_.reset();
            previous->imageList_ = 0;
            UnregisterInstalledEngine(wndHandle, previous.get());
            prevWndProc_ = previous->prevWndProc_;
        } else if (GetWindowProc(wndHandle) != &MenuWindowProc) {
            prevWndProc_ = GetWindowProc(wndHandle);
            SetWindowProc(wndHandle, &MenuWindowProc);
        }
        records_ = std::make_unique<CItemDatas>();
        popups_ = {0};
        barConverted_ = false;
        // Needs an engine owned by a shared_ptr; the table then holds a share of it.
        RegisterInstalledEngine(wndHandle, shared_from_this());
        if (bMainMenu) {
            ConvertMenu(GetMenu(host_), 0, false, true, true);
            barConverted_ = true;
        }
        // Kept only after the bar's conversion: on a first Install GetButtonIndex finds no list
        // yet, and the bar's records get iButton -1.
        if (ilHandle != 0)
            imageList_ = ilHandle;
    } else {
        if (host_ != 0) {
            SetWindowProc(host_, prevWndProc_);
            // Items left owner-drawn would get no answers any more and show blank.
            RestoreAll();
            UnregisterInstalledEngine(host_, this);
        }
        records_.reset();
        imageList_ = 0;
    }
    return true;
}

void Cqnmenu::UninstallAfterError()
{
    Install(0, 0, true, false);
}

void Cqnmenu::RestoreAll()
{
    // The last entry of popups_ is the empty slot that RememberPopup fills next, so the loop stops
    // before it.
    for (int i = 0; i + 1 < popups_.size(); ++i) {
        const int count = GetMenuItemCount(popups_[i]);
        for (int position = 0; position < count; ++position)
            RestoreItem(popups_[i], position, true);
    }
    if (barConverted_ && host_ != 0) {
        const HMENU bar = GetMenu(host_);
        const int count = GetMenuItemCount(bar);
        for (int position = 0; position < count; ++position)
            RestoreItem(bar, position, true);
        barConverted_ = false;
    }
}

void Cqnmenu::ConvertMenu(HMENU hMenu, int32_t /*nIndex*/, bool bSysMenu, bool bShowButtons, bool Permanent)
{
    try {
        const int count = GetMenuItemCount(hMenu);
        for (int position = 0; position < count; ++position) {
            if (bSysMenu)
                continue;
            if (bShowButtons)
                ConvertItem(hMenu, position, Permanent);
            else
                RestoreItem(hMenu, position, false);
        }
    } catch (const vb::Error&) {
        // The conversion ends here; the items done so far stay done.
    }
}

void Cqnmenu::ConvertItem(HMENU hMenu, int position, bool Permanent)
{
    MENUITEMINFO info = ReadItem(hMenu, position, MIIM_ID | MIIM_TYPE | MIIM_DATA);
    // An item that is owner-drawn already is left alone, so a second conversion adds no second
    // record.
    if (!(info.fType & MFT_OWNERDRAW)) {
        if (!records_)
            throw vb::MakeError(vb::kErrObjectNotSet);
        MENUITEMINFO write;
        write.fMask = MIIM_TYPE;
        write.fType = info.fType | MFT_OWNERDRAW;
        write.dwTypeData = info.dwTypeData;
        CItemData* record = nullptr;
        if (info.dwItemData == 0) {
            // With 3 records held the new item gets data 4 and key "4"; adding 1 keeps 0 free for
            // items without a record.
            const uintptr_t data = uintptr_t(records_->Count()) + 1;
            record = &records_->Add(info.dwTypeData, write.fType, GetButtonIndex(info.dwTypeData), KeyOf(data));
            write.fMask |= MIIM_DATA;
            write.dwItemData = data;
        } else {
            // Item data without a record makes this throw, which ends the conversion in
            // ConvertMenu.
            record = &records_->Item(KeyOf(info.dwItemData));
        }
        record->bMainMenu = Permanent;
        SetMenuItemInfo(hMenu, UINT(position), true, write);
    }
    if (!Permanent)
        RememberPopup(hMenu);
}

void Cqnmenu::RestoreItem(HMENU hMenu, int position, bool quiet)
{
    const MENUITEMINFO info = ReadItem(hMenu, position, MIIM_ID | MIIM_TYPE | MIIM_DATA);
    MENUITEMINFO write;
    const QString key = KeyOf(info.dwItemData);
    const CItemData* record = nullptr;
    if (info.dwItemData != 0 && records_)
        record = records_->Find(key);
    // Thrown before anything is written, so the item stays as it was.
    if (info.dwItemData != 0 && !record && !quiet)
        throw vb::MakeError(records_ ? vb::kErrInvalidCall : vb::kErrObjectNotSet);
    if (info.fType & MFT_OWNERDRAW) {
        write.fMask |= MIIM_TYPE;
        write.fType = info.fType & ~MFT_OWNERDRAW;
        // The caption is taken here because the record is removed further down.
        write.dwTypeData = record ? record->sMenuText : info.dwTypeData;
    }
    if (info.dwItemData != 0) {
        write.fMask |= MIIM_DATA;
        write.dwItemData = 0;
        if (record)
            records_->Remove(key);
    }
    if (write.fMask != 0)
        SetMenuItemInfo(hMenu, UINT(position), true, write);
}

void Cqnmenu::RememberPopup(HMENU hMenu)
{
    if (popups_.contains(hMenu))
        return;
    // From {0}, opening A and then B gives {A, 0} and {A, B, 0}; a pop-up opened again is not
    // added twice.
    popups_.back() = hMenu;
    popups_.append(0);
}

int16_t Cqnmenu::GetButtonIndex(const QString& sMenuText) const
{
    const vb::ImageList* list = ImageListObject();
    if (!list)
        return -1;
    const vb::ListImages& images = list->ListImages();
    const QString caption = sMenuText.toUpper();
    for (int i = 1; i <= images.Count(); ++i) {
        const QString tag = images.Item(i)->Tag().toUpper();
        // Tag "OPEN" and caption "Open file" are compared over 4 characters and match; the images
        // count from 1, the result from 0.
        const int n = int(std::min(caption.size(), tag.size()));
        if (caption.left(n) == tag.left(n))
            return int16_t(i - 1);
    }
    return -1;
}

vb::ImageList* Cqnmenu::ImageListObject() const
{
    return imageList_ != 0 ? vb::ImageListFromHandle(imageList_) : nullptr;
}

CItemData& Cqnmenu::RecordOf(uintptr_t itemData) const
{
    if (!records_)
        throw vb::MakeError(vb::kErrObjectNotSet);
    return records_->Item(KeyOf(itemData));
}

void Cqnmenu::OnInitMenuPopup(HMENU hMenu, int32_t nIndex, bool bSysMenu)
{
    ConvertMenu(hMenu, nIndex, bSysMenu, true, false);
}

void Cqnmenu::OnMenuSelect(int16_t /*item*/, int16_t flags, HMENU hMenu)
{
    // Flags of 0xFFFF, read as -1, with no menu handle are how Windows reports that the menu was
    // closed.
    if (flags != -1 || hMenu != 0)
        return;
    for (int i = 0; i + 1 < popups_.size(); ++i)
        ConvertMenu(popups_[i], 0, false, false, false);
}

int32_t Cqnmenu::OnMenuChar(int16_t character, int16_t /*flags*/, HMENU hMenu)
{
    const QChar typed = QChar(char16_t(uint16_t(character))).toUpper();
    QVector<int> matches;
    int highlighted = -1;
    const int count = GetMenuItemCount(hMenu);
    for (int position = 0; position < count; ++position) {
        const MENUITEMINFO info = ReadItem(hMenu, position, MIIM_STATE | MIIM_TYPE | MIIM_DATA);
        if (info.dwItemData != 0 && (info.fType & MFT_OWNERDRAW)) {
            const QString& text = RecordOf(info.dwItemData).sMenuText;
            const qsizetype amp = text.indexOf(QLatin1Char('&'));
            if (amp >= 0 && amp + 1 < text.size() && text.at(amp + 1).toUpper() == typed)
                matches.append(position);
        }
        if (info.fState & MFS_HILITE)
            highlighted = position;
    }
    if (matches.isEmpty())
        return 0;
    // The high word tells Windows what to do: 2 runs the item at once, 3 only selects it. Position
    // 4 as the single match gives 0x20004.
    if (matches.size() == 1)
        return MakeLong(int16_t(matches.front()), 2);
    // With matches 1 and 4, a highlighted 4 is kept and a highlighted 2 gives 1.
    const int chosen = matches.contains(highlighted) ? highlighted : matches.front();
    return MakeLong(int16_t(chosen), 3);
}

} // namespace qnmenu
