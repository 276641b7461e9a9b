// Data access in the manner of ADO over ODBC, on SQLite. Connections are opened from connection
// strings ("PROVIDER=MSDASQL;dsn=<name>;uid=;pwd=<password>;"), the data source naming the file.
// Result sets are fully materialised when they open: exact RecordCount, MoveFirst, MoveNext,
// fields by position, still readable after later queries. Nothing here throws; every failing
// call reports an Error.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace ado {

struct Error {
    int number = 0; // negative provider codes, as ADO reports them
    QString description;
};

// Provider error numbers (the HRESULT values ADO reports as numbers).
constexpr int kErrSyntax = -2147217900;     // 0x80040E14: a statement the engine refused
constexpr int kErrGeneric = -2147467259;    // 0x80004005: any other provider failure
constexpr int kErrConnectionClosed = 3709;  // the connection cannot be used
constexpr int kErrNoCurrentRecord = 3021;   // BOF or EOF is true
constexpr int kErrNotUpdatable = 3251;      // the result set does not support the operation

enum class CursorLocation { Server = 2, Client = 3 };
enum class CursorType { ForwardOnly = 0, Keyset = 1, Dynamic = 2, Static = 3 };
enum class LockType { ReadOnly = 1, Pessimistic = 2, Optimistic = 3, BatchOptimistic = 4 };

class Connection : public std::enable_shared_from_this<Connection> {
public:
    static std::shared_ptr<Connection> Create();
    ~Connection();

    // Resolves the data source, opens its file (never creates it) and checks the password against
    // the one the database was made with. userId and password given here override uid= and pwd=.
    bool Open(const QString& connectionString, const QString& userId, const QString& password, int options,
              Error* error);
    void Close();
    bool IsOpen() const;

    bool BeginTrans(Error* error);
    bool CommitTrans(Error* error);
    bool RollbackTrans(Error* error);
    bool InTransaction() const;

    // Runs one statement with ? placeholders; a text holding a second statement is refused before
    // anything runs. Parameters, one per placeholder: null QVariant or empty QString bind NULL;
    // integers and bool bind as 64-bit integers, float and double as double, texts as text, a QDate
    // as "yyyy-MM-dd", a QDateTime as "yyyy-MM-dd hh:mm:ss", a QByteArray as a blob.
    bool Execute(const QString& statement, const QVariantList& parameters, qint64* rowsAffected, Error* error);
    qint64 LastInsertRowId() const;

    sqlite3* handle() const { return db_; }

private:
    Connection() = default;
    sqlite3* db_ = nullptr;
};

class Recordset {
public:
    static std::shared_ptr<Recordset> Create();

    void SetCursorLocation(CursorLocation location) { cursorLocation_ = location; }
    // Runs the query and reads every row (INTEGER as qlonglong, REAL double, TEXT QString, BLOB
    // QByteArray, NULL a null QVariant). The connection stays alive as long as this result set.
    bool Open(const QString& statement, const QVariantList& parameters, const std::shared_ptr<Connection>& connection,
              CursorType cursorType, LockType lockType, int options, Error* error);
    void Close();
    bool IsOpen() const { return open_; }
    std::shared_ptr<Connection> ActiveConnection() const { return connection_; }
    void DetachConnection() { connection_.reset(); }

    long RecordCount() const { return open_ ? static_cast<long>(rows_.size()) : -1; }
    bool Bof() const { return position_ < 0 || rows_.isEmpty(); }
    bool Eof() const { return position_ >= rows_.size() || rows_.isEmpty(); }
    void MoveFirst() { position_ = 0; }
    void MoveNext()
    {
        if (position_ < rows_.size()) ++position_;
    }
    int FieldCount() const { return names_.size(); }
    QString FieldName(int position) const { return names_.value(position); }
    // The current row's value (null QVariant for Null, and off the rows).
    QVariant Field(int position) const;
    // Null reads as empty text.
    QString Text(int position) const { return Field(position).toString(); }

    // Updatable only when opened from "select * from <table>" with a lock other than ReadOnly:
    // AddNew begins a new row, SetField fills it by position, Update inserts it into the table on
    // the result set's connection (inside any open transaction), appends it as stored (with its
    // autonumber key) and makes it the current row. Existing rows are not edited through a result set.
    bool AddNew(Error* error);
    bool SetField(int position, const QVariant& value, Error* error);
    bool Update(Error* error);

private:
    Recordset() = default;
    std::shared_ptr<Connection> connection_;
    CursorLocation cursorLocation_ = CursorLocation::Server;
    bool open_ = false;
    QStringList names_;
    QVector<QVector<QVariant>> rows_;
    int position_ = 0;
    QString baseTable_; // set for an updatable "select * from t"
    bool updatable_ = false;
    bool adding_ = false;
    QVector<QVariant> newRow_;
    QVector<bool> newRowSet_;
    // The prepared insert and read-back of the rows added so far, kept while the columns set stay the same.
    struct UpdateStatements;
    std::shared_ptr<UpdateStatements> updateStatements_;
};

class Command {
public:
    static std::shared_ptr<Command> Create();
    void SetActiveConnection(const std::shared_ptr<Connection>& connection) { connection_ = connection; }
    std::shared_ptr<Connection> ActiveConnection() const { return connection_; }
    void SetCommandText(const QString& text) { text_ = text; }
    void SetParameters(const QVariantList& parameters) { parameters_ = parameters; }
    bool Execute(qint64* rowsAffected, int options, Error* error);

private:
    Command() = default;
    std::shared_ptr<Connection> connection_;
    QString text_;
    QVariantList parameters_;
};

// A statement compiled once and run many times with new values, for bulk work inside a
// transaction (a Command with Prepared set). Before each Execute every ? placeholder (1-based) is
// bound; texts are UTF-8, are not copied and must stay valid until Execute returns; an empty text
// binds NULL, as everywhere in this layer. Execute clears the bindings: an unbound one is NULL.
// The connection stays alive as long as the command.
class PreparedCommand {
public:
    PreparedCommand() = default;
    PreparedCommand(const PreparedCommand&) = delete;
    PreparedCommand& operator=(const PreparedCommand&) = delete;
    bool Prepare(const std::shared_ptr<Connection>& connection, const QString& statement, Error* error);
    bool IsPrepared() const { return statement_ != nullptr; }
    int ParameterCount() const;
    void BindNull(int index);
    void BindText(int index, const char* utf8, qsizetype size);
    void BindInteger(int index, qint64 value);
    void BindReal(int index, double value);
    bool Execute(qint64* rowsAffected, Error* error);
    void Close();
    ~PreparedCommand() { Close(); }

private:
    std::shared_ptr<Connection> connection_;
    sqlite3_stmt* statement_ = nullptr;
};

// A query read one row at a time, for work over many rows that needs no second pass (a backup,
// a long list): nothing is materialised. Texts are read as UTF-8 bytes that stay valid until the
// next Step. The connection stays alive as long as the reader.
class QueryReader {
public:
    QueryReader() = default;
    QueryReader(const QueryReader&) = delete;
    QueryReader& operator=(const QueryReader&) = delete;
    ~QueryReader() { Close(); }
    bool Open(const std::shared_ptr<Connection>& connection, const QString& statement, const QVariantList& parameters,
              Error* error);
    // The next row: true while there is one; false at the end or on an error (then *error is set).
    bool Step(Error* error);
    int ColumnCount() const;
    QString ColumnName(int column) const;
    bool IsNull(int column) const;
    bool IsInteger(int column) const;
    bool IsReal(int column) const;
    qint64 Integer(int column) const;
    double Real(int column) const;
    // The column's value as UTF-8 text (numbers as SQLite writes them); its size in *size.
    const char* Utf8(int column, qsizetype* size) const;
    // The whole value of a column in one read, for loops over many columns.
    struct Cell {
        enum class Type { Null, Integer, Real, Text } type = Type::Null; // a blob reads as Text
        qint64 integer = 0;
        double real = 0;
        const char* text = ""; // Text: UTF-8, valid until the next Step
        qsizetype size = 0;
    };
    Cell Read(int column) const;
    QString Text(int column) const;
    void Close();

private:
    std::shared_ptr<Connection> connection_;
    sqlite3_stmt* statement_ = nullptr;
};

// A new database file protected with a password: refuses a file that exists; creates it with mode
// 0600, sets the WAL journal, runs the SQL script and stores a salted keyed hash of the password
// (which every Open checks), all in one transaction. On failure nothing is left behind.
bool CreateDatabase(const QString& file, const QString& password, const QString& sqlScript, Error* error);
// Replaces the stored password hash of an existing database.
bool SetDatabasePassword(const QString& file, const QString& password, Error* error);

} // namespace ado
