/*
 * Tests MsgBox in three ways: answered by a hook, shown and driven by keys, and called without an
 * application object. With a hook set, the slots check the record it receives and that its answer
 * comes back unchanged. For a shown box, MsgBox blocks until the box closes, so a BoxDriver must
 * exist before the call; its timer fires inside the box's loop, notes what the box looks like and
 * sends the keys. The third case needs a process of its own, which main branches into before it
 * creates the QApplication.
 */
#include "forms/msgbox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QtTest>

#include <cstdio>

using namespace vb;

namespace {

// Finds the message box once it runs its loop and types the given keys into it. A box that
// is still open long after the last key is closed, so that a wrong key map fails instead of
// hanging the test.
class BoxDriver : public QObject {
public:
    // Polling starts here but can only fire once an event loop runs, which is the one MsgBox
    // enters. The driver therefore has to be constructed before the call and stay alive until it
    // returns.
    explicit BoxDriver(QList<Qt::Key> keys)
        : keys_(std::move(keys))
    {
        connect(&poll_, &QTimer::timeout, this, &BoxDriver::Poll);
        poll_.start(10);
    }

    bool found = false;
    // Set when a key was still to be sent but the box had already gone, for example when Escape
    // closes a box that should ignore it.
    bool closedBeforeLastKey = false;
    // Set when the time limit closed the box, so the answer MsgBox then gives does not come from a
    // key.
    bool forced = false;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QWidget* parent = nullptr;

private:
    void Poll()
    {
        // Each key may close the box, and closing may destroy it; the QPointer then turns null
        // instead of dangling.
        QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // Stopped before the keys are sent, so that events handled during a key click cannot start
        // a second round.
        poll_.stop();
        found = true;
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        parent = box->parentWidget();
        for (Qt::Key key : keys_) {
            if (!box || !box->isVisible()) {
                closedBeforeLastKey = true;
                return;
            }
            QWidget* focus = QApplication::focusWidget();
            // Keys go to the focused widget inside the box, as real typing would, which lets Enter
            // and Space act on the default button. If the focus is elsewhere or nowhere, the box
            // itself receives them.
            QWidget* target = focus && box->isAncestorOf(focus) ? focus : box.data();
            QTest::keyClick(target, key);
        }
        // The box is the context object, so the callback is dropped if the box is destroyed within
        // the three seconds.
        QTimer::singleShot(3000, box, [this, box] {
            if (box && box->isVisible()) {
                forced = true;
                box->done(0);
            }
        });
    }

    QList<Qt::Key> keys_;
    QTimer poll_;
};

// Prints the four answers on one line in the order of the prompts a to d;
// withoutApplicationNothingIsShown compares them by position.
int ChildWithoutApplication()
{
    // No QApplication: nothing can be shown, the boxes answer as if dismissed.
    std::printf("%d %d %d %d\n", MsgBox("a", vbOKOnly, "t"), MsgBox("b", vbYesNo, "t"),
                MsgBox("c", vbOKCancel | vbCritical, "t"), MsgBox("d", vbAbortRetryIgnore, "t"));
    return 0;
}

} // namespace

class MsgBoxTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after each test function and each data row. The hooks capture locals by
    // reference, so none may stay set once its slot has returned.
    void cleanup() { SetMsgBoxHook(nullptr); }

    void hookRecordsEachBoxAndAnswersIt_data()
    {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("answer");
        QTest::newRow("no icon") << "在Efilm数据库中没找到记录" << vbOKOnly << "repcore" << 0 << vbOK;
        QTest::newRow("critical") << "此程式已经在执行中！" << vbCritical << "对不起" << vbCritical << vbOK;
        // The buttons value combines three parts; the record must keep it whole while icon()
        // yields only vbQuestion.
        QTest::newRow("question yes/no, second default")
            << "删除?" << (vbYesNo | vbQuestion | vbDefaultButton2) << "提示" << vbQuestion << vbNo;
        QTest::newRow("exclamation") << "x" << (vbRetryCancel | vbExclamation) << "" << vbExclamation << vbRetry;
        QTest::newRow("information") << "" << (vbOKCancel | vbInformation) << "i" << vbInformation << vbCancel;
    }
    void hookRecordsEachBoxAndAnswersIt()
    {
        QFETCH(QString, prompt);
        QFETCH(int, buttons);
        QFETCH(QString, title);
        QFETCH(int, icon);
        QFETCH(int, answer);
        QList<MsgBoxRecord> seen;
        SetMsgBoxHook([&](const MsgBoxRecord& r) {
            seen.append(r);
            return answer;
        });
        QCOMPARE(MsgBox(prompt, buttons, title), answer);
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].prompt, prompt);
        QCOMPARE(seen[0].buttons, buttons);
        QCOMPARE(seen[0].title, title);
        QCOMPARE(seen[0].icon(), icon);
        // With a hook answering, no box may be left open.
        QVERIFY(!QApplication::activeModalWidget());
    }

    void hookMayReplaceItselfWhileAnswering()
    {
        int calls = 0;
        // The first hook replaces itself while it is still running and then returns. Its own vbYes
        // must still answer the first box, and the replacement answers the second with vbNo, so
        // calls stays at 1.
        SetMsgBoxHook([&](const MsgBoxRecord&) {
            ++calls;
            SetMsgBoxHook([&](const MsgBoxRecord&) { return vbNo; });
            return vbYes;
        });
        QCOMPARE(MsgBox("1", vbYesNo, "t"), vbYes);
        QCOMPARE(MsgBox("2", vbYesNo, "t"), vbNo);
        QCOMPARE(calls, 1);
    }

    void shownBoxAnswersKeys_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QList<Qt::Key>>("keys");
        QTest::addColumn<int>("answer");
        using K = QList<Qt::Key>;
        QTest::newRow("OK: Enter") << vbOKOnly << K{Qt::Key_Return} << vbOK;
        QTest::newRow("OK: Escape") << vbOKOnly << K{Qt::Key_Escape} << vbOK;
        QTest::newRow("OK/Cancel: Enter") << vbOKCancel << K{Qt::Key_Return} << vbOK;
        QTest::newRow("OK/Cancel: Escape") << vbOKCancel << K{Qt::Key_Escape} << vbCancel;
        QTest::newRow("OK/Cancel default 2: Enter") << (vbOKCancel | vbDefaultButton2) << K{Qt::Key_Return} << vbCancel;
        QTest::newRow("OK/Cancel default 2: Space") << (vbOKCancel | vbDefaultButton2) << K{Qt::Key_Space} << vbCancel;
        QTest::newRow("Abort/Retry/Ignore: Enter") << vbAbortRetryIgnore << K{Qt::Key_Return} << vbAbort;
        QTest::newRow("Abort/Retry/Ignore default 2: Enter") << (vbAbortRetryIgnore | vbDefaultButton2) << K{Qt::Key_Return} << vbRetry;
        // Enter follows Escape to prove that the box is still open with its second button as
        // default: the result is vbRetry. Had Escape closed the box, the driver would report
        // closedBeforeLastKey.
        QTest::newRow("Abort/Retry/Ignore: Escape does nothing")
            << (vbAbortRetryIgnore | vbDefaultButton2) << K{Qt::Key_Escape, Qt::Key_Return} << vbRetry;
        QTest::newRow("Yes/No/Cancel: Enter") << vbYesNoCancel << K{Qt::Key_Return} << vbYes;
        // The letter is sent without Alt, so the box must accept the bare key.
        QTest::newRow("Yes/No/Cancel: N") << vbYesNoCancel << K{Qt::Key_N} << vbNo;
        QTest::newRow("Yes/No/Cancel: Escape") << vbYesNoCancel << K{Qt::Key_Escape} << vbCancel;
        QTest::newRow("Yes/No/Cancel default 2: Enter") << (vbYesNoCancel | vbDefaultButton2) << K{Qt::Key_Return} << vbNo;
        QTest::newRow("Yes/No: Y") << (vbYesNo | vbQuestion) << K{Qt::Key_Y} << vbYes;
        QTest::newRow("Yes/No: N") << vbYesNo << K{Qt::Key_N} << vbNo;
        QTest::newRow("Yes/No: Escape does nothing") << vbYesNo << K{Qt::Key_Escape, Qt::Key_Y} << vbYes;
        QTest::newRow("Yes/No default 2: Enter") << (vbYesNo | vbDefaultButton2) << K{Qt::Key_Return} << vbNo;
        QTest::newRow("Retry/Cancel: Enter") << vbRetryCancel << K{Qt::Key_Return} << vbRetry;
        QTest::newRow("Retry/Cancel: Escape") << vbRetryCancel << K{Qt::Key_Escape} << vbCancel;
        QTest::newRow("Retry/Cancel default 2: Enter") << (vbRetryCancel | vbDefaultButton2) << K{Qt::Key_Return} << vbCancel;
    }
    void shownBoxAnswersKeys()
    {
        QFETCH(int, buttons);
        QFETCH(QList<Qt::Key>, keys);
        QFETCH(int, answer);
        BoxDriver driver(keys);
        const int got = MsgBox("prompt", buttons, "title");
        // The driver's flags are checked before the answer, so that a failure names its cause: no
        // box seen, closed too early, or closed by the time limit.
        QVERIFY(driver.found);
        QVERIFY(!driver.closedBeforeLastKey);
        QVERIFY(!driver.forced);
        QCOMPARE(got, answer);
    }

    void shownBoxCarriesIconTitleAndPlainText_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("icon");
        QTest::newRow("none") << vbOKOnly << int(QMessageBox::NoIcon);
        QTest::newRow("critical") << vbCritical << int(QMessageBox::Critical);
        QTest::newRow("question") << (vbYesNo | vbQuestion) << int(QMessageBox::Question);
        QTest::newRow("exclamation") << vbExclamation << int(QMessageBox::Warning);
        QTest::newRow("information") << (vbOKCancel | vbInformation) << int(QMessageBox::Information);
    }
    void shownBoxCarriesIconTitleAndPlainText()
    {
        QFETCH(int, buttons);
        QFETCH(int, icon);
        BoxDriver driver({Qt::Key_Return});
        // The prompt holds tags and a bare "<", and must reach the box character for character,
        // neither stripped nor escaped.
        MsgBox("<b>错误</b> 1 < 2", buttons, "对不起");
        QVERIFY(driver.found);
        QCOMPARE(int(driver.icon), icon);
        QCOMPARE(driver.title, QString("对不起"));
        QCOMPARE(driver.text, QString("<b>错误</b> 1 < 2"));
    }

    void shownBoxIsOwnedByTheActiveWindow()
    {
        QWidget window;
        window.show();
        window.activateWindow();
        // Activation is asynchronous, so the slot waits for it; MsgBox is expected to take the
        // window active at the time of the call as the parent.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        BoxDriver driver({Qt::Key_Return});
        QCOMPARE(MsgBox("p", vbOKOnly, "t"), vbOK);
        QCOMPARE(driver.parent, &window);
    }

    void withoutApplicationNothingIsShown()
    {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {"--no-application"});
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(child.readAllStandardOutput().trimmed(),
                 QByteArray::number(vbOK) + ' ' + QByteArray::number(vbNo) + ' ' +
                     QByteArray::number(vbCancel) + ' ' + QByteArray::number(vbAbort));
    }
};

int main(int argc, char** argv)
{
    // Has to come before the QApplication below, because this child tests the state in which none
    // exists.
    if (argc > 1 && qstrcmp(argv[1], "--no-application") == 0)
        return ChildWithoutApplication();
    QApplication app(argc, argv);
    MsgBoxTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "msgbox_test.moc"
