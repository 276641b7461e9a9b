/*
 * Copies a font field by field between vb::StdFont and the form a property bag keeps; bold is
 * carried but no separate weight, and charset is narrowed to 16 bits on the way back.
 */
#include "activex/storedfont.h"

StoredFont ToStoredFont(const vb::StdFont& font)
{
    return StoredFont{font.Name(), font.Size(), font.Bold(), font.Italic(), font.Underline(), font.Strikethrough(),
                      font.Charset()};
}

vb::StdFont FromStoredFont(const StoredFont& stored)
{
    vb::StdFont font;
    font.SetName(stored.name);
    font.SetSize(stored.size);
    font.SetBold(stored.bold);
    font.SetItalic(stored.italic);
    font.SetUnderline(stored.underline);
    font.SetStrikethrough(stored.strikethrough);
    font.SetCharset(int16_t(stored.charset));
    return font;
}
