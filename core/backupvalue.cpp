#include "backupvalue.h"

#include "text/cp936.h"

namespace {

bool IsAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80) return false;
    return true;
}

} // namespace

std::optional<QByteArray> EncodeBackupValue(const QString& text)
{
    if (IsAscii(text)) return text.toLatin1();
    return ansi::Encode(text);
}

bool FitsBackupValue(const QString& text)
{
    // No CP936 character takes more than two bytes: a short text needs no encoding to tell.
    if (text.size() * 2 <= kMaxBackupValueBytes)
        return true;
    const std::optional<QByteArray> bytes = EncodeBackupValue(text);
    return !bytes || bytes->size() <= kMaxBackupValueBytes;
}
