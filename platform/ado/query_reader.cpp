// QueryReader: a query stepped through row by row.
#include "ado/ado.h"

#include "ado/statement.h"

namespace ado {

// The members are set only after Prepare and Bind succeed, so a failed Open leaves the reader
// closed. release() hands the statement over to the reader, and Close finalizes it.
bool QueryReader::Open(const std::shared_ptr<Connection>& connection, const QString& statement,
                       const QVariantList& parameters, Error* error)
{
    Close();
    if (!connection || !connection->IsOpen()) {
        detail::SetClosedError(error);
        return false;
    }
    detail::Statement prepared = detail::Prepare(connection->handle(), statement, error);
    if (!prepared || !detail::Bind(prepared.get(), parameters, error)) return false;
    connection_ = connection;
    statement_ = prepared.release();
    return true;
}

bool QueryReader::Step(Error* error)
{
    // False without an error means the rows have ended or the reader is closed; callers must look
    // at error to tell a failure apart.
    if (!statement_) return false;
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) detail::SetSqliteError(error, connection_->handle());
    return false;
}

int QueryReader::ColumnCount() const
{
    return statement_ ? sqlite3_column_count(statement_) : 0;
}

QString QueryReader::ColumnName(int column) const
{
    return statement_ ? QString::fromUtf8(sqlite3_column_name(statement_, column)) : QString();
}

// The value readers from here on need a current row: call them after Step returned true and before
// the next Step or Close.
bool QueryReader::IsNull(int column) const
{
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

bool QueryReader::IsInteger(int column) const
{
    return sqlite3_column_type(statement_, column) == SQLITE_INTEGER;
}

bool QueryReader::IsReal(int column) const
{
    return sqlite3_column_type(statement_, column) == SQLITE_FLOAT;
}

qint64 QueryReader::Integer(int column) const
{
    return sqlite3_column_int64(statement_, column);
}

double QueryReader::Real(int column) const
{
    return sqlite3_column_double(statement_, column);
}

// The text is fetched before its size, because fetching may convert the value to UTF-8 and the
// size must count the converted bytes. The pointer belongs to SQLite and ends with the row; NULL
// gives an empty string of size 0.
const char* QueryReader::Utf8(int column, qsizetype* size) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    *size = sqlite3_column_bytes(statement_, column);
    return text ? text : "";
}

QueryReader::Cell QueryReader::Read(int column) const
{
    Cell cell;
    // One call into the connection; reading the value itself takes no lock.
    sqlite3_value* value = sqlite3_column_value(statement_, column);
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL: break;
    case SQLITE_INTEGER:
        cell.type = Cell::Type::Integer;
        cell.integer = sqlite3_value_int64(value);
        break;
    case SQLITE_FLOAT:
        cell.type = Cell::Type::Real;
        cell.real = sqlite3_value_double(value);
        break;
    // Text and blobs both land here, a blob's bytes being taken as text.
    default:
        cell.type = Cell::Type::Text;
        if (const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value))) cell.text = text;
        cell.size = sqlite3_value_bytes(value);
        break;
    }
    return cell;
}

QString QueryReader::Text(int column) const
{
    qsizetype size = 0;
    const char* text = Utf8(column, &size);
    return QString::fromUtf8(text, size);
}

void QueryReader::Close()
{
    // The statement goes before the connection it was prepared on. Finalizing null does nothing,
    // so closing twice is harmless.
    sqlite3_finalize(statement_);
    statement_ = nullptr;
    connection_.reset();
}

} // namespace ado
