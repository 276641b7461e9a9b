// One report value as the backup file holds it: its CP936 bytes, at most 32,767 of them.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

inline constexpr qsizetype kMaxBackupValueBytes = 32767;

// The bytes the backup writes for text; none when CP936 has no code for one of its characters.
std::optional<QByteArray> EncodeBackupValue(const QString& text);

// Whether the backup can hold text as one value by its length (an unencodable text is left to
// the backup to refuse).
bool FitsBackupValue(const QString& text);
