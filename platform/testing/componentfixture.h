// A component folder of its own for a test: its registry, "data.mdb" made from the shipped schema
// and seed with a password of its own, "dbpassword", "pz.ini", and a workstation database
// registered as the data source Lumora. The skin pictures, icons and option files come from the
// build's component folder, and the three control libraries are registered from it.
#pragma once

#include <QMap>
#include <QString>
#include <QVariant>
#include <QTemporaryDir>
#include <QVariantList>
#include <memory>

namespace ado {
class Connection;
}

class ComponentFixture {
public:
    explicit ComponentFixture(bool withWorkstation = true);
    ~ComponentFixture();

    QString ComponentFolder() const { return root_.path() + QStringLiteral("/component"); }
    QString ReportDatabase() const { return ComponentFolder() + QStringLiteral("/data.mdb"); }
    QString WorkstationFolder() const { return root_.path() + QStringLiteral("/workstation"); }
    QString WorkstationDatabase() const { return WorkstationFolder() + QStringLiteral("/database/DICOMdb.mdb"); }
    static QString Password() { return QStringLiteral("fixture-secret"); }

    // A connection of its own to the report database, outside the component's (for bulk fills).
    std::shared_ptr<ado::Connection> ReportConnection() const;
    // Runs a statement on the report database outside the component's own connections.
    void ExecReport(const QString& sql, const QVariantList& parameters = {});
    qint64 ScalarReport(const QString& sql, const QVariantList& parameters = {});
    // The first row's columns (Null as an invalid QVariant); empty when there is no row.
    QVariantList RowReport(const QString& sql, const QVariantList& parameters = {});
    qint64 AddReport(const QString& studyUid, const QString& modality);
    // Straight through SQLite, with the values as given (an empty text stays empty): a report row
    // of these columns (name -> value; the others stay Null), returning its ctid; all 38 columns
    // of a report in their order (empty when it is gone); the first column of a count query.
    qint64 InsertReport(const QMap<QString, QVariant>& columns);
    QVariantList ReportRow(qint64 ctid);
    qint64 CountReport(const QString& sql, const QVariantList& parameters = {});
    void AddStudy(const QString& patientId, const QString& name, const QString& sex, const QString& studyUid,
                  const QString& date, const QString& time, const QString& modality);
    void ExecWorkstation(const QString& sql);

    static QString SourceFile(const QString& relative);

private:
    void InstallBuildFiles();
    QTemporaryDir root_;
};
