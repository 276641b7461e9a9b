#include "modfile.h"

#include "backupvalue.h"
#include "forms/msgbox.h"
#include "modadoconnect.h"
#include "reportcolumns.h"
#include "reportnames.h"
#include "text/cp936.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QVariant>
#include <QtEndian>

#include <array>
#include <charconv>
#include <cstring>
#include <bit>
#include <cerrno>
#include <cmath>
#include <exception>
#include <optional>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kTableColumns = kReportColumnCount; // ctid and the 37 columns a backup holds
constexpr int kValues = kTableColumns - 1;         // values per row: brname to yx
constexpr qsizetype kHeaderSize = 21;    // signature, data position, row count, array descriptor
constexpr qsizetype kMinRowSize = 2 * kValues; // a row of empty values
constexpr qsizetype kMaxValueBytes = kMaxBackupValueBytes;
constexpr qint32 kDataPosition = 8;      // 1-based position of the row count
const QByteArray kSignature = QByteArrayLiteral("RBK");

const QString kErrorTitle = QStringLiteral("错误");
const QString kInfoTitle = QStringLiteral("提示");
const QString kFileErrorTitle = QStringLiteral("文件错误");
const QString kBackupDone = QStringLiteral("备份数据库成功!");
const QString kRestoreDone = QStringLiteral("恢复数据库成功!");
const QString kWrongFile = QStringLiteral("你选择的文件不是本软件的备份文件!\r\n\r\n请选择正确的文件再进行还原操作");

enum class Kind { Text, Date, Real, Integer };

Kind KindOf(int column)
{
    switch (static_cast<ReportColumn>(column)) {
    case ReportColumn::rpdate: return Kind::Date;
    case ReportColumn::times: return Kind::Real;
    case ReportColumn::obligate1: return Kind::Integer;
    default: return Kind::Text;
    }
}

QString ColumnName(int column)
{
    return QString::fromLatin1(ReportColumnName(static_cast<ReportColumn>(column)));
}

void ShowError(const QString& text)
{
    MsgBox(text, vb::vbOKOnly | vb::vbCritical, kErrorTitle);
}

// A date as Windows writes it in a Chinese locale (2008-5-3, 2008/5/3, zero-padded or not) to the
// stored form yyyy-MM-dd; empty when it is no date.
QString ToIsoDate(const QString& text)
{
    const QString date = text.trimmed();
    qsizetype at = 0;
    // Reads between min and max digits into *value.
    const auto number = [&](int min, int max, int* value) {
        int digits = 0;
        *value = 0;
        while (at < date.size() && digits < max && date[at] >= u'0' && date[at] <= u'9') {
            *value = *value * 10 + (date[at].unicode() - u'0');
            ++at;
            ++digits;
        }
        return digits >= min;
    };
    int year = 0, month = 0, day = 0;
    if (!number(4, 4, &year) || at >= date.size()) return {};
    const QChar separator = date[at++];
    if (separator != u'-' && separator != u'/') return {};
    if (!number(1, 2, &month) || at >= date.size() || date[at++] != separator) return {};
    if (!number(1, 2, &day) || at != date.size() || !QDate(year, month, day).isValid()) return {};
    QString iso = QStringLiteral("0000-00-00");
    const auto put = [&iso](qsizetype end, int value) {
        for (qsizetype i = end; value > 0; --i, value /= 10) iso[i] = QChar(u'0' + value % 10);
    };
    put(3, year);
    put(6, month);
    put(9, day);
    return iso;
}

bool ToReal(const QString& text, double* number)
{
    bool ok = false;
    *number = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(*number);
}

bool ToInteger(const QString& text, qint64* number)
{
    bool ok = false;
    *number = text.trimmed().toLongLong(&ok);
    return ok;
}

// Whether a value's text (never empty) converts to its column's kind.
bool Converts(Kind kind, const QString& text)
{
    double real = 0;
    qint64 integer = 0;
    switch (kind) {
    case Kind::Text: return true;
    case Kind::Date: return !ToIsoDate(text).isEmpty();
    case Kind::Real: return ToReal(text, &real);
    case Kind::Integer: return ToInteger(text, &integer);
    }
    return false;
}

bool IsAscii(const char* data, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i)
        if (static_cast<unsigned char>(data[i]) >= 0x80) return false;
    return true;
}

void AppendLe16(QByteArray& bytes, quint16 value)
{
    const quint16 le = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char*>(&le), 2);
}

QByteArray Le32(qint32 value)
{
    const qint32 le = qToLittleEndian(value);
    return QByteArray(reinterpret_cast<const char*>(&le), 4);
}

QString SystemError(const QString& what, const QString& path, int number)
{
    return QStringLiteral("%1“%2”：%3").arg(what, path, qt_error_string(number));
}

bool WriteAll(int fd, const char* data, qsizetype left)
{
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// A new file beside path that takes path's place once it is complete and on disk, so path holds
// either its old content or all of the new; removed when it is never committed. mkstemp makes it
// mode 0600 (the backup holds every report); nothing changes its mode later, which some disks
// (FAT through FUSE) could not do anyway.
class ReplacingFile {
public:
    bool Create(const QString& path, QString* error)
    {
        path_ = path;
        const QFileInfo target(path);
        temporary_ = QFile::encodeName(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                                       QStringLiteral(".XXXXXX"));
        fd_ = ::mkstemp(temporary_.data());
        if (fd_ < 0) return Fail(errno, error);
        created_ = true;
        return true;
    }
    int Descriptor() const { return fd_; }
    bool Fail(int number, QString* error)
    {
        *error = SystemError(QStringLiteral("无法写入备份文件"), path_, number);
        return false;
    }
    bool Commit(QString* error)
    {
        const QFileInfo target(path_);
        int number = 0;
        bool ok = ::fsync(fd_) == 0;
        if (!ok) number = errno;
        if (::close(fd_) != 0 && ok) {
            ok = false;
            number = errno;
        }
        fd_ = -1;
        if (ok && ::rename(temporary_.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
            ok = false;
            number = errno;
        }
        if (!ok) return Fail(number, error);
        committed_ = true;
        const int folderFd = ::open(QFile::encodeName(target.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folderFd >= 0) { // the rename itself on disk; the backup is complete either way
            ::fsync(folderFd);
            ::close(folderFd);
        }
        return true;
    }
    ~ReplacingFile()
    {
        if (fd_ >= 0) ::close(fd_);
        if (created_ && !committed_) ::unlink(temporary_.constData());
    }

private:
    QString path_;
    QByteArray temporary_;
    int fd_ = -1;
    bool created_ = false;
    bool committed_ = false;
};

// The backup's bytes on their way to the file: written into a buffer that goes out whenever it
// fills, so memory stays small whatever the number of reports.
class BufferedWriter {
public:
    static constexpr qsizetype kChunk = 4 << 20;
    explicit BufferedWriter(int fd) : fd_(fd), buffer_(kChunk) {}
    // Room for n more bytes at the end; false when the bytes before could not be written out.
    bool Room(qsizetype n)
    {
        if (used_ + n <= qsizetype(buffer_.size())) return true;
        if (!Flush()) return false;
        if (n > qsizetype(buffer_.size())) buffer_.resize(size_t(n));
        return true;
    }
    char* End() { return buffer_.data() + used_; }
    void Grow(qsizetype n) { used_ += n; }
    void Append(const char* data, qsizetype n) // within the room made
    {
        std::memcpy(End(), data, size_t(n));
        used_ += n;
    }
    bool Flush()
    {
        const bool ok = WriteAll(fd_, buffer_.data(), used_);
        used_ = 0;
        return ok;
    }
    bool WriteAt(off_t offset, const QByteArray& bytes)
    {
        return ::pwrite(fd_, bytes.constData(), size_t(bytes.size()), offset) == ssize_t(bytes.size());
    }

private:
    int fd_;
    std::vector<char> buffer_;
    qsizetype used_ = 0;
};

// Writes the current row's value of column as its length and its CP936 bytes: numbers in their
// shortest exact decimal form, everything else as stored (dates are stored as yyyy-MM-dd), Null
// empty. False with the reason when the value cannot be written so that a restore gives it back,
// or cannot be written at all.
bool WriteValue(const ado::QueryReader& rows, int column, BufferedWriter& out, ReplacingFile& file, QString* error)
{
    using Cell = ado::QueryReader::Cell;
    const Cell cell = rows.Read(column);
    char digits[32];
    const char* data = cell.text;
    qsizetype size = cell.size;
    const Kind kind = KindOf(column);
    bool checked = kind == Kind::Text; // whether the value is known to convert to its column's kind
    if (cell.type == Cell::Type::Null) {
        size = 0;
    } else if (cell.type == Cell::Type::Real) {
        const QByteArray number = QString::number(cell.real, 'g', QLocale::FloatingPointShortest).toLatin1();
        size = qMin<qsizetype>(number.size(), sizeof digits);
        std::memcpy(digits, number.constData(), size_t(size));
        data = digits;
        checked = checked || (kind == Kind::Real && std::isfinite(cell.real));
    } else if (cell.type == Cell::Type::Integer) {
        size = std::to_chars(digits, digits + sizeof digits, cell.integer).ptr - digits;
        data = digits;
        checked = checked || kind == Kind::Integer || kind == Kind::Real;
    }
    if (!out.Room(2 + qMax<qsizetype>(size, 0))) return file.Fail(errno, error);
    char* length = out.End();
    if (size <= 0) {
        qToLittleEndian(quint16(0), length);
        out.Grow(2);
        return true;
    }
    const auto report = [&rows] { return QString::number(rows.Integer(Col(ReportColumn::ctid))); }; // for a message
    const bool ascii = IsAscii(data, size);
    if (!checked) {
        const QString text = ascii ? QString::fromLatin1(data, size) : QString::fromUtf8(data, size);
        if (!Converts(kind, text)) {
            *error = QStringLiteral("报告%1的%2“%3”不是有效的值，无法备份").arg(report(), ColumnName(column), text);
            return false;
        }
    }
    qsizetype encoded = size;
    if (ascii) { // the same in UTF-8 and CP936
        std::memcpy(length + 2, data, size_t(size));
    } else if (const char* end = ansi::EncodeUtf8(data, size, length + 2)) {
        encoded = end - (length + 2);
    } else {
        *error = QStringLiteral("报告%1的%2含有备份文件无法保存的字符").arg(report(), ColumnName(column));
        return false;
    }
    if (encoded > kMaxValueBytes) {
        *error = QStringLiteral("报告%1的%2有%3字节，超过备份文件允许的%4字节")
                     .arg(report(), ColumnName(column))
                     .arg(encoded)
                     .arg(kMaxValueBytes);
        return false;
    }
    qToLittleEndian(quint16(encoded), length);
    out.Grow(2 + encoded);
    return true;
}

// Writes every report, read one at a time in key order, into file; the row count, known at the
// end, goes into the header last.
bool WriteBackup(ado::QueryReader& rows, ReplacingFile& file, QString* error)
{
    if (rows.ColumnCount() != kTableColumns) {
        *error = QStringLiteral("报告表有%1列，不是备份格式的%2列").arg(rows.ColumnCount()).arg(kTableColumns);
        return false;
    }
    BufferedWriter out(file.Descriptor());
    QByteArray header = kSignature;
    header += Le32(kDataPosition);
    header += Le32(0); // the row count, written at the end
    AppendLe16(header, 1); // one dimension
    header += Le32(0); // element count: the reports and the closing empty row, written at the end
    header += Le32(0); // lower bound
    out.Room(header.size());
    out.Append(header.constData(), header.size());
    qint32 count = 0;
    ado::Error failure;
    while (rows.Step(&failure)) {
        ++count;
        for (int column = 1; column <= kValues; ++column)
            if (!WriteValue(rows, column, out, file, error)) return false;
    }
    if (failure.number != 0) {
        *error = failure.description;
        return false;
    }
    if (count == 0) {
        *error = kNoRowsText;
        return false;
    }
    if (!out.Room(kMinRowSize)) return file.Fail(errno, error);
    std::memset(out.End(), 0, size_t(kMinRowSize)); // the closing empty row
    out.Grow(kMinRowSize);
    if (!out.Flush() || !out.WriteAt(7, Le32(count)) || !out.WriteAt(13, Le32(count + 1)))
        return file.Fail(errno, error);
    return file.Commit(error);
}

// A value as its column stores it.
struct StoredValue {
    enum class Type : quint8 { Null, Text, Real, Integer };
    Type type = Type::Null;
    qint32 size = 0; // Text: its UTF-8 bytes
    qint64 bits = 0; // Text: where it begins in the texts; Integer: the value; Real: the double's bits
};

// The reports of a checked backup file, converted to what the table stores: kValues values a row,
// every text as UTF-8 in one buffer. Made completely before the table is touched.
struct RestoreRows {
    std::vector<StoredValue> values;
    std::vector<char> texts; // the first used bytes hold the texts
    qsizetype used = 0;
    qsizetype Count() const { return qsizetype(values.size()) / kValues; }
    const StoredValue& At(qsizetype row, int column) const { return values[size_t(row * kValues + column - 1)]; }
    // Room for n more bytes of texts.
    char* Room(qsizetype n)
    {
        if (used + n > qsizetype(texts.size())) texts.resize(size_t(used + n + qsizetype(texts.size()) / 2));
        return texts.data() + used;
    }
};

void AppendText(RestoreRows* rows, StoredValue* value, const char* utf8, qsizetype size)
{
    value->type = StoredValue::Type::Text;
    value->bits = rows->used;
    value->size = qint32(size);
    std::memcpy(rows->Room(size), utf8, size_t(size));
    rows->used += size;
}

// Converts one value's bytes (not empty) of report row (0-based) and column into *value.
bool ConvertValue(const char* data, qsizetype length, qint32 row, int column, RestoreRows* rows, StoredValue* value,
                  QString* error)
{
    const Kind kind = KindOf(column);
    if (kind == Kind::Text) {
        char* start = rows->Room(3 * length); // one byte may stand for a character of three UTF-8 bytes
        const char* end = ansi::DecodeToUtf8(data, length, start);
        if (!end) {
            *error = QStringLiteral("备份文件第%1条报告的%2不是有效的文字").arg(row + 1).arg(ColumnName(column));
            return false;
        }
        value->type = StoredValue::Type::Text;
        value->bits = rows->used;
        value->size = qint32(end - start);
        rows->used += value->size;
        return true;
    }
    // CP936 has no U+FFFD: a replacement character marks bytes that are no CP936 text.
    const bool ascii = IsAscii(data, length);
    const QString text = ascii ? QString::fromLatin1(data, length) : ansi::Decode(QByteArray::fromRawData(data, length));
    if (text.contains(QChar::ReplacementCharacter)) {
        *error = QStringLiteral("备份文件第%1条报告的%2不是有效的文字").arg(row + 1).arg(ColumnName(column));
        return false;
    }
    bool ok = false;
    switch (kind) {
    case Kind::Text: break; // read above
    case Kind::Date: {
        const QByteArray iso = ToIsoDate(text).toLatin1();
        if ((ok = !iso.isEmpty())) AppendText(rows, value, iso.constData(), iso.size());
        break;
    }
    case Kind::Real: {
        double number = 0;
        if ((ok = ToReal(text, &number))) {
            value->type = StoredValue::Type::Real;
            value->bits = std::bit_cast<qint64>(number);
        }
        break;
    }
    case Kind::Integer:
        if ((ok = ToInteger(text, &value->bits))) value->type = StoredValue::Type::Integer;
        break;
    }
    if (!ok) *error = QStringLiteral("备份文件第%1条报告的%2“%3”不是有效的值").arg(row + 1).arg(ColumnName(column), text);
    return ok;
}

// Reads and checks the whole file after its signature: the row count against the file's size,
// every row complete, every value convertible. The closing empty row and anything after the
// reports are not read.
bool ReadBackup(const QByteArray& bytes, RestoreRows* rows, QString* error)
{
    if (bytes.size() < kHeaderSize) {
        *error = QStringLiteral("备份文件不完整：缺少文件头");
        return false;
    }
    const qint32 count = qFromLittleEndian<qint32>(bytes.constData() + 7);
    if (count < 1 || count > (bytes.size() - kHeaderSize) / kMinRowSize) {
        *error = QStringLiteral("备份文件的报告数%1与文件大小不符").arg(count);
        return false;
    }
    rows->values.assign(size_t(count) * kValues, StoredValue{});
    rows->used = 0;
    // Two CP936 bytes are at most three UTF-8 bytes; a value is decoded into room for three per byte.
    rows->texts.resize(size_t(bytes.size() + bytes.size() / 2 + 3 * kMaxValueBytes));
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype at = kHeaderSize;
    StoredValue* value = rows->values.data();
    for (qint32 row = 0; row < count; ++row) {
        for (int column = 1; column <= kValues; ++column, ++value) {
            qsizetype length = 0;
            if (size - at >= 2) length = qFromLittleEndian<quint16>(data + at);
            if (size - at < 2 || size - at - 2 < length) {
                *error = QStringLiteral("备份文件不完整：第%1条报告缺少数据").arg(row + 1);
                return false;
            }
            at += 2;
            if (length > 0 && !ConvertValue(data + at, length, row, column, rows, value, error)) return false;
            at += length;
        }
    }
    return true;
}

// Rolls back the restore's transaction on every way out that did not commit it.
class RestoreTransaction {
public:
    bool Begin()
    {
        if (!gReportConn || gReportConn->InTransaction()) return false; // not ours to use
        BeginReportTrans();
        began_ = gReportConn->InTransaction();
        return began_;
    }
    bool Commit()
    {
        CommitReportTrans();
        if (gReportConn && gReportConn->InTransaction()) return false;
        began_ = false;
        return true;
    }
    ~RestoreTransaction()
    {
        if (began_ && gReportConn && gReportConn->InTransaction()) RollbackReportTrans();
    }

private:
    bool began_ = false;
};

// The insert of one report: every column the file holds, by name.
QString InsertStatement()
{
    QStringList columns, marks;
    for (int column = 1; column <= kValues; ++column) {
        columns << ColumnName(column);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("insert into reports (%1) values (%2)").arg(columns.join(u','), marks.join(u','));
}

// Inserts the rows in file order with one prepared insert on the report connection. An empty value
// is bound as Null, which is what the table holds for a column that an insert leaves out (none of
// its columns has a default).
bool InsertRows(const RestoreRows& rows, QString* error)
{
    ado::PreparedCommand insert;
    ado::Error failure;
    if (!insert.Prepare(gReportConn, InsertStatement(), &failure)) {
        *error = failure.description;
        return false;
    }
    const char* texts = rows.texts.data();
    for (qsizetype row = 0; row < rows.Count(); ++row) {
        for (int column = 1; column <= kValues; ++column) {
            const StoredValue& value = rows.At(row, column);
            switch (value.type) {
            case StoredValue::Type::Null: break; // every binding is Null after an Execute
            case StoredValue::Type::Text: insert.BindText(column, texts + value.bits, value.size); break;
            case StoredValue::Type::Real: insert.BindReal(column, std::bit_cast<double>(value.bits)); break;
            case StoredValue::Type::Integer: insert.BindInteger(column, value.bits); break;
            }
        }
        if (!insert.Execute(nullptr, &failure)) {
            *error = failure.description;
            return false;
        }
    }
    return true;
}

// A setting of the report connection changed for as long as a restore runs, then set back.
class RestoreSetting {
public:
    RestoreSetting(const char* pragma, qint64 value, qint64 usual) : pragma_(QString::fromLatin1(pragma)), before_(usual)
    {
        const DbResult now = QueryReportDatabase(QStringLiteral("pragma %1").arg(pragma_));
        if (now.number == 0) before_ = now.data->Field(0).toLongLong();
        ExecReportDatabase(QStringLiteral("pragma %1 = %2").arg(pragma_).arg(value));
    }
    ~RestoreSetting() { ExecReportDatabase(QStringLiteral("pragma %1 = %2").arg(pragma_).arg(before_)); }
    RestoreSetting(const RestoreSetting&) = delete;
    RestoreSetting& operator=(const RestoreSetting&) = delete;

private:
    QString pragma_;
    qint64 before_;
};

// The indexes of table reports and the triggers that keep its names' index go for the inserts and
// come back after them: each index built in one sort instead of a random insert per row, the
// names' index rebuilt in one pass. All inside the restore's transaction, so a failure rolls them
// back with the rest. *made gets the statements that make them again.
bool DropIndexes(QStringList* made, QString* error)
{
    const DbResult indexes = QueryReportDatabase(
        QStringLiteral("select type, name, sql from sqlite_master where tbl_name = 'reports' and sql is not null and "
                       "(type = 'index' or type = 'trigger' and name like 'report\\_names\\_%' escape '\\')"));
    if (indexes.number == kNoRows) return true;
    if (indexes.number != 0) {
        *error = indexes.text;
        return false;
    }
    QStringList drops;
    for (ado::Recordset& rows = *indexes.data; !rows.Eof(); rows.MoveNext()) {
        drops << QStringLiteral("drop %1 \"%2\"").arg(rows.Text(0), rows.Text(1).replace(u'"', QStringLiteral("\"\"")));
        *made << rows.Text(2);
    }
    for (const QString& drop : drops) {
        const DbResult dropped = ExecReportDatabase(drop);
        if (dropped.number != 0) {
            *error = dropped.text;
            return false;
        }
    }
    return true;
}

bool MakeIndexes(const QStringList& statements, QString* error)
{
    if (ReportNamesIndexed()) {
        const DbResult rebuilt = ExecReportDatabase(QStringLiteral("insert into report_names (report_names) values ('rebuild')"));
        if (rebuilt.number != 0) {
            *error = rebuilt.text;
            return false;
        }
    }
    for (const QString& statement : statements) {
        const DbResult made = ExecReportDatabase(statement);
        if (made.number != 0) {
            *error = made.text;
            return false;
        }
    }
    return true;
}

void Backup(const QString& path)
{
    ado::QueryReader rows;
    ado::Error failure;
    if (!rows.Open(gReportConn, QStringLiteral("select * from reports order by ctid"), {}, &failure)) {
        ShowError(failure.description);
        return;
    }
    ReplacingFile file;
    QString error;
    if (!file.Create(path, &error) || !WriteBackup(rows, file, &error)) {
        ShowError(error);
        return;
    }
    MsgBox(kBackupDone, vb::vbOKOnly | vb::vbInformation, kInfoTitle);
}

void Restore(const QString& path)
{
    QByteArray bytes;
    {
        QFile file(path);
        if (!file.exists()) {
            MsgBox(kWrongFile, vb::vbOKOnly | vb::vbCritical, kFileErrorTitle);
            return;
        }
        if (!file.open(QIODevice::ReadOnly)) {
            ShowError(QStringLiteral("无法读取文件“%1”：%2").arg(path, file.errorString()));
            return;
        }
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            ShowError(QStringLiteral("无法读取文件“%1”：%2").arg(path, file.errorString()));
            return;
        }
    }
    if (!bytes.startsWith(kSignature)) {
        MsgBox(kWrongFile, vb::vbOKOnly | vb::vbCritical, kFileErrorTitle);
        return;
    }
    RestoreRows rows;
    QString error;
    if (!ReadBackup(bytes, &rows, &error)) {
        ShowError(error);
        return;
    }
    bytes.clear(); // everything needed is in rows now

    RestoreTransaction transaction;
    if (!transaction.Begin()) {
        ShowError(QStringLiteral("无法开始数据库事务，报告没有改变"));
        return;
    }
    // Without its indexes the table empties at once and fills in order.
    // Its inserts and index builds touch far more pages than the usual work (1 GB at most, as
    // needed), and each index build sorts on helper threads.
    const RestoreSetting cache("cache_size", -1048576, -2000);
    const RestoreSetting threads("threads", 4, 0);
    QStringList indexes;
    if (!DropIndexes(&indexes, &error)) {
        ShowError(error);
        return;
    }
    const DbResult deleted = ExecReportDatabase(QStringLiteral("delete from reports"));
    if (deleted.number != 0) {
        ShowError(deleted.text);
        return;
    }
    if (!InsertRows(rows, &error) || !MakeIndexes(indexes, &error)) {
        ShowError(error);
        return;
    }
    if (!transaction.Commit()) {
        ShowError(QStringLiteral("无法提交数据库事务，报告没有改变"));
        return;
    }
    MsgBox(kRestoreDone, vb::vbOKOnly | vb::vbInformation, kInfoTitle);
}

} // namespace

void BackupReports(const QString& path)
{
    try {
        Backup(path);
    } catch (const std::exception& failure) {
        ShowError(QString::fromLocal8Bit(failure.what()));
    }
}

void RestoreReports(const QString& path)
{
    try {
        Restore(path); // its transaction is rolled back on the way out
    } catch (const std::exception& failure) {
        ShowError(QString::fromLocal8Bit(failure.what()));
    }
}
