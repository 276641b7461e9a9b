/*
 * Keeps a control's properties in a list that is searched from the front, ignoring case. Writing a
 * value equal to its default removes the entry, and reading gives the default when no entry of the
 * wanted kind is found, so a value comes back the same only if both sides pass the same default.
 * The conversions between StoredFont and QFont sit beside it.
 */
#include "activex/propertybag.h"

StoredFont StoredFont::FromQFont(const QFont& font, int charset)
{
    StoredFont stored;
    stored.name = font.family();
    // pointSizeF() is -1 for a font sized in pixels; such a font gets 9 points.
    stored.size = font.pointSizeF() > 0 ? font.pointSizeF() : 9;
    stored.bold = font.bold();
    stored.italic = font.italic();
    stored.underline = font.underline();
    stored.strikethrough = font.strikeOut();
    stored.charset = charset;
    return stored;
}

QFont StoredFont::ToQFont() const
{
    QFont font(name);
    if (size > 0)
        font.setPointSizeF(size);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikethrough);
    return font;
}

qsizetype PropertyBag::IndexOf(const QString& name) const
{
    for (qsizetype i = 0; i < entries_.size(); ++i)
        if (entries_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The pointer leads into entries_, so it is good only until the list next changes.
const PropertyBag::Value* PropertyBag::Find(const QString& name) const
{
    const qsizetype i = IndexOf(name);
    return i < 0 ? nullptr : &entries_[i].value;
}

bool PropertyBag::SetEntry(const QString& name, const Value& value)
{
    if (const auto* plain = std::get_if<VbVariant>(&value); plain && (plain->IsObject() || plain->IsMissing()))
        return false;
    const qsizetype i = IndexOf(name);
    // A replaced entry keeps its place and its first spelling: writing "SIZE" over "Size" changes
    // the value alone.
    if (i < 0)
        entries_.append({name, value});
    else
        entries_[i].value = value;
    return true;
}

bool PropertyBag::Contains(const QString& name) const
{
    return IndexOf(name) >= 0;
}

void PropertyBag::Remove(const QString& name)
{
    const qsizetype i = IndexOf(name);
    if (i >= 0)
        entries_.removeAt(i);
}

VbVariant PropertyBag::Read(const QString& name, const VbVariant& defaultValue) const
{
    const Value* value = Find(name);
    if (const auto* plain = value ? std::get_if<VbVariant>(value) : nullptr)
        return *plain;
    return defaultValue;
}

vb::Result<void> PropertyBag::Write(const QString& name, const VbVariant& value, const VbVariant& defaultValue)
{
    // Checked before the default is compared, so a refused value can't remove an entry. It also
    // means that SetEntry below can't refuse.
    if (value.IsObject() || value.IsMissing())
        return vb::MakeError(vb::kErrTypeMismatch);
    if (value.Equals(defaultValue))
        Remove(name);
    else
        SetEntry(name, value);
    return {};
}

StoredFont PropertyBag::ReadFont(const QString& name, const StoredFont& defaultValue) const
{
    const Value* value = Find(name);
    // An entry of another kind counts as absent: a name that holds plain text yields the default
    // font.
    if (const auto* font = value ? std::get_if<StoredFont>(value) : nullptr)
        return *font;
    return defaultValue;
}

void PropertyBag::WriteFont(const QString& name, const StoredFont& value, const StoredFont& defaultValue)
{
    if (value == defaultValue)
        Remove(name);
    else
        SetEntry(name, value);
}

std::optional<StoredPicture> PropertyBag::ReadPicture(const QString& name) const
{
    const Value* value = Find(name);
    if (const auto* picture = value ? std::get_if<StoredPicture>(value) : nullptr)
        return *picture;
    return std::nullopt;
}

void PropertyBag::WritePicture(const QString& name, const std::optional<StoredPicture>& value)
{
    if (!value)
        Remove(name);
    else
        SetEntry(name, *value);
}

bool operator==(const PropertyBag& a, const PropertyBag& b)
{
    if (a.entries_.size() != b.entries_.size())
        return false;
    // Entries are compared by position, so removing an entry and writing it again, which moves it
    // to the end, can make two bags differ.
    for (qsizetype i = 0; i < a.entries_.size(); ++i)
        if (a.entries_[i].name != b.entries_[i].name || !(a.entries_[i].value == b.entries_[i].value))
            return false;
    return true;
}
