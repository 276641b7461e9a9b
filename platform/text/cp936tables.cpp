// CP936 from and to UTF-8 through two tables, each made once by converting every character alone
// (CP936 has no shift states, so a character converts the same wherever it stands).
#include "text/cp936.h"

#include <array>
#include <memory>

namespace {

// Per UTF-16 code unit: its CP936 bytes (low byte first in the value) and their count in bits
// 16 and up; 0 for a character CP936 cannot hold.
struct EncodeTable {
    std::array<quint32, 0x10000> entries{};
    EncodeTable()
    {
        for (char32_t unit = 0x80; unit < 0x10000; ++unit) {
            if (unit >= 0xD800 && unit <= 0xDFFF) continue;
            const std::optional<QByteArray> bytes = ansi::Encode(QString(QChar(char16_t(unit))));
            if (!bytes || bytes->isEmpty() || bytes->size() > 2) continue;
            quint32 entry = quint32(bytes->size()) << 16 | quint8(bytes->at(0));
            if (bytes->size() == 2) entry |= quint32(quint8(bytes->at(1))) << 8;
            entries[unit] = entry;
        }
    }
};

// Per byte 0x80..0xFF alone and per lead and trail byte pair: the UTF-16 code unit; 0 for no
// character.
struct DecodeTable {
    std::array<char16_t, 0x80> single{};
    std::array<char16_t, 0x8000> pairs{}; // (lead - 0x80) << 8 | trail
    DecodeTable()
    {
        for (int b = 0x80; b <= 0xFF; ++b) single[size_t(b - 0x80)] = Unit(QByteArray(1, char(b)));
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x40; trail <= 0xFF; ++trail)
            {
                const char pair[2] = {char(lead), char(trail)};
                pairs[size_t((lead - 0x80) << 8 | trail)] = Unit(QByteArray(pair, 2));
            }
    }
    static char16_t Unit(const QByteArray& bytes)
    {
        const QString text = ansi::Decode(bytes);
        if (text.size() != 1 || text[0] == QChar::ReplacementCharacter) return 0;
        return text[0].unicode();
    }
};

const EncodeTable& Encoding()
{
    static const auto table = std::make_unique<EncodeTable>();
    return *table;
}

const DecodeTable& Decoding()
{
    static const auto table = std::make_unique<DecodeTable>();
    return *table;
}

char* PutUtf8(char16_t unit, char* out)
{
    if (unit < 0x80) {
        *out++ = char(unit);
    } else if (unit < 0x800) {
        *out++ = char(0xC0 | unit >> 6);
        *out++ = char(0x80 | (unit & 0x3F));
    } else {
        *out++ = char(0xE0 | unit >> 12);
        *out++ = char(0x80 | (unit >> 6 & 0x3F));
        *out++ = char(0x80 | (unit & 0x3F));
    }
    return out;
}

} // namespace

namespace ansi {

char* EncodeUtf8(const char* utf8, qsizetype size, char* put)
{
    const EncodeTable& table = Encoding();
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    const auto* end = p + size;
    while (p < end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            *put++ = char(b);
            ++p;
            continue;
        }
        char32_t unit = 0;
        // Characters beyond U+FFFF are no CP936; overlong forms and surrogates are no UTF-8.
        if (b >= 0xC2 && b <= 0xDF && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
            unit = char32_t(b & 0x1F) << 6 | (p[1] & 0x3F);
            p += 2;
        } else if (b >= 0xE0 && b <= 0xEF && end - p >= 3 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80) {
            unit = char32_t(b & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
            if (unit < 0x800 || (unit >= 0xD800 && unit <= 0xDFFF)) return nullptr;
            p += 3;
        } else {
            return nullptr;
        }
        const quint32 entry = table.entries[unit];
        if (entry == 0) return nullptr;
        *put++ = char(entry & 0xFF);
        if (entry >> 16 == 2) *put++ = char(entry >> 8 & 0xFF);
    }
    return put;
}

bool AppendEncodedUtf8(const char* utf8, qsizetype size, QByteArray* out)
{
    const qsizetype before = out->size();
    out->resize(before + size);
    const char* end = EncodeUtf8(utf8, size, out->data() + before);
    if (!end) return false;
    out->truncate(end - out->constData());
    return true;
}

char* DecodeToUtf8(const char* bytes, qsizetype size, char* put)
{
    const DecodeTable& table = Decoding();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    const auto* end = p + size;
    while (p < end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            *put++ = char(b);
            ++p;
            continue;
        }
        char16_t unit = 0;
        if (b >= 0x81 && b <= 0xFE && end - p >= 2 && p[1] >= 0x40) {
            unit = table.pairs[size_t((b - 0x80) << 8 | p[1])];
            p += 2;
        } else {
            unit = table.single[size_t(b - 0x80)];
            ++p;
        }
        if (unit == 0) return nullptr;
        put = PutUtf8(unit, put);
    }
    return put;
}

bool AppendDecodedToUtf8(const char* bytes, qsizetype size, QByteArray* out)
{
    const qsizetype before = out->size();
    out->resize(before + 3 * size); // one byte may stand for a character of three UTF-8 bytes
    const char* end = DecodeToUtf8(bytes, size, out->data() + before);
    if (!end) return false;
    out->truncate(end - out->constData());
    return true;
}

} // namespace ansi
