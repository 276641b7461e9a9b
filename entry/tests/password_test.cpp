// The password window: every step of the save, what it stores, and what the login makes of it.
#include "msgboxrecorder.h"
#include "sodiumcheck.h"
#include "componentfixture.h"
#include "editor/datarecord.h"
#include "core/frmpassword.h"
#include "forms/formbase.h"
#include "forms/msgbox.h"
#include "entry/login.h"
#include "core/mmain.h"
#include "core/modadoconnect.h"
#include "core/modcreatedns.h"
#include "core/modini.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <memory>

// Each row starts from a new fixture with the connection already open. save() checks one click at
// a time; theChangedPasswordIsTheOneThatCounts() follows a password through the dialog and the
// login window.
class PasswordTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ComponentFixture> fixture_;
    MsgBoxRecorder boxes_;
    // Counts report windows and no other modal forms. LogIn() compares it before and after a click
    // to learn whether the login went through.
    int reportsShown_ = 0;

    // The stored value: a hash ("hash:pw"), plain text ("plain:pw") or Null ("null").
    QVariant Seed(const QString& form)
    {
        // The prefix is cut off by its length: "hash:abc" gives the hash of abc, and "plain:o'ld"
        // gives o'ld. Any other text ends as an empty QVariant, which is bound as Null.
        if (form.startsWith(u"hash:")) return SodiumHash(form.mid(5));
        if (form.startsWith(u"plain:")) return form.mid(6);
        return QVariant();
    }
    QVariant Stored(const QString& id)
    {
        const DbResult row = QueryReportDatabase(QStringLiteral("select userpassword from user where userid = ?"), {id});
        // "<no row>" keeps a missing user apart from a Null password, which some rows expect as
        // their result.
        return row.number == 0 ? row.data->Field(0) : QVariant(QStringLiteral("<no row>"));
    }
    std::unique_ptr<FrmPassword> OpenDialog()
    {
        auto window = std::make_unique<FrmPassword>();
        window->EnsureLoaded();
        window->show();
        return window;
    }
    static void Click(FormBase& window, ControlContainer& controls, const QString& button)
    {
        QTest::mouseClick(controls.Site(button)->Control().Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        Q_UNUSED(window);
    }
    static void Enter(FrmPassword& window, const QString& old, const QString& fresh, const QString& again)
    {
        window.Text1()->setText(old);
        window.Text2()->setText(fresh);
        window.Text3()->setText(again);
    }
    // One login attempt as the user makes it; true when it reached the report window.
    bool LogIn(const QString& id, const QString& password)
    {
        // The count is taken first because it runs on over several logins in one test; only a rise
        // during this call means success.
        const int before = reportsShown_;
        login window;
        // The type has to come from pz.ini during this load, since text set in the box is no pick.
        // The window is not shown, and the click works all the same.
        window.EnsureLoaded();
        window.Text1()->setText(id);
        window.Text2()->setText(password);
        window.CboModality()->setEditText(QStringLiteral("CT"));
        QTest::mouseClick(window.Controls().Site(QStringLiteral("buttonlogin"))->Control().Widget(), Qt::LeftButton,
                          Qt::NoModifier, QPoint(10, 10));
        // A refusal returns false and leaves its box in boxes_, so a caller that counts boxes has
        // to do so before logging in.
        return reportsShown_ > before;
    }

private slots:
    void initTestCase() { QCOMPARE(CoInitialize(nullptr), S_OK); }
    void cleanupTestCase() { CoUninitialize(); }

    void init()
    {
        fixture_ = std::make_unique<ComponentFixture>(false);
        CreateAccessDsn(QStringLiteral("qnyx"), fixture_->ReportDatabase());
        // Gives later logins a chosen type; without it LogIn() would be refused before the
        // password mattered.
        WriteIni(QStringLiteral("system"), QStringLiteral("Modality"), QStringLiteral("CT"),
                 fixture_->ComponentFolder() + QStringLiteral("/pz.ini"));
        OpenReportDatabase(); // the report window, which opens the dialog, holds the connection
        boxes_.clear();
        reportsShown_ = 0;
        // Report windows are counted and closed at once, so a successful login returns to the test
        // without anyone closing a form.
        FormBase::SetModalHook([this](FormBase* form) {
            if (qobject_cast<DataRecord*>(form)) ++reportsShown_;
            form->Unload();
            return 0;
        });
    }

    void cleanup()
    {
        FormBase::SetModalHook(nullptr);
        CloseAllDb();
        // The user is a global that outlives the fixture, so it is cleared for the tests that set
        // none, such as backUnloads().
        gUserId.clear();
        fixture_.reset();
    }

    void save_data()
    {
        QTest::addColumn<QString>("user");   // gUserId
        QTest::addColumn<QString>("stored"); // user "p"'s password before: hash:, plain: or null
        QTest::addColumn<QString>("breakSql");
        QTest::addColumn<QStringList>("typed");  // old, new, new again
        QTest::addColumn<QString>("prompt");     // "" no box, "<provider>" the database's text
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QStringList>("after");  // the three fields after the click
        QTest::addColumn<QString>("result");     // "unchanged", "null" or "verifies:<password>"
        const QStringList abc{QStringLiteral("abc"), QStringLiteral("new"), QStringLiteral("new")};
        QTest::newRow("no user")
            << "" << "hash:abc" << "" << abc << "请用户登陆后再进行密码修改" << "错误" << "" << abc << "unchanged";
        // The old password is right here, so the refusal is due to the new entries alone. Both of
        // them are emptied and the old one is kept.
        QTest::newRow("new entries differ in case")
            << "p" << "hash:abc" << "" << QStringList{"abc", "new", "NEW"} << "两次输入的新密码不一致，请从新输入"
            << "错误" << "Text2" << QStringList{"abc", "", ""} << "unchanged";
        // ABC against the stored abc: the case counts. Unlike a mismatch of the new entries, this
        // refusal empties no field.
        QTest::newRow("wrong old password")
            << "p" << "hash:abc" << "" << QStringList{"ABC", "new", "new"} << "输入的原密码不正确，请重新输入"
            << "错误" << "Text1" << QStringList{"ABC", "new", "new"} << "unchanged";
        // A Null password is matched by an empty entry. The new password holds an apostrophe and a
        // percent sign, which must be stored as typed.
        QTest::newRow("Null old password, empty entry")
            << "p" << "null" << "" << QStringList{"", "p'w%", "p'w%"} << "" << "" << "" << QStringList{"", "p'w%", "p'w%"}
            << "verifies:p'w%";
        QTest::newRow("Null old password, anything typed")
            << "p" << "null" << "" << QStringList{"x", "new", "new"} << "输入的原密码不正确，请重新输入" << "错误"
            << "Text1" << QStringList{"x", "new", "new"} << "unchanged";
        // An empty new password is stored as Null and not as the hash of an empty string.
        QTest::newRow("empty new password stores Null")
            << "p" << "hash:abc" << "" << QStringList{"abc", "", ""} << "" << "" << "" << QStringList{"abc", "", ""} << "null";
        QTest::newRow("old password in plain text")
            << "p" << "plain:o'ld" << "" << QStringList{"o'ld", "new", "new"} << "" << "" << "" << QStringList{"o'ld", "new", "new"}
            << "verifies:new";
        QTest::newRow("plain text compared exactly")
            << "p" << "plain:o'ld" << "" << QStringList{"O'LD", "new", "new"} << "输入的原密码不正确，请重新输入" << "错误"
            << "Text1" << QStringList{"O'LD", "new", "new"} << "unchanged";
        // The ID is P while the row holds p; the change must still reach that row.
        QTest::newRow("user ID compared without case")
            << "P" << "hash:abc" << "" << abc << "" << "" << "" << abc << "verifies:new";
        // No row belongs to this ID, so the dialog must report an error instead of ending as if it
        // had saved. The row of p stays as it was.
        QTest::newRow("user row gone")
            << "ghost" << "hash:abc" << "" << abc << "没有符合条件的数据返回" << "系统错误" << "" << abc << "unchanged";
        QTest::newRow("database error")
            << "p" << "hash:abc" << "alter table user rename to gone" << abc << "<provider>" << "系统错误" << "" << abc << "unchanged";
    }

    void save()
    {
        QFETCH(QString, user);
        QFETCH(QString, stored);
        QFETCH(QString, breakSql);
        QFETCH(QStringList, typed);
        QFETCH(QString, prompt);
        QFETCH(QString, title);
        QFETCH(QString, focus);
        QFETCH(QStringList, after);
        QFETCH(QString, result);
        // Seeded once and kept: the same value goes into the table and is compared with the stored
        // one when the row expects no change.
        const QVariant before = Seed(stored);
        fixture_->ExecReport(QStringLiteral("insert into user (userid, username, userpassword) values ('p', '病人', ?)"), {before});
        gUserId = user;
        // The table is renamed before the dialog opens, so opening it must raise no box of its
        // own; the single box expected below comes from the click.
        if (!breakSql.isEmpty()) fixture_->ExecReport(breakSql);
        auto window = OpenDialog();
        Enter(*window, typed[0], typed[1], typed[2]);
        window->Text3()->setFocus(); // away from where a refusal puts it

        Click(*window, window->Controls(), QStringLiteral("buttonSave"));

        if (prompt.isEmpty()) {
            // value(0) gives an empty entry when there is no box, so the message can be built in
            // either case, which first() would not allow.
            QVERIFY2(boxes_.isEmpty(), qPrintable(boxes_.value(0).prompt));
        } else {
            QCOMPARE(boxes_.size(), 1);
            if (prompt == u"<provider>")
                QVERIFY(!boxes_.first().prompt.isEmpty());
            else
                QCOMPARE(boxes_.first().prompt, prompt);
            QCOMPARE(boxes_.first().buttons, vb::vbCritical);
            QCOMPARE(boxes_.first().title, title);
        }
        if (!focus.isEmpty()) QCOMPARE(window->focusWidget()->objectName(), focus);
        QVERIFY(window->IsLoaded()); // the dialog stays open on every road
        // The extra parentheses keep the commas of the list from being read as separate macro
        // arguments.
        QCOMPARE((QStringList{window->Text1()->text(), window->Text2()->text(), window->Text3()->text()}), after);

        // The table gets its name back first, because Stored() reads from user.
        if (!breakSql.isEmpty()) fixture_->ExecReport(QStringLiteral("alter table gone rename to user"));
        const QVariant now = Stored(QStringLiteral("p"));
        if (result == u"unchanged") {
            QCOMPARE(now, before);
        } else if (result == u"null") {
            QVERIFY(now.isNull());
        } else {
            // Cuts off the nine characters of the prefix: "verifies:p'w%" leaves p'w%.
            const QString password = result.mid(int(qstrlen("verifies:")));
            // A hash is tested by verifying the password against it, as its text cannot be written
            // down in the row beforehand.
            QVERIFY2(SodiumVerifies(now.toString(), password), qPrintable(now.toString()));
        }
    }

    // After a change the second click with the same entries is refused (the stored password is
    // the new one), and the login takes the new password and no other.
    void theChangedPasswordIsTheOneThatCounts()
    {
        // User 1 starts without a password, so the empty old entry is right at the first click.
        gUserId = QStringLiteral("1");
        auto window = OpenDialog();
        Enter(*window, QString(), QStringLiteral("neu"), QStringLiteral("neu"));
        Click(*window, window->Controls(), QStringLiteral("buttonSave"));
        QVERIFY(boxes_.isEmpty());
        // The fields still hold an empty old password, but neu is stored by now, so this click
        // must be refused.
        Click(*window, window->Controls(), QStringLiteral("buttonSave"));
        QCOMPARE(boxes_.size(), 1);
        QCOMPARE(boxes_.first().prompt, QStringLiteral("输入的原密码不正确，请重新输入"));
        window->Unload();

        // The old empty password and the wrong case have to fail before the right one is tried,
        // which shows that two refusals do not keep the user out.
        QVERIFY(!LogIn(QStringLiteral("1"), QString()));
        QVERIFY(!LogIn(QStringLiteral("1"), QStringLiteral("NEU")));
        QVERIFY(LogIn(QStringLiteral("1"), QStringLiteral("neu")));

        // Back to the empty password: Null again, and the empty login works once more.
        OpenReportDatabase();
        auto again = OpenDialog();
        // The dialog knows its user from gUserId, which is still 1 after the login above.
        Enter(*again, QStringLiteral("neu"), QString(), QString());
        Click(*again, again->Controls(), QStringLiteral("buttonSave"));
        QVERIFY(Stored(QStringLiteral("1")).isNull());
        QVERIFY(LogIn(QStringLiteral("1"), QString()));
    }

    void backUnloads()
    {
        auto window = OpenDialog();
        Click(*window, window->Controls(), QStringLiteral("buttonBack"));
        QVERIFY(!window->IsLoaded());
        QVERIFY(!window->isVisible());
    }

    void layoutAndScreenshot()
    {
        auto window = OpenDialog();
        QCOMPARE(window->size(), QSize(294, 211));
        // For 294 by 211 this leaves 286 by 203 pixels inside the frame, starting at (4, 4).
        const QRect inner = window->rect().adjusted(4, 4, -4, -4);
        for (const QString& name : {QStringLiteral("Text1"), QStringLiteral("Text2"), QStringLiteral("Text3"),
                                    QStringLiteral("Label1"), QStringLiteral("Label2"), QStringLiteral("Label3")}) {
            QWidget* w = window->findChild<QWidget*>(name);
            QVERIFY2(inner.contains(w->geometry()), qPrintable(name));
            QVERIFY2(w->y() >= 22, qPrintable(name));
        }
        for (const QString& name : {QStringLiteral("buttonBack"), QStringLiteral("buttonSave")})
            QVERIFY2(inner.contains(window->Controls().Site(name)->Control().Widget()->geometry()), qPrintable(name));
        // As in the login, Top() is not in pixels: 2370 is far more than the window's height of
        // 211, while the geometry compared above is in pixels.
        QCOMPARE(window->Controls().Site(QStringLiteral("buttonSave"))->Top(), 2040 + 330);
        for (QLineEdit* field : {window->Text1(), window->Text2(), window->Text3()})
            QCOMPARE(field->echoMode(), QLineEdit::Password);
        const QString folder = qEnvironmentVariable("BUILD_DIR", QDir::tempPath()) + QStringLiteral("/screenshots");
        QDir().mkpath(folder);
        // Fills the three fields for the picture. Nothing is clicked, so nothing is saved.
        Enter(*window, QStringLiteral("old"), QStringLiteral("new"), QStringLiteral("new"));
        QVERIFY(window->grab().save(folder + QStringLiteral("/password.png")));
    }
};

// Gives the test its own main() and QApplication, separate from the login test's program.
QTEST_MAIN(PasswordTest)
#include "password_test.moc"
