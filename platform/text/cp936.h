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
// Length of the longest prefix of whole CP936 characters that fits in maxBytes.
int WholeCharPrefix(const QByteArray& bytes, int maxBytes);
} // namespace ansi
