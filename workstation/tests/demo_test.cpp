// make-demo: the workstation database and the DICOM store it writes, read back with SQLite and
// DCMTK the way the report component and the viewer read them.
#include "demostore.h"
#include "makedemo.h"
#include "phantom.h"

#include "dicomview/decode_jpeg2000.h"
#include "dicomview/imagesource.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcxfer.h>
#include <dcmtk/dcmjpeg/djdecode.h>

#include <sqlite3.h>

namespace {

// Runs demo::MakeDemo into a temporary home and checks the outcome from three sides: the database
// tables through plain SQL, the stored files' tags and transfer syntaxes through DCMTK, and the
// pixels against demo::PhantomPixels. initTestCase has to come first, because it registers the
// JPEG decoders and sets the home and database paths that the other tests share. The rerun test
// follows it, so the table and file tests look at the store as the second run left it. dicomFiles
// takes its rows from the image table, which ties the two outputs to each other: each file is
// looked up and compared by what the database says.
const QString kRoot = QStringLiteral("1.2.826.0.1.3680043.10.1043");

// Rows of a query, every column as text.
QList<QStringList> Query(const QString& file, const char* sql)
{
    // A failed open or prepare returns the same empty list as a query without rows, so a caller
    // that needs rows has to check for them, as studies() does with rows.size().
    QList<QStringList> rows;
    sqlite3* db = nullptr;
    // Opened read-only and without the create flag, a missing database is an error instead of a
    // new empty file.
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                QStringList row;
                for (int c = 0; c < sqlite3_column_count(st); ++c) {
                    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                    // A NULL column becomes a null QString and still takes its place in the row,
                    // so later columns keep their index.
                    row << (t ? QString::fromUtf8(t) : QString());
                }
                rows << row;
            }
        }
        // Finalizing comes before closing, since sqlite3_close refuses a connection with open
        // statements. Finalizing a null statement does nothing, and a handle from a failed open
        // still needs closing.
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return rows;
}

QString Get(DcmItem* item, const DcmTagKey& tag)
{
    // The result of the lookup is not checked: an absent tag gives an empty string, which then
    // differs from the value the caller expects. Decoding as UTF-8 fits the character set ISO_IR
    // 192 that dicomFiles requires.
    OFString value;
    item->findAndGetOFString(tag, value);
    return QString::fromUtf8(value.c_str());
}

// The pointer leads into the list demo::Studies() hands out and is valid only as long as that
// list; an unknown UID gives nullptr.
const demo::Series* FindSeries(const QString& uid)
{
    for (const demo::Study& study : demo::Studies())
        for (const demo::Series& series : study.series)
            if (series.uid == uid)
                return &series;
    return nullptr;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot of the same name.
class DemoTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { DJDecoderRegistration::cleanup(); }
    void rerunReplacesOnlyItsOwnFolders();
    void studies_data();
    void studies();
    void schema();
    void dicomFiles_data();
    void dicomFiles();

private:
    // Owns the directory and deletes it with the test object; home_ and db_ are paths derived from
    // it.
    QTemporaryDir tmp_;
    QString home_;
    QString db_;
};

void DemoTest::initTestCase()
{
    // Without the registered decoders, chooseRepresentation in dicomFiles could not unpack the
    // JPEG lossless images.
    DJDecoderRegistration::registerCodecs();
    QVERIFY(tmp_.isValid());
    // The folder name has Chinese characters and a space, so path encoding is put to the test for
    // the database and the DICOM files alike.
    home_ = tmp_.filePath(QStringLiteral("工作站 home"));
    db_ = demo::DatabasePath(home_);
    QString error;
    // Collected to be searched as one text. The space after the UID in the pattern ends it, so
    // ".1.1 " is not found in a longer UID such as ".1.10".
    QStringList lines;
    QVERIFY2(demo::MakeDemo(home_, [&](const QString& l) { lines << l; }, &error), qPrintable(error));
    // The closing table names each study by its UID.
    for (int n = 1; n <= 3; ++n)
        QVERIFY(lines.join('\n').contains(QStringLiteral("%1.1.%2 ").arg(kRoot).arg(n)));
}

void DemoTest::rerunReplacesOnlyItsOwnFolders()
{
    // A leftover inside the DICOM folder has to go on a rerun, while a file beside that folder has
    // to stay.
    const QString stale = QDir(home_).filePath(QStringLiteral("DICOM/stale/old.dcm"));
    const QString own = QDir(home_).filePath(QStringLiteral("notes.txt"));
    QVERIFY(QDir().mkpath(QFileInfo(stale).path()));
    for (const QString& f : {stale, own}) {
        QFile file(f);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Sorted by SOP instance UID, so the comparison after the rerun depends on the contents and
    // not on the order the rows were stored in.
    const auto imagesBefore = Query(db_, "select * from image order by SOPInstanceUID");

    QString error;
    QVERIFY2(demo::MakeDemo(home_, [](const QString&) {}, &error), qPrintable(error));
    QVERIFY(!QFile::exists(stale));
    // The emptied folder must be gone too, not just the file in it.
    QVERIFY(!QFile::exists(QFileInfo(stale).path()));
    QVERIFY(QFile::exists(own));
    QCOMPARE(Query(db_, "select * from image order by SOPInstanceUID"), imagesBefore);
    // Still three studies: the second run replaced the rows instead of adding three more.
    QCOMPARE(Query(db_, "select count(*) from study").value(0).value(0), QStringLiteral("3"));
}

// The expected values are written out here and not taken from demo::Studies(), so a change of the
// demo content needs a change here. The image counts 2 + 9 + 4 make the 15 rows dicomFiles_data
// expects.
void DemoTest::studies_data()
{
    QTest::addColumn<QString>("uid");
    QTest::addColumn<QStringList>("study");   // modality, date, time
    QTest::addColumn<QStringList>("patient"); // ID, name, sex, birth date
    QTest::addColumn<int>("series");
    QTest::addColumn<int>("images");
    QTest::newRow("CR") << kRoot + ".1.1" << QStringList{"CR", "20240115", "093012.123456"}
                        << QStringList{"P0001", "张三", "M", "19650312"} << 1 << 2;
    QTest::newRow("CT") << kRoot + ".1.2" << QStringList{"CT", "20240220", "141500"}
                        << QStringList{"P0002", "李四", "F", "19781105"} << 3 << 9;
    QTest::newRow("MR") << kRoot + ".1.3" << QStringList{"MR", "20240305", "080000"}
                        << QStringList{"P0003", "王小明", "O", "19900101"} << 2 << 4;
}

void DemoTest::studies()
{
    QFETCH(QString, uid);
    QFETCH(QStringList, study);
    QFETCH(QStringList, patient);
    QFETCH(int, series);
    QFETCH(int, images);

    // The join the report component makes, by the study's UID.
    const QByteArray join = QStringLiteral("select p.PatientID, p.PatientsName, p.PatientsSex, p.PatientsBirthDate,"
                                           " s.Modality, s.StudyDate, s.StudyTime from patient p join study s"
                                           " on p.PatientUID = s.PatientUID where s.StudyInstanceUID = '%1'")
                                .arg(uid)
                                .toUtf8();
    // The query lists four patient columns and then three study columns, the order of patient +
    // study. A doubled patient or study row would show as a second result.
    const auto rows = Query(db_, join.constData());
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0], patient + study);

    const QByteArray counts =
        QStringLiteral("select count(distinct SeriesInstanceUID), count(*) from image where StudyInstanceUID = '%1'")
            .arg(uid)
            .toUtf8();
    // For the CT study this compares {"3", "9"}: three distinct series, nine images.
    QCOMPARE(Query(db_, counts.constData()).value(0), (QStringList{QString::number(series), QString::number(images)}));
}

void DemoTest::schema()
{
    QCOMPARE(Query(db_, "select name from pragma_table_info('image') order by cid").size(), 5);
    // Each result row is one column name of one index, so the check accepts StudyInstanceUID in
    // whichever index on image holds it.
    const auto indexed = Query(db_, "select ii.name from pragma_index_list('image') il,"
                                    " pragma_index_info(il.name) ii");
    QVERIFY(indexed.contains(QStringList{"StudyInstanceUID"}));
    // StudyInstanceUID is unique in study.
    QVERIFY(!Query(db_, "select 1 from pragma_index_list('study') where \"unique\" = 1").isEmpty());
    QCOMPARE(Query(db_, "select count(*) from patient").value(0).value(0), QStringLiteral("3"));
}

void DemoTest::dicomFiles_data()
{
    QTest::addColumn<QStringList>("row"); // study, series, SOP instance UID, instance number, frames, name, sex
    // The joins are inner ones: an image without its study or patient row would drop out and bring
    // the count below 15. dicomFiles reads the columns by position, row[0] to row[6].
    const auto rows = Query(demo::DatabasePath(home_),
                            "select i.StudyInstanceUID, i.SeriesInstanceUID, i.SOPInstanceUID, i.InstanceNumber,"
                            " i.NumberOfFrames, p.PatientsName, p.PatientsSex from image i"
                            " join study s on s.StudyInstanceUID = i.StudyInstanceUID"
                            " join patient p on p.PatientUID = s.PatientUID");
    QCOMPARE(rows.size(), 15);
    for (const QStringList& row : rows)
        QTest::newRow(qPrintable(row[2])) << row;
}

void DemoTest::dicomFiles()
{
    QFETCH(QStringList, row);
    const QString& study = row[0];
    const QString& series = row[1];
    const QString& sop = row[2];
    // The images written JPEG lossless: CR #2, CT series 1 #1 and #3, MR series 2 #2; JPEG 2000
    // lossless: CT series 3.
    const QStringList compressed = {kRoot + ".3.1.1.2", kRoot + ".3.2.1.1", kRoot + ".3.2.1.3", kRoot + ".3.3.2.2"};
    const bool jpeg2000 = series == kRoot + ".2.2.3";

    const QString path = QDir(home_).filePath(QStringLiteral("DICOM/%1/%2/%3.dcm").arg(study, series, sop));
    DcmFileFormat file;
    const OFCondition loaded = file.loadFile(QFile::encodeName(path).constData());
    QVERIFY2(loaded.good(), loaded.text());
    DcmDataset* ds = file.getDataset();

    QCOMPARE(Get(ds, DCM_SpecificCharacterSet), QStringLiteral("ISO_IR 192"));
    QCOMPARE(Get(ds, DCM_PatientName), row[5]);
    QCOMPARE(Get(ds, DCM_PatientSex), row[6]);
    QCOMPARE(Get(ds, DCM_StudyInstanceUID), study);
    QCOMPARE(Get(ds, DCM_SeriesInstanceUID), series);
    QCOMPARE(Get(ds, DCM_SOPInstanceUID), sop);
    QCOMPARE(Get(ds, DCM_InstanceNumber), row[3]);
    QCOMPARE(Get(file.getMetaInfo(), DCM_MediaStorageSOPInstanceUID), sop);
    // Compares two booleans, so it works both ways: the image .3.3.1.1 must have 8 frames, and no
    // other image may.
    QCOMPARE(row[4].toInt() == 8, sop == kRoot + ".3.3.1.1");
    if (row[4].toInt() > 1)
        QCOMPARE(Get(ds, DCM_NumberOfFrames), row[4]);

    const E_TransferSyntax expected = jpeg2000                 ? EXS_JPEG2000LosslessOnly
                                      : compressed.contains(sop) ? EXS_JPEGProcess14SV1
                                                                 : EXS_LittleEndianExplicit;
    // The original transfer syntax is the one read from the file, so it has to be right before any
    // decompression matters.
    QCOMPARE(int(ds->getOriginalXfer()), int(expected));

    // The pixels, decompressed where needed (JPEG 2000 as the viewer does it), are exactly the
    // phantom's.
    const demo::Series* shape = FindSeries(series);
    QVERIFY(shape);
    const demo::PixelFormat format = demo::FormatOf(*shape);
    // Both start at values no image may have, so a missing tag fails the comparisons below; 9 is
    // neither unsigned (0) nor signed (1).
    Uint16 bits = 0, representation = 9;
    ds->findAndGetUint16(DCM_BitsAllocated, bits);
    ds->findAndGetUint16(DCM_PixelRepresentation, representation);
    QCOMPARE(int(bits), format.bitsAllocated);
    QCOMPARE(int(representation), study == kRoot + ".1.2" ? 1 : 0);
    // Host-order samples of every frame (JPEG 2000 frame by frame, as the viewer decodes them).
    auto samples = [bits](DcmDataset* set) {
        // The count is in elements, so 16-bit data has count * 2 bytes. The returned array is a
        // copy, which lets it outlive the dataset it came from.
        const Uint8* bytes = nullptr;
        const Uint16* words = nullptr;
        unsigned long count = 0;
        if (bits == 8 && set->findAndGetUint8Array(DCM_PixelData, bytes, &count).good())
            return QByteArray(reinterpret_cast<const char*>(bytes), int(count));
        if (bits == 16 && set->findAndGetUint16Array(DCM_PixelData, words, &count).good())
            return QByteArray(reinterpret_cast<const char*>(words), int(count * 2));
        return QByteArray();
    };
    QByteArray got;
    if (jpeg2000) {
        // CheckImageAttributes fills the layout, so it has to run before the frame count is used
        // and a frame is decoded.
        dicomview::ImageLayout layout;
        QString why;
        QVERIFY2(dicomview::CheckImageAttributes(ds, &layout, &why), qPrintable(why));
        for (int f = 0; f < layout.frames; ++f) {
            // Each frame is a dataset of its own, freed at the end of the pass; appending the
            // copies in order gives one run of samples, as PhantomPixels returns it.
            const std::unique_ptr<DcmDataset> frame = dicomview::DecodeJpeg2000Dataset(ds, layout, f, &why);
            QVERIFY2(frame, qPrintable(why));
            got += samples(frame.get());
        }
    } else {
        // For a file already stored as explicit little endian this changes nothing; for JPEG
        // lossless it decodes.
        QVERIFY(ds->chooseRepresentation(EXS_LittleEndianExplicit, nullptr).good());
        QVERIFY(ds->canWriteXfer(EXS_LittleEndianExplicit));
        got = samples(ds);
    }
    const QByteArray want = demo::PhantomPixels(*shape, row[3].toInt());
    // Sizes come first, so a lost frame or a failed read, which gives an empty array, is reported
    // as two numbers.
    QCOMPARE(got.size(), want.size());
    QVERIFY(got == want);
    if (format.hasRescale) {
        QCOMPARE(Get(ds, DCM_RescaleIntercept), QStringLiteral("-1024"));
        QCOMPARE(Get(ds, DCM_RescaleSlope), QStringLiteral("1"));
    }

    // The viewer opens every file, with the series' window first.
    QString error;
    const auto source = dicomview::ImageSource::Open(path, &error);
    QVERIFY2(source, qPrintable(error));
    QCOMPARE(source->FrameCount(), row[4].toInt());
    const std::optional<dicomview::Window> window = source->DefaultWindow();
    QVERIFY(window);
    QCOMPARE(window->center, format.windowCenter);
    QCOMPARE(window->width, format.windowWidth);
}

// Needs no window system: the test runs on a QCoreApplication.
QTEST_GUILESS_MAIN(DemoTest)
#include "demo_test.moc"
