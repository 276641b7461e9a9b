// File-backed registry hives with REG_SZ values. Key paths use "\" and match without regard to case,
// as value names do; a key keeps the spelling it was first written with.
// The hives live in one folder: $REPCORE_REGISTRY, else $XDG_CONFIG_HOME/repcore/registry
// (~/.config/repcore/registry), one text file per hive (HKCR.reg, HKCU.reg, HKLM.reg).
// Writes are safe against other processes writing the same hive; reads see every completed write.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

enum class Hive { ClassesRoot, CurrentUser, LocalMachine };

namespace reg {
QString RootFolder();
// Creates the key and its parents; valueName "" is the key's default value.
bool SetString(Hive hive, const QString& keyPath, const QString& valueName, const QString& value);
std::optional<QString> GetString(Hive hive, const QString& keyPath, const QString& valueName);
bool KeyExists(Hive hive, const QString& keyPath);
// Removes the key with all its subkeys and values; true also when it did not exist.
bool DeleteTree(Hive hive, const QString& keyPath);
// True also when the value did not exist; false only when the hive cannot be written.
bool DeleteValue(Hive hive, const QString& keyPath, const QString& valueName);
// Names of the direct subkeys (last component, as spelled), in case-insensitive order.
QStringList SubKeys(Hive hive, const QString& keyPath);
// Value names in the order they were first written; "" stands for the default value.
QStringList ValueNames(Hive hive, const QString& keyPath);
} // namespace reg
