// The setup tool's world in a temporary folder: the program's folder (its skin pictures and icons
// from the build, the control libraries registered in a registry of its own), a workstation
// folder with or without its database, and a plug-in file.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class SetupFixture {
public:
    SetupFixture();
    ~SetupFixture();

    QString Root() const { return root_.path(); }
    QString ProgramFolder() const { return Root() + QStringLiteral("/component"); }
    QString RegistryFolder() const { return Root() + QStringLiteral("/registry"); }
    QString PzIni() const { return ProgramFolder() + QStringLiteral("/pz.ini"); }
    QString Plugin() const { return Root() + QStringLiteral("/plugin/libhostbridge.so"); }

    // A workstation folder under the root (made), with database/DICOMdb.mdb when asked.
    QString Workstation(const QString& name, bool withDatabase) const;
    // The bytes of a file, or "<none>".
    static QByteArray Bytes(const QString& file);
    // The registry hives and pz.ini, to compare a state before and after.
    QByteArray Stores() const;

private:
    QTemporaryDir root_;
};
