// The plug-in host against a fake plug-in: finding and loading it, the call sequence with its
// arguments and CP936 strings, the output lines, and what counts as unexpected.
#include "msgboxrecorder.h"
#include "fakeplugin.h"
#include "pluginhost.h"

#include <QTemporaryDir>
#include <QTest>
#include <dlfcn.h>

#include "forms/msgbox.h"
#include "registry/registry.h"
#include "text/cp936.h"

namespace {

const char kKey[] = "SOFTWARE\\eFilm Medical\\eFilm\\eFilmStudyInterface";

// Asks the library the host has loaded, so the record is the one its calls filled. The result is
// null while the plug-in is not loaded, and the pointer is good only as long as a host keeps it
// loaded.
const FakeCall* Last(const char* name)
{
    void* handle = dlopen(FAKE_PLUGIN, RTLD_NOW | RTLD_NOLOAD); // only once the host has loaded it
    if (!handle)
        return nullptr;
    auto fn = reinterpret_cast<FakeLastCallFn>(dlsym(handle, "FakeLastCall"));
    dlclose(handle); // drops the reference NOLOAD took
    return fn ? fn(name) : nullptr;
}

HbArg LastWindow()
{
    void* handle = dlopen(FAKE_PLUGIN, RTLD_NOW | RTLD_NOLOAD);
    auto fn = handle ? reinterpret_cast<FakeWindowFn>(dlsym(handle, "FakeWindow")) : nullptr;
    // -1 means the window could not be read; the sequence test passes -5, so the two can't be
    // confused.
    const HbArg window = fn ? fn() : -1;
    if (handle)
        dlclose(handle);
    return window;
}

// A plug-in that is not loaded counts as 0 calls, so a test can take its starting count at any
// time.
int Calls(const char* name)
{
    const FakeCall* call = Last(name);
    return call ? call->count : 0;
}

} // namespace

class PluginHostTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void loadFailures_data();
    void loadFailures();
    void sequence();
    void secondStudySkipsActivation();
    void refusesUnencodable_data();
    void refusesUnencodable();
    void unexpectedResults_data();
    void unexpectedResults();

private:
    QTemporaryDir tmp_;
    QStringList lines_;
    MsgBoxRecorder boxes_;
};

void PluginHostTest::initTestCase()
{
    QVERIFY(tmp_.isValid());
    qputenv("REPCORE_REGISTRY", QFile::encodeName(tmp_.filePath("registry")));
}

// The path is written anew before each data row because loadFailures deletes or replaces it.
void PluginHostTest::init()
{
    lines_.clear();
    boxes_.clear();
    QVERIFY(reg::SetString(Hive::LocalMachine, kKey, "Path", FAKE_PLUGIN));
}

// Runs even when a check has ended the test early, so a forced result can't leak into the next
// row.
void PluginHostTest::cleanup()
{
    qunsetenv("FAKEPLUGIN_RESULTS");
    qunsetenv("FAKEPLUGIN_NO_NUL");
}

// Each row pairs a path with a text the error must contain, so that the message tells which step
// failed. The last row uses the build without CanExit, which shows that a missing export is
// noticed at loading and not at the first call.
void PluginHostTest::loadFailures_data()
{
    QTest::addColumn<QString>("path"); // registry value; "-" = none
    QTest::addColumn<QString>("named");
    QTest::newRow("no value") << "-" << "Path";
    QTest::newRow("empty value") << "" << "Path";
    QTest::newRow("no such file") << tmp_.filePath("missing.so") << "missing.so";
    QTest::newRow("not a library") << tmp_.filePath("registry") << "registry";
    QTest::newRow("missing export") << FAKE_PLUGIN_NO_CANEXIT << "CanExit";
}

void PluginHostTest::loadFailures()
{
    QFETCH(QString, path);
    QFETCH(QString, named);
    // The value to delete is there because init has just written it.
    if (path == "-")
        QVERIFY(reg::DeleteValue(Hive::LocalMachine, kKey, "Path"));
    else
        QVERIFY(reg::SetString(Hive::LocalMachine, kKey, "Path", path));
    PluginHost host([this](const QString& l) { lines_ << l; });
    QString error;
    QVERIFY(!host.Load(&error));
    QVERIFY2(error.contains(named), qPrintable(error));
    QVERIFY(!host.IsLoaded());
    // After a failed load the host can still be called: it answers -1 or NotLoaded and writes no
    // line.
    QCOMPARE(host.CreateReport("1.2", "1"), -1);
    QCOMPARE(host.RunStudy("1.2", "1", 0, &error), PluginHost::Outcome::NotLoaded);
    QVERIFY(lines_.isEmpty());
}

void PluginHostTest::sequence()
{
    PluginHost host([this](const QString& l) { lines_ << l; });
    QString error;
    QVERIFY2(host.Load(&error), qPrintable(error));
    QVERIFY(host.Load(&error)); // loaded once

    // Counts are compared with this starting value because the plug-in's records outlive a single
    // host if the library stays loaded.
    const int before = Calls("CreateReport");
    int atBefore = -1, atAfter = -1;
    // The hooks read the count at the moment they run, which proves that one comes before the
    // export is entered and the other after it has returned.
    host.beforeCreateReport = [&] { atBefore = Calls("CreateReport"); };
    host.afterCreateReport = [&] { atAfter = Calls("CreateReport"); };
    const QString uid = "1.2.826.0.1.3680043.10.1043.1.2";
    const QString user = "张医生";
    // A negative window value shows that the sign survives the way through the host to
    // SetProperties.
    QCOMPARE(host.RunStudy(uid, user, HbArg(-5), &error), PluginHost::Outcome::Done);
    QVERIFY(host.AllExpected());
    QCOMPARE(atBefore, before);
    QCOMPARE(atAfter, before + 1);

    // The whole list is compared, so the order of the calls is checked and an extra line fails the
    // test.
    QCOMPARE(lines_, (QStringList{
                         "plugin: " FAKE_PLUGIN,
                         "SetProperties -> 1",
                         "OnActivateApp -> 1",
                         "OnStudyOpen -> 1",
                         "GetStudyStatus -> 1 studyStatus=\"Reported\" userStatus=\"NewUser\"",
                         "CreateReport: study=" + uid + " user=" + user,
                         "CreateReport -> 1",
                         "OnStudyClose -> 1",
                     }));
    QCOMPARE(LastWindow(), HbArg(-5));
    QCOMPARE(boxes_.size(), 1); // the fake plug-in's SetProperties box
    QVERIFY(boxes_[0].prompt.contains("Window Handle: -5"));

    const FakeCall* create = Last("CreateReport");
    QVERIFY(create);
    // The placeholder for argument n is 0x1000 + n, so the first eleven run from 0x1001 to 0x100B.
    // Arguments 12 and 13 are the strings, and the numbering goes on behind them as if they had
    // used up their places: argument 14 is 0x100E.
    for (int i = 0; i < 11; ++i)
        QCOMPARE(create->args[i], HbArg(0x1001 + i));
    QCOMPARE(create->args[13], HbArg(0x100E));
    QCOMPARE(create->args[14], HbArg(0x100F));
    QCOMPARE(QByteArray::fromStdString(create->first), uid.toLatin1());
    QCOMPARE(QByteArray::fromStdString(create->second), *ansi::Encode(user)); // CP936, not UTF-8
    // The line above uses the program's own encoder, so a mistake there would go unseen; these
    // fixed bytes catch it. Three characters take six bytes in CP936, where UTF-8 would need nine.
    QCOMPARE(QByteArray::fromStdString(create->second), QByteArray("\xd5\xc5\xd2\xbd\xc9\xfa"));

    for (const char* name : {"OnStudyOpen", "OnStudyClose"})
        for (int i = 0; i < 15; ++i)
            QCOMPARE(Last(name)->args[i], HbArg(0x1001 + i));
    const FakeCall* status = Last("GetStudyStatus");
    for (int i = 0; i < 15; ++i)
        QCOMPARE(status->args[i], HbArg(0x1001 + i));
    // The host must pass two separate buffers, or the second status would overwrite the first.
    QVERIFY(status->args[15] && status->args[16] && status->args[15] != status->args[16]);
    QCOMPARE(status->args[17], HbArg(0));

    // CanExit is not part of RunStudy, so its line is checked on its own.
    lines_.clear();
    QCOMPARE(host.CanExit(), 1);
    QCOMPARE(lines_, QStringList{"CanExit -> 1"});
}

// SetProperties and OnActivateApp belong to the first study of a host. The second one starts at
// OnStudyOpen, and the box count stays at the one from the first.
void PluginHostTest::secondStudySkipsActivation()
{
    PluginHost host([this](const QString& l) { lines_ << l; });
    QString error;
    QVERIFY(host.Load(&error));
    QCOMPARE(host.RunStudy("1.1", "1", 1, &error), PluginHost::Outcome::Done);
    lines_.clear();
    const int before = Calls("CreateReport");
    // An empty user ID is allowed and the report is still created. The fake records null and an
    // empty string alike, so this does not tell which of them was passed.
    QCOMPARE(host.RunStudy("1.2", "", 1, &error), PluginHost::Outcome::Done);
    QCOMPARE(Calls("CreateReport"), before + 1);
    QCOMPARE(lines_.first(), QStringLiteral("OnStudyOpen -> 1"));
    QVERIFY(!lines_.join('\n').contains("SetProperties"));
    QCOMPARE(Last("CreateReport")->second, std::string());
    QCOMPARE(boxes_.size(), 1);
}

void PluginHostTest::refusesUnencodable_data()
{
    QTest::addColumn<QString>("uid");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("named");
    // The emoji and the Korean syllable have no code in CP936. They are written as UTF-8 bytes,
    // and each row spoils one of the two strings so that the error must name the right one.
    QTest::newRow("user") << "1.2.3" << QString::fromUtf8("doc\xF0\x9F\x98\x80") << "user ID";
    QTest::newRow("study") << QString::fromUtf8("1.2.\xEA\xB0\x80") << "1" << "Study Instance UID";
}

void PluginHostTest::refusesUnencodable()
{
    QFETCH(QString, uid);
    QFETCH(QString, user);
    QFETCH(QString, named);
    PluginHost host([this](const QString& l) { lines_ << l; });
    QString error;
    QVERIFY(host.Load(&error));
    // OnStudyOpen is counted as well, to show that both strings are checked before the study is
    // opened and no study is left open by a refusal.
    const int created = Calls("CreateReport"), opened = Calls("OnStudyOpen");
    QCOMPARE(host.RunStudy(uid, user, 1, &error), PluginHost::Outcome::NotEncodable);
    QVERIFY2(error.contains(named), qPrintable(error));
    QCOMPARE(Calls("CreateReport"), created);
    QCOMPARE(Calls("OnStudyOpen"), opened);
    // Calling CreateReport directly must refuse the same strings, without going through RunStudy.
    QCOMPARE(host.CreateReport(uid, user), -1);
    QCOMPARE(Calls("CreateReport"), created);
}

void PluginHostTest::unexpectedResults_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("line");
    QTest::newRow("OnStudyOpen 0") << QByteArray("FAKEPLUGIN_RESULTS") << QByteArray("OnStudyOpen=0")
                                   << "OnStudyOpen -> 0";
    QTest::newRow("CreateReport 0") << QByteArray("FAKEPLUGIN_RESULTS") << QByteArray("CreateReport=0")
                                    << "CreateReport -> 0";
    QTest::newRow("OnStudyClose -1") << QByteArray("FAKEPLUGIN_RESULTS") << QByteArray("OnStudyClose=-1")
                                     << "OnStudyClose -> -1";
    // Here the result is still 1, so only the unterminated buffers can make the call unexpected.
    QTest::newRow("status without NUL") << QByteArray("FAKEPLUGIN_NO_NUL") << QByteArray("1")
                                        << "GetStudyStatus -> 1 studyStatus=<no NUL> userStatus=<no NUL>";
}

void PluginHostTest::unexpectedResults()
{
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, value);
    QFETCH(QString, line);
    // The fake reads its variables at each call, so this works even if the library was already
    // loaded.
    qputenv(variable.constData(), value);
    PluginHost host([this](const QString& l) { lines_ << l; });
    QString error;
    QVERIFY(host.Load(&error));
    // Done says only that the sequence ran to its end; whether the results were as expected is
    // told by AllExpected.
    QCOMPARE(host.RunStudy("1.2", "1", 1, &error), PluginHost::Outcome::Done);
    QVERIFY(lines_.contains(line));
    QVERIFY(!host.AllExpected());
    QVERIFY(lines_.join('\n').contains("unexpected: "));
    // The row that forces OnStudyClose to -1 can't have the line with 1, hence the second
    // condition.
    QVERIFY(lines_.contains("OnStudyClose -> 1") || line.startsWith("OnStudyClose")); // the sequence goes on
}

QTEST_MAIN(PluginHostTest)
#include "pluginhost_test.moc"
