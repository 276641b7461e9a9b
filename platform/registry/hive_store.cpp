#include "registry/hive_store.h"

#include "registry/hive_format.h"

#include <QDir>
#include <QFile>
#include <QMutex>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace reg::detail {
namespace {

struct HiveName {
    const char* file;
    const char* title;
};

HiveName NameOf(Hive hive)
{
    switch (hive) {
    case Hive::ClassesRoot: return {"HKCR.reg", "HKEY_CLASSES_ROOT"};
    case Hive::CurrentUser: return {"HKCU.reg", "HKEY_CURRENT_USER"};
    case Hive::LocalMachine: break;
    }
    return {"HKLM.reg", "HKEY_LOCAL_MACHINE"};
}

// What identifies one version of a hive file. Every write renames a new file over the old one,
// so the inode changes along with the times; size and ctime guard against a reused inode.
struct FileIdentity {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    timespec ctime{};

    static FileIdentity Of(const struct stat& st)
    {
        return {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    }
    bool operator==(const FileIdentity& o) const
    {
        return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size
            && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec
            && ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
    }
};

struct CacheEntry {
    QString path;
    FileIdentity identity;
    std::shared_ptr<const HiveData> data;
};

QMutex gCacheMutex;
CacheEntry gCache[3];

CacheEntry& CacheOf(Hive hive)
{
    return gCache[static_cast<int>(hive)];
}

std::shared_ptr<const HiveData> Empty()
{
    static const auto empty = std::make_shared<const HiveData>();
    return empty;
}

QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

enum class ReadStatus { Ok, Missing, Failed };

// Reads and parses the file; *identity describes exactly the version that was read.
ReadStatus ReadHiveFile(const QString& path, HiveData* data, FileIdentity* identity)
{
    const int fd = ::open(Native(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return ReadStatus::Failed;
    }
    QByteArray bytes;
    bytes.resize(st.st_size);
    qsizetype done = 0;
    for (;;) {
        if (done == bytes.size())
            bytes.resize(bytes.size() + 4096); // grown since fstat; read to the end regardless
        const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return ReadStatus::Failed;
        }
        if (n == 0)
            break;
        done += n;
    }
    ::close(fd);
    bytes.truncate(done);
    *data = ParseHive(bytes);
    *identity = FileIdentity::Of(st);
    return ReadStatus::Ok;
}

bool WriteAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Writes through a temporary file in the same folder and renames it over the hive.
bool ReplaceHiveFile(const QString& path, const QByteArray& bytes)
{
    const QByteArray target = Native(path);
    const QByteArray temp = target + ".tmp-" + QByteArray::number(qint64(::getpid()));
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written || ::rename(temp.constData(), target.constData()) != 0) {
        ::unlink(temp.constData());
        return false;
    }
    return true;
}

// Holds the exclusive lock on "<root>/.lock" for its lifetime. flock locks belong to the open
// file description, so two threads of one process exclude each other as two processes do.
class RootLock {
public:
    explicit RootLock(const QString& root)
    {
        fd_ = ::open(Native(root + QStringLiteral("/.lock")).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ < 0)
            return;
        int rc;
        do
            rc = ::flock(fd_, LOCK_EX);
        while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~RootLock()
    {
        if (fd_ >= 0)
            ::close(fd_); // releases the lock
    }
    RootLock(const RootLock&) = delete;
    RootLock& operator=(const RootLock&) = delete;
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace

QString HiveFilePath(Hive hive)
{
    return RootFolder() + QLatin1Char('/') + QLatin1String(NameOf(hive).file);
}

std::shared_ptr<const HiveData> Snapshot(Hive hive)
{
    const QString path = HiveFilePath(hive);
    struct stat st {};
    FileIdentity now;
    if (::stat(Native(path).constData(), &st) == 0)
        now = FileIdentity::Of(st);
    else if (errno != ENOENT)
        return Empty();

    QMutexLocker lock(&gCacheMutex);
    CacheEntry& cache = CacheOf(hive);
    if (cache.data && cache.path == path && cache.identity == now)
        return cache.data;
    if (!now.exists) {
        cache = {path, now, Empty()};
        return cache.data;
    }
    auto data = std::make_shared<HiveData>();
    FileIdentity read;
    switch (ReadHiveFile(path, data.get(), &read)) {
    case ReadStatus::Ok:
        cache = {path, read, data};
        return data;
    case ReadStatus::Missing:
        return Empty();
    case ReadStatus::Failed:
        break;
    }
    cache = {};
    return Empty();
}

bool Edit(Hive hive, const std::function<bool(HiveData&)>& change)
{
    const QString root = RootFolder();
    if (!QDir().mkpath(root))
        return false;
    RootLock lock(root);
    if (!lock.Held())
        return false;

    const QString path = HiveFilePath(hive);
    auto data = std::make_shared<HiveData>();
    FileIdentity read;
    if (ReadHiveFile(path, data.get(), &read) == ReadStatus::Failed)
        return false; // never replace a file that could not be read
    if (!change(*data))
        return true;
    if (!ReplaceHiveFile(path, SerializeHive(*data, QLatin1String(NameOf(hive).title))))
        return false;

    // Still under the lock, so the file on disk is the one just written.
    struct stat st {};
    QMutexLocker cacheLock(&gCacheMutex);
    if (::stat(Native(path).constData(), &st) == 0)
        CacheOf(hive) = {path, FileIdentity::Of(st), data};
    else
        CacheOf(hive) = {};
    return true;
}

} // namespace reg::detail
