// ReadIni and WriteIni as the component's windows use them: the caller's default for a missing or
// empty value, the 143-byte limit of a read, and a value that cannot break the file's lines.
#include "core/modini.h"
#include "text/cp936.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// One temporary folder serves the whole run, so each test first writes or removes pz.ini instead
// of relying on what an earlier one left.
class ModIniTest : public QObject {
    Q_OBJECT
    QTemporaryDir folder_;
    QString File() const { return folder_.path() + QStringLiteral("/pz.ini"); }
    void Write(const QByteArray& bytes)
    {
        QFile file(File());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

private slots:
    // "D" is the default passed by the caller; a row that expects it shows that nothing usable was
    // found.
    void readIni_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        const QString yi = QStringLiteral("医");
        QTest::newRow("missing key") << QByteArray("[system]\r\nother=1\r\n") << "D";
        QTest::newRow("empty value") << QByteArray("[system]\r\nhname=\r\n") << "D";
        // Section and key match in another case, and the spaces around the value are dropped.
        QTest::newRow("cp936 value") << ansi::Encode(QStringLiteral("[System]\r\nHNAME = 人民医院 \r\n")).value()
                                     << QStringLiteral("人民医院");
        // 72 characters are 144 bytes. The limit of 143 falls inside the last one, which is
        // dropped whole, leaving 71 characters in 142 bytes.
        QTest::newRow("72 chinese cut to 71") << ansi::Encode(QStringLiteral("[system]\r\nhname=") + yi.repeated(72)).value()
                                              << yi.repeated(71);
        QTest::newRow("144 ascii cut to 143") << QByteArray("[system]\r\nhname=") + QByteArray(144, 'a')
                                              << QString(143, u'a');
    }
    void readIni()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        Write(content);
        QCOMPARE(ReadIni(QStringLiteral("system"), QStringLiteral("hname"), QStringLiteral("D"), File()), expected);
    }

    void writeThenRead()
    {
        // Starts without a file, so WriteIni has to create it.
        QFile::remove(File());
        // The CR and the LF each become a space, hence the two spaces in a row below. Written as
        // they are, they would start a new section.
        QVERIFY(WriteIni(QStringLiteral("system"), QStringLiteral("hname"), QStringLiteral("第一\r\n[parameter]\r\nmachine=x"), File()));
        QCOMPARE(ReadIni(QStringLiteral("system"), QStringLiteral("hname"), QString(), File()),
                 QStringLiteral("第一  [parameter]  machine=x"));
        QCOMPARE(ReadIni(QStringLiteral("parameter"), QStringLiteral("machine"), QStringLiteral("none"), File()),
                 QStringLiteral("none"));
        // A value that CP936 cannot hold is refused, not stored with a substitute.
        QVERIFY(!WriteIni(QStringLiteral("system"), QStringLiteral("hname"), QStringLiteral("emoji 😀"), File()));
        // A missing folder is not created.
        QVERIFY(!WriteIni(QStringLiteral("system"), QStringLiteral("hname"), QStringLiteral("x"),
                          folder_.path() + QStringLiteral("/missing/pz.ini")));
    }
};

QTEST_APPLESS_MAIN(ModIniTest)
#include "modini_test.moc"
