/*
 * Runs SQL on an open connection in two ways. Command only holds a text, its values and a
 * connection, and hands them to Connection::Execute, which compiles the text on each run.
 * PreparedCommand keeps one compiled statement: Prepare comes first, then for each run the Bind
 * calls followed by Execute, which leaves the statement reset and unbound for the next round.
 */
#include "ado/ado.h"

#include "ado/statement.h"

namespace ado {

std::shared_ptr<Command> Command::Create()
{
    return std::shared_ptr<Command>(new Command());
}

bool Command::Execute(qint64* rowsAffected, int /*options*/, Error* error)
{
    if (!connection_) {
        if (rowsAffected) *rowsAffected = 0;
        detail::SetClosedError(error);
        return false;
    }
    return connection_->Execute(text_, parameters_, rowsAffected, error);
}

} // namespace ado

namespace ado {

bool PreparedCommand::Prepare(const std::shared_ptr<Connection>& connection, const QString& statement, Error* error)
{
    // The old statement goes before the checks, so a failed Prepare leaves the object unprepared
    // and not on its former statement.
    Close();
    if (!connection || !connection->IsOpen()) {
        detail::SetClosedError(error);
        return false;
    }
    detail::Statement prepared = detail::Prepare(connection->handle(), statement, error);
    if (!prepared) return false;
    connection_ = connection;
    statement_ = prepared.release();
    return true;
}

int PreparedCommand::ParameterCount() const
{
    return statement_ ? sqlite3_bind_parameter_count(statement_) : 0;
}

// A bind fails only for an index out of range or a statement in use, both faults of the caller;
// Execute then runs with that parameter NULL.
void PreparedCommand::BindNull(int index)
{
    if (statement_) sqlite3_bind_null(statement_, index);
}

void PreparedCommand::BindText(int index, const char* utf8, qsizetype size)
{
    if (!statement_) return;
    if (size <= 0) sqlite3_bind_null(statement_, index);
    else sqlite3_bind_text64(statement_, index, utf8, sqlite3_uint64(size), SQLITE_STATIC, SQLITE_UTF8);
}

void PreparedCommand::BindInteger(int index, qint64 value)
{
    if (statement_) sqlite3_bind_int64(statement_, index, value);
}

void PreparedCommand::BindReal(int index, double value)
{
    if (statement_) sqlite3_bind_double(statement_, index, value);
}

bool PreparedCommand::Execute(qint64* rowsAffected, Error* error)
{
    if (rowsAffected) *rowsAffected = 0;
    if (!statement_ || !connection_ || !connection_->IsOpen()) {
        detail::SetClosedError(error);
        return false;
    }
    sqlite3* db = connection_->handle();
    // A total of 10 before and 13 after an update of three rows reports 3; an update that matches
    // no row leaves the total unchanged and reports 0.
    const sqlite3_int64 changesBefore = sqlite3_total_changes64(db);
    int rc;
    while ((rc = sqlite3_step(statement_)) == SQLITE_ROW) {
    }
    const bool done = rc == SQLITE_DONE;
    if (!done) detail::SetSqliteError(error, db); // before the reset, which may change the message
    else if (rowsAffected && sqlite3_total_changes64(db) != changesBefore) *rowsAffected = sqlite3_changes64(db);
    sqlite3_reset(statement_);
    // Texts were bound by pointer without a copy, so the bindings are dropped before the caller
    // may free the bytes.
    sqlite3_clear_bindings(statement_);
    return done;
}

void PreparedCommand::Close()
{
    // The statement goes first, since dropping the reference below may destroy the Connection and
    // close its handle.
    sqlite3_finalize(statement_); // a null statement is a no-op
    statement_ = nullptr;
    connection_.reset();
}

} // namespace ado
