// The plug-in's exports as a workstation calls them, against a stand-in report component.
#include "msgboxrecorder.h"
#include "../hostbridge_exports.h"
#include "entry/clsreportinterface.h"
#include "com/registration.h"
#include "fakereport.h"
#include "forms/msgbox.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <dlfcn.h>

namespace {
// The filler values carry their own position, 0x100B being argument 11, so the two strings stand
// out as arguments 12 and 13 in a debugger.
int32_t CallCreateReport(const char* uid, const char* user)
{
    return CreateReport(0x1001, 0x1002, 0x1003, 0x1004, 0x1005, 0x1006, 0x1007, 0x1008, 0x1009, 0x100A, 0x100B, uid,
                        user, 0x100E, 0x100F);
}
} // namespace

// The exports are called directly, but the report component is reached through its registration
// and its library, so the lookup and activation steps of CreateReport run too. Only the component
// behind them is a fake, and its state is shared with the tests through fake_.
class HostBridgeTest : public QObject {
    Q_OBJECT
    QTemporaryDir registry_;
    MsgBoxRecorder boxes_;
    // Points into the fake's library and is not owned here; it is set once in initTestCase.
    FakeReportState* fake_ = nullptr;

    // Points the report component's ProgID and class ID at the fake library. It runs before each
    // test because unregisteredComponentShowsOneBox damages the entry.
    void RegisterFake()
    {
        ClassRegistration entry;
        entry.clsid = CLSID_Clsreport;
        entry.progId = QStringLiteral("repcore.clsreport");
        entry.description = entry.progId;
        entry.libraryPath = QStringLiteral(FAKE_REPORT_PATH);
        QCOMPARE(RegisterClass(entry), S_OK);
    }

private slots:
    void initTestCase()
    {
        // This must come before the first registration, which init makes, so that the entries go
        // to the temporary directory.
        qputenv("REPCORE_REGISTRY", registry_.path().toUtf8());
        // RTLD_NODELETE keeps the library and its static state mapped even if the code under test
        // unloads it. Without it fake_ could dangle after a call to CreateReport.
        void* module = dlopen(FAKE_REPORT_PATH, RTLD_NOW | RTLD_NODELETE);
        QVERIFY(module);
        auto state = reinterpret_cast<FakeReportState* (*)()>(dlsym(module, "FakeReport_State"));
        QVERIFY(state);
        fake_ = state();
    }
    void init()
    {
        // Qt Test calls init before each data row as well, so the counters start at zero and a row
        // can demand exact numbers.
        boxes_.clear();
        *fake_ = FakeReportState{};
        RegisterFake();
    }

    void exportsAreExactlyTheNine()
    {
        // With these options nm lists only the dynamic symbols that the plug-in defines, one per
        // line with the name as the last field. An extra visible symbol therefore fails the test
        // just as a lost export does.
        QProcess nm;
        nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), QStringLiteral(HOSTBRIDGE_PATH)});
        QVERIFY(nm.waitForFinished());
        QStringList names;
        for (const QByteArray& line : nm.readAllStandardOutput().split('\n'))
            if (!line.trimmed().isEmpty()) names << QString::fromLatin1(line.split(' ').last());
        // Sorted so that the comparison with the alphabetical list does not depend on the order in
        // which nm prints.
        names.sort();
        QCOMPARE(names, (QStringList{"CanExit", "CreateReport", "FilterDllMsg", "GetStudyStatus", "OnActivateApp",
                                     "OnStudyClose", "OnStudyOpen", "SetProperties", "ViewReport"}));
    }

    void argumentsReachCreaterpt_data()
    {
        // Null needs its own flag, because constData() of an empty QByteArray still points to a
        // terminated empty string. A null argument and an empty one would otherwise look the same
        // to the export.
        QTest::addColumn<QByteArray>("uid");
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<bool>("uidNull");
        QTest::addColumn<bool>("userNull");
        QTest::addColumn<QString>("expectedUid");
        QTest::addColumn<QString>("expectedUser");
        const QByteArray longUid(64, '7');
        QTest::newRow("plain") << QByteArray("1.2.840.1") << QByteArray("doc") << false << false << "1.2.840.1" << "doc";
        QTest::newRow("null uid") << QByteArray() << QByteArray("doc") << true << false << "" << "doc";
        QTest::newRow("null user") << QByteArray("1.2") << QByteArray() << false << true << "1.2" << "";
        QTest::newRow("both null") << QByteArray() << QByteArray() << true << true << "" << "";
        // Four bytes have to arrive as two characters, which shows that the argument is decoded as
        // CP936 and not taken as Latin-1 or UTF-8.
        QTest::newRow("cp936 user") << QByteArray("1.2") << QByteArray("\xD5\xC5\xC8\xFD") << false << false << "1.2"
                                    << QStringLiteral("张三");
        // 64 characters is the longest UID that DICOM allows.
        QTest::newRow("64 character uid") << longUid << QByteArray("1") << false << false << QString::fromLatin1(longUid) << "1";
    }
    void argumentsReachCreaterpt()
    {
        QFETCH(QByteArray, uid);
        QFETCH(QByteArray, user);
        QFETCH(bool, uidNull);
        QFETCH(bool, userNull);
        QFETCH(QString, expectedUid);
        QFETCH(QString, expectedUser);
        // The count is compared with its value before the call, not with zero, so strings that are
        // alive for other reasons do not matter.
        const long strings = BstrLiveCount();
        QCOMPARE(CallCreateReport(uidNull ? nullptr : uid.constData(), userNull ? nullptr : user.constData()), 1);
        QCOMPARE(fake_->calls, 1);
        QCOMPARE(fake_->lastStudy, expectedUid);
        QCOMPARE(fake_->lastUser, expectedUser);
        // Depth 1 inside the call and 0 after it show that CoInitialize and CoUninitialize were
        // paired around the report.
        QCOMPARE(fake_->apartmentDepthInCall, 1);
        QCOMPARE(fake_->created, 1);
        // The object is released before CreateReport returns; a missing Release would leave this
        // at 0.
        QCOMPARE(fake_->destroyed, 1);
        QCOMPARE(BstrLiveCount(), strings);
        QCOMPARE(CoApartmentDepth(), 0);
        QVERIFY(boxes_.isEmpty());
    }

    void unregisteredComponentShowsOneBox_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("ProgID missing") << "progid";
        QTest::newRow("library missing") << "library";
    }
    void unregisteredComponentShowsOneBox()
    {
        // The two kinds of damage stop RunReport at different steps. Without the registration
        // CLSIDFromProgID fails; with a library path that does not exist the ProgID still resolves
        // and CoCreateInstance fails. The user sees the same box for both.
        QFETCH(QString, damage);
        ClassRegistration entry;
        entry.clsid = CLSID_Clsreport;
        entry.progId = QStringLiteral("repcore.clsreport");
        if (damage == u"progid") {
            UnregisterClass(entry);
        } else {
            entry.description = entry.progId;
            entry.libraryPath = registry_.path() + QStringLiteral("/missing.so");
            RegisterClass(entry);
        }
        QCOMPARE(CallCreateReport("1.2", "1"), 1);
        QCOMPARE(boxes_.size(), 1);
        QCOMPARE(boxes_.first().prompt, QStringLiteral("初始化服务组件失败"));
        QCOMPARE(boxes_.first().buttons, vb::vbOKOnly | vb::vbExclamation);
        QCOMPARE(boxes_.first().title, QStringLiteral("hostbridge"));
        QCOMPARE(fake_->calls, 0);
        // The early return has its own CoUninitialize, which this checks.
        QCOMPARE(CoApartmentDepth(), 0);
    }

    void failedReportCallIsShownAndCleanedUp_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");
        QTest::newRow("error info") << int(FakeReportState::FailWithErrorInfo)
                                    << QStringLiteral("因网络故障或ODBC配置错误，与数据库连接失败\r\n网络出现故障");
        // Without error info the box falls back to the result code: E_FAIL printed as eight
        // hexadecimal digits.
        QTest::newRow("bare failure") << int(FakeReportState::FailSilently) << QStringLiteral("报告组件执行失败 (0x80004005)");
    }
    void failedReportCallIsShownAndCleanedUp()
    {
        QFETCH(int, mode);
        QFETCH(QString, text);
        fake_->mode = FakeReportState::Mode(mode);
        const long strings = BstrLiveCount();
        // The export returns 1 for a failed report too, so the box is the only sign of the
        // failure.
        QCOMPARE(CallCreateReport("1.2", "1"), 1);
        QCOMPARE(boxes_.size(), 1);
        QCOMPARE(boxes_.first().prompt, text);
        QCOMPARE(boxes_.first().buttons, vb::vbOKOnly | vb::vbExclamation);
        QCOMPARE(boxes_.first().title, QStringLiteral("hostbridge"));
        QCOMPARE(fake_->destroyed, 1);
        QCOMPARE(BstrLiveCount(), strings);
        QCOMPARE(CoApartmentDepth(), 0);
    }

    // Nothing is kept between calls: two reports create two objects and destroy both.
    void eachCallMakesItsOwnObject()
    {
        QCOMPARE(CallCreateReport("1.2", "1"), 1);
        QCOMPARE(CallCreateReport("1.3", "1"), 1);
        QCOMPARE(fake_->created, 2);
        QCOMPARE(fake_->destroyed, 2);
        QCOMPARE(fake_->lastStudy, QStringLiteral("1.3"));
    }

    void setPropertiesShowsTheHandle_data()
    {
        QTest::addColumn<qint64>("handle");
        QTest::addColumn<QString>("shown");
        QTest::newRow("zero") << qint64(0) << "0";
        QTest::newRow("plain") << qint64(12345) << "12345";
        // The handle is narrowed to a signed 32-bit number before it is shown, so 0x80000000
        // appears as -2147483648.
        QTest::newRow("top bit set") << qint64(0x80000000LL) << "-2147483648";
    }
    void setPropertiesShowsTheHandle()
    {
        QFETCH(qint64, handle);
        QFETCH(QString, shown);
        QCOMPARE(SetProperties(static_cast<HbArg>(handle)), 1);
        QCOMPARE(boxes_.size(), 1);
        QCOMPARE(boxes_.first().prompt, QStringLiteral("HISRISInterface - SetProperties\nWindow Handle: %1\n").arg(shown));
        QCOMPARE(boxes_.first().buttons, vb::vbOKOnly | vb::vbExclamation);
        QCOMPARE(boxes_.first().title, QStringLiteral("hostbridge"));
    }

    void studyStatusFillsBothBuffers()
    {
        char study[16], user[16];
        // The filler differs from every byte the export writes, so an untouched byte can be
        // recognised.
        memset(study, 0xCC, sizeof study);
        memset(user, 0xCC, sizeof user);
        QCOMPARE(GetStudyStatus(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, study, user, 18), 1);
        // Ten bytes are compared: eight letters, the terminator and one byte of filler. The last
        // shows that nothing is written beyond the promised 9 bytes; the next check does the same
        // for 8.
        QCOMPARE(QByteArray(study, 10), QByteArray("Reported\0\xCC", 10));
        QCOMPARE(QByteArray(user, 9), QByteArray("NewUser\0\xCC", 9));
        // A null buffer is skipped and the call still reports 1.
        QCOMPARE(GetStudyStatus(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, 0), 1);
    }

    void theOtherExportsDoNothing()
    {
        QCOMPARE(ViewReport(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15), 1);
        QCOMPARE(OnStudyOpen(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15), 1);
        QCOMPARE(OnStudyClose(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15), 1);
        QCOMPARE(OnActivateApp(1), 1);
        QCOMPARE(CanExit(), 1);
        // A real address is passed as well as null, since neither may count as a consumed message.
        int message = 0;
        QCOMPARE(FilterDllMsg(nullptr), 0);
        QCOMPARE(FilterDllMsg(&message), 0);
        QVERIFY(boxes_.isEmpty());
        QCOMPARE(fake_->calls, 0);
    }
};

// The macro creates the application object before the tests run, so EnsureApplication finds one
// and makes none of its own.
QTEST_MAIN(HostBridgeTest)
#include "hostbridge_test.moc"
