/*
 * Keeps a password as a salted hash inside the database it belongs to and checks a given password
 * against it. Storing draws a new random salt, hashes the password with the salt as key, and
 * replaces what the table held. Checking reads the salt back, repeats the same hash and compares
 * the results. Both paths initialise libsodium before they hash, and wipe the computed hash and
 * the password's UTF-8 copy afterwards.
 */
#include "ado/database_key.h"

#include "ado/statement.h"

#include <sodium.h>

namespace ado::detail {
namespace {

// The salt serves as the hash's key, so its length must stay within libsodium's key limits, which
// CheckDatabaseKey enforces on reading.
constexpr int kSaltBytes = 16;
// CheckDatabaseKey refuses a stored hash of any other length, so changing this locks out existing
// databases.
constexpr int kHashBytes = 32;

bool SodiumReady()
{
    // sodium_init returns 1 when already initialised, hence >= 0. The result is kept, so a failure
    // is not retried.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// The password's UTF-8 bytes, wiped when the holder goes away.
class SecretBytes {
public:
    explicit SecretBytes(const QString& text) : bytes_(text.toUtf8()) {}
    ~SecretBytes()
    {
        if (!bytes_.isEmpty()) sodium_memzero(bytes_.data(), size_t(bytes_.size()));
    }
    // A copy would share the QByteArray's buffer; data() would then detach and wipe a fresh
    // duplicate instead of the password.
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    const unsigned char* data() const { return reinterpret_cast<const unsigned char*>(bytes_.constData()); }
    size_t size() const { return size_t(bytes_.size()); }

private:
    QByteArray bytes_;
};

bool Hash(const QString& password, const unsigned char* salt, size_t saltSize, unsigned char* out)
{
    const SecretBytes secret(password);
    return crypto_generichash(out, kHashBytes, secret.data(), secret.size(), salt, saltSize) == 0;
}

void SetKeyError(Error* error, const char* what)
{
    SetError(error, kErrGeneric, QStringLiteral("[SQLite] ") + QString::fromLatin1(what));
}

} // namespace

// An empty password is hashed and stored too; the table then exists and only the empty password
// matches.
bool StoreDatabaseKey(sqlite3* db, const QString& password, Error* error)
{
    if (!SodiumReady()) {
        SetKeyError(error, "the cryptographic library could not be initialised");
        return false;
    }
    unsigned char salt[kSaltBytes];
    unsigned char hash[kHashBytes];
    randombytes_buf(salt, sizeof salt);
    if (!Hash(password, salt, sizeof salt, hash)) {
        SetKeyError(error, "the password could not be hashed");
        return false;
    }
    bool ok = ExecSimple(db, "CREATE TABLE IF NOT EXISTS dbkey (salt BLOB NOT NULL, hash BLOB NOT NULL)", error) &&
              ExecSimple(db, "DELETE FROM dbkey", error);
    if (ok) {
        Statement insert = Prepare(db, QStringLiteral("INSERT INTO dbkey (salt, hash) VALUES (?, ?)"), error);
        ok = insert && sqlite3_bind_blob(insert.get(), 1, salt, sizeof salt, SQLITE_TRANSIENT) == SQLITE_OK &&
             sqlite3_bind_blob(insert.get(), 2, hash, sizeof hash, SQLITE_TRANSIENT) == SQLITE_OK &&
             sqlite3_step(insert.get()) == SQLITE_DONE;
        // When Prepare failed it has already filled error; only bind and step failures are left to
        // report.
        if (insert && !ok) SetSqliteError(error, db);
    }
    sodium_memzero(hash, sizeof hash);
    return ok;
}

bool CheckDatabaseKey(sqlite3* db, const QString& password, Error* error)
{
    // Reads the schema: a file that is no database fails here.
    Statement probe = Prepare(
        db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'dbkey'"), error);
    if (!probe) return false;
    const int rc = sqlite3_step(probe.get());
    if (rc != SQLITE_ROW) {
        SetSqliteError(error, db);
        return false;
    }
    // Without the table only an empty password is accepted.
    if (sqlite3_column_int(probe.get(), 0) == 0) {
        if (!password.isEmpty()) {
            SetKeyError(error, "not a valid password");
            return false;
        }
        return true;
    }
    probe.reset();

    if (!SodiumReady()) {
        SetKeyError(error, "the cryptographic library could not be initialised");
        return false;
    }
    Statement read = Prepare(db, QStringLiteral("SELECT salt, hash FROM dbkey LIMIT 1"), error);
    if (!read) return false;
    if (sqlite3_step(read.get()) != SQLITE_ROW) {
        SetKeyError(error, "the database has no valid password record");
        return false;
    }
    // Both pointers belong to the current row of read, which must stay unstepped and alive until
    // the comparison is done.
    const auto* salt = static_cast<const unsigned char*>(sqlite3_column_blob(read.get(), 0));
    const int saltSize = sqlite3_column_bytes(read.get(), 0);
    const auto* stored = static_cast<const unsigned char*>(sqlite3_column_blob(read.get(), 1));
    const int storedSize = sqlite3_column_bytes(read.get(), 1);
    if (!salt || !stored || saltSize < int(crypto_generichash_KEYBYTES_MIN) ||
        saltSize > int(crypto_generichash_KEYBYTES_MAX) || storedSize != kHashBytes) {
        SetKeyError(error, "the database has no valid password record");
        return false;
    }
    unsigned char hash[kHashBytes];
    // sodium_memcmp takes the same time wherever the first difference lies.
    const bool match = Hash(password, salt, size_t(saltSize), hash) && sodium_memcmp(hash, stored, kHashBytes) == 0;
    sodium_memzero(hash, sizeof hash);
    if (!match) SetKeyError(error, "not a valid password");
    return match;
}

} // namespace ado::detail
