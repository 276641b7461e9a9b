#include "forms/instance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <unistd.h>

namespace {

QString ExecutablePath()
{
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? QFile::decodeName(QByteArray(buffer, int(n))) : QString();
}

} // namespace

QString ModuleFolder(const void* addressInModule)
{
    Dl_info info{};
    if (!addressInModule || !::dladdr(addressInModule, &info))
        return {};
    QString file = info.dli_fname ? QFile::decodeName(info.dli_fname) : QString();
    // The main program may be named without its path (as it was started).
    if (!file.contains(QLatin1Char('/')))
        file = ExecutablePath();
    if (file.isEmpty())
        return {};
    // The folder the file was loaded from, with its links resolved; the file itself may be a
    // link to a versioned name elsewhere, and the folder it was loaded from is the one wanted.
    return QFileInfo(QFileInfo(file).absolutePath()).canonicalFilePath();
}
