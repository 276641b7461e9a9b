// mkdatadb: makes the shipped report database.
//   mkdatadb --schema schema.sql --seed seed.sql --password-file dbpassword --out data.mdb
//            [--password-out component/dbpassword]
// The database is protected with the password held in the password file (UTF-8, trailing line end
// ignored). --password-out copies that file, mode 0600, beside the database, so the two always agree.
// An existing output database is refused, never overwritten.
#include "ado/ado.h"

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int Fail(const QString& message)
{
    std::fprintf(stderr, "mkdatadb: %s\n", qPrintable(message));
    return 1;
}

bool ReadFile(const QString& path, QByteArray* bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    *bytes = file.readAll();
    return true;
}

// Writes bytes to path with mode 0600 from the start, through a temporary file and a rename.
bool WritePrivateFile(const QString& path, const QByteArray& bytes)
{
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temporary = target + ".tmp";
    ::unlink(temporary.constData());
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, 0600) == 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() &&
              ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.constData(), target.constData()) == 0;
    if (!ok) ::unlink(temporary.constData());
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QMap<QString, QString> options;
    for (int i = 1; i < argc; ++i) {
        const QString name = QString::fromLocal8Bit(argv[i]);
        if (!name.startsWith(QLatin1String("--")) || i + 1 >= argc) return Fail(QStringLiteral("bad argument: ") + name);
        options.insert(name.mid(2), QString::fromLocal8Bit(argv[++i]));
    }
    for (const char* required : {"schema", "seed", "password-file", "out"}) {
        if (!options.contains(QLatin1String(required)))
            return Fail(QStringLiteral("usage: mkdatadb --schema S --seed S --password-file F --out data.mdb "
                                       "[--password-out F]"));
    }
    QByteArray schema, seed, passwordBytes;
    if (!ReadFile(options.value(QStringLiteral("schema")), &schema))
        return Fail(QStringLiteral("cannot read ") + options.value(QStringLiteral("schema")));
    if (!ReadFile(options.value(QStringLiteral("seed")), &seed))
        return Fail(QStringLiteral("cannot read ") + options.value(QStringLiteral("seed")));
    if (!ReadFile(options.value(QStringLiteral("password-file")), &passwordBytes))
        return Fail(QStringLiteral("cannot read ") + options.value(QStringLiteral("password-file")));

    QString password = QString::fromUtf8(passwordBytes);
    while (password.endsWith(QLatin1Char('\n')) || password.endsWith(QLatin1Char('\r'))) password.chop(1);

    const QString out = options.value(QStringLiteral("out"));
    const QString script = QString::fromUtf8(schema) + QLatin1Char('\n') + QString::fromUtf8(seed);
    ado::Error error;
    if (!ado::CreateDatabase(out, password, script, &error)) return Fail(error.description);

    if (options.contains(QStringLiteral("password-out")) &&
        !WritePrivateFile(options.value(QStringLiteral("password-out")), passwordBytes)) {
        QFile::remove(out);
        return Fail(QStringLiteral("cannot write ") + options.value(QStringLiteral("password-out")));
    }
    return 0;
}
