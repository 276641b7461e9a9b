// The main window: its study list from the workstation database and the Report command, which
// runs the call sequence for the selected row with the typed user ID.
#include "mainwindow.h"
#include "msgboxrecorder.h"
#include "makedemo.h"
#include "pluginhost.h"
#include "reportwindowwatcher.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "forms/msgbox.h"
#include "registry/registry.h"

// The moc include at the end is needed because this Q_OBJECT class is defined in a source file.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void reportsSelectedRow_data();
    void reportsSelectedRow();
    void emptyListAsksForAStudy();

private:
    QTemporaryDir tmp_;
    QString home_;
    QStringList lines_;
    MsgBoxRecorder boxes_;
};

void MainWindowTest::initTestCase()
{
    QVERIFY(tmp_.isValid());
    // Must precede SetString, so that the plug-in path goes to a registry in the temporary folder.
    qputenv("REPCORE_REGISTRY", QFile::encodeName(tmp_.filePath("registry")));
    QVERIFY(reg::SetString(Hive::LocalMachine, "SOFTWARE\\eFilm Medical\\eFilm\\eFilmStudyInterface", "Path",
                           FAKE_PLUGIN));
    home_ = tmp_.filePath("ws");
    QString error;
    QVERIFY2(demo::MakeDemo(home_, [](const QString&) {}, &error), qPrintable(error));
}

// Runs before each data row. Without it the box from the fake plug-in's SetProperties would still
// be in boxes_ when emptyListAsksForAStudy expects exactly one prompt.
void MainWindowTest::init()
{
    lines_.clear();
    boxes_.clear();
}

void MainWindowTest::reportsSelectedRow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("uid");
    // The two rows cover both ways to start a report and both ends of the list. Row 0 belongs to
    // the UID ending in .1 and row 2 to the one ending in .3. The first keeps the default user ID
    // "1"; the second uses a non-ASCII one, which shows that the typed ID is passed on.
    QTest::newRow("first row, button") << 0 << false << "1" << "1.2.826.0.1.3680043.10.1043.1.1";
    QTest::newRow("last row, double click") << 2 << true << "王医生" << "1.2.826.0.1.3680043.10.1043.1.3";
}

void MainWindowTest::reportsSelectedRow()
{
    QFETCH(int, row);
    QFETCH(bool, doubleClick);
    QFETCH(QString, user);
    QFETCH(QString, uid);
    // The test never calls Load on the host, so the result line checked below can appear only if
    // the command loads the plug-in itself.
    PluginHost host([this](const QString& l) { lines_ << l; });
    ReportWindowWatcher watcher([](const QString&) {});
    MainWindow window(home_, host, watcher);
    QString error;
    QVERIFY2(window.LoadStudies(&error), qPrintable(error));
    auto* table = window.findChild<QTableWidget*>("StudyTable");
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(table->item(1, 1)->text(), QStringLiteral("李四"));
    QCOMPARE(window.UserId(), QStringLiteral("1"));

    window.SetUserId(user);
    table->selectRow(row);
    if (doubleClick)
        emit table->cellDoubleClicked(row, 0);
    else
        window.findChild<QPushButton*>("ReportButton")->click();
    QVERIFY(lines_.contains("CreateReport: study=" + uid + " user=" + user));
    QVERIFY(lines_.contains("CreateReport -> 1"));
    QCOMPARE(window.ExitCode(), 0);
}

void MainWindowTest::emptyListAsksForAStudy()
{
    PluginHost host([this](const QString& l) { lines_ << l; });
    ReportWindowWatcher watcher([](const QString&) {});
    // This folder is never created, so loading the studies must fail with an error that names the
    // database, and the table has no row to select.
    MainWindow window(tmp_.filePath("no-workstation"), host, watcher);
    QString error;
    QVERIFY(!window.LoadStudies(&error));
    QVERIFY(error.contains("DICOMdb.mdb"));
    window.findChild<QPushButton*>("ReportButton")->click();
    QCOMPARE(boxes_.Prompts(), QStringList{"Select a study first."});
    // No output at all means that the command stopped before it loaded or called the plug-in.
    QVERIFY(lines_.isEmpty());
}

QTEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"
