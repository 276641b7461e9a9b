/*
 * Tests how forms built on FormBase are measured in twips, shown modally and unloaded. A small
 * form with one quit button serves each case; its click handler unloads the form and records what
 * is still there afterwards. Modal shows run either through a hook installed with SetModalHook or
 * through a real event loop, where a timer armed beforehand runs the checks and ends the loop. The
 * hook outlives a single form, so it is cleared after each test.
 */
#include "forms/formbase.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// What the quit button saw of itself after unloading its form from its own click handler.
struct AfterUnload {
    bool buttonAlive = false;
    bool formUnloaded = false;
};

class TestForm : public FormBase {
public:
    explicit TestForm(AfterUnload* record = nullptr)
    {
        button = new QPushButton(QStringLiteral("quit"), this);
        connect(button, &QPushButton::clicked, this, [this, record] {
            Unload();
            // The control goes on after raising its event: it must still be there.
            QPointer<QPushButton> self(button);
            if (record) {
                record->buttonAlive = self && self->text() == QStringLiteral("quit");
                record->formUnloaded = !IsLoaded() && !isVisible();
            }
            // The new text shows that the button is still usable after the unload; the modeless
            // case reads "done" back.
            if (self)
                self->setText(QStringLiteral("done"));
        });
    }
    // Called while the object is still a whole TestForm: once the base destructor runs, virtual
    // calls no longer reach this class.
    ~TestForm() override { UnloadBeforeDestroy(); }

    QPushButton* button;
};

// Runs the step inside the modal loop of the form that is shown next; hides it after a few
// seconds so that a fault fails the test instead of hanging it.
void WhenShown(QWidget* context, std::function<void()> step)
{
    // Must be armed before the blocking modal call, whose event loop then fires it. If the context
    // is destroyed first, the step never runs.
    QTimer::singleShot(20, context, std::move(step));
}

} // namespace

class FormServicesTest : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test and data row, also after a failed check. The hooks capture locals of
    // the test by reference, so none may stay installed once it returns.
    void cleanup() { FormBase::SetModalHook(nullptr); }

    void twips()
    {
        TestForm form;
        form.SetBorderStyle(3);
        form.setGeometry(10, 20, 300, 200);
        // One pixel is 15 twips here: 10 and 20 become 150 and 300, 300 by 200 becomes 4500 by
        // 3000. Move goes the other way, 3000 / 15 = 200.
        QCOMPARE(form.Left(), 150);
        QCOMPARE(form.Top(), 300);
        QCOMPARE(form.Width(), 4500);
        QCOMPARE(form.Height(), 3000);
        QCOMPARE(form.ScaleWidth(), 4500);
        QCOMPARE(form.ScaleHeight(), 3000);
        form.Move(300, 450, 3000, 1500);
        QCOMPARE(form.geometry(), QRect(20, 30, 200, 100));
    }

    void enabledUnderAModalShow_data()
    {
        QTest::addColumn<bool>("throughHook");
        QTest::newRow("modal hook") << true;
        QTest::newRow("modal loop") << false;
    }
    void enabledUnderAModalShow()
    {
        QFETCH(bool, throughHook);
        TestForm opener;
        opener.show();
        TestForm dialog;
        // Both start as the opposite of what is expected, so the test also fails when the check
        // never runs.
        bool openerEnabled = true;
        bool dialogEnabled = false;
        auto check = [&] {
            openerEnabled = opener.Enabled();
            dialogEnabled = dialog.Enabled();
            dialog.Unload();
        };
        if (throughHook) {
            FormBase::SetModalHook([&](FormBase*) {
                check();
                return 0;
            });
        } else {
            WhenShown(&dialog, check);
            // Ends the modal loop if the check did not, so that a fault fails the test instead of
            // hanging it.
            QTimer::singleShot(3000, &dialog, [&] { dialog.hide(); });
        }
        QVERIFY(opener.Enabled());
        dialog.ShowModal();
        QVERIFY(!openerEnabled);
        QVERIFY(dialogEnabled);
        QTRY_VERIFY(opener.Enabled());
        QVERIFY(dialog.Enabled());
    }

    void nestedModalShows()
    {
        TestForm first, second, third;
        first.show();
        QList<bool> states; // first, second, third inside the third; then first, second
        // The hook is entered again from inside itself: second opens third, third adds false,
        // false, true, and back in the call for second, with third finished, false and true
        // follow.
        FormBase::SetModalHook([&](FormBase* form) {
            if (form == &second)
                third.ShowModal();
            if (form == &third)
                states << first.Enabled() << second.Enabled() << third.Enabled();
            if (form == &second)
                states << first.Enabled() << second.Enabled();
            return 0;
        });
        second.ShowModal();
        QCOMPARE(states, (QList<bool>{false, false, true, false, true}));
        QVERIFY(first.Enabled());
    }

    void aQtModalDialogCountsToo()
    {
        TestForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QDialog other;
        bool enabledInside = true;
        WhenShown(&other, [&] {
            enabledInside = form.Enabled();
            other.reject();
        });
        QTimer::singleShot(3000, &other, [&] { other.hide(); });
        other.exec();
        // A plain QDialog knows nothing of FormBase, yet the form must read as disabled while it
        // runs.
        QVERIFY(!enabledInside);
        QTRY_VERIFY(form.Enabled());
        QVERIFY(form.isEnabled()); // the widget itself was never disabled
    }

    void aDisabledFormReadsDisabled()
    {
        TestForm form;
        form.setEnabled(false);
        QVERIFY(!form.Enabled());
    }

    void unloadFromAControlsOwnHandler_data()
    {
        QTest::addColumn<bool>("modal");
        QTest::addColumn<bool>("deleteOnClose");
        QTest::newRow("modal, deleted by its opener afterwards") << true << false;
        QTest::newRow("modal, deletes itself on close") << true << true;
        QTest::newRow("modeless, deletes itself on close") << false << true;
        QTest::newRow("modeless, deleted by its opener afterwards") << false << false;
    }
    void unloadFromAControlsOwnHandler()
    {
        QFETCH(bool, modal);
        QFETCH(bool, deleteOnClose);
        AfterUnload record;
        // On the heap because two of the rows let the form delete itself; the guard turns null
        // when that happens.
        auto* form = new TestForm(&record);
        QPointer<TestForm> guard(form);
        form->setAttribute(Qt::WA_DeleteOnClose, deleteOnClose);
        form->EnsureLoaded();
        if (modal) {
            WhenShown(form, [form] { QTest::mouseClick(form->button, Qt::LeftButton); });
            QTimer::singleShot(3000, form, [form] { form->hide(); });
            form->ShowModal(); // QDialog::exec deletes a form that deletes itself on close
        } else {
            form->show();
            QVERIFY(QTest::qWaitForWindowExposed(form));
            QTest::mouseClick(form->button, Qt::LeftButton);
            QVERIFY(guard); // destruction waits for the event loop
            QCOMPARE(guard->button->text(), QStringLiteral("done"));
        }
        QVERIFY(record.buttonAlive);
        QVERIFY(record.formUnloaded);
        if (deleteOnClose) {
            // Polling runs the event loop, which the deferred deletion needs.
            QTRY_VERIFY(!guard);
        } else {
            QVERIFY(guard);
            QVERIFY(!guard->IsLoaded());
            delete form;
        }
    }
};

QTEST_MAIN(FormServicesTest)
#include "formservices_test.moc"
