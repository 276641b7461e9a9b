// The login window: the report types it offers, every refusal, a successful login up to the
// report window, hashed and plain-text stored passwords, its keys and its focus.
#include "msgboxrecorder.h"
#include "sodiumcheck.h"
#include "componentfixture.h"
#include "formtesting.h"
#include "editor/datarecord.h"
#include "forms/formbase.h"
#include "forms/msgbox.h"
#include "entry/login.h"
#include "core/mmain.h"
#include "core/modadoconnect.h"
#include "core/modcreatedns.h"
#include "core/modini.h"
#include "com/vberror.h"
#include "controls/button/huebtnids.h"
#include "registry/registry.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <memory>

namespace {

// The same text is expected for a wrong password and for an unknown user ID, so the box does not
// tell which of the two was wrong. It is compared whole, line break included.
const QString kWrongUser = QStringLiteral("用户登录的用户ID或密码错误\n初始用户ID为“1”,密码为空");
const QString kEmptyId = QStringLiteral("用户名不能为空，请输入\n初始用户ID为“1”,密码为空");
const QString kNoType = QStringLiteral("请选择报告类别");

// What the modal hook saw of a report window. The values are taken before the hook unloads the
// form, so a test can still compare them after the click has returned.
struct Shown {
    QString openStatus, savebj, updateId, efilmId;
    // True when the login under test was already unloaded and hidden at the moment the report
    // window was shown; false when current_ is null.
    bool loginGone = false;
};

} // namespace

// QtTest runs init() before and cleanup() after each test function and each data row. A row may
// therefore drop tables or rewrite pz.ini without spoiling the next one, which gets a new fixture.
class LoginTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ComponentFixture> fixture_;
    // The boxes raised since the last clear, with prompt, buttons and title. Most tests read the
    // list after a click to tell a refusal from a login.
    MsgBoxRecorder boxes_;
    QList<Shown> shown_;
    // Not an owner: the window belongs to the unique_ptr that OpenLogin returns. Once that window
    // is destroyed the pointer must not be followed, so OpenLogin sets it anew before another
    // report window can open.
    login* current_ = nullptr; // the login under test, for the modal hook

    QString PzIni() const { return fixture_->ComponentFolder() + QStringLiteral("/pz.ini"); }
    // A failed QVERIFY inside a helper returns from the helper alone; the calling test is marked
    // as failed but runs on.
    void SetIniModality(const QString& modality)
    {
        QVERIFY(WriteIni(QStringLiteral("system"), QStringLiteral("Modality"), modality, PzIni()));
    }
    QString IniModality() const { return ReadIni(QStringLiteral("system"), QStringLiteral("Modality"), QString(), PzIni()); }
    void WritePzIniWithoutModality()
    {
        QFile file(PzIni());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Truncating has dropped the old content, Modality included. The section stays with
        // another key in it, so the case is a missing key, not a missing section or file.
        file.write("[system]\r\nhname=x\r\n");
    }
    // The values are bound to placeholders and not joined into the SQL text, so an ID such as o'n%
    // arrives as written. The password goes in as given, hashed or plain.
    void AddUser(const QString& id, const QString& name, const QVariant& stored)
    {
        fixture_->ExecReport(QStringLiteral("insert into user (userid, username, userpassword) values (?, ?, ?)"),
                             {id, name, stored});
    }
    QVariant StoredPassword(const QString& id)
    {
        const DbResult row = QueryReportDatabase(QStringLiteral("select userpassword from user where userid = ?"), {id});
        // A nonzero number gives the text "<no row>" instead of a Null value, so a missing user
        // cannot be taken for a user without a password.
        return row.number == 0 ? row.data->Field(0) : QVariant(QStringLiteral("<no row>"));
    }

    // The caller owns the window and has to keep it until its checks are done. A box raised by the
    // load is already in boxes_ when this returns.
    std::unique_ptr<login> OpenLogin()
    {
        auto window = std::make_unique<login>();
        // Set before the load and the show, so that the hook looks at the right window however
        // early a modal form comes up.
        current_ = window.get();
        window->EnsureLoaded(); // as the modal show does, before the window appears
        window->show();
        return window;
    }
    static void Click(login& window, const QString& button)
    {
        QWidget* widget = window.Controls().Site(button)->Control().Widget();
        // The press and release are delivered directly, so the button's handler, a whole login
        // included, has finished when Click returns.
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    }
    static void Pick(login& window, const QString& type)
    {
        QComboBox* box = window.CboModality();
        const int index = box->findText(type);
        QVERIFY2(index >= 0, qPrintable(type));
        // setCurrentIndex alone does not emit activated, which QComboBox keeps for a choice made
        // by the user. Without the emit below the window would not see a pick.
        box->setCurrentIndex(index);
        emit box->activated(index); // what a pick from the drop-down list signals
    }

private slots:
    // Runs once, paired with the CoUninitialize in cleanupTestCase. If it fails, QtTest skips the
    // test functions.
    void initTestCase() { QCOMPARE(CoInitialize(nullptr), S_OK); }
    void cleanupTestCase() { CoUninitialize(); }

    void init()
    {
        fixture_ = std::make_unique<ComponentFixture>(false);
        // Needs the fixture first, since the path comes from it, and has to be done before a login
        // loads, because the load reads its report types from this database.
        CreateAccessDsn(QStringLiteral("qnyx"), fixture_->ReportDatabase());
        boxes_.clear();
        shown_.clear();
        // Marker values that belong to no user in the tests. A refusal or a quit must leave them
        // as they are; with empty markers, clearing the user would go unnoticed.
        gUserId = QStringLiteral("before");
        gUserName = QStringLiteral("前一位");
        // The hook stands in for the modal wait: it notes what a report window was given, unloads
        // the form and returns, so nobody has to close it. Forms of other types are unloaded
        // without a record.
        FormBase::SetModalHook([this](FormBase* form) {
            if (auto* record = qobject_cast<DataRecord*>(form)) {
                shown_ << Shown{record->OpenStatus(), record->Savebj(), record->UpdateIdout(), record->EfilmID(),
                                current_ && !current_->IsLoaded() && !current_->isVisible()};
            }
            form->Unload();
            return 0;
        });
    }

    void cleanup()
    {
        // The hook's lambda holds this test object, so it is taken out before the rest is torn
        // down.
        FormBase::SetModalHook(nullptr);
        current_ = nullptr;
        // The connections are closed while the fixture still exists, because the fixture supplies
        // the database file they are open on.
        CloseAllDb();
        fixture_.reset();
    }

    void load_data()
    {
        QTest::addColumn<QString>("table");      // "seed", "shuffled", "empty" or "missing"
        QTest::addColumn<QString>("iniType");    // "<none>": no key, "<nofile>": no pz.ini
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("boxText");
        QTest::addColumn<QString>("box");        // the load's error box, "" for none
        // The order in which the untouched table returns its types. Sorted by name it would be CR,
        // CT, DR, MR, so a sorted list fails these rows too.
        const QStringList seed{QStringLiteral("CR"), QStringLiteral("CT"), QStringLiteral("MR"), QStringLiteral("DR")};
        QTest::newRow("types as stored, pz.ini type shown") << "seed" << "CT" << seed << "CT" << "";
        QTest::newRow("table order, not sorted") << "shuffled" << "MR" << QStringList{"MR", "CR", "DR"} << "MR" << "";
        // PET is expected in the box but not among the items: the load shows the type without
        // adding an entry for it.
        QTest::newRow("pz.ini type not in the list") << "seed" << "PET" << seed << "PET" << "";
        QTest::newRow("empty table keeps the pz.ini type") << "empty" << "CT" << QStringList() << "CT" << "";
        // QComboBox makes the first entry added to an empty list current by itself, which would
        // show CR here. The expected text is empty, and refusals() shows that a login is then
        // turned down.
        QTest::newRow("no key shows no first entry") << "seed" << "<none>" << seed << "" << "";
        QTest::newRow("no pz.ini") << "seed" << "<nofile>" << seed << "" << "";
        // pz.ini holds CT, yet the box is expected to be empty: after the table error the load
        // does not get as far as showing the type.
        QTest::newRow("missing table stops the load") << "missing" << "CT" << QStringList() << "" << "error";
    }

    void load()
    {
        QFETCH(QString, table);
        QFETCH(QString, iniType);
        QFETCH(QStringList, items);
        QFETCH(QString, boxText);
        QFETCH(QString, box);
        // The table has to be changed before the window opens, because the list is filled during
        // the load.
        if (table == u"shuffled") {
            fixture_->ExecReport(QStringLiteral("delete from ICPModalityConfig"));
            fixture_->ExecReport(QStringLiteral("insert into ICPModalityConfig (Modality) values ('MR'), ('CR'), ('DR')"));
        }
        if (table == u"empty") fixture_->ExecReport(QStringLiteral("delete from ICPModalityConfig"));
        if (table == u"missing") fixture_->ExecReport(QStringLiteral("drop table ICPModalityConfig"));
        if (iniType == u"<none>")
            WritePzIniWithoutModality();
        else if (iniType == u"<nofile>")
            QVERIFY(QFile::remove(PzIni()));
        else
            SetIniModality(iniType);

        auto window = OpenLogin();
        // This holds for the "missing" row too: the load reports its error in a box and the window
        // still counts as loaded.
        QVERIFY(window->IsLoaded());
        QCOMPARE(testing::Items(window->CboModality()), items);
        QCOMPARE(window->CboModality()->currentText(), boxText);
        // The type from pz.ini counts as chosen without a pick, even when it is not in the list,
        // as with PET.
        QCOMPARE(window->ChosenModality(), boxText);
        if (box.isEmpty()) {
            QVERIFY(boxes_.isEmpty());
        } else {
            QCOMPARE(boxes_.size(), 1);
            // The wording of the database error is left open and its presence alone is checked;
            // the number of boxes, the buttons and the title are fixed.
            QVERIFY(!boxes_.first().prompt.isEmpty());
            QCOMPARE(boxes_.first().buttons, vb::vbCritical);
            QCOMPARE(boxes_.first().title, QStringLiteral("错误"));
        }
    }

    void loadWithoutDatabaseFails()
    {
        // The file goes while the data source name still points to it. Unlike a missing table,
        // this error leaves EnsureLoaded as an exception.
        QFile::remove(fixture_->ReportDatabase());
        login window;
        try {
            window.EnsureLoaded();
            QFAIL("the load went on without its database");
        } catch (const vb::Error& error) {
            QCOMPARE(error.number, 3000);
        }
        // The exception leaves the window unloaded, whereas a load that meets a missing table ends
        // with the window loaded.
        QVERIFY(!window.IsLoaded());
    }

    // User 1 with an empty password and the type CT gets in, as successfulLogin() shows. In the
    // rows for the type and the empty ID, the one value that differs is therefore what causes the
    // refusal.
    void refusals_data()
    {
        QTest::addColumn<QString>("iniType"); // "<none>": no key
        QTest::addColumn<QString>("typed");   // text typed into the type box after the load, "<keep>" for none
        QTest::addColumn<QString>("breakSql");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("prompt"); // "<provider>": the database's own text
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("focus");
        // A word of its own is needed because an empty string already means something here: the
        // type box is emptied.
        const QString keep = QStringLiteral("<keep>");
        QTest::newRow("no type") << "<none>" << keep << "" << "1" << "" << kNoType << "错误" << "CboModality";
        // The box reads CT, but text set this way is no pick and pz.ini gave no type, so nothing
        // has been chosen.
        QTest::newRow("typed type, not picked") << "<none>" << "CT" << "" << "1" << "" << kNoType << "错误" << "CboModality";
        // The reverse case: the load took CT from pz.ini, yet the login is refused because the box
        // is empty at the click.
        QTest::newRow("type box emptied") << "CT" << "" << "" << "1" << "" << kNoType << "错误" << "CboModality";
        QTest::newRow("empty user ID") << "CT" << keep << "" << "" << "" << kEmptyId << "错误" << "Text1";
        QTest::newRow("wrong password") << "CT" << keep << "" << "1" << "x" << kWrongUser << "错误" << "";
        QTest::newRow("unknown user") << "CT" << keep << "" << "nobody" << "" << kWrongUser << "错误" << "";
        QTest::newRow("hashed password, wrong case") << "CT" << keep << "" << "hashed" << "Secret" << kWrongUser << "错误" << "";
        // Joined into the SQL text, this ID would turn the condition into one that is true for
        // every row. Taken literally it names no user.
        QTest::newRow("apostrophe in the ID") << "CT" << keep << "" << "1' or '1'='1" << "" << kWrongUser << "错误" << "";
        // In a LIKE comparison a lone percent matches any ID; compared as plain text it finds
        // nobody.
        QTest::newRow("percent as the ID") << "CT" << keep << "" << "%" << "" << kWrongUser << "错误" << "";
        QTest::newRow("apostrophe in the password") << "CT" << keep << "" << "1" << "' or ''='" << kWrongUser << "错误" << "";
        QTest::newRow("database error") << "CT" << keep << "drop table user" << "1" << "" << "<provider>" << "系统错误" << "";
    }

    void refusals()
    {
        QFETCH(QString, iniType);
        QFETCH(QString, typed);
        QFETCH(QString, breakSql);
        QFETCH(QString, id);
        QFETCH(QString, password);
        QFETCH(QString, prompt);
        QFETCH(QString, title);
        QFETCH(QString, focus);
        // Has to come before breakSql, which in one row drops the table this writes to.
        AddUser(QStringLiteral("hashed"), QStringLiteral("某人"), SodiumHash(QStringLiteral("secret")));
        if (iniType == u"<none>")
            WritePzIniWithoutModality();
        else
            SetIniModality(iniType);
        auto window = OpenLogin();
        QVERIFY(boxes_.isEmpty());
        if (typed != u"<keep>") window->CboModality()->setEditText(typed);
        // Run after the load, so the window opens normally and it is the query made by the click
        // that fails.
        if (!breakSql.isEmpty()) fixture_->ExecReport(breakSql);
        window->Text1()->setText(id);
        window->Text2()->setText(password);
        window->CboModality()->setFocus(); // away from where the refusal puts it
        // When the refusal should end in the type box the test starts in the password box,
        // otherwise in the type box. Without this the focus check could pass although the refusal
        // moved nothing.
        if (focus == u"CboModality") window->Text2()->setFocus();

        Click(*window, QStringLiteral("buttonlogin"));

        QCOMPARE(boxes_.size(), 1);
        // The text is the database's own and not fixed here. It must differ from the
        // wrong-password text, or a failed query would look like a typing mistake.
        if (prompt == u"<provider>")
            QVERIFY(!boxes_.first().prompt.isEmpty() && boxes_.first().prompt != kWrongUser);
        else
            QCOMPARE(boxes_.first().prompt, prompt);
        QCOMPARE(boxes_.first().buttons, vb::vbCritical);
        QCOMPARE(boxes_.first().title, title);
        // focusWidget() gives the child that last took the focus within this window, so the check
        // does not depend on the window being active on the desktop.
        if (!focus.isEmpty()) QCOMPARE(window->focusWidget()->objectName(), focus);
        // Nothing changed: the window stays with its text, the user and pz.ini as they were.
        QVERIFY(window->IsLoaded());
        QVERIFY(window->isEnabled());
        QCOMPARE(window->Text1()->text(), id);
        QCOMPARE(window->Text2()->text(), password);
        QCOMPARE(gUserId, QStringLiteral("before"));
        QCOMPARE(gUserName, QStringLiteral("前一位"));
        QVERIFY(shown_.isEmpty());
        QCOMPARE(IniModality(), iniType == u"<none>" ? QString() : iniType);
    }

    void successfulLogin_data()
    {
        QTest::addColumn<QString>("pick");  // a type picked from the list, "" for none
        QTest::addColumn<QString>("typed"); // typed into the type box afterwards, "" for none
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("type");
        QTest::newRow("initial user, empty password") << "" << "" << "1" << "" << "1" << "管理员" << "CT";
        // The pick chooses MR; typing DR-X afterwards changes the text but not the choice, so MR
        // goes to pz.ini and to the report window.
        QTest::newRow("picked type wins over typed text") << "MR" << "DR-X" << "1" << "" << "1" << "管理员" << "MR";
        // The global takes its spelling from the table: doc is typed, Doc is stored, and gUserId
        // becomes Doc.
        QTest::newRow("ID compared without case, kept as stored") << "CR" << "" << "doc" << "pw" << "Doc" << "李医生" << "CR";
        // This user is stored without a name, so gUserName has to end up empty and not keep the
        // name set in init().
        QTest::newRow("apostrophe and percent literally") << "" << "" << "o'n%" << "p'w%" << "o'n%" << "" << "CT";
    }

    void successfulLogin()
    {
        QFETCH(QString, pick);
        QFETCH(QString, typed);
        QFETCH(QString, id);
        QFETCH(QString, password);
        QFETCH(QString, userId);
        QFETCH(QString, userName);
        QFETCH(QString, type);
        AddUser(QStringLiteral("Doc"), QStringLiteral("李医生"), SodiumHash(QStringLiteral("pw")));
        AddUser(QStringLiteral("o'n%"), QString(), SodiumHash(QStringLiteral("p'w%")));
        // The starting type for each row. Rows without a pick must find it unchanged afterwards,
        // the others must find their pick in its place.
        SetIniModality(QStringLiteral("CT"));
        auto window = OpenLogin();
        // The pick goes first because choosing an entry writes its name into the edit field and
        // would overwrite the typed text.
        if (!pick.isEmpty()) Pick(*window, pick);
        if (!typed.isEmpty()) window->CboModality()->setEditText(typed);
        window->Text1()->setText(id);
        window->Text2()->setText(password);

        Click(*window, QStringLiteral("buttonlogin"));

        // The conditional keeps first() from being called on an empty list wherever the message is
        // evaluated without a failure.
        QVERIFY2(boxes_.isEmpty(), boxes_.isEmpty() ? "" : qPrintable(boxes_.first().prompt));
        QCOMPARE(gUserId, userId);
        QCOMPARE(gUserName, userName);
        QCOMPARE(IniModality(), type);
        // The click returned after the report window had been shown and closed.
        QCOMPARE(shown_.size(), 1);
        const Shown& seen = shown_.first();
        QCOMPARE(seen.openStatus, type);
        QCOMPARE(seen.savebj, QStringLiteral("insert"));
        QCOMPARE(seen.updateId, QString());
        QCOMPARE(seen.efilmId, QString());
        QVERIFY(seen.loginGone);
    }

    void loginWithAnEmptyTypeTableAndThePzIniType()
    {
        // With no rows the list has no entries, so DR can come from pz.ini alone. That is enough
        // to log in; the password box stays empty, which matches user 1.
        fixture_->ExecReport(QStringLiteral("delete from ICPModalityConfig"));
        SetIniModality(QStringLiteral("DR"));
        auto window = OpenLogin();
        window->Text1()->setText(QStringLiteral("1"));
        Click(*window, QStringLiteral("buttonlogin"));
        QVERIFY(boxes_.isEmpty());
        QCOMPARE(shown_.size(), 1);
        QCOMPARE(shown_.first().openStatus, QStringLiteral("DR"));
    }

    void plainTextPasswords_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("right password is accepted and hashed") << "s3cr'et" << true;
        QTest::newRow("case differs") << "S3CR'ET" << false;
        // The stored password is not Null, so an empty entry is no match for it and is refused.
        QTest::newRow("empty password") << "" << false;
        QTest::newRow("prefix only") << "s3cr" << false;
    }

    // A database brought from elsewhere keeps passwords in plain text.
    void plainTextPasswords()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        AddUser(QStringLiteral("old"), QStringLiteral("老用户"), QStringLiteral("s3cr'et"));
        SetIniModality(QStringLiteral("CT"));
        {
            // The block ends the window's life before the database is opened again below to read
            // the stored value.
            auto window = OpenLogin();
            window->Text1()->setText(QStringLiteral("old"));
            window->Text2()->setText(typed);
            Click(*window, QStringLiteral("buttonlogin"));
            QCOMPARE(shown_.size(), accepted ? 1 : 0);
            QCOMPARE(boxes_.size(), accepted ? 0 : 1);
        }
        OpenReportDatabase();
        const QString stored = StoredPassword(QStringLiteral("old")).toString();
        // A refused attempt must leave the plain text as it was; the hash replaces it after a
        // right password.
        if (!accepted) {
            QCOMPARE(stored, QStringLiteral("s3cr'et"));
            return;
        }
        QVERIFY(SodiumVerifies(stored, QStringLiteral("s3cr'et")));
        // The next login is checked against the hash.
        boxes_.clear();
        shown_.clear();
        // One wrong and one right password in turn must give exactly one box and one report
        // window. OLD finds the row stored as old, and gUserId takes the stored spelling.
        for (const QString& again : {QStringLiteral("wrong"), QStringLiteral("s3cr'et")}) {
            auto window = OpenLogin();
            window->Text1()->setText(QStringLiteral("OLD"));
            window->Text2()->setText(again);
            Click(*window, QStringLiteral("buttonlogin"));
        }
        QCOMPARE(boxes_.size(), 1);
        QCOMPARE(boxes_.first().prompt, kWrongUser);
        QCOMPARE(shown_.size(), 1);
        QCOMPARE(gUserId, QStringLiteral("old"));
    }

    void enterKeys_data()
    {
        QTest::addColumn<int>("key");
        // Qt has separate codes for the main Return key and the keypad's Enter, so the window has
        // to handle both.
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    }

    void enterKeys()
    {
        QFETCH(int, key);
        SetIniModality(QStringLiteral("CT"));
        auto window = OpenLogin();
        window->Text1()->setFocus();
        QTest::keyClicks(window->Text1(), QStringLiteral("1"));
        // In the ID box the key just moves on to the password box; no login is tried yet, as the
        // empty shown_ confirms.
        QTest::keyClick(window->Text1(), Qt::Key(key));
        QCOMPARE(window->focusWidget(), window->Text2());
        QVERIFY(shown_.isEmpty());
        // The key is sent straight to the named widget, wherever the focus is, which is why the
        // focus is checked separately above.
        QTest::keyClick(window->Text2(), Qt::Key(key));
        QVERIFY(boxes_.isEmpty());
        QCOMPARE(shown_.size(), 1);
        QCOMPARE(gUserId, QStringLiteral("1"));
    }

    // Typing goes into the password box however often the window repaints: the focus is put into
    // the ID box when the window is first shown, and not again.
    void focusIsPlacedOnceAtTheFirstShow()
    {
        SetIniModality(QStringLiteral("CT"));
        auto window = OpenLogin();
        QCOMPARE(window->focusWidget(), window->Text1());
        window->Text2()->setFocus();
        QTest::keyClicks(window->Text2(), QStringLiteral("ab"));
        // repaint() paints at once and processEvents() delivers what is queued, so a focus change
        // tied to painting would have happened before the next letter.
        window->repaint();
        QCoreApplication::processEvents();
        QTest::keyClicks(window->Text2(), QStringLiteral("c"));
        QCOMPARE(window->focusWidget(), window->Text2());
        QCOMPARE(window->Text2()->text(), QStringLiteral("abc"));
        QCOMPARE(window->Text1()->text(), QString());
        // A refusal puts the focus where its message says; the repaint after the box keeps it there.
        window->CboModality()->setEditText(QString());
        // Both the type and the ID are missing now. The focus is expected in the type box, so the
        // type has to be checked before the ID.
        Click(*window, QStringLiteral("buttonlogin"));
        window->repaint();
        QCoreApplication::processEvents();
        QCOMPARE(window->focusWidget(), window->CboModality());
    }

    // A type name typed into the box is no pick, however the typing ends; a pick from the list is.
    void typedTypeNameIsNoPick_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("the focus leaves the box") << "leave" << "CT";
        QTest::newRow("Enter in the box") << "enter" << "CT";
        QTest::newRow("Down picks the next entry") << "down" << "";
    }
    void typedTypeNameIsNoPick()
    {
        QFETCH(QString, ending);
        QFETCH(QString, chosen);
        SetIniModality(QStringLiteral("CT"));
        auto window = OpenLogin();
        // A widget gets its focus events while its window is active, and the "leave" row depends
        // on them.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QComboBox* box = window->CboModality();
        box->setFocus();
        // Without the selection the letters would be added to the CT already in the field instead
        // of replacing it.
        box->lineEdit()->selectAll();
        // MR is in the list, so an editable QComboBox can match it by itself when the editing ends
        // and emit activated as for a pick. The window must not take that as a choice.
        QTest::keyClicks(box->lineEdit(), QStringLiteral("MR"));
        QCOMPARE(box->currentText(), QStringLiteral("MR"));
        if (ending == u"leave") {
            window->Text1()->setFocus();
        } else if (ending == u"enter") {
            QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        } else {
            QTest::keyClick(box, Qt::Key_Down);
            // Which entry Down lands on is left open; what counts is that the entry shown is also
            // the one chosen.
            QCOMPARE(window->ChosenModality(), box->currentText());
            return;
        }
        QCoreApplication::processEvents();
        QCOMPARE(window->ChosenModality(), chosen);
        // The login goes through with the type from pz.ini: CT is stored and handed to the report
        // window although MR was typed.
        window->Text1()->setText(QStringLiteral("1"));
        Click(*window, QStringLiteral("buttonlogin"));
        QVERIFY(boxes_.isEmpty());
        QCOMPARE(IniModality(), chosen);
        QCOMPARE(shown_.size(), 1);
        QCOMPARE(shown_.first().openStatus, chosen);
    }

    // When the report window cannot be made, the chosen type is stored and the login is gone
    // (no disabled window left behind); the error reaches the user in a box.
    void reportWindowFailing()
    {
        SetIniModality(QStringLiteral("CT"));
        // Opened before the registry entry is deleted, so the login's own controls exist by then
        // and the failure is left to the report window.
        auto window = OpenLogin();
        // MR differs from the CT in pz.ini, so finding MR there afterwards shows that the type was
        // stored before the report window failed.
        Pick(*window, QStringLiteral("MR"));
        window->Text1()->setText(QStringLiteral("1"));
        // The report window's colour buttons can no longer be made.
        QVERIFY(reg::DeleteTree(Hive::ClassesRoot, QString::fromUtf16(kHuebtnProgId)));
        Click(*window, QStringLiteral("buttonlogin"));
        QCOMPARE(boxes_.size(), 1);
        QCOMPARE(IniModality(), QStringLiteral("MR"));
        QVERIFY(!window->IsLoaded());
        QVERIFY(!window->isVisible());
        QVERIFY(shown_.isEmpty());
    }

    void quitClosesWithoutALogin()
    {
        SetIniModality(QStringLiteral("CT"));
        auto window = OpenLogin();
        // An ID that would get in with the empty password: if this button logged in, shown_ and
        // gUserId would show it.
        window->Text1()->setText(QStringLiteral("1"));
        Click(*window, QStringLiteral("buttonquit"));
        QVERIFY(!window->IsLoaded());
        QVERIFY(!window->isVisible());
        QVERIFY(shown_.isEmpty());
        QCOMPARE(gUserId, QStringLiteral("before"));
    }

    // Every control lies inside the window, below the title bar where it was moved, and the
    // window is drawn as the user sees it.
    void layoutAndScreenshot()
    {
        SetIniModality(QStringLiteral("CT"));
        auto window = OpenLogin();
        QCOMPARE(window->size(), QSize(267, 215));
        // For a window of 267 by 215 this leaves 259 by 207 pixels, starting at (4, 4).
        const QRect inner = window->rect().adjusted(4, 4, -4, -4); // inside the frame's four rings
        for (const QString& name : {QStringLiteral("Text1"), QStringLiteral("Text2"), QStringLiteral("CboModality"),
                                    QStringLiteral("Label1"), QStringLiteral("Label2"), QStringLiteral("Label6")}) {
            QWidget* w = window->findChild<QWidget*>(name);
            QVERIFY2(inner.contains(w->geometry()), qPrintable(name));
            QVERIFY2(w->y() >= 22, qPrintable(name));
        }
        for (const QString& name : {QStringLiteral("buttonlogin"), QStringLiteral("buttonquit")}) {
            const QRect place = window->Controls().Site(name)->Control().Widget()->geometry();
            QVERIFY2(inner.contains(place), qPrintable(name));
        }
        // Top() does not count in pixels: 2490 would lie far below the edge of a window 215 pixels
        // high.
        QCOMPARE(window->Controls().Site(QStringLiteral("buttonlogin"))->Top(), 2160 + 330);
        QCOMPARE(window->findChild<QWidget*>(QStringLiteral("Label3"))->pos(), QPoint(32, 32)); // the heading stays
        QCOMPARE(window->Text2()->echoMode(), QLineEdit::Password);
        const QString folder = qEnvironmentVariable("BUILD_DIR", QDir::tempPath()) + QStringLiteral("/screenshots");
        QDir().mkpath(folder);
        // Filled in so that the picture shows a readable ID beside a masked password.
        window->Text1()->setText(QStringLiteral("1"));
        window->Text2()->setText(QStringLiteral("secret"));
        // grab() renders the window itself, so other windows lying over it do not matter. save()
        // returns false when the file cannot be written, and the test then fails.
        QVERIFY(window->grab().save(folder + QStringLiteral("/login.png")));
    }
};

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is declared in a source file.
QTEST_MAIN(LoginTest)
#include "login_test.moc"
