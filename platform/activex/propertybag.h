// The container's property store of one control: what the control reads on Load and writes on
// Save. Names are compared without regard to case (the first spelling written is kept); a value
// equal to its default is not stored (writing it removes an entry stored before); entries keep
// the order in which they were first written.
#pragma once

#include "activex/vbvariant.h"

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QString>
#include <optional>
#include <variant>

// A font as a property store keeps it.
struct StoredFont {
    QString name;
    double size = 9; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    int charset = 1; // the Windows character set number (134 = GB2312); kept, not used for drawing

    static StoredFont FromQFont(const QFont& font, int charset = 1);
    QFont ToQFont() const;
    friend bool operator==(const StoredFont&, const StoredFont&) = default;
};

// A picture object as a property store keeps it: a file it was loaded from, its bytes, or
// neither (an empty picture: an object without an image, which differs from no picture).
struct StoredPicture {
    QString path;
    QByteArray data;

    bool IsEmpty() const { return path.isEmpty() && data.isEmpty(); }
    friend bool operator==(const StoredPicture&, const StoredPicture&) = default;
};

class PropertyBag {
public:
    using Value = std::variant<VbVariant, StoredFont, StoredPicture>;
    struct Entry {
        QString name;
        Value value;
    };

    // The stored value, or defaultValue when none is stored (or a font or picture is).
    VbVariant Read(const QString& name, const VbVariant& defaultValue) const;
    // Stores a value unless it equals defaultValue (VbVariant::Equals). Only plain values are
    // stored: an object (fonts and pictures have their own calls) or Missing is error 13, and
    // nothing changes.
    vb::Result<void> Write(const QString& name, const VbVariant& value, const VbVariant& defaultValue);

    StoredFont ReadFont(const QString& name, const StoredFont& defaultValue) const;
    void WriteFont(const QString& name, const StoredFont& value, const StoredFont& defaultValue);

    // No picture (the default of every picture property) is not stored.
    std::optional<StoredPicture> ReadPicture(const QString& name) const;
    void WritePicture(const QString& name, const std::optional<StoredPicture>& value);

    bool Contains(const QString& name) const;
    void Remove(const QString& name);
    void Clear() { entries_.clear(); }
    bool IsEmpty() const { return entries_.isEmpty(); }
    const QList<Entry>& Entries() const { return entries_; }
    // Adds or replaces an entry as it is (the form-file reader); false, and nothing changes, for
    // a value that cannot be stored (an object or Missing).
    bool SetEntry(const QString& name, const Value& value);

    // Same entries, names (as spelled), values and order.
    friend bool operator==(const PropertyBag& a, const PropertyBag& b);

private:
    qsizetype IndexOf(const QString& name) const;
    const Value* Find(const QString& name) const;
    QList<Entry> entries_;
};
