// The whole road: the workstation stand-in calls the real plug-in, which starts the real report
// component through COM, on an installation of its own and the demo workstation.
#include "ado/ado.h"
#include "com/com.h"
#include "connectworkstation.h"
#include "democontent.h"
#include "forms/cursorlock.h"
#include "forms/formbase.h"
#include "forms/msgbox.h"
#include "makedemo.h"
#include "odbc/odbcinst.h"
#include "pluginhost.h"
#include "regsvr/selfregister.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A copy of what the report window held while it was open; the form is unloaded before the test
// looks at the values.
struct Shown {
    QString openStatus, savebj, updateId, efilmId;
    QStringList trace;
    QMap<QString, QString> fields;
    // Starts as true so that a record nobody filled in fails the check for a free cursor.
    bool cursorLocked = true;
};

// Looks for a line edit first, then for a combo box. The marker text keeps a field that does not
// exist apart from one that is empty.
QString FieldText(QWidget* form, const char* name)
{
    const QString objectName = QString::fromLatin1(name);
    if (auto* edit = form->findChild<QLineEdit*>(objectName)) return edit->text();
    if (auto* combo = form->findChild<QComboBox*>(objectName)) return combo->currentText();
    return QStringLiteral("<missing>");
}

void CopyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    // Hidden entries are listed too, so the .instance files have to be left out by name. Both name
    // filters apply to files only; folders are always entered.
    for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (entry.isDir())
            CopyFolder(entry.filePath(), to + u'/' + entry.fileName());
        else if (!entry.fileName().endsWith(u".so") && !entry.fileName().startsWith(u".instance"))
            QFile::copy(entry.filePath(), to + u'/' + entry.fileName());
    }
}
} // namespace

// One installation serves all test functions, so a test that damages or changes it must put that
// right before its first check: a failed check returns at once.
class EndToEndTest : public QObject {
    Q_OBJECT
    QTemporaryDir root_;
    QString component_;
    QString home_;
    // Declared after root_ and therefore destroyed before it, while the temporary folder still
    // exists.
    PluginHost host_{[](const QString&) {}};
    QList<MsgBoxRecord> boxes_;
    QList<Shown> shown_;
    int lockDelta_ = 0, unlockDelta_ = 0;

    // Judges the latest Report call. Asking for exactly one lock and one unlock also catches a
    // second balanced pair, which the final state alone would hide.
    void ExpectCursorFreedOnce()
    {
        QVERIFY(!cursor::IsLocked());
        QCOMPARE(lockDelta_, 1);
        QCOMPARE(unlockDelta_, 1);
    }

    // Trimmed because a line end in the file would otherwise become part of the password.
    QString Password() const
    {
        QFile file(component_ + QStringLiteral("/dbpassword"));
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll()).trimmed();
    }

    std::shared_ptr<ado::Connection> OpenReports()
    {
        auto connection = ado::Connection::Create();
        ado::Error error;
        // QVERIFY returns without a value and cannot be used in a function that returns one, so a
        // failure here ends the whole program.
        if (!connection->Open(QStringLiteral("DRIVER={Microsoft Access Driver (*.mdb)};DBQ=") + component_ +
                                  QStringLiteral("/data.mdb"),
                              QString(), Password(), -1, &error))
            qFatal("cannot open the installed report database: %s", qPrintable(error.description));
        return connection;
    }

    // Empties the records of the previous call and keeps the lock counts as differences, because
    // the counters run on from test to test. Tests go through here rather than calling the host
    // directly.
    int Report(const QString& study, const QString& user = QStringLiteral("1"))
    {
        boxes_.clear();
        shown_.clear();
        const int locks = cursor::LockCount();
        const int unlocks = cursor::UnlockCount();
        const int result = host_.CreateReport(study, user);
        lockDelta_ = cursor::LockCount() - locks;
        unlockDelta_ = cursor::UnlockCount() - unlocks;
        return result;
    }

private slots:
    void initTestCase()
    {
        const QString built = qEnvironmentVariable("BUILD_DIR") + QStringLiteral("/component");
        component_ = root_.path() + QStringLiteral("/component");
        home_ = root_.path() + QStringLiteral("/workstation");
        CopyFolder(built, component_);
        // The copy takes over the permissions of the built file, and the tests insert rows into
        // it.
        QFile::setPermissions(component_ + QStringLiteral("/data.mdb"), QFile::ReadOwner | QFile::WriteOwner);
        // The environment is set before registration and loading, which come next; the registry
        // then lies in the temporary folder.
        qputenv("REPCORE_REGISTRY", (root_.path() + QStringLiteral("/registry")).toUtf8());
        qputenv("REPCORE_COMPONENT_DIR", component_.toUtf8());
        qunsetenv("REPCORE_DB_PASSWORD");

        QString error;
        QCOMPARE(RunSelfRegistration(built + QStringLiteral("/librepcore.so"), false, &error), S_OK);
        QVERIFY2(demo::MakeDemo(home_, [](const QString&) {}, &error), qPrintable(error));
        // The workstation folder has to be made before it can be connected. The libraries are
        // taken from the build folder, as CopyFolder leaves them out of the copy.
        QVERIFY2(ConnectWorkstation(home_, built + QStringLiteral("/libhostbridge.so"), component_,
                                    [](const QString&) {}, &error),
                 qPrintable(error));
        QVERIFY2(host_.Load(&error), qPrintable(error));

        SetMsgBoxHook([this](const MsgBoxRecord& box) {
            boxes_ << box;
            return vb::vbOK;
        });
        // Reads the form without showing it. Other forms are unloaded in the same way but not
        // recorded, so shown_ counts report windows only.
        FormBase::SetModalHook([this](FormBase* form) {
            Shown seen;
            seen.cursorLocked = cursor::IsLocked();
            seen.openStatus = form->property("OpenStatus").toString();
            seen.savebj = form->property("Savebj").toString();
            seen.updateId = form->property("UpdateIdout").toString();
            seen.efilmId = form->property("EfilmID").toString();
            seen.trace = form->property("Trace").toStringList();
            for (const char* name : {"Text1", "Text2", "Text3", "Text4", "Text9", "Text20"})
                seen.fields[QString::fromLatin1(name)] = FieldText(form, name);
            if (form->objectName() == u"DataRecord") shown_ << seen;
            form->Unload();
            return 0;
        });
    }

    void cleanupTestCase()
    {
        SetMsgBoxHook(nullptr);
        FormBase::SetModalHook(nullptr);
    }

    void newReportIsPrefilledFromTheWorkstation()
    {
        const QString study = demo::StudyUid(2); // CT, 李四, F
        QCOMPARE(Report(study), 1);
        QVERIFY(boxes_.isEmpty());
        QCOMPARE(shown_.size(), 1);
        const Shown& seen = shown_.first();
        QCOMPARE(seen.openStatus, QStringLiteral("CT"));
        QCOMPARE(seen.savebj, QStringLiteral("insert"));
        QCOMPARE(seen.efilmId, study);
        QCOMPARE(seen.trace.size(), 4);
        // At load Text1 is still empty, yet the hook finds the patient's id in it: the fields are
        // filled between the load and the modal show.
        QCOMPARE(seen.trace.last(), QStringLiteral("load OpenStatus=CT Savebj=insert UpdateId= EfilmID=%1 Text1=").arg(study));
        const demo::Study* demoStudy = nullptr;
        for (const demo::Study& s : demo::Studies())
            if (s.uid == study) demoStudy = &s;
        QVERIFY(demoStudy);
        const demo::Patient* patient = demo::FindPatient(demoStudy->patientUid);
        QCOMPARE(seen.fields.value(QStringLiteral("Text1")), patient->id);
        QCOMPARE(seen.fields.value(QStringLiteral("Text2")), patient->name);
        QCOMPARE(seen.fields.value(QStringLiteral("Text3")), QStringLiteral("女"));
        QCOMPARE(seen.fields.value(QStringLiteral("Text4")), QStringLiteral("岁"));
        const QString date = demoStudy->date;
        QCOMPARE(seen.fields.value(QStringLiteral("Text9")), date.left(4) + u'-' + date.mid(4, 2) + u'-' + date.mid(6, 2));
        const QString time = demoStudy->time;
        // Six digits become a clock time: 093015 is expected as 09:30:15.
        QCOMPARE(seen.fields.value(QStringLiteral("Text20")), time.left(2) + u':' + time.mid(2, 2) + u':' + time.mid(4, 2));
        QVERIFY(!seen.cursorLocked);
        ExpectCursorFreedOnce();
        QCOMPARE(CoApartmentDepth(), 0);
    }

    void storedReportOpensWithoutTheWorkstation()
    {
        const QString study = demo::StudyUid(1);
        auto connection = OpenReports();
        ado::Error error;
        qint64 rows = 0;
        QVERIFY(connection->Execute(QStringLiteral("insert into reports (brname, StudyInstanceUID, Modality) values (?, ?, ?)"),
                                    {QStringLiteral("张三"), study, QStringLiteral("CR")}, &rows, &error));
        const qint64 ctid = connection->LastInsertRowId();
        // Gives up the test's own connection before the component opens the same database.
        connection.reset();
        // Without the workstation's data source any workstation query would fail.
        SQLConfigDataSource(nullptr, ODBC_REMOVE_DSN, QStringLiteral("Microsoft Access Driver (*.mdb)"),
                            QStringLiteral("DSN=Lumora") + QChar(0) + QChar(0));
        // The result is kept and checked later, because the data source must be connected again
        // first; a failed check here would leave the following tests without it.
        const int result = Report(study);
        QString ignored;
        ConnectWorkstation(home_, qEnvironmentVariable("BUILD_DIR") + QStringLiteral("/component/libhostbridge.so"),
                           component_, [](const QString&) {}, &ignored);
        QCOMPARE(result, 1);
        QVERIFY(boxes_.isEmpty());
        QCOMPARE(shown_.size(), 1);
        QCOMPARE(shown_.first().savebj, QStringLiteral("update"));
        QCOMPARE(shown_.first().openStatus, QStringLiteral("CR"));
        // The id is expected with a leading blank, so row 5 appears as " 5".
        QCOMPARE(shown_.first().updateId, QStringLiteral(" %1").arg(ctid));
        ExpectCursorFreedOnce();
    }

    void unknownStudyShowsTheComponentsBox()
    {
        // The call returns 1 although no report opens, so only the recorded boxes and windows tell
        // the outcomes apart.
        QCOMPARE(Report(QStringLiteral("1.2.3.4.5.6.7")), 1);
        QVERIFY(shown_.isEmpty());
        QCOMPARE(boxes_.size(), 1);
        QCOMPARE(boxes_.first().prompt, QStringLiteral("在Efilm数据库中没找到记录"));
        // The title tells who raised the box: repcore here, hostbridge when the report database
        // cannot be opened.
        QCOMPARE(boxes_.first().title, QStringLiteral("repcore"));
        QCOMPARE(boxes_.first().icon(), 0);
        ExpectCursorFreedOnce();
    }

    void unreachableReportDatabaseShowsTheBridgesBox_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("missing data.mdb") << "missing";
        QTest::newRow("wrong password") << "password";
    }
    // Runs once per kind of damage. Both are undone right after the call and before the results
    // are compared, so the second row starts from a working installation.
    void unreachableReportDatabaseShowsTheBridgesBox()
    {
        QFETCH(QString, damage);
        const QString file = component_ + QStringLiteral("/data.mdb");
        const QString aside = file + QStringLiteral(".aside");
        if (damage == u"missing") QVERIFY(QFile::rename(file, aside));
        if (damage == u"password") qputenv("REPCORE_DB_PASSWORD", "wrong");
        const int result = Report(demo::StudyUid(2));
        if (damage == u"missing") QVERIFY(QFile::rename(aside, file));
        qunsetenv("REPCORE_DB_PASSWORD");
        QCOMPARE(result, 1);
        QVERIFY(shown_.isEmpty());
        QCOMPARE(boxes_.size(), 1);
        QCOMPARE(boxes_.first().prompt, QStringLiteral("因网络故障或ODBC配置错误，与数据库连接失败\r\n网络出现故障"));
        QCOMPARE(boxes_.first().title, QStringLiteral("hostbridge"));
        QCOMPARE(boxes_.first().icon(), vb::vbExclamation);
        ExpectCursorFreedOnce();
        // The apartment depth must be back at zero on the failing path too, as after a report that
        // opened.
        QCOMPARE(CoApartmentDepth(), 0);
    }
};

QTEST_MAIN(EndToEndTest)
#include "tst_endtoend.moc"
