// Connection: connection string, data source, file and password; statements and transactions.
#include "ado/ado.h"

#include "ado/connection_string.h"
#include "ado/database_key.h"
#include "ado/statement.h"
#include "odbc/odbcinst.h"

#include <sys/stat.h>

namespace ado {
namespace {

using detail::SetError;

const QString kAccessDriver = QStringLiteral("Microsoft Access Driver (*.mdb)");

// The string parser has already taken the braces off DRIVER={X}; a driver read from a data source
// has not been through it and may still carry them.
QString StripBraces(QString driver)
{
    driver = driver.trimmed();
    if (driver.startsWith(QLatin1Char('{')) && driver.endsWith(QLatin1Char('}')))
        driver = driver.mid(1, driver.size() - 2).trimmed();
    return driver;
}

// The database file named by the connection string, through its data source or DSN-less.
// Error texts name the data source and the file, never anything else of the string.
bool ResolveFile(const detail::ConnectionString& parsed, QString* file, Error* error)
{
    const QString provider = parsed.value(QStringLiteral("PROVIDER")).trimmed();
    // A prefix match, so MSDASQL.1 passes as well; a string without a provider is accepted.
    if (!provider.isEmpty() && !provider.startsWith(QLatin1String("MSDASQL"), Qt::CaseInsensitive)) {
        SetError(error, kErrGeneric, QStringLiteral("[ADO] provider not found: %1").arg(provider));
        return false;
    }
    QString driver = StripBraces(parsed.value(QStringLiteral("DRIVER")));
    QString dbq = parsed.value(QStringLiteral("DBQ"));
    const QString dsn = parsed.value(QStringLiteral("DSN")).trimmed();
    // A data source name is looked up even when DRIVER and DBQ are both given: an unknown name
    // fails and does not fall back to them.
    if (!dsn.isEmpty()) {
        const std::optional<DataSource> source = FindDataSource(dsn);
        if (!source) {
            SetError(error, kErrGeneric,
                     QStringLiteral("[ODBC Driver Manager] data source name not found: %1").arg(dsn));
            return false;
        }
        // Keywords of the connection string take precedence over the data source's attributes.
        if (driver.isEmpty()) driver = StripBraces(source->driver);
        if (dbq.isEmpty()) dbq = source->dbq;
    } else if (driver.isEmpty()) {
        SetError(error, kErrGeneric,
                 QStringLiteral("[ODBC Driver Manager] no data source name and no driver given"));
        return false;
    }
    if (driver.compare(kAccessDriver, Qt::CaseInsensitive) != 0) {
        SetError(error, kErrGeneric, QStringLiteral("[ODBC Driver Manager] driver not found: %1").arg(driver));
        return false;
    }
    dbq = dbq.trimmed();
    dbq.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (dbq.isEmpty()) {
        SetError(error, kErrGeneric, QStringLiteral("[ODBC Access Driver] no database file given"));
        return false;
    }
    *file = dbq;
    return true;
}

} // namespace

std::shared_ptr<Connection> Connection::Create()
{
    return std::shared_ptr<Connection>(new Connection());
}

Connection::~Connection()
{
    Close();
}

// The checks work on a local handle, and db_ is set only when all have passed. A failed Open
// therefore leaves the object closed, even if it was open before the call.
bool Connection::Open(const QString& connectionString, const QString& /*userId*/, const QString& password, int /*options*/,
                      Error* error)
{
    Close();
    const detail::ConnectionString parsed(connectionString);
    // An argument given to Open overrides the string's uid= and pwd=; no user ids are checked.
    const QString effectivePassword = password.isEmpty() ? parsed.value(QStringLiteral("PWD")) : password;
    QString file;
    if (!ResolveFile(parsed, &file, error)) return false;

    const QByteArray path = file.toUtf8();
    struct stat info {};
    if (::stat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
        SetError(error, kErrGeneric, QStringLiteral("[ODBC Access Driver] database file not found: %1").arg(file));
        return false;
    }
    // SQLite takes an empty file for a new, empty database and would open it without complaint.
    if (info.st_size == 0) {
        SetError(error, kErrGeneric, QStringLiteral("[SQLite] not a database file: %1").arg(file));
        return false;
    }
    sqlite3* db = nullptr;
    // Without the create flag SQLite fails if the file has vanished since the check above. NOMUTEX
    // turns off the locking inside the handle, so two threads must not use one connection at the
    // same time.
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        // SQLite normally hands back a handle even when opening fails; it carries the message and
        // must still be closed, after the message is read.
        SetError(error, kErrGeneric,
                 QStringLiteral("[SQLite] %1: %2").arg(QString::fromUtf8(sqlite3_errmsg(db)), file));
        sqlite3_close_v2(db);
        return false;
    }
    // Set first, so that the statements below also wait up to 5 seconds for a lock held by another
    // connection instead of failing at once.
    sqlite3_busy_timeout(db, 5000);
    if (!detail::ExecSimple(db, "PRAGMA synchronous = FULL", error) ||
        !detail::CheckDatabaseKey(db, effectivePassword, error)) {
        sqlite3_close_v2(db);
        return false;
    }
    db_ = db;
    return true;
}

// sqlite3_close_v2 accepts statements that are not yet finalized: the SQLite handle then lingers
// until the last of them is gone, though IsOpen is false at once.
void Connection::Close()
{
    if (!db_) return;
    // An open transaction is rolled back by the close.
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool Connection::IsOpen() const
{
    return db_ != nullptr;
}

bool Connection::BeginTrans(Error* error)
{
    if (!db_) {
        detail::SetClosedError(error);
        return false;
    }
    // IMMEDIATE takes the write lock now, so a wait for another writer happens here and not at the
    // first change. SQLite refuses a BEGIN inside an open transaction, so these calls do not nest.
    return detail::ExecSimple(db_, "BEGIN IMMEDIATE", error);
}

bool Connection::CommitTrans(Error* error)
{
    if (!db_) {
        detail::SetClosedError(error);
        return false;
    }
    return detail::ExecSimple(db_, "COMMIT", error);
}

bool Connection::RollbackTrans(Error* error)
{
    if (!db_) {
        detail::SetClosedError(error);
        return false;
    }
    return detail::ExecSimple(db_, "ROLLBACK", error);
}

bool Connection::InTransaction() const
{
    // Asked of SQLite and not kept in a flag, because some errors, such as a full disk, can make
    // it roll back by itself; autocommit is off only while a transaction is open.
    return db_ && !sqlite3_get_autocommit(db_);
}

bool Connection::Execute(const QString& statement, const QVariantList& parameters, qint64* rowsAffected,
                         Error* error)
{
    if (rowsAffected) *rowsAffected = 0;
    if (!db_) {
        detail::SetClosedError(error);
        return false;
    }
    detail::Statement prepared = detail::Prepare(db_, statement, error);
    if (!prepared || !detail::Bind(prepared.get(), parameters, error)) return false;
    const sqlite3_int64 changesBefore = sqlite3_total_changes64(db_);
    int rc;
    // Rows that the statement returns are stepped over and dropped; it has run to its end only at
    // SQLITE_DONE.
    while ((rc = sqlite3_step(prepared.get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        detail::SetSqliteError(error, db_);
        return false;
    }
    // sqlite3_changes64 keeps the count of the last INSERT, UPDATE or DELETE, also across other kinds
    // of statement; it counts only when this statement changed rows.
    if (rowsAffected && sqlite3_total_changes64(db_) != changesBefore) *rowsAffected = sqlite3_changes64(db_);
    return true;
}

qint64 Connection::LastInsertRowId() const
{
    return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}

} // namespace ado
