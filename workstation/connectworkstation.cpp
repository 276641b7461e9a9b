/*
 * Checks that the plug-in, the component folder and the database under the workstation's folder
 * exist, then writes the registry value, the data source and the ini key in that order, reporting
 * each on the sink once it is written. The first failure ends the run with a reason; steps done
 * before it stay in place.
 */
#include "connectworkstation.h"

#include "demostore.h"

#include <QDir>
#include <QFileInfo>

#include "ini/profile.h"
#include "odbc/accessdsn.h"
#include "registry/registry.h"

bool ConnectWorkstation(const QString& home, const QString& plugin, const QString& component, const LineSink& out,
                        QString* error)
{
    // Returns false so that a step can report and leave in one statement; error may be null.
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // The stored paths are made absolute because their readers may run in another working
    // directory.
    const QString homePath = QDir::cleanPath(QFileInfo(home).absoluteFilePath());
    const QString pluginPath = QDir::cleanPath(QFileInfo(plugin).absoluteFilePath());
    const QString componentPath = QDir::cleanPath(QFileInfo(component).absoluteFilePath());
    const QString database = demo::DatabasePath(homePath);

    // These checks come before the first write, so a missing input leaves the registry, the data
    // sources and the ini file as they were.
    if (!QFileInfo(pluginPath).isFile())
        return fail(QStringLiteral("the plug-in %1 does not exist").arg(pluginPath));
    if (!QFileInfo(componentPath).isDir())
        return fail(QStringLiteral("the component folder %1 does not exist").arg(componentPath));
    if (!QFileInfo(database).isFile())
        return fail(QStringLiteral("the workstation database %1 does not exist (run make-demo first)").arg(database));

    const QString key = QLatin1String(kPluginKey);
    if (!reg::SetString(Hive::LocalMachine, key, QLatin1String(kPluginValue), pluginPath))
        return fail(QStringLiteral("cannot write the registry value HKEY_LOCAL_MACHINE\\%1\\Path").arg(key));
    out(QStringLiteral("registry: HKEY_LOCAL_MACHINE\\%1\\%2 = %3").arg(key, QLatin1String(kPluginValue), pluginPath));

    if (!odbc::CreateAccessDsn(QLatin1String(kHostDataSource), database))
        return fail(QStringLiteral("cannot register the data source %1").arg(QLatin1String(kHostDataSource)));
    out(QStringLiteral("data source: %1 = %2").arg(QLatin1String(kHostDataSource), database));

    const QString ini = QDir(componentPath).filePath(QStringLiteral("pz.ini"));
    QString why;
    if (!profile::WriteString(QStringLiteral("system"), QStringLiteral("path"), homePath, ini, &why))
        return fail(QStringLiteral("cannot write %1: %2").arg(ini, why));
    out(QStringLiteral("ini: %1 [system] path = %2").arg(ini, homePath));
    return true;
}
