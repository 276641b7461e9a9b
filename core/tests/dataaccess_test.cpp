// The data-access routines: the keyed result, the connection error, result sets that outlive
// later queries, bound values, and the restore's way of adding rows.
#include "componentfixture.h"
#include "forms/cursorlock.h"
#include "core/mmain.h"
#include "core/modadoconnect.h"
#include "core/modcreatedns.h"
#include "com/vberror.h"

#include <QTest>
#include <memory>

// Runs the data-access functions against a report database that is made anew for each test and
// each data row. init creates the data source and opens the connection; cleanup closes it before
// the fixture goes away. The tests judge a call by its DbResult: number 0 is success, 1000 is a
// query that found no rows, and other values are errors that carry a text. The connection is
// shared global state, so a test that closes it must reopen it before it can query successfully
// again.
class DataAccessTest : public QObject {
    Q_OBJECT
    std::unique_ptr<ComponentFixture> fixture_;

private slots:
    void init()
    {
        fixture_ = std::make_unique<ComponentFixture>();
        CreateAccessDsn(QStringLiteral("qnyx"), AppFile(QStringLiteral("\\data.mdb")));
        OpenReportDatabase();
    }
    void cleanup()
    {
        CloseAllDb();
        fixture_.reset();
    }

    void queryOutcomes_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("parameters");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("hasData");
        QTest::addColumn<int>("rows");
        QTest::newRow("rows") << "select * from user where userid = ?" << QVariantList{QStringLiteral("1")} << 0
                              << QString() << true << 1;
        // Finding nothing is not an error: the result still carries a record set, with zero
        // records.
        QTest::newRow("no rows") << "select * from user where userid = ?" << QVariantList{QStringLiteral("nobody")}
                                 << 1000 << QStringLiteral("没有符合条件的数据返回") << true << 0;
        // The empty text is bound as Null, as the insert test below shows for a stored value, and
        // in SQL an = comparison with Null matches no row.
        QTest::newRow("empty text finds nothing") << "select * from user where userid = ?" << QVariantList{QString()}
                                                  << 1000 << QStringLiteral("没有符合条件的数据返回") << true << 0;
        QTest::newRow("syntax error") << "selec * from user" << QVariantList{} << -1 << QString() << false << 0;
        QTest::newRow("missing table") << "select * from nosuchtable" << QVariantList{} << -1 << QString() << false << 0;
    }
    void queryOutcomes()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, parameters);
        QFETCH(int, number);
        QFETCH(QString, text);
        QFETCH(bool, hasData);
        QFETCH(int, rows);
        const DbResult result = QueryReportDatabase(sql, parameters);
        // The -1 is only a marker in the data table. The exact error number is left open; it must
        // differ from success and from "no rows", and a text must come with it.
        if (number == -1) {
            QVERIFY(result.number != 0 && result.number != 1000);
            QVERIFY(!result.text.isEmpty());
        } else {
            QCOMPARE(result.number, number);
            QCOMPARE(result.text, text);
        }
        // The keyed access and the plain members must give the same values, since callers may use
        // either.
        QCOMPARE(result.Item(DbResult::kNumber).toInt(), result.number);
        QCOMPARE(result.Item(DbResult::kText).toString(), result.text);
        QCOMPARE(result.Exists(DbResult::kData), hasData);
        if (hasData) QCOMPARE(result.data->RecordCount(), long(rows));
    }

    void resultSetsOutliveLaterQueriesAndTheConnection()
    {
        const DbResult first = QueryReportDatabase(QStringLiteral("select * from ICPModalityConfig order by id"));
        QCOMPARE(first.number, 0);
        const DbResult second = QueryReportDatabase(QStringLiteral("select * from user"));
        QCOMPARE(second.number, 0);
        // Both results are still held while their connection closes. Reading first afterwards
        // shows that its rows do not depend on the connection or on the later query.
        CloseAllDb();
        OpenReportDatabase();
        QStringList types;
        for (first.data->MoveFirst(); !first.data->Eof(); first.data->MoveNext()) types << first.data->Text(1);
        QCOMPARE(types, (QStringList{"CR", "CT", "MR", "DR"}));
        QCOMPARE(QueryReportDatabase(QStringLiteral("select * from user")).number, 0);
    }

    void statementsReportTheRowsTheyChanged()
    {
        // The apostrophe would end a literal in pasted SQL, so getting the name back unchanged
        // shows that it travels as a bound value.
        const QString name = QStringLiteral("O'Brien 100%_x");
        DbResult insert = ExecReportDatabase(QStringLiteral("insert into user (userid, username, userpassword) values (?, ?, ?)"),
                                             {QStringLiteral("ob"), name, QString()});
        QCOMPARE(insert.number, 0);
        QCOMPARE(insert.text, QString());
        QVERIFY(!insert.Exists(DbResult::kData));
        QCOMPARE(insert.rowsAffected, 1);
        const DbResult found = QueryReportDatabase(QStringLiteral("select username, typeof(userpassword) from user where username = ?"), {name});
        QCOMPARE(found.number, 0);
        QCOMPARE(found.data->Text(0), name);
        QCOMPARE(found.data->Text(1), QStringLiteral("null")); // an empty text is stored as Null
        // A statement that matches no row succeeds with 0 rows affected; it does not report 1000
        // as a query does.
        const DbResult gone = ExecReportDatabase(QStringLiteral("update user set username = 'x' where userid = ?"), {QStringLiteral("none")});
        QCOMPARE(gone.number, 0);
        QCOMPARE(gone.rowsAffected, 0);
        const DbResult bad = ExecReportDatabase(QStringLiteral("delete from nosuchtable"));
        QVERIFY(bad.number != 0 && bad.number != 1000);
        QVERIFY(!bad.text.isEmpty());
    }

    void restoreAddsRowsToAnEmptyResultInsideTheTransaction()
    {
        fixture_->AddReport(QStringLiteral("1.1"), QStringLiteral("CT"));
        // Read before the delete, because the last check compares the new keys with this one.
        const qint64 before = fixture_->ScalarReport(QStringLiteral("select max(ctid) from reports"));
        BeginReportTrans();
        QCOMPARE(ExecReportDatabase(QStringLiteral("delete from reports")).number, 0);
        // The query runs only to get a record set with the table's columns; although it reports
        // 1000, rows can be added through it.
        const DbResult empty = QueryReportDatabase(QStringLiteral("select * from reports"));
        QCOMPARE(empty.number, 1000);
        QVERIFY(empty.data);
        ado::Error error;
        for (const char* name : {"甲", "乙"}) {
            QVERIFY(empty.data->AddNew(&error));
            // Positions follow ReportColumn: 1 is brname and 27 is Modality. Column 0, ctid, is
            // left unset so that the database assigns the key.
            QVERIFY(empty.data->SetField(1, QString::fromUtf8(name), &error));
            QVERIFY(empty.data->SetField(27, QStringLiteral("CT"), &error));
            QVERIFY2(empty.data->Update(&error), qPrintable(error.description));
        }
        CommitReportTrans();
        QCOMPARE(fixture_->ScalarReport(QStringLiteral("select count(*) from reports")), 2);
        // Keys go on after the deleted report instead of starting again: if it had key 5, the two
        // new rows get 6 and 7.
        QCOMPARE(fixture_->ScalarReport(QStringLiteral("select min(ctid) from reports")), before + 1);
    }

    void unreachableDatabaseRaises3000AndFreesTheCursor()
    {
        // The connection is closed before its file is removed, so the next open has to find the
        // database again and fails.
        CloseAllDb();
        QFile::remove(fixture_->ReportDatabase());
        // Locked here so that the check after the catch can show that the failing open released
        // the cursor.
        cursor::Lock();
        try {
            OpenReportDatabase();
            QFAIL("no error raised");
        } catch (const vb::Error& error) {
            QCOMPARE(error.number, 3000);
            QCOMPARE(error.description, QStringLiteral("因网络故障或ODBC配置错误，与数据库连接失败\r\n网络出现故障"));
        }
        QVERIFY(!cursor::IsLocked());
        QVERIFY(!gReportConn);
        // Without a connection a query does not throw; it returns an error number and no record
        // set.
        const DbResult result = QueryReportDatabase(QStringLiteral("select * from user"));
        QVERIFY(result.number != 0 && result.number != 1000);
        QVERIFY(!result.data);
    }
};

QTEST_MAIN(DataAccessTest)
#include "dataaccess_test.moc"
