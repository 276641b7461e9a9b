/*
 * Tests the life of a form: it loads when a control is first touched or the form is shown modal,
 * and unloads once, by whatever way it is closed. TestForm counts its events in an Events object
 * that the test owns and can make its load or unload fail. Where the real modal loop runs, a
 * Driver set up beforehand acts on the form from a timer, because ShowModal blocks. Other tests
 * put a hook in place of the loop or call the form directly.
 */
#include "forms/formbase.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <stdexcept>

namespace {

// Lives outside the form so that the counts can be read after the form is deleted. The form keeps
// a reference and may still count an unload in its destructor, so the tests declare this first.
struct Events {
    int loads = 0;
    int unloads = 0;
    int paints = 0;
    int resizes = 0;
};

class TestForm : public FormBase {
public:
    explicit TestForm(Events& events)
        : events_(events)
    {
        // Sets the member directly: going through UnloadButton() would touch the form and load it
        // during construction.
        unloadButton_ = new QPushButton("close", this);
        connect(unloadButton_, &QPushButton::clicked, this, [this] { Unload(); });
    }
    // Has to be called from this destructor. By the time the base destructor runs, the override of
    // Form_Unload can no longer be reached and this class's members are gone.
    ~TestForm() override { UnloadBeforeDestroy(); }

    // Touch loads the form if it has not been loaded yet, then gives the control; this is how code
    // outside the form triggers Form_Load.
    QLineEdit* Text1() { return Touch(text1_); }
    QPushButton* UnloadButton() { return Touch(unloadButton_); }

    // Read when the event runs, so a test can set these after construction, as long as it does so
    // before the first touch.
    bool throwOnLoad = false;
    bool unloadInLoad = false;
    bool throwOnUnload = false;

protected:
    void Form_Load() override
    {
        ++events_.loads;
        Text1()->setText("loaded"); // a touch inside the load must not load again
        if (throwOnLoad)
            throw std::runtime_error("load failed");
        if (unloadInLoad)
            Unload();
    }
    void Form_Unload() override
    {
        ++events_.unloads;
        // Appends instead of replacing, so the text shows how often this ran: once gives "loaded
        // unloaded". The touches in here must not load the form again.
        Text1()->setText(Text1()->text() + " unloaded");
        if (throwOnUnload)
            throw std::runtime_error("unload failed");
    }
    void Form_Paint() override { ++events_.paints; }
    void Form_Resize() override { ++events_.resizes; }

private:
    Events& events_;
    QLineEdit* text1_ = new QLineEdit(this);
    QPushButton* unloadButton_ = nullptr;
};

// Runs the action once the form is shown; hides a form that is still shown after some seconds,
// so that a fault fails the test instead of hanging it.
struct Driver {
    // Create it before ShowModal. Both timers have the form as context and end with it, but the
    // second also writes to this object, so the driver must live as long as events run for the
    // form.
    Driver(TestForm* form, std::function<void(TestForm*)> action)
    {
        QPointer<TestForm> f(form);
        QTimer::singleShot(50, form, [f, action] {
            if (f && f->isVisible())
                action(f);
        });
        QTimer::singleShot(3000, form, [f, this] {
            if (f && f->isVisible()) {
                timedOut = true;
                // Hiding a dialog ends its modal loop, so ShowModal returns and the test can
                // report timedOut.
                f->hide();
            }
        });
    }
    bool timedOut = false;
};

} // namespace

class FormBaseTest : public QObject {
    Q_OBJECT
private slots:
    // The hook is static and would otherwise carry over into the tests that need the real modal
    // loop.
    void cleanup() { FormBase::SetModalHook(nullptr); }

    void loadsOnFirstTouchNotOnConstruction()
    {
        Events e;
        TestForm form(e);
        QCOMPARE(e.loads, 0);
        QVERIFY(!form.IsLoaded());
        QCOMPARE(form.Text1()->text(), QString("loaded"));
        QVERIFY(form.IsLoaded());
        form.Text1();
        form.UnloadButton();
        QCOMPARE(e.loads, 1);
        // Loading alone must not show the form.
        QVERIFY(!form.isVisible());
    }

    void failedLoadReachesTheToucherAndTheNextTouchRetries()
    {
        Events e;
        TestForm form(e);
        form.throwOnLoad = true;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, form.Text1());
        QVERIFY(!form.IsLoaded());
        QCOMPARE(e.unloads, 1); // what the load had taken is released
        // ShowModal has to load the form first, so the same failure comes out of it before
        // anything is shown.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, form.ShowModal());
        QCOMPARE(e.loads, 2);
        form.throwOnLoad = false;
        form.Text1();
        QVERIFY(form.IsLoaded());
        QCOMPARE(e.loads, 3);
        form.Unload();
        // Each of the two failed loads released what it had taken, and the Unload after the good
        // one makes three.
        QCOMPARE(e.unloads, 3);
    }

    void showModalWithHook_data()
    {
        QTest::addColumn<bool>("hookUnloads");
        QTest::newRow("the hook unloads") << true;
        QTest::newRow("the hook returns at once") << false;
    }
    void showModalWithHook()
    {
        QFETCH(bool, hookUnloads);
        Events e;
        TestForm form(e);
        bool loadedInHook = false;
        FormBase::SetModalHook([&](FormBase* f) {
            // The form has to be loaded by the time the hook is called, just as it would be for
            // the real loop.
            loadedInHook = f == &form && f->IsLoaded();
            if (hookUnloads)
                f->Unload();
            return 42;
        });
        QCOMPARE(form.ShowModal(), 42);
        QVERIFY(loadedInHook);
        QVERIFY(!form.IsLoaded());
        QCOMPARE(e.loads, 1);
        // One unload in both rows: ShowModal unloads the form if the hook did not, and does not
        // repeat it if the hook did.
        QCOMPARE(e.unloads, 1);
    }

    void modalLoopEndsWithTheUnload_data()
    {
        QTest::addColumn<std::function<void(TestForm*)>>("close");
        using F = std::function<void(TestForm*)>;
        // The wrapping in F is needed because the value must have exactly the column's type, and
        // each lambda has a type of its own.
        QTest::newRow("Unload from a timer") << F([](TestForm* f) { f->Unload(); });
        QTest::newRow("Unload in a button handler") << F([](TestForm* f) { f->UnloadButton()->click(); });
        QTest::newRow("window manager close") << F([](TestForm* f) { f->close(); });
        QTest::newRow("reject") << F([](TestForm* f) { f->reject(); });
        QTest::newRow("accept") << F([](TestForm* f) { f->accept(); });
    }
    void modalLoopEndsWithTheUnload()
    {
        QFETCH(std::function<void(TestForm*)>, close);
        Events e;
        TestForm form(e);
        bool shownModal = false;
        Driver driver(&form, [&](TestForm* f) {
            // Noted inside the loop, since the form is no longer modal once ShowModal has
            // returned.
            shownModal = QApplication::activeModalWidget() == f;
            close(f);
        });
        form.ShowModal();
        QVERIFY(!driver.timedOut);
        QVERIFY(shownModal);
        QVERIFY(!form.isVisible());
        QVERIFY(!form.IsLoaded());
        QCOMPARE(e.unloads, 1);
    }

    void unloadRunsOnceHoweverOftenClosed()
    {
        Events e;
        TestForm form(e);
        Driver driver(&form, [](TestForm* f) {
            f->Unload();
            f->Unload();
            f->close();
        });
        form.ShowModal();
        QVERIFY(!driver.timedOut);
        // The same calls again, now with the loop over and the form hidden; they must not run the
        // unload a second time.
        form.close();
        form.reject();
        form.Unload();
        QCOMPARE(e.unloads, 1);
        QCOMPARE(form.Text1()->text(), QString("loaded unloaded"));
    }

    void anUnloadedFormStaysUnloaded()
    {
        Events e;
        TestForm form(e);
        form.Text1();
        form.Unload();
        // The controls outlive the unload, and touching them neither fails nor loads the form
        // again.
        form.Text1()->setText("typed");
        QCOMPARE(form.Text1()->text(), QString("typed"));
        QVERIFY(!form.IsLoaded());
        Driver driver(&form, [](TestForm* f) { f->Unload(); });
        form.ShowModal(); // returns at once
        QVERIFY(!driver.timedOut);
        QCOMPARE(e.loads, 1);
        QCOMPARE(e.unloads, 1);
    }

    void loadThatUnloadsTheFormIsNotShown()
    {
        Events e;
        TestForm form(e);
        form.unloadInLoad = true;
        // Acts only if the form is shown after all; it would then end the loop early, well before
        // the driver's time limit.
        Driver driver(&form, [](TestForm* f) { f->Unload(); });
        form.ShowModal();
        QVERIFY(!driver.timedOut);
        QVERIFY(!form.IsLoaded());
        QCOMPARE(e.loads, 1);
        QCOMPARE(e.unloads, 1);
    }

    // Escape reaches the dialog, which takes it and stays open; its button still ends it.
    void escapeDoesNotUnload()
    {
        Events e;
        TestForm form(e);
        bool stillOpen = false;
        Driver driver(&form, [&](TestForm* f) {
            QTest::keyClick(f, Qt::Key_Escape);
            // Sent to the button as well, because a key that a child does not handle goes on to
            // its parent, a second way for Escape to reach the form.
            QTest::keyClick(f->UnloadButton(), Qt::Key_Escape);
            stillOpen = f->IsLoaded() && f->isVisible() && e.unloads == 0;
            f->UnloadButton()->click();
        });
        form.ShowModal();
        QVERIFY(!driver.timedOut);
        QVERIFY(stillOpen);
        QCOMPARE(e.unloads, 1);
    }

    void failingUnloadOfTheEventLoopIsContained()
    {
        Events e;
        TestForm form(e);
        form.throwOnUnload = true;
        Driver driver(&form, [](TestForm* f) { f->close(); });
        // This also demands the message: the test fails if no warning with this text appears. An
        // exception must not travel through Qt's event loop, so the warning is the trace it
        // leaves.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("unload failed"));
        form.ShowModal();
        QVERIFY(!driver.timedOut);
        QVERIFY(!form.IsLoaded());
        QCOMPARE(e.unloads, 1);
    }

    void failingUnloadCalledByCodeReachesTheCaller()
    {
        Events e;
        TestForm form(e);
        form.throwOnUnload = true;
        form.show();
        form.Text1();
        // Called directly there is no event loop in between, so the exception reaches the caller.
        // The form still ends up unloaded and hidden, and the next Unload does nothing.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, form.Unload());
        QVERIFY(!form.IsLoaded());
        QVERIFY(!form.isVisible());
        form.Unload();
        QCOMPARE(e.unloads, 1);
    }

    void paintAndResizeOnlyWhileLoaded()
    {
        Events e;
        TestForm form(e);
        form.resize(200, 100);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.repaint();
        // Each resize in this test uses a new size, because setting the same size again sends no
        // resize event.
        form.resize(220, 100);
        QCOMPARE(e.paints, 0);
        QCOMPARE(e.resizes, 0);

        form.Text1();
        form.resize(300, 120);
        QCOMPARE(e.resizes, 1);
        form.repaint();
        // At least one, not exactly one, as the window system may ask for paints of its own.
        QVERIFY(e.paints >= 1);

        form.Unload();
        // A copy of the counts, to show that nothing is added after the unload even though the
        // form is visible again.
        const Events before = e;
        form.show();
        form.resize(320, 140);
        form.repaint();
        QCOMPARE(e.paints, before.paints);
        QCOMPARE(e.resizes, before.resizes);
    }

    void deletingAFormUnloadsItIfLoaded_data()
    {
        QTest::addColumn<bool>("touch");
        QTest::addColumn<int>("unloads");
        QTest::newRow("loaded") << true << 1;
        // Deleting a form that was never touched must not load it just to unload it.
        QTest::newRow("never loaded") << false << 0;
    }
    void deletingAFormUnloadsItIfLoaded()
    {
        QFETCH(bool, touch);
        QFETCH(int, unloads);
        Events e;
        // On the heap, so that the test decides when the destructor runs and can read the count
        // afterwards.
        auto* form = new TestForm(e);
        if (touch)
            form->Text1();
        delete form;
        QCOMPARE(e.unloads, unloads);
    }
};

QTEST_MAIN(FormBaseTest)
#include "formbase_test.moc"
