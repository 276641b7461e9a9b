// The password of a database file: the table dbkey holds one row with a random salt and the
// BLAKE2b hash of the password keyed with that salt. A database without the table has no password.
#pragma once

#include "ado/ado.h"

struct sqlite3;

namespace ado::detail {

// Replaces the stored salt and hash, creating the table when missing. Run it inside a transaction.
bool StoreDatabaseKey(sqlite3* db, const QString& password, Error* error);
// True when password matches the stored hash, or when there is no key table and password is empty.
// Reading the table is also the probe that the file is a database at all.
bool CheckDatabaseKey(sqlite3* db, const QString& password, Error* error);

} // namespace ado::detail
