// The system's ANSI code page: CP936 (GBK), through glibc iconv.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace ansi {
// nullopt when the text holds a character that CP936 cannot hold.
std::optional<QByteArray> Encode(const QString& text);
// Invalid or incomplete byte sequences become U+FFFD.
QString Decode(const QByteArray& bytes);
QString Decode(const char* bytes); // null reads as empty
// The same conversions for bulk work (a backup, a restore), from and to UTF-8, through tables
// made once from the conversions above. Append to *out; false, with *out left in any state, when
// the text holds a character CP936 cannot hold or is no valid UTF-8 (encoding), or when the bytes
// are no CP936 text (decoding).
bool AppendEncodedUtf8(const char* utf8, qsizetype size, QByteArray* out);
// The same into out, which has room for size bytes (CP936 never takes more bytes than UTF-8);
// the end of what was written, or null.
char* EncodeUtf8(const char* utf8, qsizetype size, char* out);
bool AppendDecodedToUtf8(const char* bytes, qsizetype size, QByteArray* out);
// The same into out, which has room for 3 * size bytes; the end of what was written, or null.
char* DecodeToUtf8(const char* bytes, qsizetype size, char* out);
// Length of the longest prefix of whole CP936 characters that fits in maxBytes.
int WholeCharPrefix(const QByteArray& bytes, int maxBytes);
} // namespace ansi
