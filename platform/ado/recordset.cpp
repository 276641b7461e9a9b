// Recordset: a query's rows read completely at Open; AddNew/Update on "select * from <table>".
#include "ado/ado.h"

#include "ado/statement.h"

#include <QRegularExpression>

namespace ado {
namespace {

using detail::SetError;

// "select * from <table>" with nothing else; the table's name unquoted, or empty.
QString BaseTableOf(const QString& statement)
{
    // The name may be in double quotes, brackets or backticks, or a plain word; Unicode properties
    // let \w match letters outside ASCII. After it only a semicolon and blanks may follow, so
    // "select * from t where a = 1" gives no table. For "select * from "a""b"" the capture still
    // has its quotes, and the result is a"b.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*select\s+\*\s+from\s+("(?:[^"]|"")+"|\[[^\]]+\]|`[^`]+`|\w+)\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = pattern.match(statement);
    if (!match.hasMatch()) return {};
    QString table = match.captured(1);
    if (table.startsWith(QLatin1Char('"')))
        return table.mid(1, table.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    // The pattern allows no closing mark inside these names, so removing the first and last
    // character is enough.
    if (table.startsWith(QLatin1Char('[')) || table.startsWith(QLatin1Char('`'))) return table.mid(1, table.size() - 2);
    return table;
}

// Reverses the unquoting in BaseTableOf: a"b becomes "a""b". Names can then hold blanks, quotes or
// keywords without changing the SQL.
QString QuoteName(QString name)
{
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

void SetNotUpdatable(Error* error)
{
    SetError(error, kErrNotUpdatable,
             QStringLiteral("当前记录集不支持更新。这可能是提供程序或选定锁定类型的限制。"));
}

} // namespace

std::shared_ptr<Recordset> Recordset::Create()
{
    return std::shared_ptr<Recordset>(new Recordset());
}

// Columns and rows are collected in locals and moved into the members at the end, so a failed Open
// leaves the recordset closed. The cursor type and options have no effect here.
bool Recordset::Open(const QString& statement, const QVariantList& parameters,
                     const std::shared_ptr<Connection>& connection, CursorType /*cursorType*/, LockType lockType,
                     int /*options*/, Error* error)
{
    Close();
    connection_ = connection;
    if (!connection || !connection->IsOpen()) {
        detail::SetClosedError(error);
        return false;
    }
    sqlite3* db = connection->handle();
    detail::Statement prepared = detail::Prepare(db, statement, error);
    if (!prepared || !detail::Bind(prepared.get(), parameters, error)) return false;

    const int columns = sqlite3_column_count(prepared.get());
    QStringList names;
    for (int i = 0; i < columns; ++i) names << QString::fromUtf8(sqlite3_column_name(prepared.get(), i));
    QVector<QVector<QVariant>> rows;
    int rc;
    while ((rc = sqlite3_step(prepared.get())) == SQLITE_ROW) {
        QVector<QVariant> row(columns);
        for (int i = 0; i < columns; ++i) row[i] = detail::ColumnValue(prepared.get(), i);
        rows.append(std::move(row));
    }
    // The loop ends on anything but a row. Only SQLITE_DONE means the result is complete; after an
    // error the rows read so far are dropped.
    if (rc != SQLITE_DONE) {
        detail::SetSqliteError(error, db);
        return false;
    }
    names_ = names;
    rows_ = std::move(rows);
    position_ = 0;
    // A read-only lock, or a statement that is more than a plain select from one table, leaves the
    // base table empty and so turns AddNew, SetField and Update off.
    baseTable_ = lockType == LockType::ReadOnly ? QString() : BaseTableOf(statement);
    updatable_ = !baseTable_.isEmpty();
    open_ = true;
    return true;
}

// The connection is kept until the next Open replaces it, so the cached statements are let go
// while their connection is still held.
void Recordset::Close()
{
    open_ = false;
    names_.clear();
    rows_.clear();
    position_ = 0;
    baseTable_.clear();
    updatable_ = false;
    adding_ = false;
    newRow_.clear();
    newRowSet_.clear();
    updateStatements_.reset();
}

QVariant Recordset::Field(int position) const
{
    // Reads the fetched rows only: values given to SetField show up here after Update has appended
    // the row.
    if (!open_ || position_ < 0 || position_ >= rows_.size()) return {};
    return rows_.at(position_).value(position);
}

bool Recordset::AddNew(Error* error)
{
    if (!open_ || !updatable_) {
        SetNotUpdatable(error);
        return false;
    }
    // A row still being added is written first, as a move away from it would.
    if (adding_ && !Update(error)) return false;
    adding_ = true;
    newRow_ = QVector<QVariant>(names_.size());
    // The flags tell a field set to null from one never set; Update leaves unset columns out of
    // the insert, so their defaults apply.
    newRowSet_ = QVector<bool>(names_.size(), false);
    return true;
}

bool Recordset::SetField(int position, const QVariant& value, Error* error)
{
    if (!open_ || !updatable_) {
        SetNotUpdatable(error);
        return false;
    }
    if (!adding_) {
        if (Bof() || Eof()) {
            SetError(error, kErrNoCurrentRecord,
                     QStringLiteral("BOF 或 EOF 中有一个是“真”，或者当前的记录已被删除，所需的操作要求一个当前的记录。"));
        } else {
            // Only new rows are written through a result set; existing rows change by statement.
            SetNotUpdatable(error);
        }
        return false;
    }
    if (position < 0 || position >= names_.size()) {
        SetError(error, kErrGeneric, QStringLiteral("[ADO] no field at position %1").arg(position));
        return false;
    }
    QVariant stored;
    // Converting here reports an unsuitable type at the field that caused it. Bind converts again,
    // which leaves a value already in stored form unchanged.
    if (!detail::ToStoredForm(value, &stored)) {
        SetError(error, kErrGeneric,
                 QStringLiteral("[ADO] a value of type %1 cannot be stored").arg(QString::fromLatin1(value.typeName())));
        return false;
    }
    newRow_[position] = stored;
    newRowSet_[position] = true;
    return true;
}

// A prepared insert fits one connection handle and one choice of columns, so both are kept beside
// it as the key for reuse.
struct Recordset::UpdateStatements {
    sqlite3* db = nullptr;
    QVector<bool> columnsSet;
    detail::Statement insert;
    detail::Statement reread;
};

// On failure the pending row stays, so the caller can correct a field and call Update again.
bool Recordset::Update(Error* error)
{
    if (!open_ || !updatable_) {
        SetNotUpdatable(error);
        return false;
    }
    if (!adding_) return true; // nothing pending
    if (!connection_ || !connection_->IsOpen()) {
        detail::SetClosedError(error);
        return false;
    }
    sqlite3* db = connection_->handle();
    // A restore adds many rows with the same columns: prepare the insert and the read-back once.
    if (!updateStatements_ || updateStatements_->db != db || updateStatements_->columnsSet != newRowSet_) {
        auto prepared = std::make_shared<UpdateStatements>();
        prepared->db = db;
        prepared->columnsSet = newRowSet_;
        QStringList columns;
        for (int i = 0; i < names_.size(); ++i)
            if (newRowSet_.at(i)) columns << QuoteName(names_.at(i));
        // With columns a, b and c of table t, and a and c set, this builds INSERT INTO "t"
        // ("a","c") VALUES (?,?).
        QString sql = QStringLiteral("INSERT INTO ") + QuoteName(baseTable_);
        // SQL has no insert with an empty column list, so a row with no field set takes this form.
        if (columns.isEmpty()) {
            sql += QStringLiteral(" DEFAULT VALUES");
        } else {
            QStringList marks;
            for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
            sql += QStringLiteral(" (%1) VALUES (%2)").arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        }
        prepared->insert = detail::Prepare(db, sql, error);
        if (!prepared->insert) return false;
        // The read-back is optional: it cannot be prepared for a WITHOUT ROWID table, and the row
        // is then kept as it was entered.
        Error ignored;
        prepared->reread =
            detail::Prepare(db, QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(QuoteName(baseTable_)), &ignored);
        updateStatements_ = prepared;
    }
    QVariantList values;
    // Same order as the column list above, so each value meets its own placeholder.
    for (int i = 0; i < names_.size(); ++i)
        if (newRowSet_.at(i)) values << newRow_.at(i);
    sqlite3_stmt* insert = updateStatements_->insert.get();
    // SQLite refuses to bind to a statement that is still running, and the last row's values would
    // otherwise stay bound.
    sqlite3_reset(insert);
    sqlite3_clear_bindings(insert);
    if (!detail::Bind(insert, values, error)) return false;
    const int rc = sqlite3_step(insert);
    sqlite3_reset(insert);
    if (rc != SQLITE_DONE) {
        detail::SetSqliteError(error, db);
        return false;
    }

    // Read the row back as stored: the autonumber key and the values in the column's type.
    QVector<QVariant> row = newRow_;
    if (sqlite3_stmt* reread = updateStatements_->reread.get()) {
        sqlite3_reset(reread);
        // The rowid is the connection's latest insert, so nothing else may be inserted on it in
        // between. The column count guards against a table that no longer matches the names read
        // at Open.
        if (sqlite3_bind_int64(reread, 1, sqlite3_last_insert_rowid(db)) == SQLITE_OK &&
            sqlite3_column_count(reread) == names_.size() && sqlite3_step(reread) == SQLITE_ROW) {
            for (int i = 0; i < names_.size(); ++i) row[i] = detail::ColumnValue(reread, i);
        }
        sqlite3_reset(reread);
    }
    // The new row goes to the end and becomes the current one, whatever order the query gave the
    // others.
    rows_.append(row);
    position_ = int(rows_.size()) - 1;
    adding_ = false;
    newRow_.clear();
    newRowSet_.clear();
    return true;
}

} // namespace ado
