// Shared helpers over SQLite's C API: one prepared statement, parameter binding, column values and
// the mapping of SQLite's errors to the provider numbers that callers see.
#pragma once

#include "ado/ado.h"

#include <sqlite3.h>

#include <memory>

namespace ado::detail {

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

void SetError(Error* target, int number, const QString& description);
// The connection's last error: SQLITE_ERROR (syntax, missing table or column) is kErrSyntax,
// everything else kErrGeneric; the text is SQLite's, marked "[SQLite] ".
void SetSqliteError(Error* target, sqlite3* db);
void SetClosedError(Error* target);

// Prepares the single statement of text. An empty text or a text holding a second statement is
// refused before anything runs, so a command never has half its effect.
Statement Prepare(sqlite3* db, const QString& text, Error* error);
// Binds values to the ? placeholders in order; the count must match exactly.
bool Bind(sqlite3_stmt* statement, const QVariantList& values, Error* error);
// INTEGER qlonglong, REAL double, TEXT QString, BLOB QByteArray, NULL a null QVariant.
QVariant ColumnValue(sqlite3_stmt* statement, int column);
// The value as it is stored when bound: empty text and null become a null QVariant, whole numbers
// qlonglong, dates ISO text. False for a type that has no stored form.
bool ToStoredForm(const QVariant& value, QVariant* stored);

// Runs a statement without parameters or results (PRAGMA, BEGIN, ...).
bool ExecSimple(sqlite3* db, const char* sql, Error* error);

} // namespace ado::detail
