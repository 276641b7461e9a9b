// Opening connections: connection strings, data sources, files and passwords.
#include "ado_test_support.h"
#include "odbc/odbcinst.h"

#include <sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

using namespace ado;
using adotest::DsnLess;

// Qt Test runs the slots in the order they are declared, and they share the files made in
// initTestCase. That order matters: opens adds the rows that reopenAfterClose counts, and
// changePassword gives open_ a key table, so the cases that need it without one must run earlier.
class AdoOpenTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    // The semicolon and the quote are there on purpose: both are awkward inside a connection
    // string.
    QString file_;    // password "pa;ss'wd"
    QString open_;    // no key table, made by plain SQLite
    QString garbage_; // not a database
    QString empty_;   // zero bytes

private slots:
    void initTestCase()
    {
        // Set before any test opens a connection or registers a data source.
        qputenv("REPCORE_REGISTRY", dir_.filePath(QStringLiteral("registry")).toUtf8());
        QDir().mkpath(dir_.filePath(QStringLiteral("registry")));
        file_ = dir_.filePath(QStringLiteral("data.mdb"));
        Error error;
        QVERIFY2(CreateDatabase(file_, QStringLiteral("pa;ss'wd"), QStringLiteral("create table t (a);"), &error),
                 qPrintable(error.description));
        open_ = dir_.filePath(QStringLiteral("open.mdb"));
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(open_.toUtf8().constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, "create table t (a)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        garbage_ = dir_.filePath(QStringLiteral("garbage.mdb"));
        QFile g(garbage_);
        QVERIFY(g.open(QIODevice::WriteOnly));
        // Two typical pages of data without SQLite's file header, so the first read of the schema
        // fails.
        g.write(QByteArray(8192, 'x'));
        g.close();
        empty_ = dir_.filePath(QStringLiteral("empty.mdb"));
        QFile e(empty_);
        // SQLite by itself takes a file of zero bytes for a new, empty database, so refusing it
        // has to be the provider's doing.
        QVERIFY(e.open(QIODevice::WriteOnly));
        e.close();
    }

    void opens_data()
    {
        QTest::addColumn<QString>("connectionString");
        QTest::addColumn<QString>("password"); // the Open argument
        // The braces keep the semicolon inside the value instead of ending it.
        const QString pw = QStringLiteral("{pa;ss'wd}");
        QTest::newRow("password in the string") << DsnLess(file_, pw) << QString();
        // Key names in mixed case, with blanks around the equals sign and before the semicolon,
        // must still be recognised.
        QTest::newRow("keys in any case, blanks")
            << QStringLiteral("provider=MSDASQL; driver = {microsoft access driver (*.mdb)} ;dbq=%1;Pwd=%2")
                   .arg(file_, pw)
            << QString();
        // The string carries a wrong password and the argument the right one, so only an argument
        // that wins can open the file.
        QTest::newRow("argument overrides pwd=") << DsnLess(file_, QStringLiteral("wrong")) << "pa;ss'wd";
        QTest::newRow("windows separators") << DsnLess(QString(file_).replace('/', '\\'), pw) << QString();
        // The counterpart in refuses gives the same file a password and must fail.
        QTest::newRow("no key table, no password") << DsnLess(open_, QString()) << QString();
    }
    void opens()
    {
        QFETCH(QString, connectionString);
        QFETCH(QString, password);
        auto connection = Connection::Create();
        Error error;
        QVERIFY2(connection->Open(connectionString, QString(), password, -1, &error), qPrintable(error.description));
        QVERIFY(connection->IsOpen());
        // A write proves more than an open handle. The inserted rows stay in the files for later
        // tests.
        QVERIFY(connection->Execute(QStringLiteral("insert into t (a) values (1)"), {}, nullptr, &error));
    }

    void refuses_data()
    {
        QTest::addColumn<QString>("connectionString");
        QTest::addColumn<QString>("password"); // must not appear in the error text
        QTest::addColumn<QString>("text");     // part of the error text
        const QString missing = dir_.filePath(QStringLiteral("missing.mdb"));
        QTest::newRow("wrong password") << DsnLess(file_, QStringLiteral("hunter2")) << "hunter2" << "password";
        // What would be left of the password if it were cut at its semicolon. The forbidden text
        // is "pa;ss" and not "pa", because the expected word "password" itself contains "pa".
        QTest::newRow("password prefix") << DsnLess(file_, QStringLiteral("pa")) << "pa;ss" << "password";
        // The file has a key table, so leaving the password out must not open it.
        QTest::newRow("empty password") << DsnLess(file_, QString()) << "pa;ss'wd" << "password";
        // CheckDatabaseKey accepts only an empty password when there is no key table.
        QTest::newRow("password on a database without one")
            << DsnLess(open_, QStringLiteral("hunter2")) << "hunter2" << "password";
        QTest::newRow("missing file") << DsnLess(missing, QStringLiteral("hunter2")) << "hunter2" << "missing.mdb";
        QTest::newRow("folder") << DsnLess(dir_.path(), QStringLiteral("hunter2")) << "hunter2" << "not found";
        // The expected words come from SQLite's own message for a file it cannot recognise.
        QTest::newRow("not a database") << DsnLess(garbage_, QStringLiteral("hunter2")) << "hunter2"
                                        << "not a database";
        // The file is empty and so is the password given; the refusal is about the file.
        QTest::newRow("empty file") << DsnLess(empty_, QString()) << "pa;ss'wd" << "not a database";
        QTest::newRow("missing data source")
            << QStringLiteral("PROVIDER=MSDASQL;dsn=nosuchdsn;uid=;pwd=hunter2;") << "hunter2" << "nosuchdsn";
        // A file alone is not enough: the string must also name a driver or a data source.
        QTest::newRow("no driver") << QStringLiteral("DBQ=%1;PWD=hunter2").arg(file_) << "hunter2" << "driver";
        QTest::newRow("other driver")
            << QStringLiteral("DRIVER={SQL Server};DBQ=%1;PWD=hunter2").arg(file_) << "hunter2" << "SQL Server";
        QTest::newRow("other provider")
            << QStringLiteral("PROVIDER=SQLOLEDB;DRIVER={Microsoft Access Driver (*.mdb)};DBQ=%1;PWD=hunter2")
                   .arg(file_)
            << "hunter2" << "SQLOLEDB";
        QTest::newRow("no file") << QStringLiteral("DRIVER={Microsoft Access Driver (*.mdb)};PWD=hunter2")
                                 << "hunter2" << "file";
    }
    // Each case must fail with the general error number, name the cause in its text, keep the
    // password out of it and leave the folder as it was.
    void refuses()
    {
        QFETCH(QString, connectionString);
        QFETCH(QString, password);
        QFETCH(QString, text);
        // Taken before the attempt, so that a database created for a missing path, or a journal
        // file left behind, shows up in the comparison at the end.
        const QStringList before = QDir(dir_.path()).entryList(QDir::Files);
        auto connection = Connection::Create();
        Error error;
        QVERIFY(!connection->Open(connectionString, QString(), QString(), -1, &error));
        QVERIFY(!connection->IsOpen());
        QCOMPARE(error.number, kErrGeneric);
        // The cause is matched in any case, but the password below exactly as written.
        QVERIFY2(error.description.contains(text, Qt::CaseInsensitive), qPrintable(error.description));
        QVERIFY2(!error.description.contains(password), qPrintable(error.description));
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files), before); // nothing created
    }

    void reopenAfterClose()
    {
        auto connection = Connection::Create();
        Error error;
        QVERIFY(connection->Open(DsnLess(file_, QStringLiteral("{pa;ss'wd}")), {}, {}, -1, &error));
        QVERIFY(connection->BeginTrans(&error));
        // Deletes every row inside the transaction, so the count after reopening shows whether
        // Close really undid it.
        QVERIFY(connection->Execute(QStringLiteral("delete from t"), {}, nullptr, &error));
        connection->Close(); // rolls the open transaction back
        QVERIFY(!connection->IsOpen());
        QVERIFY(connection->Open(DsnLess(file_, QStringLiteral("{pa;ss'wd}")), {}, {}, -1, &error));
        QVERIFY(!connection->InTransaction());
        auto set = Recordset::Create();
        QVERIFY(set->Open(QStringLiteral("select count(*) from t"), {}, connection, CursorType::Keyset,
                          LockType::Optimistic, 32, &error));
        // Above zero only because opens has already inserted rows into this file and the delete
        // was rolled back.
        QVERIFY(set->Field(0).toLongLong() > 0);
        // A failed Open leaves the connection closed, not open on the old file.
        QVERIFY(!connection->Open(DsnLess(file_, QStringLiteral("bad")), {}, {}, -1, &error));
        QVERIFY(!connection->IsOpen());
    }

    void changePassword()
    {
        const QString file = dir_.filePath(QStringLiteral("change.mdb"));
        // An empty script is allowed, and so is a null error.
        QVERIFY(CreateDatabase(file, QStringLiteral("old"), QString(), nullptr));
        Error error;
        QVERIFY2(SetDatabasePassword(file, QStringLiteral("new"), &error), qPrintable(error.description));
        auto connection = Connection::Create();
        // The old password has to stop working, not merely the new one start. The same connection
        // object is then used again after its failed Open.
        QVERIFY(!connection->Open(DsnLess(file, QStringLiteral("old")), {}, {}, -1, &error));
        QVERIFY(connection->Open(DsnLess(file, QStringLiteral("new")), {}, {}, -1, &error));
        connection->Close();
        // A database without a password gets one.
        QVERIFY(SetDatabasePassword(open_, QStringLiteral("given"), &error));
        // StoreDatabaseKey has created the key table, so the empty password that opened this file
        // before is now refused.
        QVERIFY(!connection->Open(DsnLess(open_, QString()), {}, {}, -1, &error));
        QVERIFY(connection->Open(DsnLess(open_, QStringLiteral("given")), {}, {}, -1, &error));
        connection->Close();
        // Setting an empty password keeps the table and stores the hash of the empty text.
        QVERIFY(SetDatabasePassword(open_, QString(), &error));
        // The garbage file is a regular file with content, so it passes the first check and fails
        // only when SQLite reads it. The missing path fails at that first check.
        QVERIFY(!SetDatabasePassword(garbage_, QStringLiteral("x"), &error));
        QVERIFY(!SetDatabasePassword(dir_.filePath(QStringLiteral("missing.mdb")), QStringLiteral("x"), &error));
        QVERIFY(!QFile::exists(dir_.filePath(QStringLiteral("missing.mdb"))));
    }

    void throughDataSource()
    {
        // The attributes are KEY=value entries, each ended by a zero character, with one more zero
        // closing the list. The zeros are added as QChar because a zero within a literal is easily
        // lost.
        const QString attributes = QStringLiteral("DESCRIPTION=qnyx") + QChar(0) + QStringLiteral("DSN=qnyx") + QChar(0) +
                                   QStringLiteral("DBQ=") + file_ + QChar(0) + QChar(0);
        QVERIFY(SQLConfigDataSource(nullptr, ODBC_ADD_DSN, QStringLiteral("Microsoft Access Driver (*.mdb)"), attributes));
        auto connection = Connection::Create();
        Error error;
        // The string names no file or driver; both have to come from the data source registered
        // above.
        QVERIFY2(connection->Open(QStringLiteral("PROVIDER=MSDASQL;dsn=qnyx;uid=;pwd={pa;ss'wd};"), {}, {}, -1, &error),
                 qPrintable(error.description));
        QVERIFY(!connection->Open(QStringLiteral("PROVIDER=MSDASQL;dsn=QNYX;uid=;pwd=wrong;"), {}, {}, -1, &error));
        QVERIFY(!error.description.contains(QLatin1String("wrong")));
    }

    void openIsFast()
    {
        // Windows open the database in their loads; an Open must cost next to nothing.
        auto connection = Connection::Create();
        Error error;
        QElapsedTimer timer;
        timer.start();
        // Averaging over 200 opens evens out single slow ones. The limit of 5 ms each allows 1000
        // ms for the whole loop; a loop of 400 ms would give 2 ms.
        constexpr int kOpens = 200;
        for (int i = 0; i < kOpens; ++i)
            QVERIFY(connection->Open(DsnLess(file_, QStringLiteral("{pa;ss'wd}")), {}, {}, -1, &error));
        // Nanoseconds divided by 1e6 are milliseconds, then divided by the number of opens.
        const double perOpenMs = double(timer.nsecsElapsed()) / 1e6 / kOpens;
        qInfo("Open: %.3f ms", perOpenMs);
        QVERIFY2(perOpenMs < 5.0, qPrintable(QString::number(perOpenMs)));
    }
};

// Runs with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(AdoOpenTest)
#include "ado_open_test.moc"
