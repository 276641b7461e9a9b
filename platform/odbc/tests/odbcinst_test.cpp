/*
 * Exercises adding, configuring, removing and finding data sources against a registry kept in a
 * temporary directory. Qt Test calls init before each test function and each data row, so a case
 * starts with no data sources and has to add what it needs. Requests go in as text built by List;
 * results are read back through FindDataSource or straight from the registry keys.
 */
#include "odbc/odbcinst.h"
#include "odbc/accessdsn.h"
#include "registry/registry.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {
// Spelled out apart from odbc::kAccessDriver, so accessDataSource fails if that constant changes.
const QString kDriver = QStringLiteral("Microsoft Access Driver (*.mdb)");
const QString kOdbcIni = QStringLiteral("Software\\ODBC\\ODBC.INI");
const QString kList = QStringLiteral("Software\\ODBC\\ODBC.INI\\ODBC Data Sources");

// The installer's list form: each entry ended by NUL, the list by one more.
QString List(const QStringList& entries, bool finalNul = true)
{
    QString text;
    for (const QString& e : entries)
        text += e + QChar(0);
    // {"DSN=x"} gives DSN=x NUL NUL, or DSN=x NUL without the final one.
    return finalNul ? text + QChar(0) : text;
}
} // namespace

class OdbcInstTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir_;

private slots:
    void init()
    {
        // Held in a member because the directory is deleted with its object and must outlast init.
        // The new one is created before the assignment destroys the previous one.
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        qputenv("REPCORE_REGISTRY", dir_->path().toUtf8());
    }

    void addsDataSource()
    {
        QVERIFY(SQLConfigDataSource(nullptr, ODBC_ADD_DSN, kDriver,
                                    List({"DESCRIPTION=qnyx", "DSN=qnyx", "DBQ=/opt/repcore/data.mdb"})));
        const auto source = FindDataSource(QStringLiteral("qnyx"));
        QVERIFY(source);
        QCOMPARE(source->name, QStringLiteral("qnyx"));
        QCOMPARE(source->driver, kDriver);
        QCOMPARE(source->dbq, QStringLiteral("/opt/repcore/data.mdb"));
        QCOMPARE(source->description, QStringLiteral("qnyx"));
        // FindDataSource does not look at the list key, so both places that hold the driver are
        // read directly.
        QCOMPARE(reg::GetString(Hive::CurrentUser, kOdbcIni + QStringLiteral("\\qnyx"), QStringLiteral("Driver")), kDriver);
        QCOMPARE(reg::GetString(Hive::CurrentUser, kList, QStringLiteral("qnyx")), kDriver);
    }

    // The Access form the programs use: DSN and DESCRIPTION the name, DBQ the file; a name the
    // installer refuses is reported.
    void accessDataSource()
    {
        QVERIFY(odbc::CreateAccessDsn(QStringLiteral("Lumora"), QStringLiteral("/w/database/DICOMdb.mdb")));
        const auto source = FindDataSource(QStringLiteral("Lumora"));
        QVERIFY(source);
        QCOMPARE(source->driver, kDriver);
        QCOMPARE(source->dbq, QStringLiteral("/w/database/DICOMdb.mdb"));
        QCOMPARE(source->description, QStringLiteral("Lumora"));
        // An identical second add leaves the hive as it was, so the edit callback returns false;
        // the call must still report success.
        QVERIFY(odbc::CreateAccessDsn(QStringLiteral("Lumora"), QStringLiteral("/w/database/DICOMdb.mdb")));
        QVERIFY(!odbc::CreateAccessDsn(QStringLiteral("bad;name"), QStringLiteral("/w/x.mdb")));
    }

    // Registered again at every start, from another folder: one data source, the last file.
    void addTwiceReplaces()
    {
        QVERIFY(SQLConfigDataSource(nullptr, ODBC_ADD_DSN, kDriver,
                                    List({"DESCRIPTION=old", "DSN=QNYX", "DBQ=/old/data.mdb", "UID=admin"})));
        QVERIFY(SQLConfigDataSource(nullptr, ODBC_ADD_DSN, kDriver,
                                    List({"DESCRIPTION=qnyx", "DSN=qnyx", "DBQ=/new/data.mdb"})));
        // QNYX and qnyx name the same key. The add removes the old tree and list value before
        // writing, which is why the later spelling is the one stored.
        QCOMPARE(reg::SubKeys(Hive::CurrentUser, kOdbcIni),
                 (QStringList{QStringLiteral("ODBC Data Sources"), QStringLiteral("qnyx")}));
        QCOMPARE(reg::ValueNames(Hive::CurrentUser, kList), QStringList{QStringLiteral("qnyx")});
        const auto source = FindDataSource(QStringLiteral("qnyx"));
        QVERIFY(source);
        QCOMPARE(source->dbq, QStringLiteral("/new/data.mdb"));
        QCOMPARE(source->description, QStringLiteral("qnyx"));
        // UID was given in the first add alone; its absence shows that an add replaces the source
        // and does not merge into it.
        QVERIFY(!reg::GetString(Hive::CurrentUser, kOdbcIni + QStringLiteral("\\qnyx"), QStringLiteral("UID")));
    }

    void acceptsListWithoutFinalNul()
    {
        QVERIFY(SQLConfigDataSource(nullptr, ODBC_ADD_DSN, kDriver, List({"DSN=Lumora", "DBQ=/w/DICOMdb.mdb"}, false)));
        QCOMPARE(FindDataSource(QStringLiteral("Lumora"))->dbq, QStringLiteral("/w/DICOMdb.mdb"));
        // Everything after the list's end is not part of it.
        QVERIFY(SQLConfigDataSource(nullptr, ODBC_ADD_DSN, kDriver, List({"DSN=Lumora", "DBQ=/a"}) + QStringLiteral("DBQ=/b")));
        // The text splits into DSN=Lumora, DBQ=/a, an empty entry and DBQ=/b. Parsing stops at the
        // empty one; reading on would let /b overwrite /a.
        QCOMPARE(FindDataSource(QStringLiteral("Lumora"))->dbq, QStringLiteral("/a"));
    }

    void refusesBadRequests_data()
    {
        QTest::addColumn<int>("request");
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("attributes");
        QTest::newRow("no DSN") << ODBC_ADD_DSN << kDriver << List({"DESCRIPTION=x", "DBQ=/x.mdb"});
        QTest::newRow("empty DSN") << ODBC_ADD_DSN << kDriver << List({"DSN=", "DBQ=/x.mdb"});
        // The parser trims keys but not values, so the name arrives as two spaces and is refused
        // by the name check.
        QTest::newRow("blank DSN") << ODBC_ADD_DSN << kDriver << List({"DSN=  ", "DBQ=/x.mdb"});
        QTest::newRow("DSN after list end") << ODBC_ADD_DSN << kDriver << List({"DBQ=/x.mdb"}) + QStringLiteral("DSN=x");
        QTest::newRow("empty list") << ODBC_ADD_DSN << kDriver << QString();
        QTest::newRow("DSN with backslash") << ODBC_ADD_DSN << kDriver << List({"DSN=a\\b", "DBQ=/x.mdb"});
        // Lower case on purpose of the comparison, which ignores case: an add under this name
        // would otherwise replace the list key itself.
        QTest::newRow("DSN naming the list") << ODBC_ADD_DSN << kDriver << List({"DSN=odbc data sources"});
        QTest::newRow("no driver") << ODBC_ADD_DSN << QString() << List({"DSN=x", "DBQ=/x.mdb"});
        QTest::newRow("unknown request") << 7 << kDriver << List({"DSN=x", "DBQ=/x.mdb"});
        // The name is valid here, so the refusal comes from the key lookup inside the edit.
        QTest::newRow("configure missing") << ODBC_CONFIG_DSN << kDriver << List({"DSN=x", "DBQ=/x.mdb"});
        QTest::newRow("remove missing") << ODBC_REMOVE_DSN << kDriver << List({"DSN=x"});
    }
    void refusesBadRequests()
    {
        QFETCH(int, request);
        QFETCH(QString, driver);
        QFETCH(QString, attributes);
        QVERIFY(!SQLConfigDataSource(nullptr, request, driver, attributes));
        // A refused request must leave nothing behind, not even an empty list key.
        QCOMPARE(reg::SubKeys(Hive::CurrentUser, kOdbcIni), QStringList());
    }

    void configureChangesGivenAttributes()
    {
        QVERIFY(SQLConfigDataSource(nullptr, ODBC_ADD_DSN, kDriver, List({"DESCRIPTION=report", "DSN=qnyx", "DBQ=/a.mdb"})));
        // DBQ is the one value passed on, so Description stays. The driver argument is not used by
        // this request; Driver keeps what the add wrote.
        QVERIFY(SQLConfigDataSource(nullptr, ODBC_CONFIG_DSN, kDriver, List({"DSN=QNYX", "DBQ=/b.mdb"})));
        const auto source = FindDataSource(QStringLiteral("qnyx"));
        QCOMPARE(source->dbq, QStringLiteral("/b.mdb"));
        QCOMPARE(source->description, QStringLiteral("report"));
        QCOMPARE(source->driver, kDriver);
    }

    void removeDeletesSourceAndListEntry()
    {
        QVERIFY(SQLConfigDataSource(nullptr, ODBC_ADD_DSN, kDriver, List({"DSN=qnyx", "DBQ=/a.mdb"})));
        QVERIFY(SQLConfigDataSource(nullptr, ODBC_ADD_DSN, kDriver, List({"DSN=Lumora", "DBQ=/b.mdb"})));
        // An empty driver is accepted because the add alone requires one. The second source shows
        // that removal takes out one list value and keeps the rest.
        QVERIFY(SQLConfigDataSource(nullptr, ODBC_REMOVE_DSN, QString(), List({"DSN=QNYX"})));
        QVERIFY(!FindDataSource(QStringLiteral("qnyx")));
        QCOMPARE(reg::ValueNames(Hive::CurrentUser, kList), QStringList{QStringLiteral("Lumora")});
        QVERIFY(FindDataSource(QStringLiteral("Lumora")));
    }

    void findIgnoresCase_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        QTest::newRow("as written") << QStringLiteral("Lumora") << true;
        QTest::newRow("upper") << QStringLiteral("LUMORA") << true;
        QTest::newRow("lower") << QStringLiteral("lumora") << true;
        QTest::newRow("other") << QStringLiteral("qnyx") << false;
        QTest::newRow("empty") << QString() << false;
        // This key exists once the source has been added, so the name check, not a failed lookup,
        // makes the result empty.
        QTest::newRow("list key") << QStringLiteral("ODBC Data Sources") << false;
        QTest::newRow("path into another key") << QStringLiteral("Lumora\\..") << false;
    }
    void findIgnoresCase()
    {
        QFETCH(QString, name);
        QFETCH(bool, found);
        QVERIFY(SQLConfigDataSource(nullptr, ODBC_ADD_DSN, kDriver, List({"DSN=Lumora", "DBQ=/w/DICOMdb.mdb"})));
        const auto source = FindDataSource(name);
        QCOMPARE(bool(source), found);
        if (found) {
            // The name comes from the stored key path, so a search for LUMORA still returns
            // Lumora.
            QCOMPARE(source->name, QStringLiteral("Lumora"));
            QCOMPARE(source->dbq, QStringLiteral("/w/DICOMdb.mdb"));
        }
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc include that follows is required
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(OdbcInstTest)
#include "odbcinst_test.moc"
