// Runs the built demo program with its screenshot option on the build's component folder, in a
// registry of its own, and checks the two pictures it writes: the framed window and its menu.
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class SkindemoTest : public QObject {
    Q_OBJECT

private slots:
    void screenshotsOfTheWindowAndItsMenu()
    {
        QTemporaryDir registry, out;
        if (qEnvironmentVariableIsSet("SKINDEMO_KEEP"))
            out.setAutoRemove(false);
        const QString png = out.filePath(QStringLiteral("demo.png"));
        const QString menuPng = out.filePath(QStringLiteral("demo-menu.png"));

        QProcess demo;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("REPCORE_REGISTRY"), registry.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        demo.setProcessEnvironment(env);
        const QString component = QDir(qEnvironmentVariable("BUILD_DIR")).filePath(QStringLiteral("component"));
        demo.start(QStringLiteral(SKINDEMO_PATH),
                   {QStringLiteral("--component"), component, QStringLiteral("--screenshot"), png});
        QVERIFY(demo.waitForFinished(30000));
        QVERIFY2(demo.exitStatus() == QProcess::NormalExit && demo.exitCode() == 0,
                 demo.readAllStandardError().constData());
        qInfo("skindemo pictures: %s, %s", qPrintable(png), qPrintable(menuPng));

        const QImage window(png);
        QVERIFY(!window.isNull());
        QVERIFY2(window.width() >= 400 && window.height() >= 300,
                 qPrintable(QStringLiteral("%1x%2").arg(window.width()).arg(window.height())));
        // The frame's outer ring &HB08000 and the white ring inside it, at a corner and mid-edge.
        const QRgb blue = qRgb(0, 128, 176), white = qRgb(255, 255, 255);
        QCOMPARE(window.pixel(0, 0) & 0xFFFFFF, blue & 0xFFFFFF);
        QCOMPARE(window.pixel(1, 1) & 0xFFFFFF, white & 0xFFFFFF);
        QCOMPARE(window.pixel(window.width() - 1, window.height() / 2) & 0xFFFFFF, blue & 0xFFFFFF);
        QCOMPARE(window.pixel(window.width() / 2, window.height() - 2) & 0xFFFFFF, white & 0xFFFFFF);

        // The settings menu: eleven items of 26 pixels and two separators, its left band in the
        // report window's colour &HD28E00.
        const QImage menu(menuPng);
        QVERIFY(!menu.isNull());
        QVERIFY2(menu.width() >= 100 && menu.height() >= 9 * 26,
                 qPrintable(QStringLiteral("%1x%2").arg(menu.width()).arg(menu.height())));
        QCOMPARE(menu.pixel(3, 3 + 13) & 0xFFFFFF, qRgb(0x00, 0x8E, 0xD2) & 0xFFFFFF);
    }
};

QTEST_MAIN(SkindemoTest)
#include "skindemo_test.moc"
