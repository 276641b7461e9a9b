// The demo's reference data as demo.sh puts it into the demo's report database: the report
// window offers departments with their physicians, body parts of its type, methods, series and
// phrase hints. The shipped database has none of them.
#include "editorfixture.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>

namespace {

// What demo.sh runs: sqlite3 with the script on its input.
bool ApplyDemoReference(const QString& database, QString* error)
{
    // The script reaches sqlite3 as its standard input, so the input file has to be set before the
    // process starts.
    QProcess sqlite;
    sqlite.setStandardInputFile(ComponentFixture::SourceFile(QStringLiteral("scripts/demo-reference.sql")));
    // With -bail the shell stops at the first failing statement instead of running the rest, so a
    // broken script shows as a failed run.
    sqlite.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), database});
    // waitForFinished returns false both after 30 seconds and when sqlite3 could not be started;
    // in the second case standard error is empty and errorString tells why. The exit code has a
    // meaning just for a normal exit, hence the order of the tests.
    if (!sqlite.waitForFinished(30000) || sqlite.exitStatus() != QProcess::NormalExit || sqlite.exitCode() != 0) {
        *error = QString::fromUtf8(sqlite.readAllStandardError()) + sqlite.errorString();
        return false;
    }
    return true;
}

} // namespace

class DemoReferenceTest : public QObject {
    Q_OBJECT
    std::unique_ptr<EditorFixture> fixture_;

private slots:
    // Runs before each test function and each data row, so the script meets a fresh database and
    // no row sees another's inserts.
    void init() { fixture_ = std::make_unique<EditorFixture>(); }
    void cleanup() { fixture_.reset(); }

    void shippedDatabaseHasNone()
    {
        // A table name cannot be a bound parameter of an SQL statement, so it is put into the
        // text.
        for (const char* table : {"section", "doctor", "bodypart", "checkjs", "checkxl", "zymc"})
            QCOMPARE(fixture_->Count(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))), qint64(0));
    }

    void tables_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<qint64>("rows");
        QTest::newRow("departments") << "section" << qint64(5);
        QTest::newRow("physicians") << "doctor" << qint64(10);
        QTest::newRow("methods") << "checkjs" << qint64(5);
        QTest::newRow("series") << "checkxl" << qint64(7);
        QTest::newRow("phrases") << "zymc" << qint64(20);
    }
    void tables()
    {
        QFETCH(QString, table);
        QFETCH(qint64, rows);
        QString error;
        QVERIFY2(ApplyDemoReference(fixture_->Component().ReportDatabase(), &error), qPrintable(error));
        QCOMPARE(fixture_->Count(QStringLiteral("select count(*) from %1").arg(table)), rows);
        // Every physician belongs to a department of the list.
        QCOMPARE(fixture_->Count(QStringLiteral("select count(*) from doctor where ksid not in (select ksid from section)")),
                 qint64(0));
    }

    void bodyPartsOfEveryType_data()
    {
        QTest::addColumn<QString>("type");
        for (const char* type : {"CR", "CT", "MR", "DR"})
            QTest::newRow(type) << QString::fromLatin1(type);
    }
    void bodyPartsOfEveryType()
    {
        QFETCH(QString, type);
        QString error;
        QVERIFY2(ApplyDemoReference(fixture_->Component().ReportDatabase(), &error), qPrintable(error));
        // The script must be in the database before the window opens: the lists are checked right
        // after loading.
        auto window = fixture_->Open(type, QStringLiteral("insert"));
        const DataRecordUi& ui = window->Ui();
        QVERIFY(fixture_->Boxes().isEmpty());
        // Body parts depend on the type, so there is only a lower bound. The other four lists hold
        // exactly the rows of their tables, for example 5 departments and 7 series, with no blank
        // entry added.
        QVERIFY(ui.Combopart->count() >= 4);
        QCOMPARE(ui.Text6->count(), 5);
        QCOMPARE(ui.Combojs->count(), 5);
        QCOMPARE(ui.Text22->count(), 7);
        QCOMPARE(ui.Text7->count(), 10);
    }

    // A chosen department narrows the physicians to its own; a typed character brings hints.
    void theWindowUsesThem()
    {
        QString error;
        QVERIFY2(ApplyDemoReference(fixture_->Component().ReportDatabase(), &error), qPrintable(error));
        auto window = fixture_->Open(QStringLiteral("CT"), QStringLiteral("insert"));
        const DataRecordUi& ui = window->Ui();
        const int surgery = ui.Text6->findText(QStringLiteral("外科"));
        QVERIFY(surgery >= 0);
        // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so the test
        // emits it.
        ui.Text6->setCurrentIndex(surgery);
        emit ui.Text6->activated(surgery);
        QCOMPARE(Items(ui.Text7), (QStringList{"王志强", "刘敏"}));
        ui.Text15->setFocus();
        TypeText(ui.Text15, QStringLiteral("肺"));
        QVERIFY2(ui.Textmc->toPlainText().contains(QStringLiteral("双肺纹理清晰")), qPrintable(ui.Textmc->toPlainText()));
        QVERIFY(fixture_->Boxes().isEmpty());
    }
};

QTEST_MAIN(DemoReferenceTest)
#include "demoreference_test.moc"
