// In-memory image of one hive: keys by case-folded path, each with the spelling it was created
// with and its values (REG_SZ or REG_DWORD) in the order they were first written.
#pragma once

#include "registry/registry.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <map>

namespace reg::detail {

struct ValueEntry {
    QString name; // "" = default value
    QString data; // a REG_DWORD's number in decimal
    ValueType type = ValueType::String;

    friend bool operator==(const ValueEntry&, const ValueEntry&) = default;
};

struct Key {
    QString path; // "\"-separated, as first written; "" is the hive's root
    QList<ValueEntry> values;

    // The value of that name, of any type; nullptr when there is none.
    const ValueEntry* Entry(const QString& name) const;
    // The data of a string value; nullptr when there is none or the value has another type.
    const QString* Value(const QString& name) const;
    // Adds the value or replaces its data and type.
    void SetValue(const QString& name, const QString& data, ValueType type = ValueType::String);
    bool RemoveValue(const QString& name);

    friend bool operator==(const Key&, const Key&) = default;
};

class HiveData {
public:
    // Drops empty components: "\a\\b\" is "a\b".
    static QString Normalise(const QString& path);

    const Key* Find(const QString& path) const;
    Key* Find(const QString& path);
    // Creates the key and its missing parents; existing parents keep their spelling.
    Key& Ensure(const QString& path);
    // Removes the key and everything below it (the root only loses its contents); false when absent.
    bool RemoveTree(const QString& path);
    // Last components of the direct subkeys, in folded order.
    QStringList Children(const QString& path) const;

    const std::map<QString, Key>& Keys() const { return keys_; }

    friend bool operator==(const HiveData&, const HiveData&) = default;

private:
    static QString Fold(const QString& normalisedPath);
    std::map<QString, Key> keys_; // the root is kept only when it has values
};

} // namespace reg::detail
