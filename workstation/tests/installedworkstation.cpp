/*
 * Builds a private installation under a temporary folder and points the process at it through
 * environment variables, so that the libraries and the demo workstation work on copies. SetUp must
 * come first, because it fills in the paths that OpenReports and the accessors rely on. It copies
 * the component, sets the environment, registers the libraries, makes the demo, and then, if
 * asked, connects the two and loads the plug-in.
 */
#include "installedworkstation.h"

#include "com/com.h"
#include "connectworkstation.h"
#include "makedemo.h"
#include "regsvr/selfregister.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
void CopyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    // Hidden entries are listed too, so dot files are copied, except those starting with
    // ".instance". Libraries are left out and are used from the build folder instead.
    for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (entry.isDir())
            CopyFolder(entry.filePath(), to + u'/' + entry.fileName());
        else if (!entry.fileName().endsWith(u".so") && !entry.fileName().startsWith(u".instance"))
            QFile::copy(entry.filePath(), to + u'/' + entry.fileName());
    }
}
} // namespace

bool InstalledWorkstation::SetUp(QString* error, bool connect)
{
    const QString built = qEnvironmentVariable("BUILD_DIR") + QStringLiteral("/component");
    component_ = root_.path() + QStringLiteral("/component");
    home_ = root_.path() + QStringLiteral("/workstation");
    CopyFolder(built, component_);
    // A copy takes over the permissions of its source, so a read-only database in the build would
    // stay read-only here.
    QFile::setPermissions(component_ + QStringLiteral("/data.mdb"), QFile::ReadOwner | QFile::WriteOwner);
    // These variables hold for the whole process and must be set before the registration below.
    qputenv("REPCORE_REGISTRY", Registry().toUtf8());
    qputenv("REPCORE_COMPONENT_DIR", component_.toUtf8());
    qunsetenv("REPCORE_DB_PASSWORD");

    for (const char* library : {"librepcore.so", "libqntitlebar.so", "libhuebtn.so", "libqnmenu.so"})
        if (FAILED(RunSelfRegistration(built + u'/' + QLatin1String(library), false, error)))
            return false;
    if (!demo::MakeDemo(home_, [](const QString&) {}, error))
        return false;
    // Without connect the && chain is never entered, so the host stays unloaded. With it, Load
    // runs only after the connection succeeded.
    return !connect ||
           (ConnectWorkstation(home_, built + QStringLiteral("/libhostbridge.so"), component_, [](const QString&) {},
                               error) &&
            host_.Load(error));
}

std::shared_ptr<ado::Connection> InstalledWorkstation::OpenReports() const
{
    QFile file(component_ + QStringLiteral("/dbpassword"));
    file.open(QIODevice::ReadOnly);
    // Trimming drops a line end after the password, which would otherwise become part of it.
    const QString password = QString::fromUtf8(file.readAll()).trimmed();
    auto connection = ado::Connection::Create();
    ado::Error error;
    if (!connection->Open(QStringLiteral("DRIVER={Microsoft Access Driver (*.mdb)};DBQ=") + component_ +
                              QStringLiteral("/data.mdb"),
                          QString(), password, -1, &error))
        qFatal("cannot open the installed report database: %s", qPrintable(error.description));
    return connection;
}
