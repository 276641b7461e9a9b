/*
 * Writes the demo content into a new SQLite file and reads the study list back from it. Db and
 * Statement own the SQLite handles and release them on every return path. Writing runs as one
 * transaction over the schema and the rows from Patients(), Studies() and Images(); reading joins
 * studies to patients and copies each row into a StudyRow.
 */
#include "demostore.h"

#include "democontent.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

namespace demo {
namespace {

// The inserts in Fill name no columns, so the column order here must match the order of their
// bound values.
const char kSchema[] = R"(
create table patient (
  PatientUID integer primary key,
  PatientID text,
  PatientsName text,
  PatientsSex text,
  PatientsBirthDate text);
create table study (
  PatientUID integer,
  StudyInstanceUID text unique,
  StudyDate text,
  StudyTime text,
  Modality text,
  StudyDescription text);
create table image (
  StudyInstanceUID text,
  SeriesInstanceUID text,
  SOPInstanceUID text,
  InstanceNumber integer,
  NumberOfFrames integer);
create index image_study on image(StudyInstanceUID);
)";

// Owns the connection. Statements on it must be finalized first, or sqlite3_close refuses to close
// it; Fill keeps its statements local and ReadStudyList declares its own after the Db for this
// reason.
class Db {
public:
    ~Db() { sqlite3_close(db_); }
    bool Open(const QString& file, int flags)
    {
        return sqlite3_open_v2(QFile::encodeName(file).constData(), &db_, flags, nullptr) == SQLITE_OK;
    }
    // SQLite normally hands back a handle even when opening fails, so its message can still be
    // read; the handle is null after a failed open only if memory ran out.
    QString Error() const { return db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory"); }
    sqlite3* get() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

class Statement {
public:
    // If preparing fails, st_ stays null, which sqlite3_finalize accepts.
    Statement(sqlite3* db, const char* sql) { ok_ = sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) == SQLITE_OK; }
    ~Statement() { sqlite3_finalize(st_); }
    bool ok() const { return ok_; }
    void Bind(int i, const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the text, because utf8 is gone when Bind returns.
        // Parameter numbers start at 1, while the columns read by Text start at 0.
        sqlite3_bind_text(st_, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    void Bind(int i, int value) { sqlite3_bind_int(st_, i, value); }
    // Runs an insert and makes the statement ready for the next row.
    bool Run()
    {
        const bool done = sqlite3_step(st_) == SQLITE_DONE;
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
        return done;
    }
    sqlite3_stmt* get() const { return st_; }

private:
    sqlite3_stmt* st_ = nullptr;
    bool ok_ = false;
};

QString Text(sqlite3_stmt* st, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    // SQL NULL arrives as a null pointer and becomes a null QString, as for the patient columns of
    // a study without a patient.
    return text ? QString::fromUtf8(text) : QString();
}

bool Fill(sqlite3* db)
{
    Statement patient(db, "insert into patient values (?, ?, ?, ?, ?)");
    Statement study(db, "insert into study values (?, ?, ?, ?, ?, ?)");
    Statement image(db, "insert into image values (?, ?, ?, ?, ?)");
    if (!patient.ok() || !study.ok() || !image.ok())
        return false;
    for (const Patient& p : Patients()) {
        patient.Bind(1, p.uid);
        patient.Bind(2, p.id);
        patient.Bind(3, p.name);
        patient.Bind(4, p.sex);
        patient.Bind(5, p.birthDate);
        if (!patient.Run())
            return false;
    }
    for (const Study& s : Studies()) {
        study.Bind(1, s.patientUid);
        study.Bind(2, s.uid);
        study.Bind(3, s.date);
        study.Bind(4, s.time);
        study.Bind(5, s.modality);
        study.Bind(6, s.description);
        if (!study.Run())
            return false;
    }
    // A multi-frame image takes one row: the series with 1 image of 8 frames gives a single row
    // with NumberOfFrames 8.
    for (const Image& i : Images()) {
        image.Bind(1, i.study->uid);
        image.Bind(2, i.series->uid);
        image.Bind(3, i.sopInstanceUid);
        image.Bind(4, i.instanceNumber);
        image.Bind(5, i.series->frames);
        if (!image.Run())
            return false;
    }
    return true;
}

} // namespace

QString DatabasePath(const QString& home) { return QDir(home).filePath(QStringLiteral("database/DICOMdb.mdb")); }

bool WriteDemoDatabase(const QString& file, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(file, why);
        return false;
    };
    if (QFile::exists(file) && !QFile::remove(file))
        return fail(QStringLiteral("cannot remove the old database"));
    // A journal left by the old database could otherwise be applied to the new file of the same
    // name. Usually none exists, so the results are ignored.
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(file + QLatin1String(suffix));

    Db db;
    if (!db.Open(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE))
        return fail(db.Error());
    // The chain stops at the first failure, before the commit; closing the connection then rolls
    // the transaction back, so no partly filled tables remain. One transaction also spares a disk
    // sync for each insert.
    if (sqlite3_exec(db.get(), "begin", nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_exec(db.get(), kSchema, nullptr, nullptr, nullptr) != SQLITE_OK || !Fill(db.get())
        || sqlite3_exec(db.get(), "commit", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(db.Error());
    return true;
}

bool ReadStudyList(const QString& file, QVector<StudyRow>* rows, QString* error)
{
    rows->clear();
    Db db;
    if (!QFile::exists(file) || !db.Open(file, SQLITE_OPEN_READONLY)) {
        if (error)
            *error = QStringLiteral("cannot open %1").arg(file);
        return false;
    }
    // The left join keeps studies whose patient is missing. Dates are yyyymmdd text, so text order
    // is also date order.
    Statement st(db.get(), "select p.PatientID, p.PatientsName, p.PatientsSex, s.StudyDate, s.StudyTime,"
                           " s.Modality, s.StudyInstanceUID"
                           " from study s left join patient p on p.PatientUID = s.PatientUID"
                           " order by s.StudyDate, s.StudyTime");
    // SQLite may open a file that is no database without complaint; the error then shows up here,
    // when the schema is first read.
    if (!st.ok()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(file, db.Error());
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW)
        rows->append({Text(st.get(), 0), Text(st.get(), 1), Text(st.get(), 2), Text(st.get(), 3), Text(st.get(), 4),
                      Text(st.get(), 5), Text(st.get(), 6)});
    // The loop also ends on an error, and only SQLITE_DONE means the list is complete. On failure,
    // rows may hold the studies read so far.
    if (rc != SQLITE_DONE) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(file, db.Error());
        return false;
    }
    return true;
}

} // namespace demo
