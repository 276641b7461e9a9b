// The pointer over the real windows, as a user moves it under an X server: every colour button
// shows its tool tip, and the title bar's buttons keep their pictures while hovered.
#include "core/frmabout.h"
#include "editorfixture.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QTest>

namespace {

// The thread's tool-tip window while it shows a tip; null otherwise.
QLabel* ShownTip()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* label = qobject_cast<QLabel*>(w); label && label->objectName() == u"tooltips_class32" && label->isVisible())
            return label;
    return nullptr;
}

// Moves the real pointer away, then onto the middle of the widget, in two steps as a hand does.
void PointAt(QWidget* widget)
{
    QCursor::setPos(QPoint(2, 2));
    QTest::qWait(100);
    const QPoint centre = widget->mapToGlobal(widget->rect().center());
    QCursor::setPos(centre - QPoint(3, 0));
    QTest::qWait(30);
    QCursor::setPos(centre);
}

QString TipOver(QWidget* widget)
{
    PointAt(widget);
    if (!QTest::qWaitFor([] { return ShownTip() != nullptr; }, 4000))
        return QStringLiteral("<no tip>");
    return ShownTip()->text();
}

QImage Picture(QWidget* element)
{
    return element->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QWidget* ButtonWidget(ControlContainer& controls, const QString& name)
{
    ControlSite* site = controls.Site(name);
    return site ? site->Control().Widget() : nullptr;
}

} // namespace

class HoverTest : public QObject {
    Q_OBJECT
    std::unique_ptr<EditorFixture> fixture_;

private slots:
    void initTestCase() { fixture_ = std::make_unique<EditorFixture>(); }
    void cleanupTestCase() { fixture_.reset(); }

    void reportWindowTips_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("imagePage");
        QTest::addColumn<QString>("tip");
        QTest::newRow("新建(F2)") << "ButtnNew" << false << "新建报告";
        QTest::newRow("保存(F5)") << "ButtnSave" << false << "保存报告";
        QTest::newRow("报告(R)") << "menubutton1" << false << "报告";
        QTest::newRow("查 询") << "ButtnFind" << false << "查 询";
        QTest::newRow("上一层") << "dcmbutn1" << true << "上一层图像";
        QTest::newRow("平滑") << "dcmbutn3" << true << "平滑图象边缘";
    }
    void reportWindowTips()
    {
        QFETCH(QString, button);
        QFETCH(bool, imagePage);
        QFETCH(QString, tip);
        std::unique_ptr<DataRecord> window = fixture_->Open(QStringLiteral("CT"), QStringLiteral("insert"));
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        if (imagePage) {
            window->Ui().Picpic->show();
            window->Ui().Picpic->raise();
        }
        QWidget* widget = ButtonWidget(window->Controls(), button);
        QVERIFY(widget && widget->isVisible());
        QCOMPARE(TipOver(widget), tip);
    }

    // The badge's tip is where the path of the shown DICOM file appears; a cleared badge has none.
    void badgeTipShowsThePath()
    {
        std::unique_ptr<DataRecord> window = fixture_->Open(QStringLiteral("CT"), QStringLiteral("insert"));
        window->Ui().Picpic->show();
        window->Ui().Picpic->raise();
        QCOMPARE(TipOver(ButtonWidget(window->Controls(), QStringLiteral("buttnbz"))), QStringLiteral("<no tip>"));
        const QString path = QStringLiteral("/data/影像/1.2.3/4.dcm");
        window->Ui().buttnbz.SetCaption(QStringLiteral("DCM"));
        window->Ui().buttnbz.SetTipText(path);
        QCOMPARE(TipOver(ButtonWidget(window->Controls(), QStringLiteral("buttnbz"))), path);
    }

    void dialogButtonTip()
    {
        FrmAbout about;
        about.EnsureLoaded();
        about.show();
        about.activateWindow(); // tips show in the active window
        QVERIFY(QTest::qWaitForWindowActive(&about));
        QWidget* button = ButtonWidget(about.Controls(), QStringLiteral("buttonSave"));
        QVERIFY(button);
        QCOMPARE(TipOver(button), QStringLiteral("确  定"));
        about.Unload();
    }

    // No window sets an F picture: under the pointer every button of the bar shows what it showed.
    void titleBarButtonsKeepTheirPictures_data()
    {
        QTest::addColumn<QString>("element");
        QTest::newRow("close") << "Image4";
        QTest::newRow("maximise") << "Image3";
        QTest::newRow("minimise") << "Image2";
        QTest::newRow("icon") << "Image1";
    }
    void titleBarButtonsKeepTheirPictures()
    {
        QFETCH(QString, element);
        std::unique_ptr<DataRecord> window = fixture_->Open(QStringLiteral("CT"), QStringLiteral("insert"));
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QWidget* bar = ButtonWidget(window->Controls(), QStringLiteral("UCtitlebar1"));
        QVERIFY(bar);
        QWidget* button = bar->findChild<QWidget*>(element);
        QVERIFY(button && button->isVisible());
        const QImage before = Picture(button);
        PointAt(button);
        QTest::qWait(300);
        QVERIFY(Picture(button) == before);
        QVERIFY(window->IsLoaded());
    }
};

QTEST_MAIN(HoverTest)
#include "hover_test.moc"
