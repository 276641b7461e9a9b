/*
 * Offers the hives as plain functions on key paths and value names. Changes go through
 * detail::Edit with a lambda whose result says whether the file must be rewritten; reads work on a
 * snapshot from detail::Snapshot. As a missing or unreadable hive gives an empty snapshot, the
 * reading functions then report that nothing was found.
 */
#include "registry/registry.h"

#include "registry/hive_store.h"

#include <QDir>

namespace reg {
using detail::HiveData;
using detail::Key;

QString RootFolder()
{
    // An empty variable counts as unset. The environment is read on every call, so a change to it
    // takes effect at once.
    const QString explicitRoot = qEnvironmentVariable("REPCORE_REGISTRY");
    if (!explicitRoot.isEmpty())
        return QDir::cleanPath(explicitRoot);
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || QDir::isRelativePath(config)) // relative values are ignored, as the XDG rules say
        config = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(config + QStringLiteral("/repcore/registry"));
}

bool SetString(Hive hive, const QString& keyPath, const QString& valueName, const QString& value)
{
    return detail::Edit(hive, [&](HiveData& data) {
        Key& key = data.Ensure(keyPath);
        // Returning false skips the write, and the call still succeeds. A key that Ensure has just
        // created has no values, so it always gets past this check and is saved.
        if (const QString* old = key.Value(valueName); old && *old == value)
            return false;
        key.SetValue(valueName, value);
        return true;
    });
}

bool SetDword(Hive hive, const QString& keyPath, const QString& valueName, quint32 value)
{
    const QString text = QString::number(value);
    return detail::Edit(hive, [&](HiveData& data) {
        Key& key = data.Ensure(keyPath);
        // The type is compared as well, since the string "42" and the number 42 hold the same data
        // text.
        if (const auto* old = key.Entry(valueName); old && old->type == ValueType::DWord && old->data == text)
            return false;
        key.SetValue(valueName, text, ValueType::DWord);
        return true;
    });
}

std::optional<TypedValue> QueryValue(Hive hive, const QString& keyPath, const QString& valueName)
{
    // The local pointer keeps the snapshot alive while the key and entry inside it are used.
    const auto data = detail::Snapshot(hive);
    if (const Key* key = data->Find(keyPath))
        if (const auto* entry = key->Entry(valueName))
            return TypedValue{entry->type, entry->data};
    return std::nullopt;
}

std::optional<QString> GetString(Hive hive, const QString& keyPath, const QString& valueName)
{
    const auto data = detail::Snapshot(hive);
    if (const Key* key = data->Find(keyPath))
        if (const QString* value = key->Value(valueName))
            return *value;
    return std::nullopt;
}

bool KeyExists(Hive hive, const QString& keyPath)
{
    // The root exists even in an empty hive, where the map holds no entry for it and Find would
    // return null.
    if (HiveData::Normalise(keyPath).isEmpty())
        return true;
    return detail::Snapshot(hive)->Find(keyPath) != nullptr;
}

bool DeleteTree(Hive hive, const QString& keyPath)
{
    return detail::Edit(hive, [&](HiveData& data) { return data.RemoveTree(keyPath); });
}

bool DeleteValue(Hive hive, const QString& keyPath, const QString& valueName)
{
    return detail::Edit(hive, [&](HiveData& data) {
        // Find is used rather than Ensure, so deleting from a missing key does not create it.
        Key* key = data.Find(keyPath);
        return key && key->RemoveValue(valueName);
    });
}

QStringList SubKeys(Hive hive, const QString& keyPath)
{
    return detail::Snapshot(hive)->Children(keyPath);
}

QStringList ValueNames(Hive hive, const QString& keyPath)
{
    QStringList names;
    if (const Key* key = detail::Snapshot(hive)->Find(keyPath))
        for (const auto& value : key->values)
            names.append(value.name);
    return names;
}

} // namespace reg
