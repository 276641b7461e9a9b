// The component's small dialogs end by their buttons or the title bar's close button: Escape,
// wherever the focus is, leaves each of them open.
#include "componentfixture.h"
#include "msgboxrecorder.h"
#include "com/com.h"
#include "core/frmabout.h"
#include "core/frmjcpz.h"
#include "core/frmpassword.h"
#include "core/modadoconnect.h"
#include "core/modcreatedns.h"
#include "entry/login.h"

#include <QApplication>
#include <QTest>
#include <functional>
#include <memory>

// Written out in full because Make exists only inside the data function. Both name the same type,
// so the column and QFETCH agree.
Q_DECLARE_METATYPE(std::function<SkinnedDialog*()>)

class DialogEscapeTest : public QObject {
    Q_OBJECT
    std::unique_ptr<ComponentFixture> fixture_;
    MsgBoxRecorder boxes_;

private slots:
    void initTestCase()
    {
        // COM comes first, since the dialogs' controls need it. S_OK also means this thread had
        // not initialised it before.
        QCOMPARE(CoInitialize(nullptr), S_OK);
        fixture_ = std::make_unique<ComponentFixture>(false);
        // The data source must name the fixture's database before OpenReportDatabase runs, here
        // and again in the load of the login window.
        CreateAccessDsn(QStringLiteral("qnyx"), fixture_->ReportDatabase());
        OpenReportDatabase();
    }
    void cleanupTestCase()
    {
        // Connections are closed before the fixture that supplies their database goes, and COM
        // ends last.
        CloseAllDb();
        fixture_.reset();
        CoUninitialize();
    }

    void escapeLeavesTheDialogOpen_data()
    {
        using Make = std::function<SkinnedDialog*()>;
        QTest::addColumn<Make>("make");
        QTest::newRow("login") << Make([] { return new login; });
        QTest::newRow("password") << Make([] { return new FrmPassword; });
        QTest::newRow("parameters") << Make([] {
            auto* form = new FrmJCpz;
            form->SetOpenStatus(QStringLiteral("CT"));
            return form;
        });
        QTest::newRow("about") << Make([] { return new FrmAbout; });
    }
    void escapeLeavesTheDialogOpen()
    {
        QFETCH(std::function<SkinnedDialog*()>, make);
        std::unique_ptr<SkinnedDialog> dialog(make());
        // Loaded before it is shown, so that login::showEvent finds IsLoaded true and places the
        // first focus.
        dialog->EnsureLoaded();
        dialog->show();
        dialog->activateWindow();
        // Without an active window there is no focus widget, and the keys would not take the route
        // they take for a user.
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        QList<QWidget*> targets{dialog.get()};
        // Gathers the visible children that Tab can reach. The dialog itself is already first in
        // the list.
        for (QWidget* child : dialog->findChildren<QWidget*>())
            if (child->focusPolicy() & Qt::TabFocus && child->isVisible())
                targets << child;
        for (QWidget* target : targets) {
            target->setFocus();
            // A target may refuse the focus or pass it on, so the key goes to the widget that
            // really holds it, and to the target only when none does.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : target, Qt::Key_Escape);
            QVERIFY2(dialog->IsLoaded() && dialog->isVisible(), qPrintable(target->objectName()));
        }
        QVERIFY(boxes_.isEmpty());
        dialog->Unload();
    }
};

QTEST_MAIN(DialogEscapeTest)
#include "dialogescape_test.moc"
