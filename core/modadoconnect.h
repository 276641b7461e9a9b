// The only way into the two databases: the report database (data source qnyx) and the
// workstation's database (data source Lumora). One connection to each, kept in module-wide objects.
#pragma once

#include "ado/ado.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>

// Outcome of a query or statement, a keyed collection.
struct DbResult {
    static const QString kNumber;       // "错误号": 0 rows or executed, 1000 no rows, else the error number
    static const QString kText;         // "错误描述"
    static const QString kData;         // "数据": the result set, for queries that did not fail
    static const QString kRowsAffected; // "影响行数": rows a statement changed

    int number = 0;
    QString text;
    std::shared_ptr<ado::Recordset> data; // null when absent
    qint64 rowsAffected = -1;             // statements only

    bool Exists(const QString& key) const;
    QVariant Item(const QString& key) const;
};

inline constexpr int kNoRows = 1000;
inline const QString kNoRowsText = QStringLiteral("没有符合条件的数据返回");
inline constexpr int kConnectionError = 3000;
inline const QString kConnectionErrorText = QStringLiteral("因网络故障或ODBC配置错误，与数据库连接失败\r\n网络出现故障");

extern std::shared_ptr<ado::Connection> gReportConn;
extern std::shared_ptr<ado::Connection> gHostConn;
extern std::shared_ptr<ado::Recordset> gRecordset;
extern std::shared_ptr<ado::Command> gCommand;

void NewReportConnection();
void NewHostConnection();
// Both raise vb::Error 3000 when the database cannot be reached, after freeing the cursor.
void OpenReportDatabase();
void OpenHostDatabase();
DbResult QueryReportDatabase(const QString& statement, const QVariantList& parameters = {});
DbResult QueryHostDatabase(const QString& statement, const QVariantList& parameters = {});
DbResult ExecReportDatabase(const QString& statement, const QVariantList& parameters = {});
// The key the report database gave the last row inserted on the shared connection; 0 when none.
qint64 LastReportInsertId();
void BeginReportTrans();
void CommitReportTrans();
void RollbackReportTrans();
void CloseAllDb();
// The module's twin of the entry's UnlockMouse: one shared cursor lock.
void UnlockMouse();

// The report database's password: $REPCORE_DB_PASSWORD, else the file "dbpassword" of the
// component folder. Never logged or shown.
QString ReportDatabasePassword();
