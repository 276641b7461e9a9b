/*
 * Makes a folder unwritable for a test, first by permissions, then by the immutable flag if
 * access() still reports it writable, as it does for root. The destructor undoes both.
 */
#include "readonlyfolder.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

bool SetImmutable(const QString& folder, bool on, QString* failure)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *failure = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // The current flags are read first, so only the immutable bit changes and the folder's others
    // survive.
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    // errno is read before close(), which could overwrite it.
    if (!done)
        *failure = QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    return done;
}

} // namespace

ReadOnlyFolder::ReadOnlyFolder(const QString& folder) : folder_(folder)
{
    QFile::setPermissions(folder_, QFile::ReadOwner | QFile::ExeOwner);
    if (::access(QFile::encodeName(folder_).constData(), W_OK) == 0)
        immutable_ = SetImmutable(folder_, true, &failure_);
    holds_ = ::access(QFile::encodeName(folder_).constData(), W_OK) != 0 || immutable_;
    if (!holds_ && failure_.isEmpty())
        failure_ = QStringLiteral("the folder stays writable");
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    // The flag goes first, since an immutable folder refuses a change of permissions.
    if (immutable_) {
        QString ignored;
        SetImmutable(folder_, false, &ignored);
    }
    QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
