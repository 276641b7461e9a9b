// Hot keys on a bare X server: the keys come from xdotool (through the server, as a user's would),
// and another X client (hotkeyclient) shows what the rest of the desktop receives.
#include "win/hotkey.h"
#include "hotkeyrecorder.h"
#include "win/wndproc.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

// Counts the key presses that reach a widget, leaving out modifier and lock keys.
class KeyPressCounter : public QObject {
public:
    int presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_Meta:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
            break;
        default:
            ++presses;
        }
        return false;
    }
};

bool Xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// The server's modifier and lock state.
uint16_t ServerState()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr);
    const uint16_t mask = reply ? reply->mask : 0;
    std::free(reply);
    return mask;
}

constexpr UINT VK_F2 = VK_F1 + 1;
constexpr UINT VK_F7 = VK_F1 + 6;
constexpr const char* kF2Press = "press 0xffbf";
constexpr const char* kF6Press = "press 0xffc3";
constexpr const char* kF7Press = "press 0xffc4";

// The other client, with what it wrote so far.
class OtherClient {
public:
    explicit OtherClient(const QStringList& arguments = {})
    {
        process_.start(QCoreApplication::applicationDirPath() + QStringLiteral("/hotkeyclient"), arguments);
    }
    ~OtherClient()
    {
        process_.kill();
        process_.waitForFinished();
    }
    QByteArray Output()
    {
        output_ += process_.readAllStandardOutput();
        return output_;
    }
    bool Wrote(const char* line) { return Output().split('\n').contains(QByteArray(line)); }

private:
    QProcess process_;
    QByteArray output_;
};

} // namespace

class HotkeyX11Test : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QWidget> report_;
    std::unique_ptr<QWidget> editor_;
    QLineEdit* edit_ = nullptr;
    KeyPressCounter editPresses_;
    QStringList locksOn_; // lock keys a test turned on; turned off again in cleanup
    QTemporaryDir registry_;

    HWND Report() const { return HwndOf(report_.get()); }

    // Turns a lock on and waits until the server has it.
    void TurnOn(const QString& lock)
    {
        const uint16_t before = ServerState();
        QVERIFY(Xdotool({QStringLiteral("key"), lock}));
        locksOn_ << lock;
        QTRY_VERIFY(ServerState() != before);
    }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("needs xdotool");
        QVERIFY(registry_.isValid());
        qputenv("REPCORE_REGISTRY", registry_.path().toLocal8Bit());
    }

    void init()
    {
        report_ = std::make_unique<QWidget>();
        report_->setWindowTitle(QStringLiteral("Report"));
        SetWindowProc(Report(), &RecordHotkeys);

        editor_ = std::make_unique<QWidget>();
        edit_ = new QLineEdit(editor_.get());
        edit_->installEventFilter(&editPresses_);
        auto* layout = new QVBoxLayout(editor_.get());
        layout->addWidget(edit_);
        editor_->show();
        editor_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editor_.get()));
        edit_->setFocus();
        edit_->setText(QStringLiteral("abc"));
        edit_->setCursorPosition(0);
        editPresses_.presses = 0;
        g_messages.clear();
    }

    void cleanup()
    {
        for (const QString& lock : std::as_const(locksOn_))
            Xdotool({QStringLiteral("key"), lock});
        locksOn_.clear();
        report_.reset();
        editor_.reset();
        edit_ = nullptr;
    }

    void backendIsX11() { QCOMPARE(HotkeyBackendName(), QStringLiteral("x11")); }

    void keyIsTakenFromTheFocusedEdit_data()
    {
        QTest::addColumn<QString>("keys"); // as xdotool names them
        QTest::addColumn<QStringList>("locks");
        QTest::addColumn<uint>("modifiers");
        QTest::addColumn<uint>("vk");
        QTest::addColumn<bool>("taken");

        QTest::newRow("F2") << "F2" << QStringList() << 0u << VK_F2 << true;
        QTest::newRow("F2 with Caps Lock") << "F2" << QStringList {"Caps_Lock"} << 0u << VK_F2 << true;
        QTest::newRow("Delete with Num Lock") << "Delete" << QStringList {"Num_Lock"} << 0u << VK_DELETE << true;
        QTest::newRow("Ctrl+U with both locks")
            << "ctrl+u" << QStringList {"Caps_Lock", "Num_Lock"} << MOD_CONTROL << UINT('U') << true;
        QTest::newRow("Alt+D") << "alt+d" << QStringList() << MOD_ALT << UINT('D') << true;
        QTest::newRow("Ctrl+Shift+U is not Ctrl+U") << "ctrl+shift+u" << QStringList() << MOD_CONTROL << UINT('U') << false;
        QTest::newRow("Shift+Delete is not Delete") << "shift+Delete" << QStringList() << 0u << VK_DELETE << false;
    }

    void keyIsTakenFromTheFocusedEdit()
    {
        QFETCH(QString, keys);
        QFETCH(QStringList, locks);
        QFETCH(uint, modifiers);
        QFETCH(uint, vk);
        QFETCH(bool, taken);

        QVERIFY(RegisterHotKey(Report(), 7, modifiers, vk));
        for (const QString& lock : locks)
            TurnOn(lock);
        QVERIFY(Xdotool({QStringLiteral("key"), keys}));
        if (!taken) {
            QTRY_COMPARE(editPresses_.presses, 1);
            QCOMPARE(g_messages.size(), 0);
            return;
        }
        QTRY_COMPARE(g_messages.size(), 1);
        QCOMPARE(g_messages[0].hwnd, Report());
        QCOMPARE(g_messages[0].wParam, WPARAM(7));
        QCOMPARE(g_messages[0].lParam, MakeHotkeyLParam(modifiers, vk));
        QTest::qWait(100); // room for a key event that should not come
        QCOMPARE(editPresses_.presses, 0);
        QCOMPARE(edit_->text(), QStringLiteral("abc"));

        // Given back, the key reaches the edit again.
        QVERIFY(UnregisterHotKey(Report(), 7));
        QVERIFY(Xdotool({QStringLiteral("key"), keys}));
        QTRY_COMPARE(editPresses_.presses, 1);
        QCOMPARE(g_messages.size(), 1);
    }

    // Keys pressed while one of our windows has the focus are taken inside the process as well;
    // here the focus is the other client's, so only the server's grabs can take the key.
    void otherClientGetsTheKeyOnlyWhenGivenBack_data()
    {
        QTest::addColumn<QStringList>("locks");
        QTest::newRow("no lock") << QStringList();
        QTest::newRow("Caps Lock") << QStringList {"Caps_Lock"};
        QTest::newRow("Num Lock") << QStringList {"Num_Lock"};
        QTest::newRow("both locks") << QStringList {"Caps_Lock", "Num_Lock"};
    }

    void otherClientGetsTheKeyOnlyWhenGivenBack()
    {
        QFETCH(QStringList, locks);
        QVERIFY(RegisterHotKey(Report(), 2, 0, VK_F2));
        OtherClient other;
        QTRY_VERIFY(other.Wrote("ready"));
        for (const QString& lock : locks)
            TurnOn(lock);

        // F6 is nobody's hot key: once the client has it, it would have had F2 before it.
        QVERIFY(Xdotool({QStringLiteral("key"), QStringLiteral("F2"), QStringLiteral("F6")}));
        QTRY_VERIFY(other.Wrote(kF6Press));
        QVERIFY2(!other.Wrote(kF2Press), other.Output().constData());
        QTRY_COMPARE(g_messages.size(), 1);

        QVERIFY(UnregisterHotKey(Report(), 2));
        QVERIFY(Xdotool({QStringLiteral("key"), QStringLiteral("F2")}));
        QTRY_VERIFY(other.Wrote(kF2Press));
        QCOMPARE(g_messages.size(), 1);
    }

    void keyHeldByOtherClientCannotBeRegistered()
    {
        {
            OtherClient other({QStringLiteral("--grab"), QStringLiteral("ffc4")});
            QTRY_VERIFY(other.Wrote("ready"));
            QVERIFY2(other.Wrote("grabbed"), other.Output().constData());
            QVERIFY(!RegisterHotKey(Report(), 1, 0, VK_F7));

            // The client holds F7 without modifiers only; with Caps Lock on, F7 goes to the
            // focused window, its own, unless a grab of ours was left behind.
            TurnOn(QStringLiteral("Caps_Lock"));
            QVERIFY(Xdotool({QStringLiteral("key"), QStringLiteral("F7")}));
            QTRY_VERIFY(other.Wrote(kF7Press));
            QVERIFY(!UnregisterHotKey(Report(), 1));
        }
        // Once the client is gone, the key is free.
        bool registered = false; // the server may take a moment to notice the client is gone
        QTRY_VERIFY(registered = registered || RegisterHotKey(Report(), 1, 0, VK_F7));
        QVERIFY(Xdotool({QStringLiteral("key"), QStringLiteral("F7")}));
        QTRY_COMPARE(g_messages.size(), 1);
        QCOMPARE(g_messages[0].wParam, WPARAM(1));
    }
};

QTEST_MAIN(HotkeyX11Test)
#include "hotkey_x11_test.moc"
