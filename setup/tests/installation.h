// A built installation in a temporary folder for the setup tool's end-to-end tests, with a demo
// workstation that nothing has connected yet. The programs run as processes of their own.
#pragma once

#include "installedworkstation.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct ProgramRun {
    int exitCode = -1; // -1: crashed or timed out
    QString out, err;
};

class Installation {
public:
    // False with *error set when a step fails.
    bool SetUp(QString* error);

    QString Component() const { return installed_.Component(); }
    QString Registry() const { return installed_.Registry(); }
    QString Home() const { return installed_.Home(); }
    static QString Plugin(); // the build's libhostbridge.so
    static QString Bin(const QString& program);

    // The environment the installation's programs run in (its registry and component folder).
    QProcessEnvironment Environment(const QString& platform) const;
    ProgramRun Run(const QString& program, const QStringList& args, const QString& platform, int timeoutMs = 90000) const;
    // The workstation started afresh, reporting on a demo study and closing the report window
    // after a while; the screenshot of the report window goes to shot.
    ProgramRun RunWorkstation(const QString& study, const QString& shot, const QString& platform) const;

private:
    InstalledWorkstation installed_;
};

inline const QString kDemoStudy = QStringLiteral("1.2.826.0.1.3680043.10.1043.1.2");
