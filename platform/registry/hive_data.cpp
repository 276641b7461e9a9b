/*
 * Keeps one hive in a sorted map from case-folded path to key, and does the lookups, insertions
 * and removals on it. Find, Ensure, RemoveTree and Children each normalise and then fold the path
 * they are given before they touch the map. Because the map is sorted, a whole subtree can be
 * walked from a single lower_bound. The removing methods return whether anything changed, which
 * callers can use to avoid a needless write.
 */
#include "registry/hive_data.h"

#include <utility>

namespace reg::detail {
namespace {
constexpr QChar kSep = QLatin1Char('\\');
}

// The pointer refers into the values list, so it must not be used after a value is added or
// removed.
const ValueEntry* Key::Entry(const QString& name) const
{
    for (const auto& entry : values)
        if (entry.name.compare(name, Qt::CaseInsensitive) == 0)
            return &entry;
    return nullptr;
}

const QString* Key::Value(const QString& name) const
{
    const ValueEntry* entry = Entry(name);
    return entry && entry->type == ValueType::String ? &entry->data : nullptr;
}

void Key::SetValue(const QString& name, const QString& data, ValueType type)
{
    for (auto& entry : values)
        if (entry.name.compare(name, Qt::CaseInsensitive) == 0) {
            // The name keeps its first spelling and its place in the list; only data and type
            // change. This also keeps one entry per name, whatever its case.
            entry.data = data;
            entry.type = type;
            return;
        }
    values.append({name, data, type});
}

bool Key::RemoveValue(const QString& name)
{
    for (qsizetype i = 0; i < values.size(); ++i)
        if (values[i].name.compare(name, Qt::CaseInsensitive) == 0) {
            values.removeAt(i);
            return true;
        }
    return false;
}

QString HiveData::Normalise(const QString& path)
{
    if (!path.startsWith(kSep) && !path.endsWith(kSep) && !path.contains(QStringLiteral("\\\\")))
        return path;
    return path.split(kSep, Qt::SkipEmptyParts).join(kSep);
}

QString HiveData::Fold(const QString& normalisedPath)
{
    return normalisedPath.toCaseFolded();
}

const Key* HiveData::Find(const QString& path) const
{
    const auto it = keys_.find(Fold(Normalise(path)));
    return it == keys_.end() ? nullptr : &it->second;
}

Key* HiveData::Find(const QString& path)
{
    return const_cast<Key*>(std::as_const(*this).Find(path));
}

Key& HiveData::Ensure(const QString& path)
{
    const QString normalised = Normalise(path);
    const QString folded = Fold(normalised);
    if (auto it = keys_.find(folded); it != keys_.end())
        return it->second;

    // Walk down from the root so that each new component hangs off its parent's spelling.
    QString spelled;
    qsizetype start = 0;
    Key* key = nullptr;
    while (start <= normalised.size()) {
        qsizetype end = normalised.indexOf(kSep, start);
        if (end < 0)
            end = normalised.size();
        const QString component = normalised.mid(start, end - start);
        const QString prefixFolded = folded.left(end);
        auto it = keys_.find(prefixFolded);
        if (it == keys_.end())
            it = keys_.emplace(prefixFolded, Key{spelled.isEmpty() ? component : spelled + kSep + component, {}}).first;
        // Takes the stored spelling, not the caller's. If "SOFTWARE" exists,
        // Ensure("Software\ODBC") finds it under "software" and creates the new key with the path
        // "SOFTWARE\ODBC".
        spelled = it->second.path;
        key = &it->second;
        start = end + 1;
    }
    if (!key) // the root
        key = &keys_.emplace(QString(), Key{}).first->second;
    return *key;
}

bool HiveData::RemoveTree(const QString& path)
{
    const QString folded = Fold(Normalise(path));
    if (folded.isEmpty()) {
        const bool had = !keys_.empty();
        keys_.clear();
        return had;
    }
    bool removed = keys_.erase(folded) > 0;
    // The trailing separator keeps siblings out: removing "soft" must not touch "software". A
    // fresh lower_bound is needed because a name such as "soft-x" sorts between "soft" and
    // "soft\a".
    const QString prefix = folded + kSep;
    auto it = keys_.lower_bound(prefix);
    while (it != keys_.end() && it->first.startsWith(prefix)) {
        it = keys_.erase(it);
        removed = true;
    }
    return removed;
}

QStringList HiveData::Children(const QString& path) const
{
    const QString folded = Fold(Normalise(path));
    const QString prefix = folded.isEmpty() ? QString() : folded + kSep;
    QStringList names;
    for (auto it = keys_.lower_bound(prefix); it != keys_.end() && it->first.startsWith(prefix); ++it) {
        // Skips the root itself and deeper descendants. For the prefix "a\", the key "a\b" is
        // listed, but "a\b\c" has another separator after the prefix and is not.
        if (it->first.isEmpty() || it->first.indexOf(kSep, prefix.size()) >= 0)
            continue;
        const QString& spelled = it->second.path;
        names.append(spelled.mid(spelled.lastIndexOf(kSep) + 1));
    }
    return names;
}

} // namespace reg::detail
