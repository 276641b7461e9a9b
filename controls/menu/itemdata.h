// The record of one converted menu item and the keyed collection of them.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace qnmenu {

struct CItemData {
    bool bMainMenu = false; // converted for good (the bar) rather than for one opening
    int16_t iButton = -1;   // 0-based image index, -1 for none
    uint32_t fType = 0;     // the item's type flags as converted (owner-draw set)
    QString sMenuText;      // the caption as read, shortcut after a tab included
};

// Records in insertion order, under texts as keys (compared exactly). Errors are vb::Error:
// 457 for a key already in use, 5 for a key or position that is not held.
class CItemDatas {
public:
    // A new record (bMainMenu False) under sKey, or without a key when sKey is empty.
    CItemData& Add(const QString& sMenuText, uint32_t fType, int16_t iButton, const QString& sKey);
    CItemData& Item(const QString& key);
    CItemData& Item(int position); // from 1
    const CItemData* Find(const QString& key) const;
    int32_t Count() const { return int32_t(items_.size()); }
    void Remove(const QString& key);
    void Remove(int position);

    struct Entry {
        QString key;
        std::unique_ptr<CItemData> data;
    };
    // In insertion order.
    std::vector<Entry>::const_iterator begin() const { return items_.begin(); }
    std::vector<Entry>::const_iterator end() const { return items_.end(); }

private:
    std::vector<Entry>::iterator FindKey(const QString& key);
    std::vector<Entry> items_;
};

} // namespace qnmenu
