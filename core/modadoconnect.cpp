/*
 * Runs queries and statements through shared connection, recordset and command objects and hands
 * back each outcome as a DbResult. Opening a database throws when it fails, while a failed query
 * or statement comes back with the provider's error number and text. A database is opened first,
 * then used, and CloseAllDb ends the work on both.
 */
#include "modadoconnect.h"

#include "forms/cursorlock.h"
#include "mmain.h"
#include "com/vberror.h"

#include <QFile>

const QString DbResult::kNumber = QStringLiteral("错误号");
const QString DbResult::kText = QStringLiteral("错误描述");
const QString DbResult::kData = QStringLiteral("数据");
const QString DbResult::kRowsAffected = QStringLiteral("影响行数");

bool DbResult::Exists(const QString& key) const
{
    if (key == kNumber || key == kText) return true;
    // True for a query that matched no rows too, because Query sets data before it looks at the
    // count.
    if (key == kData) return data != nullptr;
    // The initial -1 marks a result without a count, so a statement that changed 0 rows still has
    // this key.
    if (key == kRowsAffected) return rowsAffected >= 0;
    return false;
}

QVariant DbResult::Item(const QString& key) const
{
    if (key == kNumber) return number;
    if (key == kText) return text;
    if (key == kRowsAffected && rowsAffected >= 0) return rowsAffected;
    // The data key ends up here as well: the recordset is reached through the data member, not as
    // a QVariant.
    return {};
}

std::shared_ptr<ado::Connection> gReportConn;
std::shared_ptr<ado::Connection> gHostConn;
std::shared_ptr<ado::Recordset> gRecordset;
std::shared_ptr<ado::Command> gCommand;

namespace {
// The password travels as Open's own argument, never inside the connection string.
const QString kReportConnection = QStringLiteral("PROVIDER=MSDASQL;dsn=qnyx;uid=;");
const QString kHostConnection = QStringLiteral("PROVIDER=MSDASQL;dsn=Lumora;uid=;pwd=;");

void OpenConnection(std::shared_ptr<ado::Connection>& connection, const QString& connectionString,
                    const QString& password)
{
    ado::Error error;
    if (!connection || !connection->Open(connectionString, QString(), password, -1, &error)) {
        // The parameter refers to the global pointer, so a failed open leaves that null and the
        // transaction functions then do nothing.
        connection.reset();
        UnlockMouse();
        throw vb::Error(kConnectionError, kConnectionErrorText);
    }
}

DbResult Query(const std::shared_ptr<ado::Connection>& connection, const QString& statement,
               const QVariantList& parameters)
{
    DbResult result;
    // A fresh recordset per query keeps the rows of earlier DbResults intact; gRecordset follows
    // only the latest one.
    gRecordset = ado::Recordset::Create();
    gRecordset->SetCursorLocation(ado::CursorLocation::Client);
    ado::Error error;
    if (!gRecordset->Open(statement, parameters, connection, ado::CursorType::Keyset, ado::LockType::Optimistic, 32,
                          &error)) {
        result.number = error.number;
        result.text = error.description;
        return result;
    }
    result.data = gRecordset;
    if (gRecordset->RecordCount() > 0) {
        result.number = 0;
    } else {
        result.number = kNoRows;
        result.text = kNoRowsText;
    }
    return result;
}
} // namespace

void NewReportConnection()
{
    gReportConn = ado::Connection::Create();
    gCommand = ado::Command::Create();
}

void NewHostConnection()
{
    gHostConn = ado::Connection::Create();
    // Both openers replace the one shared command, which is why ExecReportDatabase binds its
    // connection anew on each call.
    gCommand = ado::Command::Create();
}

void OpenReportDatabase()
{
    NewReportConnection();
    OpenConnection(gReportConn, kReportConnection, ReportDatabasePassword());
}

void OpenHostDatabase()
{
    NewHostConnection();
    OpenConnection(gHostConn, kHostConnection, QString());
}

DbResult QueryReportDatabase(const QString& statement, const QVariantList& parameters)
{
    return Query(gReportConn, statement, parameters);
}

DbResult QueryHostDatabase(const QString& statement, const QVariantList& parameters)
{
    return Query(gHostConn, statement, parameters);
}

DbResult ExecReportDatabase(const QString& statement, const QVariantList& parameters)
{
    DbResult result;
    if (!gCommand) gCommand = ado::Command::Create();
    gCommand->SetActiveConnection(gReportConn);
    gCommand->SetCommandText(statement);
    gCommand->SetParameters(parameters);
    ado::Error error;
    qint64 rows = 0;
    if (gCommand->Execute(&rows, -1, &error)) {
        result.number = 0;
        result.rowsAffected = rows;
    } else {
        result.number = error.number;
        result.text = error.description;
    }
    return result;
}

qint64 LastReportInsertId()
{
    return gReportConn ? gReportConn->LastInsertRowId() : 0;
}

void BeginReportTrans()
{
    // The error is dropped here and in the two functions below, so a caller learns the outcome
    // from the connection's InTransaction, as a restore does.
    ado::Error error;
    if (gReportConn) gReportConn->BeginTrans(&error);
}

void CommitReportTrans()
{
    ado::Error error;
    if (gReportConn) gReportConn->CommitTrans(&error);
}

void RollbackReportTrans()
{
    ado::Error error;
    if (gReportConn) gReportConn->RollbackTrans(&error);
}

void CloseAllDb()
{
    // The command and the recordset let go of their connections before these close. The connection
    // objects themselves stay, so their pointers are not null afterwards.
    if (gCommand) gCommand->SetActiveConnection(nullptr);
    if (gRecordset) {
        gRecordset->Close();
        gRecordset->DetachConnection();
    }
    if (gReportConn) gReportConn->Close();
    if (gHostConn) gHostConn->Close();
}

void UnlockMouse()
{
    cursor::Unlock();
}

QString ReportDatabasePassword()
{
    const QByteArray fromEnvironment = qgetenv("REPCORE_DB_PASSWORD");
    // An empty variable counts as unset and falls through to the file.
    if (!fromEnvironment.isEmpty()) return QString::fromUtf8(fromEnvironment);
    QFile file(AppFile(QStringLiteral("\\dbpassword")));
    if (!file.open(QIODevice::ReadOnly)) return QString();
    // Only the first line counts. The loop strips its line ending, "\r\n" as well as "\n", but
    // keeps spaces, which may belong to the password.
    QByteArray line = file.readLine();
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    return QString::fromUtf8(line);
}
