// The report window's road on a real X server: key presses come from another client (xdotool),
// so the hot keys go through the server's grabs. Another client in front keeps the keys from
// acting and does not get them either; once the report window has closed it gets them again.
#include "msgboxrecorder.h"
#include "democontent.h"
#include "forms/formbase.h"
#include "forms/msgbox.h"
#include "installedworkstation.h"
#include "xdotool.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTableWidget>
#include <QTest>
#include <QWindow>
#include <functional>

namespace {
constexpr unsigned kKeysymF2 = 0xffbf;

using xdotool::Settle;
using xdotool::WaitFor;

// The other client: a bare X window that takes the focus and logs the keys it gets.
class OtherClient {
public:
    bool Start()
    {
        process_.start(qEnvironmentVariable("BUILD_DIR") + QStringLiteral("/tests/hotkeyclient"), {});
        return process_.waitForStarted(3000) &&
               WaitFor([this] { return output_.append(process_.readAllStandardOutput()).contains("ready"); });
    }
    bool Got(unsigned keysym)
    {
        Settle();
        output_.append(process_.readAllStandardOutput());
        return output_.contains(QByteArray("press 0x") + QByteArray::number(keysym, 16));
    }
    ~OtherClient()
    {
        process_.kill();
        process_.waitForFinished(3000);
    }

private:
    QProcess process_;
    QByteArray output_;
};
} // namespace

class X11RoadTest : public QObject {
    Q_OBJECT
    InstalledWorkstation installed_;
    MsgBoxRecorder boxes_;
    std::function<void(FormBase*)> drive_;

private slots:
    void initTestCase()
    {
        if (const char* missing = xdotool::Missing())
            QSKIP(missing);
        QString error;
        QVERIFY2(installed_.SetUp(&error), qPrintable(error));
        FormBase::SetModalHook([this](FormBase* form) {
            if (drive_ && form->objectName() == u"DataRecord")
                drive_(form);
            form->Unload();
            return 0;
        });
    }

    void cleanupTestCase()
    {
        FormBase::SetModalHook(nullptr);
    }

    void keysFromTheServer()
    {
        const QString study = demo::StudyUid(2);
        bool focused = false, enterMoved = false, saved = false, otherGotF2 = false, newRanBehindOther = false;
        bool closed = false;
        QString savedKey;
        drive_ = [&](FormBase* form) {
            form->show();
            form->activateWindow();
            focused = WaitFor([] {
                return QGuiApplication::focusWindow() && QGuiApplication::focusWindow()->title() == u"Lumora Report";
            });
            auto field = [form](const char* name) { return form->findChild<QWidget*>(QString::fromLatin1(name)); };
            field("Text1")->setFocus();
            xdotool::Run({QStringLiteral("key"), QStringLiteral("Return")});
            enterMoved = WaitFor([&] { return QApplication::focusWidget() == field("Text2"); }, 1500);
            if (!enterMoved)
                qWarning("focus after Enter: %s", QApplication::focusWidget()
                                                      ? qPrintable(QApplication::focusWidget()->objectName())
                                                      : "none");
            qobject_cast<QComboBox*>(field("Combopart"))->setEditText(QStringLiteral("胸部"));
            qobject_cast<QPlainTextEdit*>(field("Text15"))->setPlainText(QStringLiteral("两肺纹理清晰。"));
            qobject_cast<QPlainTextEdit*>(field("Text16"))->setPlainText(QStringLiteral("心肺未见异常。"));
            field("Text15")->setFocus();
            xdotool::Run({QStringLiteral("key"), QStringLiteral("F5")});
            saved = WaitFor([form] { return !form->property("UpdateIdout").toString().trimmed().isEmpty(); });
            savedKey = form->property("UpdateIdout").toString();

            // Another client in front: F2 neither reaches it nor starts a new report here.
            {
                OtherClient other;
                if (other.Start()) {
                    WaitFor([] { return QGuiApplication::focusWindow() == nullptr; }, 1000);
                    xdotool::Run({QStringLiteral("key"), QStringLiteral("F2")});
                    otherGotF2 = other.Got(kKeysymF2);
                    newRanBehindOther = field("Text1")->isEnabled();
                }
            }
            // Without a window manager the focus comes back by the server's current time.
            xdotool::Run({QStringLiteral("windowfocus"), QString::number(form->winId())});
            if (!WaitFor([] { return QGuiApplication::focusWindow() != nullptr; }))
                qWarning("the report window did not get the focus back");
            xdotool::Run({QStringLiteral("key"), QStringLiteral("Escape")});
            closed = WaitFor([form] { return !form->isVisible(); });
        };
        QCOMPARE(installed_.Host().CreateReport(study, QStringLiteral("1")), 1);
        drive_ = nullptr;
        QVERIFY2(boxes_.isEmpty(), boxes_.isEmpty() ? "" : qPrintable(boxes_.first().prompt));
        QVERIFY(focused);
        QVERIFY(enterMoved);
        QVERIFY(saved);
        QVERIFY(!otherGotF2);
        QVERIFY(!newRanBehindOther);
        QVERIFY(closed);

        // The window has gone: the other client gets F2 again.
        OtherClient after;
        QVERIFY(after.Start());
        xdotool::Run({QStringLiteral("key"), QStringLiteral("F2")});
        QVERIFY(after.Got(kKeysymF2));

        auto connection = installed_.OpenReports();
        auto rows = ado::Recordset::Create();
        ado::Error error;
        QVERIFY(rows->Open(QStringLiteral("select ctid from reports where StudyInstanceUID = ?"), {study}, connection,
                           ado::CursorType::Keyset, ado::LockType::ReadOnly, 0, &error));
        QCOMPARE(rows->RecordCount(), 1);
        QCOMPARE(u' ' + rows->Text(0), savedKey);
    }
};

QTEST_MAIN(X11RoadTest)
#include "x11road_test.moc"
