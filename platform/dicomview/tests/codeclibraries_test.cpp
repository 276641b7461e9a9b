// The libraries of the component folder load one decoder per codec: DCMTK's own CharLS and no
// other JPEG-LS library (two copies export the same symbols, and the first loaded serves both),
// OpenJPEG once, and nothing of GDCM.
#include <QDir>
#include <QProcess>
#include <QTest>

// Runs ldd on each library in the component folder and checks the names it prints. Since ldd also
// lists indirect dependencies, a codec pulled in by another library counts too.
class CodecLibrariesTest : public QObject {
    Q_OBJECT
private slots:
    void oneCopyOfEachCodec();
};

void CodecLibrariesTest::oneCopyOfEachCodec()
{
    const QDir component(qEnvironmentVariable("BUILD_DIR") + QStringLiteral("/component"));
    const QStringList libraries = component.entryList({QStringLiteral("*.so")}, QDir::Files);
    // These two checks keep an empty or wrong folder from passing with nothing examined.
    QVERIFY2(libraries.contains(QStringLiteral("libplatform.so")), qPrintable(component.path()));
    QVERIFY(libraries.contains(QStringLiteral("librepcore.so")));
    for (const QString& library : libraries) {
        QProcess ldd;
        ldd.start(QStringLiteral("ldd"), {component.filePath(library)});
        QVERIFY(ldd.waitForFinished(30000));
        QCOMPARE(ldd.exitCode(), 0);
        const QString out = QString::fromLocal8Bit(ldd.readAllStandardOutput());
        QStringList charls, openjpeg;
        for (const QString& line : out.split(QLatin1Char('\n'))) {
            // From "libopenjp2.so => /usr/lib/libopenjp2.so" this takes "libopenjp2.so", so a
            // directory name in the path cannot cause a match.
            const QString name = line.trimmed().section(QLatin1Char(' '), 0, 0);
            QVERIFY2(!name.contains(QLatin1String("gdcm"), Qt::CaseInsensitive),
                     qPrintable(QStringLiteral("%1 loads %2").arg(library, name)));
            if (name.contains(QLatin1String("charls"), Qt::CaseInsensitive))
                charls << name;
            if (name.contains(QLatin1String("openjp"), Qt::CaseInsensitive))
                openjpeg << name;
        }
        // A library without CharLS passes; otherwise the list must be this single name, so a
        // second copy fails as well as a different one.
        if (!charls.isEmpty())
            QVERIFY2(charls == QStringList{QStringLiteral("libdcmtkcharls.so.17")},
                     qPrintable(QStringLiteral("%1 loads %2").arg(library, charls.join(QLatin1String(", ")))));
        QVERIFY2(openjpeg.size() <= 1, qPrintable(QStringLiteral("%1 loads %2").arg(library, openjpeg.join(QLatin1String(", ")))));
    }
}

// Needs no display, since a QCoreApplication is enough for QProcess.
QTEST_GUILESS_MAIN(CodecLibrariesTest)
#include "codeclibraries_test.moc"
