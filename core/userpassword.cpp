/*
 * Makes the value to store for a password and checks a typed password against a stored value.
 * Matches goes by the form of the stored text: an empty one, one that starts with the hash prefix,
 * or plain text. Passwords are hashed and compared as UTF-8 bytes.
 */
#include "userpassword.h"

#include "com/vberror.h"

#include <sodium.h>

namespace userpassword {
namespace {

const QByteArray kHashPrefix = QByteArrayLiteral("$argon2id$");

void EnsureSodium()
{
    // A negative result alone is a failure; a repeated call returns 1, so each user may call this
    // first.
    if (sodium_init() < 0)
        throw vb::Error{vb::kErrInternal, QStringLiteral("密码库无法初始化")};
}

// Null and an empty text both stand for the empty password.
QString StoredText(const QVariant& stored)
{
    return stored.isNull() ? QString() : stored.toString();
}

bool SameBytes(const QByteArray& a, const QByteArray& b)
{
    // The sizes must agree first, because sodium_memcmp reads the same number of bytes from both.
    return a.size() == b.size() && sodium_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

} // namespace

QVariant StoredForm(const QString& password)
{
    if (password.isEmpty())
        return QVariant();
    EnsureSodium();
    const QByteArray utf8 = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw vb::MakeError(vb::kErrOutOfMemory);
    // The encoded text holds the salt and the cost settings, so verifying needs nothing else.
    return QString::fromLatin1(hash);
}

bool IsHash(const QVariant& stored)
{
    return StoredText(stored).toUtf8().startsWith(kHashPrefix);
}

bool Matches(const QVariant& stored, const QString& typed)
{
    const QByteArray text = StoredText(stored).toUtf8();
    const QByteArray typedUtf8 = typed.toUtf8();
    if (text.isEmpty())
        return typed.isEmpty();
    if (!text.startsWith(kHashPrefix))
        return SameBytes(text, typedUtf8);
    EnsureSodium();
    return crypto_pwhash_str_verify(text.constData(), typedUtf8.constData(),
                                    static_cast<unsigned long long>(typedUtf8.size())) == 0;
}

} // namespace userpassword
