// The component's two entries, end to end inside the process: the roads of createrpt and
// exelogin, what the report window receives, the boxes, the cursor and the connections.
#include "msgboxrecorder.h"
#include "entry/clsreport.h"
#include "componentfixture.h"
#include "editor/datarecord.h"
#include "forms/cursorlock.h"
#include "forms/formbase.h"
#include "forms/msgbox.h"
#include "core/mmain.h"
#include "core/modadoconnect.h"
#include "odbc/odbcinst.h"
#include "registry/registry.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <memory>

namespace {
// A copy of what a window held when it was about to be shown. The hook unloads the window at once,
// so the tests can only look at this. For a form other than DataRecord just form and cursorLocked
// are filled. cursorLocked starts as true, so a value that was never set fails the check for an
// unlocked cursor.
struct Shown {
    QString form;
    QString openStatus, savebj, updateId, efilmId;
    QStringList trace;
    QMap<QString, QString> fields;
    bool cursorLocked = true;
};

// "<missing>" keeps a control that does not exist apart from one that is empty.
QString FieldText(QWidget* form, const QString& name)
{
    if (auto* edit = form->findChild<QLineEdit*>(name)) return edit->text();
    if (auto* combo = form->findChild<QComboBox*>(name)) return combo->currentText();
    return QStringLiteral("<missing>");
}

// error means something only when hasError is true.
struct CallResult {
    HRESULT hr = S_OK;
    ErrorInfo error;
    bool hasError = false;
};

// Calls createrpt as a COM client would: a new object, strings passed by reference, and the error
// information fetched afterwards. Strings and object are released before the return, so only the
// plain CallResult leaves the function.
CallResult CallCreaterpt(const QString& user, const QString& study)
{
    auto* object = new Clsreport;
    BSTR strUser = BstrFromQString(user);
    BSTR strStudyid = BstrFromQString(study);
    // These are copies of the pointers, not of the text: the comparison below asks whether the
    // caller still holds the same two strings.
    BSTR userBefore = strUser, studyBefore = strStudyid;
    VARIANT result;
    VariantInit(&result);
    CallResult call;
    call.hr = object->createrpt(&strUser, &strStudyid, &result);
    // Fetched directly after the call, before Release or another call could change the pending
    // error.
    call.hasError = GetErrorInfo(&call.error);
    // The component only reads the caller's strings.
    if (strUser != userBefore || strStudyid != studyBefore) qFatal("createrpt replaced a caller's string");
    // qFatal is used because QVERIFY returns without a value and so cannot stand in a function
    // that returns a CallResult.
    if (result.vt != VT_EMPTY) qFatal("createrpt returned a value");
    SysFreeString(strUser);
    SysFreeString(strStudyid);
    object->Release();
    return call;
}
} // namespace

class EntryTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ComponentFixture> fixture_;
    MsgBoxRecorder boxes_;
    // Filled by the modal hook, one entry for each window in the order shown; its size tells how
    // many windows a call opened.
    QList<Shown> shown_;
    // The cursor counters run on through the whole process, so each test compares against the
    // values noted at its start.
    int lockBaseline_ = 0, unlockBaseline_ = 0;

    // locks is the number of lock and unlock pairs expected since init: 1 for a createrpt call, 0
    // for exelogin. Equal counts alone would not do, so the present state is checked too. A
    // failure here returns from this helper only, and the test function runs on.
    void ExpectCursorBalanced(int locks)
    {
        QVERIFY(!cursor::IsLocked());
        QCOMPARE(cursor::LockCount() - lockBaseline_, locks);
        QCOMPARE(cursor::UnlockCount() - unlockBaseline_, locks);
    }
    // A connection that was never made and one that was closed again are both accepted.
    void ExpectConnectionsClosed()
    {
        QVERIFY(!gReportConn || !gReportConn->IsOpen());
        QVERIFY(!gHostConn || !gHostConn->IsOpen());
    }

private slots:
    // The plug-in initialises COM before it calls the component; the window's controls need it.
    void initTestCase() { QCOMPARE(CoInitialize(nullptr), S_OK); }
    void cleanupTestCase() { CoUninitialize(); }

    // Runs before every test function and every data row, so dropped tables, deleted files and
    // changed data sources are followed by a new fixture.
    void init()
    {
        fixture_ = std::make_unique<ComponentFixture>();
        boxes_.clear();
        shown_.clear();
        // The hook takes the place of the modal loop. It records the window, unloads it and
        // returns, so ShowModal comes back without a user and the entry runs to its end.
        FormBase::SetModalHook([this](FormBase* form) {
            Shown seen;
            seen.form = form->objectName();
            // Sampled at the moment of showing: a cursor still locked here would leave the user
            // with a wait cursor over the open window.
            seen.cursorLocked = cursor::IsLocked();
            // The login window is no DataRecord; the cast gives null and its report values stay
            // empty.
            if (auto* window = qobject_cast<DataRecord*>(form)) {
                seen.openStatus = window->OpenStatus();
                seen.savebj = window->Savebj();
                seen.updateId = window->UpdateIdout();
                seen.efilmId = window->EfilmID();
                // What the load made of the values: the type box, the study label, the inputs' state.
                const DataRecordUi& ui = window->Ui();
                // Three entries in a fixed order: the report type, the study label, and whether
                // Text1 accepts input. insertPathFillsTheWindowAfterItsLoad compares the whole
                // list.
                seen.trace = QStringList{ui.Text23->text(), ui.Label41->text(),
                                         ui.Text1->isEnabled() ? QStringLiteral("editing") : QStringLiteral("viewing")};
                for (const char* name : {"Text1", "Text2", "Text3", "Text4", "Text9", "Text20"})
                    seen.fields[QString::fromLatin1(name)] = FieldText(window, QString::fromLatin1(name));
            }
            shown_ << seen;
            // Last, after everything has been copied, since the controls are read from the live
            // window.
            form->Unload();
            return 0;
        });
        // Taken at the end of init, so that locks made while the fixture was set up are not
        // counted.
        lockBaseline_ = cursor::LockCount();
        unlockBaseline_ = cursor::UnlockCount();
    }

    void cleanup()
    {
        // The hook holds this test object and uses its members, so it is removed before anything
        // is torn down.
        FormBase::SetModalHook(nullptr);
        fixture_.reset();
    }

    void updatePathOpensTheStoredReport()
    {
        // A stored report for the study sends createrpt down the update road. The returned number
        // is what the window must receive as its key.
        const qint64 ctid = fixture_->AddReport(QStringLiteral("1.2.3"), QStringLiteral("CR"));
        // No workstation data source: the entry's own road does not need the workstation's
        // database; only the window's study tree does, which says so in one box and stays empty.
        SQLConfigDataSource(nullptr, ODBC_REMOVE_DSN, QStringLiteral("Microsoft Access Driver (*.mdb)"),
                            QStringLiteral("DSN=Lumora") + QChar(0) + QChar(0));
        const CallResult call = CallCreaterpt(QStringLiteral("1"), QStringLiteral("1.2.3"));
        QCOMPARE(call.hr, S_OK);
        QCOMPARE(boxes_.size(), 1);
        QCOMPARE(boxes_.first().prompt, kConnectionErrorText);
        QCOMPARE(boxes_.first().title, QStringLiteral("错误"));
        QCOMPARE(shown_.size(), 1);
        const Shown& seen = shown_.first();
        QCOMPARE(seen.form, QStringLiteral("DataRecord"));
        QCOMPARE(seen.openStatus, QStringLiteral("CR"));
        QCOMPARE(seen.savebj, QStringLiteral("update"));
        // The key is the number with a space in front: ctid 5 arrives as " 5".
        QCOMPARE(seen.updateId, QStringLiteral(" %1").arg(ctid));
        QCOMPARE(seen.efilmId, QStringLiteral("1.2.3")); // taken from the stored report by its load
        // The lock covers only the search; it has to be gone before the window opens.
        QVERIFY(!seen.cursorLocked);
        QCOMPARE(gUserId, QStringLiteral("1"));
        ExpectCursorBalanced(1);
        ExpectConnectionsClosed();
    }

    void insertPathFillsTheWindowAfterItsLoad()
    {
        // Only the workstation's database knows this study. With no stored report for 1.2.4,
        // createrpt has to open a new report and fill it from these values.
        fixture_->AddStudy(QStringLiteral("P001"), QStringLiteral("张三"), QStringLiteral("F"), QStringLiteral("1.2.4"),
                           QStringLiteral("20240131"), QStringLiteral("093015.123"), QStringLiteral("CT"));
        const CallResult call = CallCreaterpt(QStringLiteral("1"), QStringLiteral("1.2.4"));
        QCOMPARE(call.hr, S_OK);
        QVERIFY(boxes_.isEmpty());
        QCOMPARE(shown_.size(), 1);
        const Shown& seen = shown_.first();
        QCOMPARE(seen.savebj, QStringLiteral("insert"));
        QCOMPARE(seen.openStatus, QStringLiteral("CT"));
        QCOMPARE(seen.efilmId, QStringLiteral("1.2.4"));
        // A new report has no number yet, so the key stays empty.
        QCOMPARE(seen.updateId, QString());
        // Values first, then the load (it saw them), then the fields.
        const QStringList expectedTrace{QStringLiteral("CT"), QStringLiteral("1.2.4"), QStringLiteral("editing")};
        QCOMPARE(seen.trace, expectedTrace);
        QCOMPARE(seen.fields.value(QStringLiteral("Text1")), QStringLiteral("P001"));
        QCOMPARE(seen.fields.value(QStringLiteral("Text2")), QStringLiteral("张三"));
        // The workstation's sex code is translated: "F" becomes "女".
        QCOMPARE(seen.fields.value(QStringLiteral("Text3")), QStringLiteral("女"));
        // Only the unit stands in the field, with no number in front of it.
        QCOMPARE(seen.fields.value(QStringLiteral("Text4")), QStringLiteral("岁"));
        // The date 20240131 gains its dashes and becomes 2024-01-31.
        QCOMPARE(seen.fields.value(QStringLiteral("Text9")), QStringLiteral("2024-01-31"));
        // 093015.123 becomes 09:30:15; the fraction of a second is dropped.
        QCOMPARE(seen.fields.value(QStringLiteral("Text20")), QStringLiteral("09:30:15"));
        QVERIFY(!seen.cursorLocked);
        ExpectCursorBalanced(1);
        ExpectConnectionsClosed();
    }

    void roadsEndingAtABox_data()
    {
        // breakSql is a statement that damages one database before the call, with a prefix naming
        // which one; empty means no damage. An empty text means that the message comes from the
        // provider and is only required not to be empty.
        QTest::addColumn<QString>("breakSql");
        QTest::addColumn<QString>("study");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("title");
        // Both databases are intact, but neither knows 9.9.9. This is the one row whose box is
        // plain information with the title "repcore".
        QTest::newRow("study nowhere") << QString() << QStringLiteral("9.9.9")
                                       << QStringLiteral("在Efilm数据库中没找到记录") << vb::vbOKOnly << QStringLiteral("repcore");
        QTest::newRow("user query fails") << QStringLiteral("report:drop table user") << QStringLiteral("9.9.9")
                                          << QString() << vb::vbCritical << QStringLiteral("错误");
        QTest::newRow("report query fails") << QStringLiteral("report:drop table reports") << QStringLiteral("9.9.9")
                                            << QString() << vb::vbCritical << QStringLiteral("错误");
        // The workstation is asked only for a study without a stored report, so 9.9.9 must be
        // unknown to the report database for this failure to be reached.
        QTest::newRow("workstation query fails") << QStringLiteral("host:drop table study") << QStringLiteral("9.9.9")
                                                 << QString() << vb::vbCritical << QStringLiteral("错误");
    }

    void roadsEndingAtABox()
    {
        QFETCH(QString, breakSql);
        QFETCH(QString, study);
        QFETCH(QString, text);
        QFETCH(int, buttons);
        QFETCH(QString, title);
        // mid(7) cuts off "report:" and, in the next line, mid(5) cuts off "host:", leaving the
        // bare statement.
        if (breakSql.startsWith(u"report:")) fixture_->ExecReport(breakSql.mid(7));
        if (breakSql.startsWith(u"host:")) fixture_->ExecWorkstation(breakSql.mid(5));
        const CallResult call = CallCreaterpt(QStringLiteral("1"), study);
        QCOMPARE(call.hr, S_OK); // a road that ends at a box is no failure
        QCOMPARE(boxes_.size(), 1);
        if (!text.isEmpty())
            QCOMPARE(boxes_.first().prompt, text);
        else
            QVERIFY(!boxes_.first().prompt.isEmpty()); // the provider's text
        QCOMPARE(boxes_.first().buttons, buttons);
        QCOMPARE(boxes_.first().title, title);
        // After a box the call ends without a report window, yet the cursor and both connections
        // must be put back as on the successful roads.
        QVERIFY(shown_.isEmpty());
        ExpectCursorBalanced(1);
        ExpectConnectionsClosed();
    }

    void unreachableReportDatabaseFailsWith3000_data()
    {
        // Each row is a different way to make the opening fail; all of them must reach the caller
        // as the same error.
        QTest::addColumn<QString>("damage");
        QTest::newRow("file missing") << QStringLiteral("remove");
        QTest::newRow("wrong password") << QStringLiteral("password");
        QTest::newRow("not a database") << QStringLiteral("garbage");
    }

    void unreachableReportDatabaseFailsWith3000()
    {
        QFETCH(QString, damage);
        const QString file = fixture_->ReportDatabase();
        if (damage == u"remove") QFile::remove(file);
        // Set in the environment of this process, so it would stay for the following tests if it
        // were not removed after the call.
        if (damage == u"password") qputenv("REPCORE_DB_PASSWORD", "not-the-password");
        if (damage == u"garbage") {
            // The file is replaced by 4096 bytes of "x". It is closed when garbage leaves the
            // block, so the content is on disk before createrpt opens it.
            QFile::remove(file);
            QFile garbage(file);
            garbage.open(QIODevice::WriteOnly);
            garbage.write(QByteArray(4096, 'x'));
        }
        const CallResult call = CallCreaterpt(QStringLiteral("1"), QStringLiteral("1.2.3"));
        // Removed before the first check, because a failing QVERIFY returns at once and would skip
        // it.
        qunsetenv("REPCORE_DB_PASSWORD");
        QVERIFY(FAILED(call.hr));
        QVERIFY(call.hasError);
        // Unlike the roads that end at a box, this one fails the call itself: the number and the
        // text go to the caller, and no box is shown.
        QCOMPARE(call.error.number, 3000);
        QCOMPARE(call.error.description, QStringLiteral("因网络故障或ODBC配置错误，与数据库连接失败\r\n网络出现故障"));
        // A provider's message may quote the connection string, so the password must not turn up
        // in the text.
        QVERIFY(!call.error.description.contains(ComponentFixture::Password()));
        // True on both sides for the password and garbage rows, false on both for the removed
        // file.
        QCOMPARE(QFile::exists(file), damage != u"remove"); // never created by a failed open
        QVERIFY(boxes_.isEmpty());
        QVERIFY(shown_.isEmpty());
        // The lock taken before the opening has to be released on the failing road as well.
        ExpectCursorBalanced(1);
    }

    void unknownUserKeepsThePreviousUser()
    {
        // A second user whose name differs from the initial one, so that the globals show whether
        // a lookup replaced them.
        fixture_->ExecReport(QStringLiteral("insert into user (userid, username) values ('doc', '李医生')"));
        fixture_->AddReport(QStringLiteral("1.2.3"), QStringLiteral("CT"));
        QCOMPARE(CallCreaterpt(QStringLiteral("doc"), QStringLiteral("1.2.3")).hr, S_OK);
        QCOMPARE(gUserName, QStringLiteral("李医生"));
        // An unknown user is neither an error nor a box: the report opens all the same, which
        // makes two windows in the end.
        QCOMPARE(CallCreaterpt(QStringLiteral("nobody"), QStringLiteral("1.2.3")).hr, S_OK);
        QCOMPARE(gUserId, QStringLiteral("doc"));
        QCOMPARE(gUserName, QStringLiteral("李医生"));
        QCOMPARE(shown_.size(), 2);
    }

    void quotesAreLookedUpLikeAnyValue()
    {
        // The values are bound to the placeholders, so the quotes need no doubling to get into the
        // table.
        fixture_->ExecReport(QStringLiteral("insert into user (userid, username) values (?, ?)"),
                             {QStringLiteral("o'neil"), QStringLiteral("O'Neil")});
        fixture_->AddReport(QStringLiteral("1.2.3'4"), QStringLiteral("MR"));
        // Both arguments hold a quote. Put into the statement's text it would end the literal
        // early, and the query would fail or find nothing.
        QCOMPARE(CallCreaterpt(QStringLiteral("o'neil"), QStringLiteral("1.2.3'4")).hr, S_OK);
        QVERIFY(boxes_.isEmpty());
        QCOMPARE(gUserName, QStringLiteral("O'Neil"));
        QCOMPARE(shown_.size(), 1);
        QCOMPARE(shown_.first().openStatus, QStringLiteral("MR"));
    }

    void twoReportsOfOneStudyOpenTheOldest()
    {
        // The two reports share the study but differ in type, so the number and the type both show
        // which one was opened.
        const qint64 first = fixture_->AddReport(QStringLiteral("1.2.5"), QStringLiteral("CT"));
        fixture_->AddReport(QStringLiteral("1.2.5"), QStringLiteral("MR"));
        QCOMPARE(CallCreaterpt(QStringLiteral("1"), QStringLiteral("1.2.5")).hr, S_OK);
        QCOMPARE(shown_.size(), 1);
        QCOMPARE(shown_.first().updateId, QStringLiteral(" %1").arg(first));
        QCOMPARE(shown_.first().openStatus, QStringLiteral("CT"));
    }

    void reportDataSourceIsRegisteredAtEveryStart()
    {
        fixture_->AddReport(QStringLiteral("1.2.3"), QStringLiteral("CT"));
        // Registers the data source with a path that does not exist. The call can only succeed if
        // it writes the right path first. Each entry of the list ends with a null character, and a
        // second null ends the list.
        SQLConfigDataSource(nullptr, ODBC_ADD_DSN, QStringLiteral("Microsoft Access Driver (*.mdb)"),
                            QStringLiteral("DSN=qnyx") + QChar(0) + QStringLiteral("DBQ=/nowhere/data.mdb") + QChar(0) + QChar(0));
        QCOMPARE(CallCreaterpt(QStringLiteral("1"), QStringLiteral("1.2.3")).hr, S_OK);
        const auto source = FindDataSource(QStringLiteral("qnyx"));
        QVERIFY(source.has_value());
        // The whole entry is checked, not just the path: an ordinary start also writes the
        // description, which the next test relies on.
        QCOMPARE(source->dbq, fixture_->ReportDatabase());
        QCOMPARE(source->description, QStringLiteral("qnyx"));
        QCOMPARE(source->driver, QStringLiteral("Microsoft Access Driver (*.mdb)"));
        QCOMPARE(shown_.size(), 1);
    }

    void previousInstanceShowsItsBoxAndGoesOn()
    {
        fixture_->AddReport(QStringLiteral("1.2.3"), QStringLiteral("CT"));
        // The data source as an earlier start left it; a detected previous instance must not touch it.
        SQLConfigDataSource(nullptr, ODBC_ADD_DSN, QStringLiteral("Microsoft Access Driver (*.mdb)"),
                            QStringLiteral("DESCRIPTION=earlier") + QChar(0) + QStringLiteral("DSN=qnyx") + QChar(0) +
                                QStringLiteral("DBQ=") + fixture_->ReportDatabase() + QChar(0) + QChar(0));
        QProcess holder;
        const QString lockFile = fixture_->ComponentFolder() + QStringLiteral("/.instance.lock");
        // A separate process plays the earlier instance by holding the lock file. Thirty seconds
        // are far longer than the call needs, so the lock does not run out during it.
        holder.start(QStringLiteral("flock"), {lockFile, QStringLiteral("sleep"), QStringLiteral("30")});
        QVERIFY(holder.waitForStarted());
        // waitForStarted reports only that the process runs, not that it has the lock yet; the
        // pause gives it time to take it.
        QTest::qWait(300);
        const CallResult call = CallCreaterpt(QStringLiteral("1"), QStringLiteral("1.2.3"));
        // Stopped before the checks, so a failing one does not return with the process still
        // running.
        holder.kill();
        holder.waitForFinished();
        QCOMPARE(call.hr, S_OK);
        QCOMPARE(boxes_.size(), 1);
        QCOMPARE(boxes_.first().prompt, QStringLiteral("此程式已经在执行中！"));
        QCOMPARE(boxes_.first().buttons, vb::vbCritical);
        QCOMPARE(boxes_.first().title, QStringLiteral("对不起"));
        // An ordinary start would have written "qnyx" here. The surviving "earlier" shows that the
        // registration was skipped.
        QCOMPARE(FindDataSource(QStringLiteral("qnyx"))->description, QStringLiteral("earlier"));
        QCOMPARE(shown_.size(), 1); // the report database was still opened, the window shown
        ExpectCursorBalanced(1);
    }

    void exeloginShowsTheLoginWithoutLockingTheCursor()
    {
        VARIANT result;
        VariantInit(&result);
        auto* object = new Clsreport;
        // The hook unloads the login window at once, so nobody logs in and exelogin returns with
        // that one window recorded.
        QCOMPARE(object->exelogin(&result), S_OK);
        object->Release();
        QCOMPARE(shown_.size(), 1);
        QCOMPARE(shown_.first().form, QStringLiteral("login"));
        // No lock and no unlock at all, where createrpt makes one of each.
        ExpectCursorBalanced(0);
        ExpectConnectionsClosed();
    }

    void exeloginWithoutDatabaseFailsAndLeavesTheCursorAlone()
    {
        // The database is removed after init built it, so the opening fails before a login window
        // can reach the hook.
        QFile::remove(fixture_->ReportDatabase());
        VARIANT result;
        VariantInit(&result);
        auto* object = new Clsreport;
        const HRESULT hr = object->exelogin(&result);
        object->Release();
        QVERIFY(FAILED(hr));
        ErrorInfo info;
        // The error has to be pending for the caller to fetch, as after createrpt, and with the
        // same number.
        QVERIFY(GetErrorInfo(&info));
        QCOMPARE(info.number, 3000);
        QVERIFY(shown_.isEmpty());
        ExpectCursorBalanced(0);
    }

    void dispatchReachesTheMethodsByTheirIds()
    {
        fixture_->AddReport(QStringLiteral("1.2.3"), QStringLiteral("DR"));
        auto* object = new Clsreport;
        // Written with other capitals than the method's own name, because a lookup by name must
        // ignore case.
        OLECHAR name[] = u"CreateRpt";
        OLECHAR* names[] = {name};
        DISPID id = 0;
        QCOMPARE(object->GetIDsOfNames(IID_NULL, names, 1, 0x409, &id), S_OK);
        QCOMPARE(id, DISPID_createrpt);
        BSTR user = BstrFromQString(QStringLiteral("1"));
        BSTR study = BstrFromQString(QStringLiteral("1.2.3"));
        VARIANT args[2];
        // IDispatch takes its arguments in reverse: the last parameter, the study, is args[0] and
        // the user is args[1]. Both are passed by reference, matching the BSTR pointers createrpt
        // expects.
        args[1].vt = VT_BSTR | VT_BYREF;
        args[1].pbstrVal = &user;
        args[0].vt = VT_BSTR | VT_BYREF;
        args[0].pbstrVal = &study;
        // Two arguments, none of them named.
        DISPPARAMS params{args, nullptr, 2, 0};
        VARIANT result;
        VariantInit(&result);
        QCOMPARE(object->Invoke(DISPID_createrpt, IID_NULL, 0x409, DISPATCH_METHOD, &params, &result, nullptr, nullptr),
                 S_OK);
        QCOMPARE(shown_.size(), 1);
        QCOMPARE(shown_.first().openStatus, QStringLiteral("DR"));

        // The first call closed its connections, so the second has to open the database again and
        // fails. The same object and arguments are used for both.
        QFile::remove(fixture_->ReportDatabase());
        EXCEPINFO exception{};
        // Through Invoke a failure has its own form: the return value only says that an exception
        // occurred, and the EXCEPINFO carries the details.
        QCOMPARE(object->Invoke(DISPID_createrpt, IID_NULL, 0x409, DISPATCH_METHOD, &params, &result, &exception, nullptr),
                 DISP_E_EXCEPTION);
        QCOMPARE(QStringFromBstr(exception.bstrDescription).left(4), QStringLiteral("因网络故"));
        // scode holds the error number wrapped as an HRESULT, so 3000 goes through the same
        // conversion before the comparison.
        QCOMPARE(exception.scode, HResultFromVbError(3000));
        // The strings in the EXCEPINFO belong to the caller of Invoke, who must free them along
        // with the arguments it made.
        SysFreeString(exception.bstrDescription);
        SysFreeString(exception.bstrSource);
        SysFreeString(user);
        SysFreeString(study);
        object->Release();
    }
};

QTEST_MAIN(EntryTest)
#include "entry_test.moc"
