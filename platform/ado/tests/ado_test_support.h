// Fixtures shared by the data-access tests: databases made in a temporary folder.
#pragma once

#include "ado/ado.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace adotest {

inline QString DsnLess(const QString& file, const QString& password)
{
    return QStringLiteral("DRIVER={Microsoft Access Driver (*.mdb)};DBQ=%1;PWD=%2;").arg(file, password);
}

inline unsigned FileMode(const QString& file)
{
    struct stat info {};
    if (::stat(file.toUtf8().constData(), &info) != 0) return 0;
    return unsigned(info.st_mode & 07777);
}

// Creates a database in dir and opens it; fails the calling test on error.
inline std::shared_ptr<ado::Connection> MakeDatabase(const QTemporaryDir& dir, const QString& script,
                                                     const QString& password = QStringLiteral("secret"),
                                                     const QString& name = QStringLiteral("data.mdb"))
{
    const QString file = dir.filePath(name);
    ado::Error error;
    if (!ado::CreateDatabase(file, password, script, &error)) {
        qWarning("CreateDatabase: %s", qPrintable(error.description));
        return {};
    }
    auto connection = ado::Connection::Create();
    if (!connection->Open(DsnLess(file, password), QString(), QString(), -1, &error)) {
        qWarning("Open: %s", qPrintable(error.description));
        return {};
    }
    return connection;
}

} // namespace adotest
