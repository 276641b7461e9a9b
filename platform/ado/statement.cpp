/*
 * Wraps SQLite's C API for the rest of the provider. Prepare turns text into one owned statement,
 * Bind fills its placeholders after ToStoredForm has reduced each value to the few types BindOne
 * handles, and ColumnValue turns a result column back into a QVariant. Failures end in SetError,
 * mostly by way of SetSqliteError, which reads the connection's last error and so must run before
 * another call on that connection replaces it.
 */
#include "ado/statement.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>

namespace ado::detail {

void SetError(Error* target, int number, const QString& description)
{
    // Callers that do not want the details may pass null.
    if (!target) return;
    target->number = number;
    target->description = description;
}

void SetSqliteError(Error* target, sqlite3* db)
{
    // The low byte is the primary code: 2067, a unique constraint, becomes 19, the general
    // constraint error. Without a handle there is no last error to read, so misuse is reported.
    const int code = db ? sqlite3_errcode(db) & 0xff : SQLITE_MISUSE;
    const QString text = QStringLiteral("[SQLite] ") +
                         QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(SQLITE_MISUSE));
    SetError(target, code == SQLITE_ERROR ? kErrSyntax : kErrGeneric, text);
}

void SetClosedError(Error* target)
{
    SetError(target, kErrConnectionClosed,
             QStringLiteral("连接无法用于执行此操作。在此上下文中它可能已被关闭或无效。"));
}

Statement Prepare(sqlite3* db, const QString& text, Error* error)
{
    const QByteArray sql = text.toUtf8();
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &raw, &tail) != SQLITE_OK) {
        SetSqliteError(error, db);
        return {};
    }
    Statement statement(raw);
    // SQLite reports success with a null statement for text that is empty or only comments.
    if (!statement) {
        SetError(error, kErrSyntax, QStringLiteral("[SQLite] the command text holds no statement"));
        return {};
    }
    // Whatever follows the first statement must be blanks, semicolons or comments.
    const char* end = sql.constData() + sql.size();
    // For "select 1; -- done" the rest compiles to nothing and passes. For "select 1; delete from
    // t" it yields a second statement, and for a broken rest an error; both are refused before the
    // first statement has run.
    if (tail && tail < end) {
        sqlite3_stmt* next = nullptr;
        const int rc = sqlite3_prepare_v2(db, tail, int(end - tail), &next, nullptr);
        if (next || rc != SQLITE_OK) {
            sqlite3_finalize(next);
            SetError(error, kErrSyntax,
                     QStringLiteral("[SQLite] the command text holds more than one statement"));
            return {};
        }
    }
    return statement;
}

// Expects a value from ToStoredForm; index counts from 1.
static int BindOne(sqlite3_stmt* statement, int index, const QVariant& stored)
{
    if (stored.isNull()) return sqlite3_bind_null(statement, index);
    switch (stored.typeId()) {
    case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, index, stored.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, index, stored.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = stored.toByteArray();
        // Keeps an empty array a zero-length blob, distinct from NULL.
        if (bytes.isEmpty()) return sqlite3_bind_zeroblob(statement, index, 0);
        // The bytes are a local that ends with this block, so SQLite must take its own copy.
        return sqlite3_bind_blob64(statement, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                   SQLITE_TRANSIENT);
    }
    default: {
        const QByteArray text = stored.toString().toUtf8();
        return sqlite3_bind_text64(statement, index, text.constData(), sqlite3_uint64(text.size()),
                                   SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    }
}

bool Bind(sqlite3_stmt* statement, const QVariantList& values, Error* error)
{
    // SQLite treats an unbound placeholder as NULL, so a missing value would go unnoticed without
    // this check.
    const int expected = sqlite3_bind_parameter_count(statement);
    if (expected != values.size()) {
        SetError(error, kErrGeneric,
                 QStringLiteral("[SQLite] the statement has %1 parameters, %2 values were given")
                     .arg(expected)
                     .arg(values.size()));
        return false;
    }
    for (int i = 0; i < values.size(); ++i) {
        QVariant stored;
        if (!ToStoredForm(values.at(i), &stored)) {
            SetError(error, kErrGeneric,
                     QStringLiteral("[SQLite] parameter %1 has a type that cannot be stored (%2)")
                         .arg(i + 1)
                         .arg(QString::fromLatin1(values.at(i).typeName())));
            return false;
        }
        if (BindOne(statement, i + 1, stored) != SQLITE_OK) {
            SetSqliteError(error, sqlite3_db_handle(statement));
            return false;
        }
    }
    return true;
}

QVariant ColumnValue(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_TEXT: {
        // The text comes before its byte count, since fetching it may convert it. Passing the
        // count keeps zero characters inside the text.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(statement, column)));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(statement, column)));
    }
    default:
        return QVariant();
    }
}

// Returns true with a null result for values stored as NULL; only a type without a text form gives
// false.
bool ToStoredForm(const QVariant& value, QVariant* stored)
{
    *stored = QVariant();
    if (value.isNull()) return true;
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        *stored = QVariant(value.toLongLong());
        return true;
    case QMetaType::Float:
    case QMetaType::Double:
        *stored = QVariant(value.toDouble());
        return true;
    case QMetaType::QString:
        // Empty text leaves the result null, so it is written as NULL.
        if (!value.toString().isEmpty()) *stored = value;
        return true;
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        // 5 March 2024 becomes 2024-03-05, which sorts by date even as text. An invalid date
        // becomes NULL.
        if (date.isValid()) *stored = date.toString(QStringLiteral("yyyy-MM-dd"));
        return true;
    }
    case QMetaType::QDateTime: {
        const QDateTime time = value.toDateTime();
        // Fractions of a second are dropped: 14:07:09.250 is stored as 14:07:09.
        if (time.isValid()) *stored = time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        return true;
    }
    case QMetaType::QByteArray:
        *stored = value;
        return true;
    default:
        // Any other type is stored as its text, when it has one.
        if (!value.canConvert<QString>()) return false;
        if (const QString text = value.toString(); !text.isEmpty()) *stored = text;
        return true;
    }
}

bool ExecSimple(sqlite3* db, const char* sql, Error* error)
{
    // No message buffer is requested, so there is none to free; the text is read from the
    // connection instead.
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        SetSqliteError(error, db);
        return false;
    }
    return true;
}

} // namespace ado::detail
