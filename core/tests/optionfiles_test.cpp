// A report type becomes part of a file name only when it cannot leave the option folder.
#include "core/optionfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class OptionFilesTest : public QObject {
    Q_OBJECT
private slots:
    // The type is joined into a path, so separators of either system, two dots in a row and
    // control characters are refused, while a single dot and Chinese text are harmless there.
    void reportTypeInFileName_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << "CR" << true;
        QTest::newRow("chinese") << "乳腺" << true;
        QTest::newRow("single dot") << "C.R" << true;
        QTest::newRow("slash") << "../x" << false;
        QTest::newRow("only slash") << "a/b" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("dots") << "a..b" << false;
        // Joined from parts, because a NUL inside a plain literal would end the text at CR and
        // test a valid type.
        QTest::newRow("nul") << QString(QStringLiteral("CR") + QChar(0) + QStringLiteral("x")) << false;
        QTest::newRow("tab") << "C\tR" << false;
        QTest::newRow("line feed") << "CR\n" << false;
        QTest::newRow("delete") << QString(QStringLiteral("CR") + QChar(0x7f)) << false;
    }
    void reportTypeInFileName()
    {
        QFETCH(QString, type);
        QFETCH(bool, safe);
        QTemporaryDir folder;
        // The option folder is looked up through this variable, so each row gets an empty folder
        // of its own.
        qputenv("REPCORE_COMPONENT_DIR", folder.path().toUtf8());
        QCOMPARE(IsFileSafeReportType(type), safe);
        // A usable type gives a path even though no file exists yet; a refused one gives an empty
        // text, which names no file.
        const QString file = OptionsFile(type);
        if (safe)
            QCOMPARE(file, folder.path() + QStringLiteral("/option/options_") + type + QStringLiteral(".ini"));
        else
            QVERIFY(file.isEmpty() && !QFile::exists(file));
    }

    // Folder and file both differ in case from what is asked for. The result must be the spelling
    // on disk, since another would not open on a file system that tells case apart.
    void layoutFileIsFoundWithoutRegardToCase()
    {
        QTemporaryDir folder;
        qputenv("REPCORE_COMPONENT_DIR", folder.path().toUtf8());
        QDir().mkpath(folder.path() + QStringLiteral("/Option"));
        QFile file(folder.path() + QStringLiteral("/Option/OPTIONS_CT.INI"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QCOMPARE(OptionsFile(QStringLiteral("ct")), file.fileName());
    }
};

QTEST_APPLESS_MAIN(OptionFilesTest)
#include "optionfiles_test.moc"
