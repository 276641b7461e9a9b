/*
 * Picks the folder from the environment or from the program's location.
 */
#include "setupfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString SetupFolder()
{
    const QString overridden = qEnvironmentVariable("REPCORE_COMPONENT_DIR");
    if (!overridden.isEmpty())
        return QDir::cleanPath(overridden);
    const QString program = QCoreApplication::applicationDirPath();
    // Resolved as text: /opt/x/bin gives /opt/x/component, whether or not that exists.
    const QString component = QDir::cleanPath(program + QStringLiteral("/../component"));
    return QFileInfo(component).isDir() ? component : program;
}
