// Backup and restore of the reports: the round trip, the file's exact bytes, the files a restore
// refuses before it deletes anything, the backups refused before a file is touched, and the
// rollback of a restore that fails among its inserts.
#include "msgboxrecorder.h"
#include "readonlyfolder.h"
#include "componentfixture.h"
#include "forms/msgbox.h"
#include "core/mmain.h"
#include "core/modadoconnect.h"
#include "core/modcreatedns.h"
#include "core/modfile.h"
#include "text/cp936.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QtEndian>
#include <csignal>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// Set while the test plays a disk that cannot set modes (FAT through FUSE): every fchmod of the
// program fails there with ENOSYS.
bool gDiskWithoutModes = false;
} // namespace

// Replaces the C library's fchmod for the test program: a symbol defined in the executable is
// found before the library's, so the backup code's calls land here without any change to that
// code. The C linkage and the exact signature are what make the names match.
extern "C" int fchmod(int fd, mode_t mode)
{
    // errno is set by hand because a caller tells a disk that has no modes from other failures by
    // ENOSYS, not by the -1 alone.
    if (gDiskWithoutModes) {
        errno = ENOSYS;
        return -1;
    }
    // Asks the kernel directly. A call to fchmod at this point would resolve to this same function
    // and recurse without end.
    return int(::syscall(SYS_fchmod, fd, mode));
}

namespace {
// The prompts are compared in full, so a changed word, or a changed line break in this one, fails
// the tests.
const QString kWrongFile = QStringLiteral("你选择的文件不是本软件的备份文件!\r\n\r\n请选择正确的文件再进行还原操作");
const QString kRestoreDone = QStringLiteral("恢复数据库成功!");
const QString kBackupDone = QStringLiteral("备份数据库成功!");

using Reports = QList<QVariantList>;

// Two bytes with the low one first on a host of either byte order: 10 gives 0a 00. The QByteArray
// copies the bytes, so it may outlive the parameter it is built from.
QByteArray Le16(quint16 value)
{
    value = qToLittleEndian(value);
    return QByteArray(reinterpret_cast<const char*>(&value), 2);
}

// Signed, because the tests also write negative counts: -1 gives ff ff ff ff.
QByteArray Le32(qint32 value)
{
    value = qToLittleEndian(value);
    return QByteArray(reinterpret_cast<const char*>(&value), 4);
}

// The text must be one that CP936 can hold, since the encoder's result is dereferenced without a
// test.
QByteArray Gbk(const QString& text)
{
    return *ansi::Encode(text);
}

// One file row: 37 values by column position 1..37, the others empty.
using FileRow = QMap<int, QByteArray>;

// Describes a file by its deviations. With the defaults MakeFile writes a well-formed one, so a
// test sets just the field whose effect it wants to see.
struct FileLayout {
    QList<FileRow> rows;
    // The marker is -2 because -1 and 0 are themselves counts that a test writes into the header.
    qint32 count = -2;       // -2: the number of rows
    bool swapBounds = false; // lower bound before element count
    // The row of 37 empty values after the last report. The header's count leaves it out, while
    // the element count beside the lower bound includes it.
    bool closingRow = true;
    QByteArray tail;
};

// A backup file written independently of the code under test.
QByteArray MakeFile(const FileLayout& layout)
{
    // n goes into the header even when it disagrees with the rows that follow, which is how a
    // lying count is made.
    const qint32 n = layout.count == -2 ? qint32(layout.rows.size()) : layout.count;
    // The header takes 3 + 4 + 4 + 2 + 4 + 4 = 21 bytes. The tests that cut a file short reckon
    // with this size.
    QByteArray bytes = QByteArrayLiteral("RBK") + Le32(8) + Le32(n) + Le16(1);
    bytes += layout.swapBounds ? Le32(0) + Le32(n + 1) : Le32(n + 1) + Le32(0);
    QList<FileRow> rows = layout.rows;
    // Works on a copy, so the layout can be changed and written again by the caller.
    if (layout.closingRow) rows << FileRow{};
    for (const FileRow& row : rows) {
        for (int column = 1; column <= 37; ++column) {
            // A column missing from the row yields an empty value, written as the length 0 alone.
            // An empty row is thus 37 * 2 = 74 bytes, the least that one report can take.
            const QByteArray value = row.value(column);
            bytes += Le16(quint16(value.size())) + value;
        }
    }
    return bytes + layout.tail;
}

// A row that a restore accepts, with each value a test wants to vary as a parameter. With a name
// of two Chinese characters it takes 74 + 4 + 10 + 4 + 1 + 2 = 95 bytes.
FileRow Row(const QString& name, const QByteArray& rpdate = "2024-01-31", const QByteArray& times = "12.5",
            const QByteArray& count = "1")
{
    // Column 1 is brname, 11 rpdate, 15 times, 21 obligate1 and 27 Modality. The numbers are also
    // the field positions in a row of AllReports, where 0 is the key.
    return FileRow{{1, Gbk(name)}, {11, rpdate}, {15, times}, {21, count}, {27, "CT"}};
}

// A failed QVERIFY leaves just this helper: the failure is recorded, but the calling test goes on.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The marker text keeps a file that is absent or cannot be opened from comparing equal to an empty
// one.
QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Reads the whole table into memory, key included, so that two states of it can be compared with
// one QCOMPARE. Ordering by ctid makes the comparison independent of how the rows are stored.
Reports AllReports()
{
    Reports rows;
    const DbResult result = QueryReportDatabase(QStringLiteral("select * from reports order by ctid"));
    // A failed query gives the same empty list as an empty table, hence the check of the size
    // after seeding in the round trip.
    if (result.number != 0) return rows;
    for (result.data->MoveFirst(); !result.data->Eof(); result.data->MoveNext()) {
        QVariantList row;
        for (int i = 0; i < result.data->FieldCount(); ++i) row << result.data->Field(i);
        rows << row;
    }
    return rows;
}

// Same value and same stored kind.
bool SameValue(const QVariant& a, const QVariant& b)
{
    // Two nulls match whatever type each carries. Otherwise the types must agree as well, because
    // QVariant's own == converts between numbers and would accept an integer 1 where a double 1.0
    // is expected.
    return a.isNull() == b.isNull() && (a.isNull() || (a.typeId() == b.typeId() && a == b));
}

QString Describe(const QVariant& value)
{
    // The type name shows a difference in kind that the text would hide. Cutting at 40 characters
    // keeps the seeded value of 32767 characters out of the failure message.
    return value.isNull() ? QStringLiteral("NULL") : QStringLiteral("%1(%2)").arg(value.typeName(), value.toString().left(40));
}
} // namespace

// The tests call BackupReports and RestoreReports and judge them by three things: the box that was
// recorded, the rows in the table and the bytes on disk. Files to restore come from MakeFile
// rather than from BackupReports, so a mistake made the same way in writing and reading cannot
// cancel itself out. Each test and each data row starts with a new fixture and a newly opened
// database.
class ModfileTest : public QObject {
    Q_OBJECT
    std::unique_ptr<ComponentFixture> fixture_;
    // Lives as long as the test object, not as long as one test, so its records have to be cleared
    // between tests.
    MsgBoxRecorder boxes_;

    QString Path(const QString& name) const { return fixture_->ComponentFolder() + u'/' + name; }

    // Three reports with gaps in their keys: Chinese text, NULLs, an empty text, fees, counts,
    // findings over several lines, a key image path, the longest value a file holds.
    void SeedReports()
    {
        // bedid is an empty text here and NULL in the other two reports. The file stores both as
        // length 0, so the round trip has to expect NULL for each of them.
        fixture_->ExecReport(QStringLiteral(
            "insert into reports (brname, sex, age, ageunit, bedid, rpdate, times, obligate1, checksymptom, "
            "checkconclusion, Modality, pic1, yx) values ('张三', '男', '岁', '45', '', '2024-01-31', 12.5, 2, ?, ?, "
            "'CT', ?, '否')"),
            {QStringLiteral("双肺纹理清晰。\r\n心影不大。\r\n"), QStringLiteral("未见异常"),
             QStringLiteral("C:\\img\\P1_1.jpg|C:\\DICOM\\1.dcm|0")});
        // Added and deleted to use up a key. The report that follows gets key 3, the one the
        // refused backups change and name in their prompts.
        fixture_->AddReport(QStringLiteral("gone"), QStringLiteral("CT"));
        fixture_->ExecReport(QStringLiteral("delete from reports where StudyInstanceUID = 'gone'"));
        fixture_->ExecReport(QStringLiteral(
            "insert into reports (brname, times, obligate1, Modality, crjcfs, StudyInstanceUID) "
            "values ('O''Brien €', 0.1, 0, 'CR', '透视', '1.2.840.1')"));
        // 32767 characters of one byte each fill a value to its limit. One byte more is refused,
        // as the backup refusals check.
        fixture_->ExecReport(QStringLiteral("insert into reports (sectionoffice, checkconclusion, times, Modality) values ('内科', ?, -3, 'MR')"),
                             {QString(32767, u'x')});
    }

    // Demands exactly one box, so an extra message fails as surely as a missing one. It then
    // empties the record, which lets a test call it again after its next step.
    void ExpectBox(const QString& prompt, int icon, const QString& title)
    {
        QCOMPARE(boxes_.size(), 1);
        QCOMPARE(boxes_.first().prompt, prompt);
        QCOMPARE(boxes_.first().icon(), icon);
        QCOMPARE(boxes_.first().title, title);
        boxes_.clear();
    }

private slots:
    // The order matters: the fixture supplies the component's folder, the data source must exist
    // before the database is opened through it, and the boxes are cleared last so that a test
    // counts just its own.
    void init()
    {
        fixture_ = std::make_unique<ComponentFixture>(false);
        CreateAccessDsn(QStringLiteral("qnyx"), AppFile(QStringLiteral("\\data.mdb")));
        OpenReportDatabase();
        boxes_.clear();
    }
    void cleanup()
    {
        // The connections are closed while the fixture still exists. A test that has already
        // closed them gets here too, so this call may find nothing open.
        CloseAllDb();
        fixture_.reset();
    }

    // The restored reports must equal the saved ones in value and stored kind, except that they
    // take new keys and that empty texts come back as NULL.
    void backupRestoresToEqualRowsWithNewKeysInFileOrder()
    {
        SeedReports();
        const Reports before = AllReports();
        QCOMPARE(before.size(), 3);
        const QString file = Path(QStringLiteral("reports.BAK"));
        BackupReports(file);
        ExpectBox(kBackupDone, vb::vbInformation, QStringLiteral("提示"));

        // Made after the backup, so it must disappear. It also raises the highest key, which shows
        // that the new keys continue from the table's last key and not from one in the file.
        fixture_->AddReport(QStringLiteral("made.after.backup"), QStringLiteral("CT"));
        // Read before the restore, which deletes the report that holds it.
        const qint64 lastKey = fixture_->ScalarReport(QStringLiteral("select max(ctid) from reports"));
        RestoreReports(file);
        ExpectBox(kRestoreDone, vb::vbInformation, QStringLiteral("提示"));
        QVERIFY(!gReportConn->InTransaction());

        const Reports after = AllReports();
        QCOMPARE(after.size(), before.size());
        for (int i = 0; i < after.size(); ++i) {
            // If the last key was 5, the three restored reports get 6, 7 and 8, in the order of
            // the file.
            QCOMPARE(after[i][0].toLongLong(), lastKey + 1 + i);
            // Column 0, the key, is left out, as it has just been checked by itself. The other 37
            // are the ones a file holds.
            for (int column = 1; column <= 37; ++column) {
                QVariant expected = before[i][column];
                // The file cannot tell an empty text from NULL, as both have length 0, and a
                // restore settles on NULL.
                if (expected.typeId() == QMetaType::QString && expected.toString().isEmpty()) expected = QVariant();
                QVERIFY2(SameValue(after[i][column], expected),
                         qPrintable(QStringLiteral("report %1 column %2: %3, expected %4")
                                        .arg(i)
                                        .arg(column)
                                        .arg(Describe(after[i][column]), Describe(expected))));
            }
        }
        QCOMPARE(fixture_->ScalarReport(QStringLiteral("select count(*) from reports where bedid is null")), 3);
        // The names' index holds the restored names under their new keys only.
        const QString brien = QStringLiteral("select %1 from report_names where report_names match '\"Brien\"'");
        // An index that kept the entry of the deleted report beside the new one would answer 2
        // here.
        QCOMPARE(fixture_->ScalarReport(brien.arg(QStringLiteral("count(*)"))), 1);
        // The name belongs to the second report in the file, so its index row must carry the
        // second new key, lastKey + 2.
        QCOMPARE(fixture_->ScalarReport(brien.arg(QStringLiteral("rowid"))), lastKey + 2);
    }

    void backupWritesTheExactFile_data()
    {
        // Empty means that no file is there before the backup, not that an empty one is.
        QTest::addColumn<QByteArray>("existing");
        QTest::addColumn<bool>("withoutModes");
        QTest::newRow("new file") << QByteArray() << false;
        // Longer than the new backup of 202 bytes, so old bytes left behind its end would show.
        // Its mode 0644 must not survive either.
        QTest::newRow("over a longer file of mode 0644") << QByteArray(4096, 'o') << false;
        // The backup has to succeed and the file still has to end up with mode 0600, which then
        // cannot come from fchmod.
        QTest::newRow("on a disk that cannot set modes") << QByteArray() << true;
    }
    void backupWritesTheExactFile()
    {
        QFETCH(QByteArray, existing);
        QFETCH(bool, withoutModes);
        fixture_->ExecReport(QStringLiteral(
            "insert into reports (brname, sex, age, ageunit, rpdate, times, checksymptom, obligate1, Modality, yx) "
            "values ('张三', '男', '岁', '45', '2008-05-03', 12.5, ?, 2, 'CR', '否')"),
            {QStringLiteral("a\r\nb")});
        const QString file = Path(QStringLiteral("one.BAK"));
        if (!existing.isEmpty()) {
            WriteBytes(file, existing);
            // Set explicitly, because the mode of a file just created depends on the umask of
            // whoever runs the tests.
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        }
        // Switched on just for the call under test and off before the first check, since a failing
        // check returns at once and would leave the following tests on such a disk.
        gDiskWithoutModes = withoutModes;
        BackupReports(file);
        gDiskWithoutModes = false;
        ExpectBox(kBackupDone, vb::vbInformation, QStringLiteral("提示"));

        // Each value is its length in two bytes, low byte first, then its CP936 bytes: 张三 is 0400
        // followed by d5c5c8fd. The header of 21 bytes, the report of 107 and the closing row of
        // 74 make 202.
        const QByteArray expected = QByteArray::fromHex(
            "52424b" "08000000" "01000000" "0100" "02000000" "00000000" // header: N = 1, bounds 2 and 0
            "0400d5c5c8fd" "0200c4d0" "0200cbea" "02003435"           // 张三 男 岁 45
            "000000000000000000000000"                                 // bedid .. pgtime
            "0a00323030382d30352d3033"                                 // rpdate 2008-05-03
            "000000000000"                                             // pgdr rpdr facility
            "040031322e35"                                             // times 12.5
            "000000000000"                                             // part checktechnique checkname
            "0400610d0a62" "0000" "010032"                             // findings a CR LF b, diagnosis, count 2
            "00000000000000000000"                                     // obligate2 .. StudyInstanceUID
            "02004352"                                                 // Modality CR
            "000000000000000000000000000000000000"                     // pic1 .. crfh
            "0200b7f1")                                                // yx 否
            + QByteArray(74, '\0');                                    // the closing empty row
        QCOMPARE(ReadBytes(file).toHex(), expected.toHex());
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &info), 0);
        // The mask drops the file type bits, which st_mode holds as well. Reports are readable by
        // their owner alone.
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
        // Hidden files are listed too, and the filter looks for the name anywhere, so a temporary
        // file named after the backup is found even if its name starts with a dot.
        QCOMPARE(QDir(fixture_->ComponentFolder()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("one.BAK")),
                 QStringList{QStringLiteral("one.BAK")}); // no temporary file left
    }

    // Each row varies the first report of a file in one or more of the forms a restore has to
    // accept, and gives the value it must store for them.
    void restoreReadsWhatWindowsWrote_data()
    {
        QTest::addColumn<QByteArray>("rpdate");
        QTest::addColumn<QByteArray>("times");
        QTest::addColumn<QByteArray>("count");
        QTest::addColumn<bool>("swapBounds");
        QTest::addColumn<bool>("closingRow");
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<QString>("storedDate");
        QTest::addColumn<double>("storedTimes");
        QTest::addColumn<qlonglong>("storedCount");
        // The date is stored padded to two digits, 2008-5-3 as 2008-05-03, so that dates stored as
        // text sort and compare properly.
        QTest::newRow("dashes, no padding") << QByteArray("2008-5-3") << QByteArray("12.5") << QByteArray("3") << false
                                            << true << QByteArray() << "2008-05-03" << 12.5 << 3LL;
        QTest::newRow("slashes") << QByteArray("2008/5/3") << QByteArray("12.50") << QByteArray("3") << false << true
                                 << QByteArray() << "2008-05-03" << 12.5 << 3LL;
        // Covers a fee in exponent form and a negative count, both of which are accepted as
        // numbers.
        QTest::newRow("padded slashes, exponent") << QByteArray("2008/12/31") << QByteArray("1E+20") << QByteArray("-2")
                                                  << false << true << QByteArray() << "2008-12-31" << 1e20 << -2LL;
        // The element count and the lower bound may come in either order. The fee 0 also shows
        // that zero is stored as a number and not taken for an empty value.
        QTest::newRow("bounds in the other order") << QByteArray("2008-05-03") << QByteArray("0") << QByteArray("1")
                                                   << true << true << QByteArray() << "2008-05-03" << 0.0 << 1LL;
        // The reports themselves are complete, so the absence of the closing row is no reason to
        // refuse the file.
        QTest::newRow("no closing row") << QByteArray("2008-05-03") << QByteArray("1") << QByteArray("1") << false
                                        << false << QByteArray() << "2008-05-03" << 1.0 << 1LL;
        // Reading has to stop by the header's count. Read as a further report, these bytes would
        // start with a length of 0x7f7f, far more than what is left.
        QTest::newRow("an old file's tail") << QByteArray("2008-05-03") << QByteArray("1") << QByteArray("1") << false
                                            << true << QByteArray(300, '\x7f') << "2008-05-03" << 1.0 << 1LL;
    }
    void restoreReadsWhatWindowsWrote()
    {
        QFETCH(QByteArray, rpdate);
        QFETCH(QByteArray, times);
        QFETCH(QByteArray, count);
        QFETCH(bool, swapBounds);
        QFETCH(bool, closingRow);
        QFETCH(QByteArray, tail);
        QFETCH(QString, storedDate);
        QFETCH(double, storedTimes);
        QFETCH(qlonglong, storedCount);
        // A report for the restore to replace. The count of 2 below shows that it is gone.
        fixture_->AddReport(QStringLiteral("old"), QStringLiteral("CT"));
        FileLayout layout;
        // The second row keeps the default values. It can only be read correctly if the first one
        // was consumed to its exact length.
        layout.rows = {Row(QStringLiteral("李四"), rpdate, times, count), Row(QStringLiteral("王五"))};
        layout.swapBounds = swapBounds;
        layout.closingRow = closingRow;
        layout.tail = tail;
        const QString file = Path(QStringLiteral("win.BAK"));
        WriteBytes(file, MakeFile(layout));
        RestoreReports(file);
        ExpectBox(kRestoreDone, vb::vbInformation, QStringLiteral("提示"));
        const Reports after = AllReports();
        QCOMPARE(after.size(), 2);
        QCOMPARE(after[0][1].toString(), QStringLiteral("李四"));
        QCOMPARE(after[0][11], QVariant(storedDate));
        // Compares the stored kind as well: the fee must come back as a floating-point value and
        // the count as an integer, however the file spelled them.
        QVERIFY(SameValue(after[0][15], QVariant(storedTimes)));
        QVERIFY(SameValue(after[0][21], QVariant(storedCount)));
        QCOMPARE(after[1][1].toString(), QStringLiteral("王五"));
        QVERIFY(after[0][0].toLongLong() < after[1][0].toLongLong());
    }

    // One bad file per row with the exact prompt. A wrong signature, or a file too short or absent
    // to have one, gets the title 文件错误; a file that has the signature but is damaged gets 错误.
    void restoreRefusesABadFileAndKeepsEveryReport_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("missing");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("title");
        const QString fileError = QStringLiteral("文件错误");
        const QString error = QStringLiteral("错误");
        FileLayout two;
        two.rows = {Row(QStringLiteral("李四")), Row(QStringLiteral("王五"))};
        const QByteArray good = MakeFile(two);
        // Changes the header's count alone. The rows stay those of a good file.
        auto withCount = [&](qint32 n) {
            FileLayout layout = two;
            layout.count = n;
            return MakeFile(layout);
        };
        // Index 1 is the second report, which is why the prompts name report 2. Since the first is
        // valid, a restore that wrote while it read would already have changed the table.
        auto withValue = [&](int column, const QByteArray& value) {
            FileLayout layout = two;
            layout.rows[1][column] = value;
            return MakeFile(layout);
        };
        QTest::newRow("lower-case signature") << QByteArray("rbk" + good.mid(3)) << false << kWrongFile << fileError;
        QTest::newRow("other signature") << QByteArray("XYZ" + good.mid(3)) << false << kWrongFile << fileError;
        QTest::newRow("two bytes") << QByteArray("RB") << false << kWrongFile << fileError;
        QTest::newRow("empty file") << QByteArray() << false << kWrongFile << fileError;
        // Needs the flag, because empty bytes alone describe the empty file of the row above.
        QTest::newRow("missing file") << QByteArray() << true << kWrongFile << fileError;
        // 15 of the 21 header bytes: the signature is whole, so the prompt speaks of the header.
        QTest::newRow("header cut") << good.left(15) << false << QStringLiteral("备份文件不完整：缺少文件头") << error;
        // Takes off the closing row of 74 bytes and 5 more. The 206 bytes left still exceed 21 + 2
        // * 74 = 169, so the count looks possible and the loss shows only when report 2 is read.
        QTest::newRow("cut inside row 2") << good.left(good.size() - 74 - 5) << false
                                          << QStringLiteral("备份文件不完整：第2条报告缺少数据") << error;
        // One byte follows the header where two reports need at least 148, so the size check
        // refuses the file before a report is read.
        QTest::newRow("cut after the header") << good.left(21 + 1) << false
                                             << QStringLiteral("备份文件的报告数2与文件大小不符") << error;
        QTest::newRow("count -1") << withCount(-1) << false << QStringLiteral("备份文件的报告数-1与文件大小不符") << error;
        // A backup of no reports is refused like a damaged one, as restoring it would just empty
        // the table.
        QTest::newRow("count 0") << withCount(0) << false << QStringLiteral("备份文件的报告数0与文件大小不符") << error;
        QTest::newRow("huge count") << withCount(0x7fffffff) << false
                                    << QStringLiteral("备份文件的报告数2147483647与文件大小不符") << error;
        // After the header come 95 + 495 + 74 = 664 bytes, and 7 empty rows would need 518. The
        // closing row is then read as report 3, and report 4 is the first without data.
        FileLayout longSecond = two; // long enough for the size check to allow 7 rows
        longSecond.rows[1][18] = QByteArray(400, 'a');
        longSecond.count = 7;
        QTest::newRow("count beyond the rows") << MakeFile(longSecond) << false
                                               << QStringLiteral("备份文件不完整：第4条报告缺少数据") << error;
        // Has the form of a date but names a day that does not exist, so a check of the digits and
        // separators alone would let it through.
        QTest::newRow("no such day") << withValue(11, "2008-2-30") << false
                                     << QStringLiteral("备份文件第2条报告的rpdate“2008-2-30”不是有效的值") << error;
        QTest::newRow("no date") << withValue(11, "notadate") << false
                                 << QStringLiteral("备份文件第2条报告的rpdate“notadate”不是有效的值") << error;
        QTest::newRow("mixed separators") << withValue(11, "2008-5/3") << false
                                          << QStringLiteral("备份文件第2条报告的rpdate“2008-5/3”不是有效的值") << error;
        QTest::newRow("fee not a number") << withValue(15, "abc") << false
                                          << QStringLiteral("备份文件第2条报告的times“abc”不是有效的值") << error;
        QTest::newRow("count with a fraction") << withValue(21, "1.5") << false
                                               << QStringLiteral("备份文件第2条报告的obligate1“1.5”不是有效的值") << error;
        // The prompt names just the column, since these bytes have no text that could be shown.
        QTest::newRow("bytes that are no CP936") << withValue(1, "\xff\xff") << false
                                                 << QStringLiteral("备份文件第2条报告的brname不是有效的文字") << error;
    }
    void restoreRefusesABadFileAndKeepsEveryReport()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, missing);
        QFETCH(QString, prompt);
        QFETCH(QString, title);
        SeedReports();
        const Reports before = AllReports();
        const QString file = Path(QStringLiteral("bad.BAK"));
        // For the missing file nothing is written, and the path stays without a file.
        if (!missing) WriteBytes(file, bytes);
        RestoreReports(file);
        ExpectBox(prompt, vb::vbCritical, title);
        QVERIFY(!gReportConn->InTransaction());
        // The rows are compared with their keys. Deleting the reports and putting equal ones back
        // would give new keys and fail here.
        QCOMPARE(AllReports(), before);
    }

    // The file itself is valid, so the restore gets past its checks, deletes the reports and
    // inserts the first row before the trigger stops the second. Only the rollback can then bring
    // the old reports back.
    void restoreFailingAmongItsInsertsRollsBack()
    {
        SeedReports();
        const Reports before = AllReports();
        // The trigger raises the error inside the database, where no check of the file can foresee
        // it.
        fixture_->ExecReport(QStringLiteral(
            "create trigger refuse_boom before insert on reports when new.brname = 'boom' "
            "begin select raise(abort, 'boom refused'); end"));
        FileLayout layout;
        layout.rows = {Row(QStringLiteral("甲")), Row(QStringLiteral("boom")), Row(QStringLiteral("丙"))};
        const QString file = Path(QStringLiteral("boom.BAK"));
        WriteBytes(file, MakeFile(layout));
        RestoreReports(file);
        QCOMPARE(boxes_.size(), 1);
        // Looks just for the trigger's own text, because the rest of the prompt depends on how the
        // database layer words an error.
        QVERIFY2(boxes_.first().prompt.contains(QStringLiteral("boom refused")), qPrintable(boxes_.first().prompt));
        QCOMPARE(boxes_.first().icon(), vb::vbCritical);
        QCOMPARE(boxes_.first().title, QStringLiteral("错误"));
        boxes_.clear();
        QVERIFY(!gReportConn->InTransaction());
        QCOMPARE(AllReports(), before);
        const QString indexes = QStringLiteral("select count(*) from sqlite_master where type in ('index', 'trigger') and tbl_name = 'reports'");
        // The 7 includes refuse_boom, itself a trigger on the table.
        QCOMPARE(fixture_->ScalarReport(indexes), 7); // dropped for the inserts, back with the rollback

        // The connection is usable again: a good file restores.
        layout.rows[1] = Row(QStringLiteral("乙"));
        // The trigger is still in place, so the second name had to change for this restore to
        // succeed. The same file is simply overwritten.
        WriteBytes(file, MakeFile(layout));
        RestoreReports(file);
        ExpectBox(kRestoreDone, vb::vbInformation, QStringLiteral("提示"));
        QCOMPARE(AllReports().size(), 3);
        // A restore that succeeds must also put back what it dropped, or later searches and edits
        // would run without the indexes and triggers.
        QCOMPARE(fixture_->ScalarReport(indexes), 7);
    }

    // Two ways for the start of a transaction to fail. The restore must then stop before it
    // deletes, as it could not undo the deletion.
    void restoreWithoutATransactionOfItsOwnChangesNothing_data()
    {
        QTest::addColumn<bool>("closed");
        QTest::newRow("connection closed") << true;
        QTest::newRow("a transaction already open") << false;
    }
    void restoreWithoutATransactionOfItsOwnChangesNothing()
    {
        QFETCH(bool, closed);
        SeedReports();
        FileLayout layout;
        layout.rows = {Row(QStringLiteral("甲"))};
        const QString file = Path(QStringLiteral("one.BAK"));
        WriteBytes(file, MakeFile(layout));
        // Done after the seeding and the writing of the file, so the restore is the first to meet
        // the closed connection or the open transaction.
        if (closed) CloseAllDb();
        else BeginReportTrans();
        RestoreReports(file);
        ExpectBox(QStringLiteral("无法开始数据库事务，报告没有改变"), vb::vbCritical, QStringLiteral("错误"));
        if (!closed) {
            QVERIFY(gReportConn->InTransaction()); // not the restore's to end
            RollbackReportTrans();
        }
        QCOMPARE(fixture_->ScalarReport(QStringLiteral("select count(*) from reports")), 3);
    }

    // The setup is either an SQL statement to run or one of three names that the test recognises
    // and turns into an obstacle in the file system.
    void backupRefusalsLeaveTheOldFileWhole_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("prompt"); // a prefix; the rest is the system's reason
        QTest::newRow("empty table") << "delete from reports" << QStringLiteral("没有符合条件的数据返回");
        QTest::newRow("text CP936 cannot hold")
            << QStringLiteral("update reports set brname = '病人😀' where ctid = 3")
            << QStringLiteral("报告3的brname含有备份文件无法保存的字符");
        // The hex text of 16384 zero bytes is 16384 pairs of 00, each replaced by 肺. That makes
        // 16384 characters of two bytes in CP936, 32768 bytes, one over the limit: the limit
        // counts bytes, not characters.
        QTest::newRow("value too long for its field")
            << QStringLiteral("update reports set checksymptom = replace(hex(zeroblob(16384)), '00', '肺') where ctid = 3")
            << QStringLiteral("报告3的checksymptom有32768字节，超过备份文件允许的32767字节");
        // SQLite stores a text in a numeric column when it cannot convert it, so the backup may
        // meet such a value.
        QTest::newRow("fee that is no number") << "update reports set times = 'abc' where ctid = 3"
                                               << QStringLiteral("报告3的times“abc”不是有效的值，无法备份");
        QTest::newRow("write fails midway") << "file size limit" << QStringLiteral("无法写入备份文件“");
        QTest::newRow("read-only folder") << "read-only folder" << QStringLiteral("无法写入备份文件“");
        QTest::newRow("folder missing") << "folder missing" << QStringLiteral("无法写入备份文件“");
    }
    void backupRefusalsLeaveTheOldFileWhole()
    {
        QFETCH(QString, setup);
        QFETCH(QString, prompt);
        SeedReports();
        // A folder of its own can be made read-only without touching the database's, and its whole
        // listing can be compared at the end.
        const QString folder = Path(QStringLiteral("backups"));
        QVERIFY(QDir().mkpath(folder));
        QString file = folder + QStringLiteral("/reports.BAK");
        const QByteArray old = "an earlier backup " + QByteArray(8000, 'o');
        WriteBytes(file, old);

        rlimit savedLimit{};
        std::optional<ReadOnlyFolder> readOnly;
        if (setup == QLatin1String("file size limit")) {
            // Passing the limit raises SIGXFSZ, which by default ends the process. Ignored, it
            // lets the write fail with an error that the backup can report.
            std::signal(SIGXFSZ, SIG_IGN);
            getrlimit(RLIMIT_FSIZE, &savedLimit);
            rlimit small = savedLimit;
            // Only the soft limit is lowered, so the process may raise it again. 100 bytes let the
            // file begin but cannot hold the seeded reports, one of which has a value of 32767
            // bytes.
            small.rlim_cur = 100;
            setrlimit(RLIMIT_FSIZE, &small);
        } else if (setup == QLatin1String("read-only folder")) {
            readOnly.emplace(folder);
            // If the folder stays writable in spite of its mode, as it does for root, the test
            // says so here instead of failing later for a reason hard to see.
            QVERIFY2(readOnly->Holds(), qPrintable(readOnly->Failure()));
        } else if (setup == QLatin1String("folder missing")) {
            file = Path(QStringLiteral("nosuchfolder/reports.BAK"));
        } else {
            fixture_->ExecReport(setup);
        }
        BackupReports(file);
        // Lifted before anything else is written, since the limit covers each file of the process,
        // the test's own output included.
        if (setup == QLatin1String("file size limit")) setrlimit(RLIMIT_FSIZE, &savedLimit);
        // Makes the folder writable again before the checks. It does nothing if no read-only
        // folder was set up.
        readOnly.reset();

        QCOMPARE(boxes_.size(), 1);
        QVERIFY2(boxes_.first().prompt.startsWith(prompt), qPrintable(boxes_.first().prompt));
        QCOMPARE(boxes_.first().icon(), vb::vbCritical);
        QCOMPARE(boxes_.first().title, QStringLiteral("错误"));
        if (setup == QLatin1String("folder missing")) {
            // The backup must not create the missing folder to get its file written.
            QVERIFY(!QFile::exists(file));
        } else {
            QCOMPARE(ReadBytes(file), old);
            // Nothing but the old backup may be left, hidden files included: a failed write has to
            // remove its temporary file.
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("reports.BAK")});
        }
    }
};

QTEST_MAIN(ModfileTest)
#include "modfile_test.moc"
