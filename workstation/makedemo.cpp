/*
 * Rebuilds the demo folder from the content tables: first empty folders, then the database, then
 * one DICOM file for each image, then a printed table of the studies. The steps run in this order
 * because the later ones write into folders made by the first. The first failure ends the run with
 * its reason in error, and MakeDemo does not take back what was written up to then.
 */
#include "makedemo.h"

#include "democontent.h"
#include "demostore.h"
#include "dicomwriter.h"

#include <QDir>

namespace demo {

bool MakeDemo(const QString& home, const LineSink& out, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    QDir dir(home);
    // Creates home with its missing parents; a folder that exists already counts as success.
    if (!dir.mkpath(QStringLiteral(".")))
        return fail(QStringLiteral("cannot create %1").arg(home));
    for (const QString& sub : {QStringLiteral("database"), QStringLiteral("DICOM")}) {
        QDir old(dir.filePath(sub));
        if (old.exists() && !old.removeRecursively())
            return fail(QStringLiteral("cannot remove %1").arg(old.path()));
        if (!dir.mkpath(sub))
            return fail(QStringLiteral("cannot create %1").arg(old.path()));
    }

    const QString dbFile = DatabasePath(home);
    QString why;
    if (!WriteDemoDatabase(dbFile, &why))
        return fail(why);
    out(QStringLiteral("database: %1").arg(QDir::cleanPath(dir.absoluteFilePath(dbFile))));

    int files = 0;
    for (const Image& image : Images()) {
        const QString folder = dir.filePath(QStringLiteral("DICOM/%1/%2").arg(image.study->uid, image.series->uid));
        if (!QDir().mkpath(folder))
            return fail(QStringLiteral("cannot create %1").arg(folder));
        // The result is used without a test, so each study must name a patient that FindPatient
        // knows.
        const Patient* patient = FindPatient(image.study->patientUid);
        if (!WriteDicomFile(image, *patient, QDir(folder).filePath(image.sopInstanceUid + QLatin1String(".dcm")), &why))
            return fail(why);
        ++files;
    }
    out(QStringLiteral("DICOM files: %1 under %2").arg(files).arg(QDir::cleanPath(dir.absoluteFilePath("DICOM"))));

    // The patient goes last: its Chinese name would upset the columns after it.
    out(QStringLiteral("%1  %2  %3  %4  %5")
            .arg(QStringLiteral("Study Instance UID"), -32)
            .arg(QStringLiteral("Mod"), -3)
            .arg(QStringLiteral("Series"), -6)
            .arg(QStringLiteral("Images"), -6)
            .arg(QStringLiteral("Patient")));
    for (const Study& study : Studies()) {
        const Patient* patient = FindPatient(study.patientUid);
        int images = 0;
        // Adds up the series: two series of 3 and 5 images print 2 under Series and 8 under
        // Images.
        for (const Series& series : study.series)
            images += series.images;
        out(QStringLiteral("%1  %2  %3  %4  %5")
                .arg(study.uid, -32)
                .arg(study.modality, -3)
                .arg(study.series.size(), -6)
                .arg(images, -6)
                .arg(QStringLiteral("%1 %2 %3").arg(patient->id, patient->name, patient->sex)));
    }
    return true;
}

} // namespace demo
