// The pointer over the setup tool's buttons under an X server: each shows its tool tip.
#include "frmpz.h"
#include "setupfixture.h"
#include "windowtestcase.h"
#include "activex/controlcontainer.h"
#include "activex/controlsite.h"
#include "msgboxrecorder.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QTest>
#include <memory>

namespace {

// The thread's tool-tip window while it shows a tip; null otherwise.
QLabel* ShownTip()
{
    // The tip is known by its object name and by being visible: a label that stays among the
    // top-level widgets after its tip has gone is hidden and counts as no tip.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* label = qobject_cast<QLabel*>(w); label && label->objectName() == u"tooltips_class32" && label->isVisible())
            return label;
    return nullptr;
}

} // namespace

class LinksetHoverTest : public WindowTestCase {
    Q_OBJECT
private slots:
    void buttonsShowTheirTips_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("tip");
        QTest::newRow("folder") << QStringLiteral("qnbuttonselect") << QStringLiteral("选择");
        QTest::newRow("save") << QStringLiteral("buttonSave") << QStringLiteral("保 存");
    }
    void buttonsShowTheirTips()
    {
        QFETCH(QString, button);
        QFETCH(QString, tip);
        if (QGuiApplication::platformName() != u"xcb")
            QSKIP("needs the xcb platform (run under Xvfb)");
        // The fixture comes before the form because locals are destroyed in reverse order: the
        // form is gone before the temporary folder and the component setting it was built with.
        SetupFixture fixture;
        MsgBoxRecorder boxes;
        Frmpz form(fixture.ProgramFolder());
        form.show();
        form.EnsureLoaded();
        form.activateWindow();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        ControlSite* site = form.Controls().Site(button);
        QVERIFY2(site && site->Control().Widget(), qPrintable(button));
        QWidget* widget = site->Control().Widget();
        // The pointer is first parked near the screen's corner, so a row cannot begin with it
        // already resting on the button. It then lands three pixels left of the centre and moves
        // again, which gives the button a move inside itself as well as an entry.
        QCursor::setPos(QPoint(2, 2));
        QTest::qWait(100);
        const QPoint centre = widget->mapToGlobal(widget->rect().center());
        QCursor::setPos(centre - QPoint(3, 0));
        QTest::qWait(30);
        QCursor::setPos(centre);
        QVERIFY2(QTest::qWaitFor([] { return ShownTip() != nullptr; }, 4000), "no tip shown");
        QCOMPARE(ShownTip()->text(), tip);
        // No message box may have come up while the form loaded or was hovered over.
        QVERIFY(boxes.isEmpty());
    }
};

QTEST_MAIN(LinksetHoverTest)
#include "linksethover_test.moc"
