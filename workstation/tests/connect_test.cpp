// connect: the registry value, the data source and the INI key that join the workstation, the
// plug-in and the report component; read back through the platform's own readers.
#include "connectworkstation.h"
#include "demostore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "ini/profile.h"
#include "odbc/odbcinst.h"
#include "registry/registry.h"
#include "text/cp936.h"

// Calls ConnectWorkstation directly in this process. Each row starts from an empty registry, so
// what it reads back can only come from its own call.
class ConnectTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each data row, not just once for each test function.
    void init();
    void writesAllThree_data();
    void writesAllThree();
    void refusesMissingPieces_data();
    void refusesMissingPieces();

private:
    QString MakeHome(const QString& name);
    std::unique_ptr<QTemporaryDir> tmp_;
};

void ConnectTest::init()
{
    // Assigning a new folder deletes the previous one with all that the last row wrote.
    tmp_ = std::make_unique<QTemporaryDir>();
    QVERIFY(tmp_->isValid());
    // Set in the test's own environment, so that ConnectWorkstation and the readers used below
    // work on the same registry.
    qputenv("REPCORE_REGISTRY", QFile::encodeName(tmp_->filePath("registry")));
    QVERIFY(QDir().mkpath(tmp_->filePath("component")));
}

// A workstation folder with an (empty) database file.
QString ConnectTest::MakeHome(const QString& name)
{
    const QString home = tmp_->filePath(name);
    QDir().mkpath(home + "/database");
    QFile db(demo::DatabasePath(home));
    db.open(QIODevice::WriteOnly);
    return home;
}

void ConnectTest::writesAllThree_data()
{
    QTest::addColumn<QString>("homeName");
    QTest::addColumn<bool>("relative"); // arguments relative to the current folder
    QTest::newRow("absolute") << "ws" << false;
    QTest::newRow("relative") << "ws" << true;
    // The folder's name has to survive the way into pz.ini, which holds it in CP936.
    QTest::newRow("chinese folder") << "影像工作站" << false;
}

void ConnectTest::writesAllThree()
{
    QFETCH(QString, homeName);
    QFETCH(bool, relative);
    const QString home = MakeHome(homeName);
    const QString component = tmp_->filePath("component");
    const QString before = QDir::currentPath();
    QString error;
    QStringList lines;
    bool ok;
    if (relative) {
        // The plug-in is copied into the temporary folder so that the bare name "plugin.so" exists
        // there.
        QVERIFY(QFile::copy(QStringLiteral(FAKE_PLUGIN), tmp_->filePath("plugin.so")));
        QDir::setCurrent(tmp_->path());
        ok = ConnectWorkstation(homeName, "plugin.so", "component", [&](const QString& l) { lines << l; }, &error);
        // Put back before any further check, because a failing QVERIFY leaves the function and the
        // next row would start in a folder that is about to be deleted.
        QDir::setCurrent(before);
    } else {
        ok = ConnectWorkstation(home, QStringLiteral(FAKE_PLUGIN), component, [&](const QString& l) { lines << l; },
                                &error);
    }
    QVERIFY2(ok, qPrintable(error));
    QCOMPARE(lines.size(), 3);

    // All three settings must hold absolute paths even for relative arguments: "plugin.so" has to
    // come back as the full path in the temporary folder. A relative one would depend on the
    // folder the workstation is started from.
    const QString plugin = relative ? tmp_->filePath("plugin.so") : QStringLiteral(FAKE_PLUGIN);
    QCOMPARE(reg::GetString(Hive::LocalMachine, "SOFTWARE\\eFilm Medical\\eFilm\\eFilmStudyInterface", "Path"),
             std::optional<QString>(QDir::cleanPath(plugin)));

    const auto dsn = FindDataSource("Lumora");
    QVERIFY(dsn);
    QCOMPARE(dsn->driver, QStringLiteral("Microsoft Access Driver (*.mdb)"));
    QCOMPARE(dsn->dbq, QDir::cleanPath(demo::DatabasePath(home)));
    QCOMPARE(dsn->description, QStringLiteral("Lumora"));

    const QByteArray path = profile::ReadString("system", "path", component + "/pz.ini", 260);
    // The INI reader returns raw bytes, so they are decoded before they are compared.
    QCOMPARE(ansi::Decode(path), QDir::cleanPath(home));
}

void ConnectTest::refusesMissingPieces_data()
{
    QTest::addColumn<QString>("missing");
    QTest::newRow("plug-in") << "plug-in";
    QTest::newRow("component folder") << "component folder";
    QTest::newRow("database") << "database";
}

// Each row takes one piece away and leaves the other two in place, so the error can only be about
// that piece and must name it.
void ConnectTest::refusesMissingPieces()
{
    QFETCH(QString, missing);
    QString home = MakeHome("ws");
    QString plugin = QStringLiteral(FAKE_PLUGIN), component = tmp_->filePath("component");
    if (missing == "plug-in")
        plugin = tmp_->filePath("nothing.so");
    else if (missing == "component folder")
        component = tmp_->filePath("no-component");
    else
        home = tmp_->filePath("empty-home");

    QString error;
    QVERIFY(!ConnectWorkstation(home, plugin, component, [](const QString&) {}, &error));
    QVERIFY2(error.contains(missing), qPrintable(error));
    // Checked before anything is written.
    QVERIFY(!reg::GetString(Hive::LocalMachine, "SOFTWARE\\eFilm Medical\\eFilm\\eFilmStudyInterface", "Path"));
    QVERIFY(!FindDataSource("Lumora"));
    // In the "component folder" row this also shows that the absent folder was not created and
    // filled.
    QVERIFY(!QFile::exists(component + "/pz.ini"));
}

QTEST_GUILESS_MAIN(ConnectTest)
#include "connect_test.moc"
