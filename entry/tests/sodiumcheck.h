// Password hashes made and checked by libsodium itself, so that the component's stored form is
// checked against the library's own.
#pragma once

#include <QString>
#include <sodium.h>

inline QString SodiumHash(const QString& password)
{
    const QByteArray utf8 = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, utf8.constData(), utf8.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        qFatal("no memory for a hash");
    return QString::fromLatin1(hash);
}

inline bool SodiumVerifies(const QString& hash, const QString& password)
{
    const QByteArray h = hash.toLatin1();
    const QByteArray p = password.toUtf8();
    return hash.startsWith(u"$argon2id$") && crypto_pwhash_str_verify(h.constData(), p.constData(), p.size()) == 0;
}
