/*
 * Builds a throwaway component folder for a test and reaches into its databases by two routes. The
 * constructor sets the process environment, writes the password file, creates the report database
 * from the schema and seed scripts, then copies and registers the build's files; the workstation
 * part is optional. ExecReport, ScalarReport, RowReport and AddStudy go through ado connections,
 * while InsertReport, ReportRow, CountReport and ExecWorkstation use SQLite directly. Each call
 * opens its own handle and lets it go before returning. Failures that are checked end the program
 * through qFatal, so callers get no error to handle.
 */
#include "componentfixture.h"

#include "ado/ado.h"
#include "ini/profile.h"
#include "odbc/odbcinst.h"
#include "regsvr/selfregister.h"

#include <QDir>
#include <QMap>
#include <QStringList>
#include <QFile>
#include <QTest>
#include <sqlite3.h>

namespace {
// An unreadable file ends the program, so the constructor never builds a database from half a
// script.
QString ReadText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(path));
    return QString::fromUtf8(file.readAll());
}

// The user name stays empty and only the password is passed. For /tmp/t/data.mdb the string ends
// in "DBQ=/tmp/t/data.mdb;". The result is an open connection, since a failed open does not
// return.
std::shared_ptr<ado::Connection> OpenDirect(const QString& file, const QString& password)
{
    auto connection = ado::Connection::Create();
    ado::Error error;
    const QString dsnLess = QStringLiteral("DRIVER={Microsoft Access Driver (*.mdb)};DBQ=") + file + u';';
    if (!connection->Open(dsnLess, QString(), password, -1, &error))
        qFatal("cannot open fixture database: %s", qPrintable(error.description));
    return connection;
}

const QStringList& ReportColumns()
{
    static const QStringList columns{
        "ctid", "brname", "sex", "age", "ageunit", "bedid", "sectionoffice", "utpatientid", "inpatientid", "pgdate",
        "pgtime", "rpdate", "pgdr", "rpdr", "facility", "times", "part", "checktechnique", "checkname", "checksymptom",
        "checkconclusion", "obligate1", "obligate2", "obligate3", "obligate4", "obligate5", "StudyInstanceUID",
        "Modality", "pic1", "pic2", "pic3", "pic4", "jcmc", "xl", "crjcfs", "crjp", "crfh", "yx"};
    return columns;
}

// The caller owns the handle and must close it. SQLite creates a missing file but not a missing
// folder, so the folder has to exist first.
sqlite3* OpenRaw(const QString& file)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(file.toUtf8().constData(), &db) != SQLITE_OK)
        qFatal("cannot open %s", qPrintable(file));
    // Waits up to 5 seconds for a lock held by another connection, such as the component's own,
    // instead of failing at once as busy.
    sqlite3_busy_timeout(db, 5000);
    return db;
}

// Types without a case of their own go in as their text. SQLITE_TRANSIENT makes SQLite copy that
// text at once, which is needed because the UTF-8 buffer is a temporary that dies at the end of
// the statement.
void Bind(sqlite3_stmt* statement, int index, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        sqlite3_bind_null(statement, index);
    else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
        sqlite3_bind_int64(statement, index, value.toLongLong());
    else if (value.typeId() == QMetaType::Double)
        sqlite3_bind_double(statement, index, value.toDouble());
    else
        sqlite3_bind_text(statement, index, value.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
}

// Compiles the first statement of the sql only; text after it is not run. The caller must finalize
// the result before closing db, or sqlite3_close refuses with a busy error.
sqlite3_stmt* Prepare(sqlite3* db, const QString& sql, const QVariantList& parameters)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
        qFatal("fixture sql failed: %s (%s)", sqlite3_errmsg(db), qPrintable(sql));
    // SQLite counts parameters from 1 and the list from 0, so parameters[0] fills the first
    // question mark.
    for (int i = 0; i < parameters.size(); ++i)
        Bind(statement, i + 1, parameters[i]);
    return statement;
}

// Unlike Prepare, this runs every statement of a text separated by semicolons, which lets the
// constructor create three tables in one call. It takes no parameters.
void ExecRaw(const QString& file, const QString& sql)
{
    sqlite3* db = OpenRaw(file);
    char* message = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK)
        qFatal("sql failed: %s", message);
    sqlite3_close(db);
}

// Copies a folder of the build's component folder (skin pictures, icons, option files).
void CopyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    // Only files directly in the folder are taken, not subfolders, and QFile::copy does not
    // overwrite a file already there.
    for (const QString& name : QDir(from).entryList(QDir::Files))
        QFile::copy(from + u'/' + name, to + u'/' + name);
}
} // namespace

// The folders are copied, but the libraries are registered where the build left them, so BUILD_DIR
// must be set and its files must stay in place while the fixture is in use.
void ComponentFixture::InstallBuildFiles()
{
    const QString built = qEnvironmentVariable("BUILD_DIR") + QStringLiteral("/component");
    for (const char* folder : {"skin", "ico", "option"})
        CopyFolder(built + u'/' + QLatin1String(folder), ComponentFolder() + u'/' + QLatin1String(folder));
    for (const char* library : {"libqntitlebar.so", "libhuebtn.so", "libqnmenu.so"}) {
        QString error;
        if (FAILED(RunSelfRegistration(built + u'/' + QLatin1String(library), false, &error)))
            qFatal("cannot register %s: %s", library, qPrintable(error));
    }
}

QString ComponentFixture::SourceFile(const QString& relative)
{
    return qEnvironmentVariable("SOURCE_DIR") + u'/' + relative;
}

ComponentFixture::ComponentFixture(bool withWorkstation)
{
    QDir().mkpath(ComponentFolder());
    QDir().mkpath(root_.path() + QStringLiteral("/registry"));
    // The environment belongs to the whole process, so a second fixture alive at the same time
    // would redirect the first. The registry has to be named before InstallBuildFiles registers
    // the libraries.
    qputenv("REPCORE_REGISTRY", (root_.path() + QStringLiteral("/registry")).toUtf8());
    qputenv("REPCORE_COMPONENT_DIR", ComponentFolder().toUtf8());
    qunsetenv("REPCORE_DB_PASSWORD");

    QFile secret(ComponentFolder() + QStringLiteral("/dbpassword"));
    secret.open(QIODevice::WriteOnly);
    secret.write(Password().toUtf8() + '\n');
    secret.close();
    secret.setPermissions(QFile::ReadOwner | QFile::WriteOwner);

    // The schema comes first so that its tables exist when the seed's statements run.
    const QString script =
        ReadText(SourceFile(QStringLiteral("install/schema.sql"))) + ReadText(SourceFile(QStringLiteral("install/seed.sql")));
    ado::Error error;
    if (!ado::CreateDatabase(ReportDatabase(), Password(), script, &error))
        qFatal("cannot create the report database: %s", qPrintable(error.description));
    InstallBuildFiles();
    profile::WriteString(QStringLiteral("system"), QStringLiteral("hname"), QStringLiteral("测试医院"),
                         ComponentFolder() + QStringLiteral("/pz.ini"));

    // Without this part there is no workstation folder, so AddStudy and ExecWorkstation need a
    // fixture built with withWorkstation true.
    if (withWorkstation) {
        QDir().mkpath(WorkstationFolder() + QStringLiteral("/database"));
        ExecWorkstation(QStringLiteral(
            "create table patient (PatientUID integer primary key, PatientID text, PatientsName text, PatientsSex text);"
            "create table study (PatientUID integer, StudyInstanceUID text, StudyDate text, StudyTime text, Modality text);"
            "create table image (StudyInstanceUID text, SeriesInstanceUID text, SOPInstanceUID text);"));
        // The attribute list is a row of key=value strings, each ended by a null character; the
        // second null at the end closes the list.
        const QChar nul(u'\0');
        SQLConfigDataSource(nullptr, ODBC_ADD_DSN, QStringLiteral("Microsoft Access Driver (*.mdb)"),
                            QStringLiteral("DESCRIPTION=Lumora") + nul + QStringLiteral("DSN=Lumora") + nul +
                                QStringLiteral("DBQ=") + WorkstationDatabase() + nul + nul);
    }
}

ComponentFixture::~ComponentFixture()
{
    // Runs before root_ is destroyed, so the variable is gone by the time the temporary folder it
    // names is deleted.
    qunsetenv("REPCORE_COMPONENT_DIR");
}

std::shared_ptr<ado::Connection> ComponentFixture::ReportConnection() const
{
    return OpenDirect(ReportDatabase(), Password());
}

void ComponentFixture::ExecReport(const QString& sql, const QVariantList& parameters)
{
    auto connection = OpenDirect(ReportDatabase(), Password());
    ado::Error error;
    qint64 rows = 0;
    if (!connection->Execute(sql, parameters, &rows, &error)) qFatal("fixture sql failed: %s", qPrintable(error.description));
}

// Reads the first column of the first row, so the query should be one that yields a row, as
// max(ctid) does in AddReport.
qint64 ComponentFixture::ScalarReport(const QString& sql, const QVariantList& parameters)
{
    auto connection = OpenDirect(ReportDatabase(), Password());
    auto rows = ado::Recordset::Create();
    ado::Error error;
    if (!rows->Open(sql, parameters, connection, ado::CursorType::Keyset, ado::LockType::ReadOnly, 0, &error))
        qFatal("fixture query failed: %s", qPrintable(error.description));
    return rows->Field(0).toLongLong();
}

QVariantList ComponentFixture::RowReport(const QString& sql, const QVariantList& parameters)
{
    auto connection = OpenDirect(ReportDatabase(), Password());
    auto rows = ado::Recordset::Create();
    ado::Error error;
    if (!rows->Open(sql, parameters, connection, ado::CursorType::Keyset, ado::LockType::ReadOnly, 0, &error))
        qFatal("fixture query failed: %s", qPrintable(error.description));
    QVariantList columns;
    // The count is checked first, so a query without rows gives an empty list and no field is read
    // without a current row.
    if (rows->RecordCount() > 0)
        for (int i = 0; i < rows->FieldCount(); ++i)
            columns << rows->Field(i);
    return columns;
}

// The new ctid is found as the largest one, on a second connection. That holds while new rows get
// the highest ctid and nothing else inserts between the two calls.
qint64 ComponentFixture::AddReport(const QString& studyUid, const QString& modality)
{
    ExecReport(QStringLiteral("insert into reports (brname, StudyInstanceUID, Modality) values ('病人', ?, ?)"),
               {studyUid, modality});
    return ScalarReport(QStringLiteral("select max(ctid) from reports"));
}

// Each call inserts a new patient row, even for a patientId used before, and ties one study to it.
void ComponentFixture::AddStudy(const QString& patientId, const QString& name, const QString& sex,
                                const QString& studyUid, const QString& date, const QString& time,
                                const QString& modality)
{
    auto connection = OpenDirect(WorkstationDatabase(), QString());
    ado::Error error;
    qint64 rows = 0;
    connection->Execute(QStringLiteral("insert into patient (PatientID, PatientsName, PatientsSex) values (?, ?, ?)"),
                        {patientId, name, sex}, &rows, &error);
    // PatientUID is the integer primary key, so the last row id is its value. It is kept per
    // connection, which is why both inserts share this one.
    const qint64 patient = connection->LastInsertRowId();
    if (!connection->Execute(
            QStringLiteral("insert into study (PatientUID, StudyInstanceUID, StudyDate, StudyTime, Modality) values (?, ?, ?, ?, ?)"),
            {patient, studyUid, date, time, modality}, &rows, &error))
        qFatal("fixture study failed: %s", qPrintable(error.description));
}

// Names, marks and values are filled in one loop, so their positions agree. The map runs in key
// order: sex and brname give "insert into reports (brname,sex) values (?,?)". Keys go into the sql
// as they stand and must be column names; an empty map inserts a row of defaults.
qint64 ComponentFixture::InsertReport(const QMap<QString, QVariant>& columns)
{
    QStringList names, marks;
    QVariantList values;
    for (auto it = columns.begin(); it != columns.end(); ++it) {
        names << it.key();
        marks << QStringLiteral("?");
        values << it.value();
    }
    sqlite3* db = OpenRaw(ReportDatabase());
    const QString sql = names.isEmpty() ? QStringLiteral("insert into reports default values")
                                        : QStringLiteral("insert into reports (%1) values (%2)")
                                              .arg(names.join(u','), marks.join(u','));
    sqlite3_stmt* statement = Prepare(db, sql, values);
    if (sqlite3_step(statement) != SQLITE_DONE)
        qFatal("fixture insert failed: %s", sqlite3_errmsg(db));
    sqlite3_finalize(statement);
    // Must be read before the close, as the row id is remembered by this connection.
    const qint64 ctid = sqlite3_last_insert_rowid(db);
    sqlite3_close(db);
    return ctid;
}

QVariantList ComponentFixture::ReportRow(qint64 ctid)
{
    sqlite3* db = OpenRaw(ReportDatabase());
    sqlite3_stmt* statement = Prepare(db, QStringLiteral("select * from reports where ctid = ?"), {ctid});
    QVariantList row;
    if (sqlite3_step(statement) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            // The type is asked of each stored value, not of the column, so NULL, a number and an
            // empty text stay distinct for the test to compare.
            switch (sqlite3_column_type(statement, i)) {
            case SQLITE_NULL: row << QVariant(); break;
            case SQLITE_INTEGER: row << QVariant(qint64(sqlite3_column_int64(statement, i))); break;
            case SQLITE_FLOAT: row << QVariant(sqlite3_column_double(statement, i)); break;
            default:
                row << QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, i))));
            }
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    // In debug builds, stops when the table's column count no longer matches ReportColumns, since
    // callers read the row by position.
    Q_ASSERT(row.isEmpty() || row.size() == ReportColumns().size());
    return row;
}

qint64 ComponentFixture::CountReport(const QString& sql, const QVariantList& parameters)
{
    sqlite3* db = OpenRaw(ReportDatabase());
    sqlite3_stmt* statement = Prepare(db, sql, parameters);
    // Stays -1 when the query gives no row, which tells that apart from a count of 0.
    qint64 value = -1;
    if (sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

void ComponentFixture::ExecWorkstation(const QString& sql)
{
    ExecRaw(WorkstationDatabase(), sql);
}
