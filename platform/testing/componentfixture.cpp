#include "componentfixture.h"

#include "ado/ado.h"
#include "ini/profile.h"
#include "odbc/odbcinst.h"
#include "regsvr/selfregister.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <sqlite3.h>

namespace {
QString ReadText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(path));
    return QString::fromUtf8(file.readAll());
}

void ExecRaw(const QString& file, const QString& sql)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(file.toUtf8().constData(), &db) != SQLITE_OK) qFatal("cannot open %s", qPrintable(file));
    char* message = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK)
        qFatal("sql failed: %s", message);
    sqlite3_close(db);
}

std::shared_ptr<ado::Connection> OpenDirect(const QString& file, const QString& password)
{
    auto connection = ado::Connection::Create();
    ado::Error error;
    const QString dsnLess = QStringLiteral("DRIVER={Microsoft Access Driver (*.mdb)};DBQ=") + file + u';';
    if (!connection->Open(dsnLess, QString(), password, -1, &error))
        qFatal("cannot open fixture database: %s", qPrintable(error.description));
    return connection;
}
// Copies a folder of the build's component folder (skin pictures, icons, option files).
void CopyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList(QDir::Files))
        QFile::copy(from + u'/' + name, to + u'/' + name);
}
} // namespace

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
    qputenv("REPCORE_REGISTRY", (root_.path() + QStringLiteral("/registry")).toUtf8());
    qputenv("REPCORE_COMPONENT_DIR", ComponentFolder().toUtf8());
    qunsetenv("REPCORE_DB_PASSWORD");

    QFile secret(ComponentFolder() + QStringLiteral("/dbpassword"));
    secret.open(QIODevice::WriteOnly);
    secret.write(Password().toUtf8() + '\n');
    secret.close();
    secret.setPermissions(QFile::ReadOwner | QFile::WriteOwner);

    const QString script =
        ReadText(SourceFile(QStringLiteral("install/schema.sql"))) + ReadText(SourceFile(QStringLiteral("install/seed.sql")));
    ado::Error error;
    if (!ado::CreateDatabase(ReportDatabase(), Password(), script, &error))
        qFatal("cannot create the report database: %s", qPrintable(error.description));
    InstallBuildFiles();
    profile::WriteString(QStringLiteral("system"), QStringLiteral("hname"), QStringLiteral("测试医院"),
                         ComponentFolder() + QStringLiteral("/pz.ini"));

    if (withWorkstation) {
        QDir().mkpath(WorkstationFolder() + QStringLiteral("/database"));
        ExecWorkstation(QStringLiteral(
            "create table patient (PatientUID integer primary key, PatientID text, PatientsName text, PatientsSex text);"
            "create table study (PatientUID integer, StudyInstanceUID text, StudyDate text, StudyTime text, Modality text);"
            "create table image (StudyInstanceUID text, SeriesInstanceUID text, SOPInstanceUID text);"));
        const QChar nul(u'\0');
        SQLConfigDataSource(nullptr, ODBC_ADD_DSN, QStringLiteral("Microsoft Access Driver (*.mdb)"),
                            QStringLiteral("DESCRIPTION=Lumora") + nul + QStringLiteral("DSN=Lumora") + nul +
                                QStringLiteral("DBQ=") + WorkstationDatabase() + nul + nul);
    }
}

ComponentFixture::~ComponentFixture()
{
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
    if (rows->RecordCount() > 0)
        for (int i = 0; i < rows->FieldCount(); ++i)
            columns << rows->Field(i);
    return columns;
}

qint64 ComponentFixture::AddReport(const QString& studyUid, const QString& modality)
{
    ExecReport(QStringLiteral("insert into reports (brname, StudyInstanceUID, Modality) values ('病人', ?, ?)"),
               {studyUid, modality});
    return ScalarReport(QStringLiteral("select max(ctid) from reports"));
}

void ComponentFixture::AddStudy(const QString& patientId, const QString& name, const QString& sex,
                                const QString& studyUid, const QString& date, const QString& time,
                                const QString& modality)
{
    auto connection = OpenDirect(WorkstationDatabase(), QString());
    ado::Error error;
    qint64 rows = 0;
    connection->Execute(QStringLiteral("insert into patient (PatientID, PatientsName, PatientsSex) values (?, ?, ?)"),
                        {patientId, name, sex}, &rows, &error);
    const qint64 patient = connection->LastInsertRowId();
    if (!connection->Execute(
            QStringLiteral("insert into study (PatientUID, StudyInstanceUID, StudyDate, StudyTime, Modality) values (?, ?, ?, ?, ?)"),
            {patient, studyUid, date, time, modality}, &rows, &error))
        qFatal("fixture study failed: %s", qPrintable(error.description));
}

void ComponentFixture::ExecWorkstation(const QString& sql)
{
    ExecRaw(WorkstationDatabase(), sql);
}
