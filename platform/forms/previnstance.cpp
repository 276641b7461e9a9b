// The previous-instance test: an flock on "<folder>/.instance.lock", taken by the first process
// that asks and held until that process ends (the kernel drops it with the process).
#include "forms/instance.h"

#include <QDir>
#include <QFileInfo>

#include <map>
#include <mutex>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

std::mutex& LocksMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Folder (canonical path) -> the descriptor that holds its lock. Never closed: closing would drop
// the lock. flock locks belong to the open file, so one folder must never get a second descriptor
// in this process, or the process would find itself as the previous instance.
std::map<QString, int>& HeldLocks()
{
    static std::map<QString, int> locks;
    return locks;
}

int OpenLockFile(const QByteArray& path)
{
    // Close-on-exec: a child process must not inherit the descriptor and keep the lock alive.
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC); // an existing lock file can still be locked
    return fd;
}

} // namespace

bool PrevInstance(const QString& componentFolder)
{
    const QString folder = QFileInfo(componentFolder).canonicalFilePath();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;

    std::lock_guard guard(LocksMutex());
    if (HeldLocks().count(folder))
        return false;

    const int fd = OpenLockFile(QFile::encodeName(folder + QStringLiteral("/.instance.lock")));
    if (fd < 0)
        return false; // nothing can be known about other processes

    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        HeldLocks().emplace(folder, fd);
        return false;
    }
    const bool heldElsewhere = errno == EWOULDBLOCK;
    ::close(fd);
    return heldElsewhere;
}
