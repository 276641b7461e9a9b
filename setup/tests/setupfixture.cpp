/*
 * Builds a throwaway program folder, points the process at it through environment variables and
 * hands out its paths. The constructor sets the variables before it registers the control
 * libraries, so the registrations land in the temporary registry. A test then makes workstation
 * folders as it needs them and compares snapshots of the registry files and pz.ini taken before
 * and after an action.
 */
#include "setupfixture.h"

#include "regsvr/selfregister.h"

#include <QDir>
#include <QFile>

namespace {
void CopyFiles(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList(QDir::Files))
        QFile::copy(from + u'/' + name, to + u'/' + name);
}

// Makes the missing parent folders too, and replaces any earlier content with the word "fixture".
// A failure aborts the test program.
void Touch(const QString& file)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot make %s", qPrintable(file));
    f.write("fixture");
}
} // namespace

SetupFixture::SetupFixture()
{
    QDir().mkpath(RegistryFolder());
    qputenv("REPCORE_REGISTRY", RegistryFolder().toUtf8());
    qputenv("REPCORE_COMPONENT_DIR", ProgramFolder().toUtf8());
    const QString built = qEnvironmentVariable("BUILD_DIR") + QStringLiteral("/component");
    for (const char* folder : {"skin", "ico"})
        CopyFiles(built + u'/' + QLatin1String(folder), ProgramFolder() + u'/' + QLatin1String(folder));
    for (const char* library : {"libqntitlebar.so", "libhuebtn.so"}) {
        QString error;
        if (FAILED(RunSelfRegistration(built + u'/' + QLatin1String(library), false, &error)))
            qFatal("cannot register %s: %s", library, qPrintable(error));
    }
    Touch(Plugin());
}

SetupFixture::~SetupFixture()
{
    qunsetenv("REPCORE_COMPONENT_DIR");
}

QString SetupFixture::Workstation(const QString& name, bool withDatabase) const
{
    const QString folder = Root() + u'/' + name;
    QDir().mkpath(folder);
    if (withDatabase)
        Touch(folder + QStringLiteral("/database/DICOMdb.mdb"));
    return folder;
}

QByteArray SetupFixture::Bytes(const QString& file)
{
    QFile f(file);
    // The marker keeps a missing file distinct from an empty one, so a snapshot also changes when
    // a file is merely created.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

QByteArray SetupFixture::Stores() const
{
    return Bytes(RegistryFolder() + QStringLiteral("/HKLM.reg")) + '\n' + Bytes(RegistryFolder() + QStringLiteral("/HKCU.reg")) +
           '\n' + Bytes(PzIni());
}
