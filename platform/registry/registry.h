// File-backed registry hives with REG_SZ and REG_DWORD values. Key paths use "\" and match without regard to case,
// as value names do; a key keeps the spelling it was first written with.
// The hives live in one folder: $REPCORE_REGISTRY, else $XDG_CONFIG_HOME/repcore/registry
// (~/.config/repcore/registry), one text file per hive (HKCR.reg, HKCU.reg, HKLM.reg).
// Writes are safe against other processes writing the same hive; reads see every completed write.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

enum class Hive { ClassesRoot, CurrentUser, LocalMachine };
// The value types, numbered as the registry numbers them (REG_SZ, REG_DWORD).
enum class ValueType : quint32 { String = 1, DWord = 4 };

struct TypedValue {
    ValueType type = ValueType::String;
    QString data; // a DWord's number in decimal
};

namespace reg {
QString RootFolder();
// Creates the key and its parents; valueName "" is the key's default value.
bool SetString(Hive hive, const QString& keyPath, const QString& valueName, const QString& value);
// The data of a string value; nullopt when the value is missing or of another type.
std::optional<QString> GetString(Hive hive, const QString& keyPath, const QString& valueName);
bool SetDword(Hive hive, const QString& keyPath, const QString& valueName, quint32 value);
// The value with its type, whatever the type; nullopt when the key or the value is missing.
std::optional<TypedValue> QueryValue(Hive hive, const QString& keyPath, const QString& valueName);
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
