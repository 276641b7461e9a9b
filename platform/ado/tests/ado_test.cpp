// Statements, result sets, binding, transactions and database files.
#include "ado_test_support.h"

#include <QDate>
#include <QDateTime>
#include <QFile>

using namespace ado;
using adotest::MakeDatabase;

namespace {

// The seed rows get ctid 1, 2 and 3, and later tests count on that when they expect new keys 4 and
// 5 or filter on ctid > 3. AUTOINCREMENT keeps a deleted key from being given out again. Column v
// of t has no declared type, so SQLite stores a value there in the class it was bound with, which
// binding() checks through typeof.
const QString kSchema = QStringLiteral(
    "CREATE TABLE reports (ctid INTEGER PRIMARY KEY AUTOINCREMENT, brname TEXT NOT NULL DEFAULT 'x', times REAL,"
    " rpdate TEXT);"
    "CREATE TABLE t (v);"
    "INSERT INTO reports (brname, times, rpdate) VALUES ('a', 1, '2024-01-01'), ('b', 2, '2024-01-02'),"
    " ('c', 3, '2024-01-03');");

// Returns the set even when Open fails. The failure is only logged here, so it is the caller's own
// checks on the set that make the test fail.
std::shared_ptr<Recordset> Query(const std::shared_ptr<Connection>& connection, const QString& sql,
                                 const QVariantList& parameters = {})
{
    auto set = Recordset::Create();
    set->SetCursorLocation(CursorLocation::Client);
    Error error;
    if (!set->Open(sql, parameters, connection, CursorType::Keyset, LockType::Optimistic, 32, &error))
        qWarning("query failed: %s", qPrintable(error.description));
    return set;
}

// Rewinds first, so it can be called again on the same set whatever its position, and leaves the
// set at Eof.
QStringList Column(const std::shared_ptr<Recordset>& set, int position)
{
    QStringList values;
    for (set->MoveFirst(); !set->Eof(); set->MoveNext()) values << set->Text(position);
    return values;
}

} // namespace

// Qt Test runs each private slot as a test, except init and cleanup, which surround it, and the
// _data slots, which supply the rows for the slot of the same name. Tests may therefore close,
// empty or release db_ freely, since the next one starts from a newly made database.
class AdoTest : public QObject {
    Q_OBJECT

private:
    // One folder serves the whole run, because Qt Test uses a single AdoTest object. The database
    // files in it have to be removed between tests.
    QTemporaryDir dir_;
    std::shared_ptr<Connection> db_;

private slots:
    // Runs before each test and again before each data row. The old file must go first because
    // CreateDatabase refuses a path that already exists.
    void init()
    {
        QFile::remove(dir_.filePath(QStringLiteral("data.mdb")));
        // SQLite finds these side files by the database's name, so leftovers from an earlier test
        // must not lie next to a new data.mdb.
        QFile::remove(dir_.filePath(QStringLiteral("data.mdb-wal")));
        QFile::remove(dir_.filePath(QStringLiteral("data.mdb-shm")));
        db_ = MakeDatabase(dir_, kSchema);
        QVERIFY(db_);
    }
    void cleanup() { db_.reset(); }

    void queryWithoutRows()
    {
        auto set = Query(db_, QStringLiteral("select * from reports where brname = ?"), {QStringLiteral("nobody")});
        QVERIFY(set->IsOpen());
        QCOMPARE(set->RecordCount(), 0L);
        QVERIFY(set->Eof());
        // An empty result is at both ends at once, yet its columns are still known and reading a
        // field gives null instead of failing.
        QVERIFY(set->Bof());
        QCOMPARE(set->FieldCount(), 4);
        QCOMPARE(set->FieldName(1), QStringLiteral("brname"));
        QVERIFY(set->Field(0).isNull());
    }

    // Each row goes through both Execute and Recordset::Open, which must report the same number.
    // The text is a fragment that the description has to contain.
    void statementErrors_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("parameters");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        QTest::newRow("syntax") << "selec * from reports" << QVariantList{} << kErrSyntax << "syntax error";
        QTest::newRow("missing table") << "select * from nothere" << QVariantList{} << kErrSyntax << "no such table";
        QTest::newRow("missing column") << "select nothere from reports" << QVariantList{} << kErrSyntax
                                        << "no such column";
        // The first statement is valid by itself, so this also proves that the text is refused
        // before any part of it runs: otherwise the row count at the end would be 0, not 3.
        QTest::newRow("second statement") << "delete from reports; delete from t" << QVariantList{} << kErrSyntax
                                          << "more than one statement";
        QTest::newRow("empty text") << "  " << QVariantList{} << kErrSyntax << "no statement";
        // Two placeholders and one value. The message names the count the statement wants, here 2,
        // not the count supplied; the next row wants 0 and gets 1.
        QTest::newRow("too few values") << "delete from reports where ctid = ? or ctid = ?" << QVariantList{1}
                                        << kErrGeneric << "2 parameters";
        QTest::newRow("too many values") << "delete from reports" << QVariantList{1} << kErrGeneric << "0 parameters";
        // Key 1 belongs to a seed row, so this statement compiles and fails only when it runs,
        // with the engine's own wording in the description.
        QTest::newRow("constraint") << "insert into reports (ctid, brname) values (1, 'dup')" << QVariantList{}
                                    << kErrGeneric << "UNIQUE";
        // QSize stands for a variant type that has no matching SQLite storage class. It must be
        // rejected, not turned into NULL or text.
        QTest::newRow("unstorable value") << "delete from reports where ctid = ?"
                                          << QVariantList{QVariant::fromValue(QSize(1, 2))} << kErrGeneric
                                          << "cannot be stored";
    }
    void statementErrors()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, parameters);
        QFETCH(int, number);
        QFETCH(QString, text);
        Error error;
        QVERIFY(!db_->Execute(sql, parameters, nullptr, &error));
        QCOMPARE(error.number, number);
        QVERIFY2(error.description.startsWith(QLatin1String("[SQLite] ")), qPrintable(error.description));
        QVERIFY2(error.description.contains(text), qPrintable(error.description));

        // The second half repeats the statement through a result set, with its own Error so that
        // nothing from the first call can satisfy the checks.
        auto set = Recordset::Create();
        Error queryError;
        QVERIFY(!set->Open(sql, parameters, db_, CursorType::Keyset, LockType::Optimistic, 32, &queryError));
        QCOMPARE(queryError.number, number);
        QVERIFY(!set->IsOpen());
        // Nothing ran: the three rows are all still there.
        QCOMPARE(Query(db_, QStringLiteral("select * from reports"))->RecordCount(), 3L);
    }

    void unusableConnection_data()
    {
        QTest::addColumn<bool>("closed"); // false: never opened
        QTest::newRow("never opened") << false;
        QTest::newRow("closed") << true;
    }
    // A connection that was never opened and one that was closed must look alike to Execute, Open,
    // BeginTrans and Command.
    void unusableConnection()
    {
        QFETCH(bool, closed);
        auto connection = closed ? db_ : Connection::Create();
        if (closed) connection->Close();
        QVERIFY(!connection->IsOpen());
        const QString text = QStringLiteral("连接无法用于执行此操作。在此上下文中它可能已被关闭或无效。");
        Error error;
        QVERIFY(!connection->Execute(QStringLiteral("delete from t"), {}, nullptr, &error));
        QCOMPARE(error.number, kErrConnectionClosed);
        QCOMPARE(error.description, text);
        // Cleared before each call, so that the number checked next comes from that call and is
        // not left over from the one before.
        error = {};
        auto set = Recordset::Create();
        QVERIFY(!set->Open(QStringLiteral("select * from t"), {}, connection, CursorType::Keyset, LockType::Optimistic,
                           32, &error));
        QCOMPARE(error.number, kErrConnectionClosed);
        // -1 marks a set that is not open, as opposed to 0 for an open set without rows.
        QCOMPARE(set->RecordCount(), -1L);
        error = {};
        QVERIFY(!connection->BeginTrans(&error));
        QCOMPARE(error.number, kErrConnectionClosed);
        error = {};
        auto command = Command::Create();
        command->SetCommandText(QStringLiteral("delete from t"));
        // The command has no connection at all yet, and reports the same error as it does below
        // with an unusable one.
        QVERIFY(!command->Execute(nullptr, -1, &error));
        QCOMPARE(error.number, kErrConnectionClosed);
        error = {};
        command->SetActiveConnection(connection);
        QVERIFY(!command->Execute(nullptr, -1, &error));
        QCOMPARE(error.number, kErrConnectionClosed);
    }

    // Each row gives the value to bind, the storage class SQLite should report for it and the
    // value expected back. Integers come back as qlonglong and floating-point numbers as double,
    // whatever type went in.
    void binding_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariant>("stored");
        const QString quoted = QStringLiteral("O'Brien 100%_x");
        QTest::newRow("apostrophe and wildcards") << QVariant(quoted) << "text" << QVariant(quoted);
        QTest::newRow("chinese") << QVariant(QStringLiteral("张三")) << "text" << QVariant(QStringLiteral("张三"));
        // Empty text is stored as NULL, just like null text, whereas an empty byte array further
        // down stays a blob of length zero.
        QTest::newRow("empty text") << QVariant(QStringLiteral("")) << "null" << QVariant();
        // In Qt 6 a QVariant holding a null QString is not itself null, so the binding has to look
        // at the string inside. The null date row checks the same for QDate.
        QTest::newRow("null text") << QVariant(QString()) << "null" << QVariant();
        QTest::newRow("null") << QVariant() << "null" << QVariant();
        QTest::newRow("int") << QVariant(42) << "integer" << QVariant(qlonglong(42));
        // 4000000000 is above 2147483647, the largest signed 32-bit value, so binding it as a
        // plain int would store a negative number.
        QTest::newRow("uint") << QVariant(4000000000u) << "integer" << QVariant(qlonglong(4000000000LL));
        QTest::newRow("longlong") << QVariant(qlonglong(-1) << 40) << "integer" << QVariant(qlonglong(-1) << 40);
        QTest::newRow("bool") << QVariant(true) << "integer" << QVariant(qlonglong(1));
        QTest::newRow("double") << QVariant(2.5) << "real" << QVariant(2.5);
        // 0.5 has an exact binary form, so widening float to double leaves it equal to the
        // expected value.
        QTest::newRow("float") << QVariant(0.5f) << "real" << QVariant(0.5);
        QTest::newRow("date") << QVariant(QDate(2024, 1, 5)) << "text" << QVariant(QStringLiteral("2024-01-05"));
        QTest::newRow("null date") << QVariant(QDate()) << "null" << QVariant();
        QTest::newRow("date and time") << QVariant(QDateTime(QDate(2024, 1, 5), QTime(8, 9, 10))) << "text"
                                       << QVariant(QStringLiteral("2024-01-05 08:09:10"));
        // The length is passed explicitly because the data begins with a zero byte, which would
        // otherwise end it at once.
        QTest::newRow("bytes") << QVariant(QByteArray("\0\1\2", 3)) << "blob" << QVariant(QByteArray("\0\1\2", 3));
        QTest::newRow("no bytes") << QVariant(QByteArray("")) << "blob" << QVariant(QByteArray());
    }
    void binding()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, type);
        QFETCH(QVariant, stored);
        Error error;
        QVERIFY2(db_->Execute(QStringLiteral("insert into t (v) values (?)"), {value}, nullptr, &error),
                 qPrintable(error.description));
        // A second row that must not match. If the lookup below ignored its parameter or matched
        // too loosely, it would find 2 rows instead of 1.
        QVERIFY2(db_->Execute(QStringLiteral("insert into t (v) values ('decoy')"), {}, nullptr, &error),
                 qPrintable(error.description));
        // The table was empty before this test, so the bound value is in rowid 1 and the decoy in
        // rowid 2.
        auto set = Query(db_, QStringLiteral("select typeof(v), v from t where rowid = 1"));
        QCOMPARE(set->RecordCount(), 1L);
        QCOMPARE(set->Text(0), type);
        QCOMPARE(set->Field(1).isNull(), stored.isNull());
        // NULL is left out of the lookup because in SQL "v = NULL" is not true for any row, not
        // even one that holds NULL.
        if (!stored.isNull()) {
            // The type is compared separately because QVariant equality converts between numeric
            // types, so an int 1 would pass as equal to a qlonglong 1.
            QCOMPARE(set->Field(1).typeId(), stored.typeId());
            QCOMPARE(set->Field(1), stored);
            // The same value bound in a lookup finds exactly that row, character for character.
            auto found = Query(db_, QStringLiteral("select rowid from t where v = ?"), {value});
            QCOMPARE(found->RecordCount(), 1L);
            QCOMPARE(found->Field(0), QVariant(qlonglong(1)));
        }
    }

    // Rows already fetched must survive a later delete on the same connection and the loss of the
    // owner's reference to it.
    void resultSetsStayReadable()
    {
        auto first = Query(db_, QStringLiteral("select brname from reports order by ctid"));
        auto second = Query(db_, QStringLiteral("select count(*) from reports where brname = ?"), {QStringLiteral("b")});
        QCOMPARE(second->Field(0), QVariant(qlonglong(1)));
        QVERIFY(db_->Execute(QStringLiteral("delete from reports"), {}, nullptr, nullptr));
        // A weak pointer observes the connection without keeping it alive, so expired() shows
        // whether the result sets are what holds it.
        std::weak_ptr<Connection> watch = db_;
        db_.reset(); // the owner lets go; the result sets keep the connection
        QVERIFY(!watch.expired());
        QCOMPARE(Column(first, 0), (QStringList{"a", "b", "c"}));
        QCOMPARE(Column(first, 0), (QStringList{"a", "b", "c"})); // MoveFirst again
        QVERIFY(first->ActiveConnection()->IsOpen());
        first.reset();
        second.reset();
        // With both sets gone nothing may still hold the connection. A cycle between set and
        // connection would show up here.
        QVERIFY(watch.expired());
    }

    void navigation()
    {
        auto set = Query(db_, QStringLiteral("select ctid, brname, times, rpdate from reports order by ctid"));
        QCOMPARE(set->RecordCount(), 3L);
        QVERIFY(!set->Bof());
        QCOMPARE(set->Field(0).typeId(), int(QMetaType::LongLong));
        QCOMPARE(set->Field(2).typeId(), int(QMetaType::Double));
        QCOMPARE(set->Field(3).typeId(), int(QMetaType::QString));
        // The query has four columns, at positions 0 to 3, so -1 and 4 lie just outside either end
        // and must read as null.
        QVERIFY(set->Field(-1).isNull());
        QVERIFY(set->Field(4).isNull());
        // Starting on the first row, two moves reach the last one and the third steps past it.
        for (int i = 0; i < 3; ++i) set->MoveNext();
        QVERIFY(set->Eof());
        QVERIFY(set->Field(1).isNull()); // off the rows
        // Moving on from the end is harmless: the set stays at Eof, and MoveFirst can still bring
        // it back.
        set->MoveNext();
        QVERIFY(set->Eof());
        set->MoveFirst();
        QCOMPARE(set->Text(1), QStringLiteral("a"));
        set->Close();
        QCOMPARE(set->RecordCount(), -1L);
        QVERIFY(set->Field(1).isNull());
    }

    void addRowsInTransaction_data()
    {
        QTest::addColumn<bool>("commit");
        QTest::newRow("commit") << true;
        QTest::newRow("rollback") << false;
    }
    void addRowsInTransaction()
    {
        QFETCH(bool, commit);
        Error error;
        QVERIFY(db_->BeginTrans(&error));
        QVERIFY(db_->InTransaction());
        // The delete is part of the transaction too, so a rollback has to bring back the seed rows
        // as well as drop the new ones.
        QVERIFY(db_->Execute(QStringLiteral("delete from reports"), {}, nullptr, &error));
        auto set = Query(db_, QStringLiteral("SELECT * FROM reports"));
        QCOMPARE(set->RecordCount(), 0L);
        // AddNew starts a pending row, SetField fills it and Update inserts it and makes it
        // current. Column 0 is left unset so that the database assigns the key.
        for (const QString& name : {QStringLiteral("x"), QStringLiteral("y")}) {
            QVERIFY2(set->AddNew(&error), qPrintable(error.description));
            QVERIFY(set->SetField(1, name, &error));
            QVERIFY(set->SetField(2, 7, &error)); // stored as REAL by the column's type
            QVERIFY(set->SetField(3, QDate(2024, 2, 3), &error));
            QVERIFY2(set->Update(&error), qPrintable(error.description));
            QCOMPARE(set->Text(1), name);
        }
        QCOMPARE(set->RecordCount(), 2L);
        QVERIFY(!set->Eof());
        QCOMPARE(set->Field(0), QVariant(qlonglong(5))); // current row: the last added, key after the old max 3
        QCOMPARE(set->Field(2), QVariant(7.0));
        QCOMPARE(set->Field(3), QVariant(QStringLiteral("2024-02-03")));
        set->MoveFirst();
        // The table is empty when the first row is added, yet its key is 4: AUTOINCREMENT
        // remembers the highest key used. A plain INTEGER PRIMARY KEY would start again at 1.
        QCOMPARE(set->Field(0), QVariant(qlonglong(4)));

        QVERIFY(commit ? db_->CommitTrans(&error) : db_->RollbackTrans(&error));
        QVERIFY(!db_->InTransaction());
        // A new query is needed here, because the open set holds the rows as they were added,
        // whatever became of the transaction.
        auto after = Query(db_, QStringLiteral("select ctid, brname from reports order by ctid"));
        if (commit) {
            QCOMPARE(Column(after, 0), (QStringList{"4", "5"}));
            QCOMPARE(Column(after, 1), (QStringList{"x", "y"}));
        } else {
            QCOMPARE(Column(after, 0), (QStringList{"1", "2", "3"}));
            QCOMPARE(Column(after, 1), (QStringList{"a", "b", "c"}));
        }
    }

    void addRowWithDefaults()
    {
        // The bracketed table name must be recognised as a plain single-table query, or AddNew
        // would refuse the set.
        auto set = Query(db_, QStringLiteral("select * from [reports]"));
        Error error;
        QVERIFY(set->AddNew(&error));
        // No field was set, so this inserts a row made only of column defaults and a generated
        // key.
        QVERIFY2(set->Update(&error), qPrintable(error.description));
        QCOMPARE(set->RecordCount(), 4L);
        QCOMPARE(set->Text(1), QStringLiteral("x")); // the column default, read back
        // A failing insert leaves the set as it was and the row pending.
        QVERIFY(set->AddNew(&error));
        // Setting a key that is already taken succeeds, because the value is only kept with the
        // pending row. The clash with seed row 1 appears when Update inserts it.
        QVERIFY(set->SetField(0, 1, &error));
        QVERIFY(!set->Update(&error));
        QCOMPARE(error.number, kErrGeneric);
        QCOMPARE(set->RecordCount(), 4L);
    }

    // Rows can be added only through a plain "select *" from one table. A column list, a condition
    // or a second table rules it out, and so does a read-only lock on an otherwise suitable query.
    void notUpdatable_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("column list") << "select brname from reports" << false;
        QTest::newRow("where") << "select * from reports where ctid > 0" << false;
        QTest::newRow("join") << "select * from reports, t" << false;
        QTest::newRow("read-only lock") << "select * from reports" << true;
    }
    void notUpdatable()
    {
        QFETCH(QString, sql);
        QFETCH(bool, readOnly);
        auto set = Recordset::Create();
        Error error;
        // Opening such a set succeeds, as reading it is fine. The refusal comes with AddNew, and
        // without a pending row SetField and Update fail as well.
        QVERIFY(set->Open(sql, {}, db_, CursorType::Keyset, readOnly ? LockType::ReadOnly : LockType::Optimistic, 32,
                          &error));
        QVERIFY(!set->AddNew(&error));
        QCOMPARE(error.number, kErrNotUpdatable);
        QVERIFY(!set->SetField(0, 1, &error));
        QVERIFY(!set->Update(&error));
        QCOMPARE(Query(db_, QStringLiteral("select * from reports"))->RecordCount(), 3L);
    }

    // The error depends on the state: on an existing row the field can't be changed, past the end
    // there is no current record, and with a row pending only a bad position is left to object to.
    void setFieldNeedsNewRow()
    {
        auto set = Query(db_, QStringLiteral("select * from reports"));
        Error error;
        QVERIFY(!set->SetField(1, QStringLiteral("z"), &error));
        QCOMPARE(error.number, kErrNotUpdatable);
        for (int i = 0; i < 3; ++i) set->MoveNext();
        QVERIFY(!set->SetField(1, QStringLiteral("z"), &error));
        QCOMPARE(error.number, kErrNoCurrentRecord);
        QVERIFY(set->AddNew(&error));
        // Position 4 is one past the last of the four columns.
        QVERIFY(!set->SetField(4, QStringLiteral("z"), &error));
        QCOMPARE(error.number, kErrGeneric);
    }

    void rowsAffected()
    {
        // Starts at -1 so that a reported count can be told from a variable that was never
        // written.
        qint64 rows = -1;
        Error error;
        QVERIFY(db_->Execute(QStringLiteral("update reports set times = 0 where ctid <= ?"), {2}, &rows, &error));
        QCOMPARE(rows, 2);
        QVERIFY(db_->Execute(QStringLiteral("update reports set times = 0 where ctid = ?"), {99}, &rows, &error));
        QCOMPARE(rows, 0);
        // A statement that changes no rows by its nature reports 0.
        QVERIFY(db_->Execute(QStringLiteral("create table u (a)"), {}, &rows, &error));
        QCOMPARE(rows, 0);
        auto command = Command::Create();
        command->SetActiveConnection(db_);
        command->SetCommandText(QStringLiteral("insert into t (v) values (?)"));
        command->SetParameters({QStringLiteral("w")});
        QVERIFY(command->Execute(&rows, -1, &error));
        QCOMPARE(rows, 1);
        // t was empty until the command ran, so its first row has rowid 1.
        QCOMPARE(db_->LastInsertRowId(), 1);
    }

    void manyRows()
    {
        Error error;
        // One transaction around all the inserts spares a commit, and with it a sync to disk, for
        // each of the 5000 rows.
        QVERIFY(db_->BeginTrans(&error));
        for (int i = 0; i < 5000; ++i)
            QVERIFY(db_->Execute(QStringLiteral("insert into t (v) values (?)"), {i}, nullptr, &error));
        QVERIFY(db_->CommitTrans(&error));
        auto set = Query(db_, QStringLiteral("select v from t order by v"));
        QCOMPARE(set->RecordCount(), 5000L);
        // The values run from 0 to 4999, so 4999 moves from the first row end on the last, which
        // holds 4999.
        for (int i = 0; i < 4999; ++i) set->MoveNext();
        QCOMPARE(set->Field(0), QVariant(qlonglong(4999)));
    }

    // One compiled insert run with new values each time; the values of one run never leak into the next.
    void preparedCommandRunsRepeatedly()
    {
        PreparedCommand insert;
        Error error;
        QVERIFY(insert.Prepare(db_, QStringLiteral("insert into reports (brname, times, rpdate) values (?, ?, ?)"), &error));
        QCOMPARE(insert.ParameterCount(), 3);
        QVERIFY(db_->BeginTrans(&error));
        const QByteArray name = QStringLiteral("张三").toUtf8();
        // Parameters count from 1, unlike field positions, which count from 0. The length is in
        // UTF-8 bytes: these two characters take 6.
        insert.BindText(1, name.constData(), name.size());
        insert.BindReal(2, 12.5);
        insert.BindText(3, "2024-02-01", 10);
        qint64 rows = 0;
        QVERIFY2(insert.Execute(&rows, &error), qPrintable(error.description));
        QCOMPARE(rows, 1);
        insert.BindText(1, "b", 1);
        insert.BindInteger(2, 7);
        insert.BindText(3, "", 0); // empty text: NULL
        QVERIFY(insert.Execute(&rows, &error));
        insert.BindText(1, "c", 1); // times and rpdate left unbound: NULL, not the last run's values
        QVERIFY(insert.Execute(&rows, &error));
        QVERIFY(db_->CommitTrans(&error));
        // Skips the three seed rows, leaving one row for each of the three runs in the order they
        // were made.
        auto set = Query(db_, QStringLiteral("select brname, times, rpdate from reports where ctid > 3 order by ctid"));
        QCOMPARE(set->RecordCount(), 3L);
        QCOMPARE(set->Field(0), QVariant(QStringLiteral("张三")));
        QCOMPARE(set->Field(1), QVariant(12.5));
        QCOMPARE(set->Field(2), QVariant(QStringLiteral("2024-02-01")));
        set->MoveNext();
        // The column is REAL, so the integer 7 is stored as 7.0. The comparison still holds
        // because QVariant compares numbers by value across types.
        QCOMPARE(set->Field(1), QVariant(qlonglong(7)));
        QVERIFY(set->Field(2).isNull());
        set->MoveNext();
        QVERIFY(set->Field(1).isNull());
        QVERIFY(set->Field(2).isNull());
    }

    void preparedCommandErrors_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("closeFirst");
        QTest::addColumn<int>("number");
        // The statement is well formed but names a table that doesn't exist. Compiling it fails,
        // and that is reported under the same number as bad syntax.
        QTest::newRow("syntax") << "insert into nothere values (?)" << false << kErrSyntax;
        QTest::newRow("second statement") << "delete from t; delete from reports" << false << kErrSyntax;
        QTest::newRow("closed connection") << "delete from t" << true << kErrConnectionClosed;
    }
    void preparedCommandErrors()
    {
        QFETCH(QString, sql);
        QFETCH(bool, closeFirst);
        QFETCH(int, number);
        if (closeFirst) db_->Close();
        PreparedCommand command;
        Error error;
        QVERIFY(!command.Prepare(db_, sql, &error));
        QCOMPARE(error.number, number);
        QVERIFY(!command.IsPrepared());
        error = {};
        // Running a command that was never prepared gives the closed-connection error, whatever
        // made Prepare fail.
        QVERIFY(!command.Execute(nullptr, &error));
        QCOMPARE(error.number, kErrConnectionClosed);
    }

    // A failing run reports the engine's reason and leaves the command usable; a connection
    // closed under it refuses further runs.
    void preparedCommandAfterAFailure()
    {
        PreparedCommand insert;
        Error error;
        QVERIFY(insert.Prepare(db_, QStringLiteral("insert into reports (brname) values (?)"), &error));
        // Binding NULL is accepted. The constraint is checked only when the statement runs.
        insert.BindNull(1); // brname is NOT NULL
        QVERIFY(!insert.Execute(nullptr, &error));
        QCOMPARE(error.number, kErrGeneric);
        QVERIFY2(error.description.contains(QStringLiteral("NOT NULL")), qPrintable(error.description));
        insert.BindText(1, "ok", 2);
        QVERIFY(insert.Execute(nullptr, &error));
        // Exactly one new row: the failed run left nothing behind, and the retry needed no new
        // Prepare.
        QCOMPARE(Column(Query(db_, QStringLiteral("select brname from reports where ctid > 3")), 0),
                 QStringList{QStringLiteral("ok")});
        // The command is still prepared at this point, so Execute itself has to notice that its
        // connection has been closed.
        db_->Close();
        error = {};
        insert.BindText(1, "late", 4);
        QVERIFY(!insert.Execute(nullptr, &error));
        QCOMPARE(error.number, kErrConnectionClosed);
    }

    void createdFile()
    {
        const QString file = dir_.filePath(QStringLiteral("data.mdb"));
        QCOMPARE(adotest::FileMode(file), 0600u);
        // A write makes sure the -wal file is there. FileMode gives 0 for a missing file, which
        // would fail the next check.
        QVERIFY(db_->Execute(QStringLiteral("insert into t (v) values (1)"), {}, nullptr, nullptr));
        QCOMPARE(adotest::FileMode(file + QStringLiteral("-wal")), 0600u);
        QCOMPARE(Query(db_, QStringLiteral("pragma journal_mode"))->Text(0), QStringLiteral("wal"));
        QCOMPARE(Query(db_, QStringLiteral("pragma synchronous"))->Field(0), QVariant(qlonglong(2))); // FULL

        // An existing file is refused and left alone.
        db_.reset();
        // Read only after the connection is gone, because SQLite folds the -wal file into the
        // database when the last connection closes, which changes its bytes.
        const QByteArray before = [&] {
            QFile f(file);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        Error error;
        // Password and script both differ from the existing database's, so any attempt to open or
        // overwrite it would be likely to show in the byte comparison.
        QVERIFY(!CreateDatabase(file, QStringLiteral("other"), QStringLiteral("create table z (a);"), &error));
        QCOMPARE(error.number, kErrGeneric);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    void failedCreateLeavesNothing()
    {
        const QString file = dir_.filePath(QStringLiteral("broken.mdb"));
        Error error;
        // The first statement is valid and the second misspelt, so the script fails partway
        // through, and the file begun for it has to be removed again.
        QVERIFY(!CreateDatabase(file, QStringLiteral("pw"), QStringLiteral("create table a (x); creat table b (y);"),
                                &error));
        QCOMPARE(error.number, kErrSyntax);
        QVERIFY2(error.description.contains(QLatin1String("syntax error")), qPrintable(error.description));
        QVERIFY(!QFile::exists(file));
        QVERIFY(!QFile::exists(file + QStringLiteral("-wal")));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include below is
// required because a Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(AdoTest)
#include "ado_test.moc"
