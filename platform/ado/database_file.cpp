// Making a password-protected database file and changing its password.
#include "ado/ado.h"

#include "ado/database_key.h"
#include "ado/statement.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ado {
namespace {

using detail::SetError;

void RemoveDatabaseFiles(const QString& file)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(file + QLatin1String(suffix));
}

// Runs the script as one transaction, then stores the password.
bool Fill(sqlite3* db, const QString& password, const QString& sqlScript, Error* error)
{
    if (!detail::ExecSimple(db, "PRAGMA journal_mode = WAL", error) ||
        !detail::ExecSimple(db, "PRAGMA synchronous = FULL", error) ||
        !detail::ExecSimple(db, "BEGIN IMMEDIATE", error))
        return false;
    const QByteArray script = sqlScript.toUtf8();
    char* message = nullptr;
    if (sqlite3_exec(db, script.constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        SetError(error, (sqlite3_errcode(db) & 0xff) == SQLITE_ERROR ? kErrSyntax : kErrGeneric,
                 QStringLiteral("[SQLite] ") + QString::fromUtf8(message ? message : sqlite3_errmsg(db)));
        sqlite3_free(message);
        return false;
    }
    return detail::StoreDatabaseKey(db, password, error) && detail::ExecSimple(db, "COMMIT", error);
}

} // namespace

bool CreateDatabase(const QString& file, const QString& password, const QString& sqlScript, Error* error)
{
    const QByteArray path = file.toUtf8();
    // The file exists with mode 0600 before SQLite writes a byte; an existing file is never touched.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        SetError(error, kErrGeneric,
                 QStringLiteral("[SQLite] cannot create %1: %2").arg(file, QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    const bool modeSet = ::fchmod(fd, 0600) == 0; // in case the umask took more than group and others
    ::close(fd);
    if (!modeSet) {
        SetError(error, kErrGeneric, QStringLiteral("[SQLite] cannot set the mode of %1").arg(file));
        RemoveDatabaseFiles(file);
        return false;
    }
    // A journal left behind by an earlier file of this name would be replayed into the new one.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) QFile::remove(file + QLatin1String(suffix));

    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK;
    if (!ok) {
        detail::SetSqliteError(error, db);
    } else {
        sqlite3_busy_timeout(db, 5000);
        ok = Fill(db, password, sqlScript, error);
    }
    // The last close checkpoints the journal into the file and removes it.
    sqlite3_close_v2(db);
    if (!ok) RemoveDatabaseFiles(file);
    return ok;
}

bool SetDatabasePassword(const QString& file, const QString& password, Error* error)
{
    const QByteArray path = file.toUtf8();
    struct stat info {};
    if (::stat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0) {
        SetError(error, kErrGeneric, QStringLiteral("[SQLite] not a database file: %1").arg(file));
        return false;
    }
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK;
    if (!ok) {
        detail::SetSqliteError(error, db);
    } else {
        sqlite3_busy_timeout(db, 5000);
        ok = detail::ExecSimple(db, "PRAGMA synchronous = FULL", error) &&
             detail::ExecSimple(db, "BEGIN IMMEDIATE", error);
        if (ok) {
            ok = detail::StoreDatabaseKey(db, password, error) && detail::ExecSimple(db, "COMMIT", error);
            if (!ok) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
    sqlite3_close_v2(db);
    return ok;
}

} // namespace ado
