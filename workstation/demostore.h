// The workstation's study database, "database/DICOMdb.mdb" under its folder: an SQLite file with
// the tables patient, study and image.
#pragma once

#include <QString>
#include <QVector>

namespace demo {

QString DatabasePath(const QString& home);

// Creates the database file anew (an existing one is replaced) and fills it with the demo content.
bool WriteDemoDatabase(const QString& file, QString* error);

struct StudyRow {
    QString patientId;
    QString patientsName;
    QString patientsSex;
    QString studyDate;
    QString studyTime;
    QString modality;
    QString studyInstanceUid;
};

// The studies with their patients, ordered by study date and time; false when the file cannot be
// read (a missing file is not created).
bool ReadStudyList(const QString& file, QVector<StudyRow>* rows, QString* error);

} // namespace demo
