/*
 * Holds the demo content as tables built on first use and kept until the program ends. Patients
 * and studies are written out by hand, UIDs are computed from the study, series and instance
 * numbers, and Images() expands the series into one entry per image. Those entries point into the
 * study table, which is why it must not change or move after it is built.
 */
#include "democontent.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcuid.h>

namespace demo {

// The component after the root tells the kind (1 study, 2 series, 3 instance), so UIDs of
// different kinds can't collide: study 2 ends in .1.2, its series 1 in .2.2.1 and image 3 of that
// series in .3.2.1.3.
QString StudyUid(int study) { return QStringLiteral("%1.1.%2").arg(QLatin1String(kUidRoot)).arg(study); }

QString SeriesUid(int study, int series)
{
    return QStringLiteral("%1.2.%2.%3").arg(QLatin1String(kUidRoot)).arg(study).arg(series);
}

QString SopInstanceUid(int study, int series, int instance)
{
    return QStringLiteral("%1.3.%2.%3.%4").arg(QLatin1String(kUidRoot)).arg(study).arg(series).arg(instance);
}

const QVector<Patient>& Patients()
{
    static const QVector<Patient> patients = {
        {1, QStringLiteral("P0001"), QStringLiteral("张三"), QStringLiteral("M"), QStringLiteral("19650312")},
        {2, QStringLiteral("P0002"), QStringLiteral("李四"), QStringLiteral("F"), QStringLiteral("19781105")},
        {3, QStringLiteral("P0003"), QStringLiteral("王小明"), QStringLiteral("O"), QStringLiteral("19900101")},
    };
    return patients;
}

static QVector<Study> MakeStudies()
{
    // The braces fill the structs by position, so a field added or moved in the header shifts the
    // values here. In a series, "256, 256, 4, 1, {1, 3}" means 256 rows, 256 columns, 4 images of
    // 1 frame, with images 1 and 3 in JPEG lossless. The empty braces of uid are filled below.
    QVector<Study> studies = {
        {1, 1, {}, QStringLiteral("20240115"), QStringLiteral("093012.123456"), QStringLiteral("CR"),
         QStringLiteral("胸部正位"),
         {{1, QStringLiteral("胸部 PA"), Pixels::Unsigned8, Phantom::Gradient, 512, 480, 2, 1, {2},
           QLatin1String(UID_ComputedRadiographyImageStorage), {}}}},
        {2, 2, {}, QStringLiteral("20240220"), QStringLiteral("141500"), QStringLiteral("CT"),
         QStringLiteral("头颅平扫"),
         {{1, QStringLiteral("平扫 5mm"), Pixels::Signed16, Phantom::Circles, 256, 256, 4, 1, {1, 3},
           QLatin1String(UID_CTImageStorage), {}},
          {2, QStringLiteral("骨窗 1mm"), Pixels::Signed16, Phantom::Rings, 256, 256, 3, 1, {},
           QLatin1String(UID_CTImageStorage), {}},
          {3, QStringLiteral("增强 5mm JPEG 2000"), Pixels::Signed16, Phantom::Circles, 256, 256, 2, 1, {},
           QLatin1String(UID_CTImageStorage), {}, true}}},
        {3, 3, {}, QStringLiteral("20240305"), QStringLiteral("080000"), QStringLiteral("MR"),
         QStringLiteral("腰椎"),
         {{1, QStringLiteral("电影序列"), Pixels::Unsigned16, Phantom::Circles, 192, 192, 1, 8, {},
           QLatin1String(UID_MultiframeGrayscaleWordSecondaryCaptureImageStorage), {}},
          {2, QStringLiteral("T2 矢状位"), Pixels::Unsigned16, Phantom::Checker, 256, 224, 3, 1, {2},
           QLatin1String(UID_MRImageStorage), {}}}},
    };
    // Study numbers must be unique in the table and series numbers within their study, since the
    // UIDs come from them; the database's unique StudyInstanceUID would refuse a repeated study.
    for (Study& study : studies) {
        study.uid = StudyUid(study.number);
        for (Series& series : study.series)
            series.uid = SeriesUid(study.number, series.number);
    }
    return studies;
}

const QVector<Study>& Studies()
{
    static const QVector<Study> studies = MakeStudies();
    return studies;
}

const Patient* FindPatient(int patientUid)
{
    for (const Patient& patient : Patients())
        if (patient.uid == patientUid)
            return &patient;
    return nullptr;
}

QVector<Image> Images()
{
    QVector<Image> images;
    // The jpeg2000 flag wins over the compressed list. Study 2 shows each case: images 1 and 3 of
    // series 1 are JPEG lossless, 2 and 4 uncompressed, and both images of series 3 JPEG 2000.
    for (const Study& study : Studies())
        for (const Series& series : study.series)
            for (int n = 1; n <= series.images; ++n)
                images.append({&study, &series, n, SopInstanceUid(study.number, series.number, n),
                               series.jpeg2000                ? Encoding::Jpeg2000Lossless
                               : series.compressed.contains(n) ? Encoding::JpegLossless
                                                               : Encoding::Uncompressed});
    return images;
}

} // namespace demo
