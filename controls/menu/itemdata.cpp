/*
 * Stores menu item records in a vector, in insertion order, and finds them by exact key with a
 * linear search or by position from 1. An empty key marks a record reachable by position only, so
 * FindKey and Find pass over it. Item and Remove throw for a missing record, while Find gives
 * null.
 */
#include "itemdata.h"

#include "com/vberror.h"

#include <algorithm>

namespace qnmenu {

namespace {
constexpr int32_t kErrKeyInUse = 457;

vb::Error KeyInUse()
{
    return {kErrKeyInUse, QStringLiteral("此键已经与该集合中一个元素相关联")};
}
} // namespace

std::vector<CItemDatas::Entry>::iterator CItemDatas::FindKey(const QString& key)
{
    return std::find_if(items_.begin(), items_.end(),
                        [&](const Entry& e) { return !e.key.isEmpty() && e.key == key; });
}

CItemData& CItemDatas::Add(const QString& sMenuText, uint32_t fType, int16_t iButton, const QString& sKey)
{
    if (!sKey.isEmpty() && FindKey(sKey) != items_.end())
        throw KeyInUse();
    auto data = std::make_unique<CItemData>();
    data->sMenuText = sMenuText;
    data->fType = fType;
    data->iButton = iButton;
    // Each record has its own allocation, so the returned reference stays valid while the vector
    // grows, until that record is removed.
    items_.push_back({sKey, std::move(data)});
    return *items_.back().data;
}

CItemData& CItemDatas::Item(const QString& key)
{
    const auto it = FindKey(key);
    if (it == items_.end())
        throw vb::MakeError(vb::kErrInvalidCall);
    return *it->data;
}

CItemData& CItemDatas::Item(int position)
{
    if (position < 1 || position > Count())
        throw vb::MakeError(vb::kErrInvalidCall);
    return *items_[size_t(position - 1)].data;
}

const CItemData* CItemDatas::Find(const QString& key) const
{
    const auto it = std::find_if(items_.begin(), items_.end(),
                                 [&](const Entry& e) { return !e.key.isEmpty() && e.key == key; });
    return it == items_.end() ? nullptr : it->data.get();
}

void CItemDatas::Remove(const QString& key)
{
    const auto it = FindKey(key);
    if (it == items_.end())
        throw vb::MakeError(vb::kErrInvalidCall);
    items_.erase(it);
}

void CItemDatas::Remove(int position)
{
    if (position < 1 || position > Count())
        throw vb::MakeError(vb::kErrInvalidCall);
    // Position 1 is index 0; the records after the removed one move down by one position.
    items_.erase(items_.begin() + (position - 1));
}

} // namespace qnmenu
