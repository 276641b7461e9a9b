// The demo workstation's patients, studies, series and images: one fixed table, so that scripts and
// tests can name the studies by their UIDs.
#pragma once

#include <QString>
#include <QVector>

namespace demo {

// Root of every UID the demo makes.
inline constexpr char kUidRoot[] = "1.2.826.0.1.3680043.10.1043";

enum class Pixels {
    Unsigned8,  // CR: 8 bits stored
    Signed16,   // CT: 16 bits allocated, 12 stored, signed, with a rescale to Hounsfield units
    Unsigned16, // MR: 16 bits allocated, 12 stored, unsigned
};

enum class Phantom { Gradient, Circles, Rings, Checker };

enum class Encoding {
    Uncompressed,     // little endian explicit
    JpegLossless,     // process 14, selection value 1
    Jpeg2000Lossless, // reversible JPEG 2000
};

struct Patient {
    int uid = 0; // PatientUID, the database key
    QString id;
    QString name;
    QString sex;       // M, F or O
    QString birthDate; // yyyymmdd
};

struct Series {
    int number = 0;
    QString description;
    Pixels pixels = Pixels::Unsigned8;
    Phantom phantom = Phantom::Gradient;
    int rows = 0;
    int columns = 0;
    int images = 0;
    int frames = 1;             // per image; more than 1 makes multi-frame images
    QVector<int> compressed;    // instance numbers written JPEG lossless
    QString sopClassUid;
    QString uid;                // filled by Studies()
    bool jpeg2000 = false;      // every image written JPEG 2000 lossless
};

struct Study {
    int number = 0; // last component of the Study Instance UID
    int patientUid = 0;
    QString uid;
    QString date; // yyyymmdd
    QString time; // hhmmss or hhmmss.ffffff
    QString modality;
    QString description;
    QVector<Series> series;
};

struct Image {
    const Study* study = nullptr;
    const Series* series = nullptr;
    int instanceNumber = 0; // 1, 2, ...
    QString sopInstanceUid;
    Encoding encoding = Encoding::Uncompressed;
};

const QVector<Patient>& Patients();
const QVector<Study>& Studies();
const Patient* FindPatient(int patientUid);
// Every image of every study, in study, series and instance order.
QVector<Image> Images();

QString StudyUid(int study);
QString SeriesUid(int study, int series);
QString SopInstanceUid(int study, int series, int instance);

} // namespace demo
