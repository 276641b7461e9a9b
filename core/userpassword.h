// Passwords of table user. A password is stored as a salted Argon2id hash in the encoded form of
// crypto_pwhash_str ("$argon2id$..."); Null stands for the empty password. A stored value that is
// not such a hash (a database brought from elsewhere) is a password in plain text.
#pragma once

#include <QString>
#include <QVariant>

namespace userpassword {

// The value to store for a password: Null for the empty one, else a new salted hash. Throws
// vb::Error when the hash cannot be made (no memory for it).
QVariant StoredForm(const QString& password);

// Whether stored (a value of column userpassword) is a hash made by StoredForm.
bool IsHash(const QVariant& stored);

// Whether typed is the password that stored holds: Null (or an empty text) matches only the
// empty password, a hash is verified, any other value is compared as plain text, exactly.
bool Matches(const QVariant& stored, const QString& typed);

} // namespace userpassword
