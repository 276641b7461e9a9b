// The buttons' tool tips: one tool-tip window per thread, made by the first button loaded at run
// time and taken down with the last button; the text asked for at each request; the relayed
// mouse messages; nothing at design time.
#include "huebtntestsupport.h"

#include <QHelpEvent>
#include <QLabel>

using namespace huebtntest;

namespace {

QList<QLabel*> TipWindows()
{
    QList<QLabel*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("tooltips_class32"))
            if (auto* label = qobject_cast<QLabel*>(w))
                windows.append(label);
    return windows;
}

// The pointer rests on the button: the tip shown, or a null string when none shows.
QString PopTip(const ControlSite* site)
{
    QWidget* widget = WidgetOf(site);
    const QPoint at(10, 10);
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &help);
    const QList<QLabel*> windows = TipWindows();
    if (windows.size() != 1 || !windows.front()->isVisible())
        return QString();
    return windows.front()->text();
}

bool TipShowing()
{
    const QList<QLabel*> windows = TipWindows();
    return windows.size() == 1 && windows.front()->isVisible();
}

// A second form with its own controls on the same thread.
struct OtherForm {
    OtherForm()
    {
        form = std::make_unique<QWidget>();
        controls = new ControlContainer(form.get());
    }
    ControlSite* Add(const QString& name)
    {
        QString error;
        ControlSite* site = controls->Add(ControlDesign{ProgId(), name, QRect(0, 0, 900, 375), {}}, &error);
        if (!site)
            qWarning("%s", qPrintable(error));
        return site;
    }
    std::unique_ptr<QWidget> form;
    ControlContainer* controls;
};

} // namespace

class HuebtnToolTipTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> fixture_;

private slots:
    void init()
    {
        fixture_ = std::make_unique<Fixture>();
        QVERIFY(fixture_->registered);
    }
    void cleanup()
    {
        fixture_.reset();
        QCOMPARE(TipWindows().size(), 0); // the last button took it down
    }

    void oneWindowPerThread()
    {
        QCOMPARE(TipWindows().size(), 0);
        ControlSite* save = fixture_->Add(QStringLiteral("cmdSave"));
        QCOMPARE(TipWindows().size(), 1);
        QPointer<QLabel> first = TipWindows().front();
        ControlSite* quit = fixture_->Add(QStringLiteral("cmdQuit"));
        OtherForm other;
        ControlSite* elsewhere = other.Add(QStringLiteral("cmdOk"));
        QVERIFY(save && quit && elsewhere);
        QCOMPARE(TipWindows().size(), 1);
        QCOMPARE(TipWindows().front(), first.data());
        QCOMPARE(PopTip(quit), QStringLiteral("0"));
        QCOMPARE(PopTip(elsewhere), QStringLiteral("0"));

        // Closing the windows with buttons: the last button takes the tool-tip window down.
        fixture_->form.reset();
        QCOMPARE(TipWindows().size(), 1);
        other.form.reset();
        QVERIFY(!first);
        QCOMPARE(TipWindows().size(), 0);

        // A window opened afterwards gets a new one, and its tips show.
        OtherForm later;
        ControlSite* again = later.Add(QStringLiteral("cmdAgain"));
        QVERIFY(again);
        QCOMPARE(TipWindows().size(), 1);
        Proxy(again).SetTipText(QStringLiteral("再来"));
        QCOMPARE(PopTip(again), QStringLiteral("再来"));
    }

    void tipText_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("storedText");
        QTest::addColumn<QStringList>("puts");
        QTest::addColumn<QString>("shown");
        QTest::newRow("default \"0\"") << false << QString() << QStringList() << QStringLiteral("0");
        QTest::newRow("stored") << true << QStringLiteral("保存数据") << QStringList() << QStringLiteral("保存数据");
        QTest::newRow("stored empty: no tip") << true << QString() << QStringList() << QString();
        QTest::newRow("put at run time") << false << QString() << QStringList{QStringLiteral("新建")}
                                         << QStringLiteral("新建");
        QTest::newRow("put, then put empty") << true << QStringLiteral("保存") << QStringList{QStringLiteral("新建"), QString()}
                                             << QString();
        QTest::newRow("put twice") << false << QString() << QStringList{QStringLiteral("新建"), QStringLiteral("退出")}
                                   << QStringLiteral("退出");
    }
    void tipText()
    {
        QFETCH(bool, stored);
        QFETCH(QString, storedText);
        QFETCH(QStringList, puts);
        QFETCH(QString, shown);
        PropertyBag bag;
        if (stored)
            bag.Write(QStringLiteral("tiptext"), storedText, "0").Check();
        ControlSite* site = fixture_->Add(QStringLiteral("cmdTip"), bag);
        QVERIFY(site);
        QString previous = stored ? storedText : QStringLiteral("0");
        for (const QString& text : puts) {
            QCOMPARE(PopTip(site), previous.isEmpty() ? QString() : previous); // each request reads the text anew
            Proxy(site).SetTipText(text);
            previous = text;
        }
        QCOMPARE(PopTip(site), shown);
        QCOMPARE(TipShowing(), !shown.isNull());
    }

    // Presses and releases are relayed and hide the tip; double clicks are not relayed.
    void relayedMessages_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("button");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("stillShown");
        QTest::newRow("left press") << int(QEvent::MouseButtonPress) << int(Qt::LeftButton) << QPoint(5, 5) << false;
        QTest::newRow("left release") << int(QEvent::MouseButtonRelease) << int(Qt::LeftButton) << QPoint(5, 5) << false;
        QTest::newRow("right press") << int(QEvent::MouseButtonPress) << int(Qt::RightButton) << QPoint(5, 5) << false;
        QTest::newRow("right release") << int(QEvent::MouseButtonRelease) << int(Qt::RightButton) << QPoint(5, 5) << false;
        QTest::newRow("middle press") << int(QEvent::MouseButtonPress) << int(Qt::MiddleButton) << QPoint(5, 5) << false;
        QTest::newRow("left double click") << int(QEvent::MouseButtonDblClick) << int(Qt::LeftButton) << QPoint(5, 5)
                                           << true;
        QTest::newRow("right double click") << int(QEvent::MouseButtonDblClick) << int(Qt::RightButton) << QPoint(5, 5)
                                            << true;
        QTest::newRow("move over it") << int(QEvent::MouseMove) << int(Qt::NoButton) << QPoint(20, 5) << true;
        QTest::newRow("move off it") << int(QEvent::MouseMove) << int(Qt::NoButton) << QPoint(200, 5) << false;
    }
    void relayedMessages()
    {
        QFETCH(int, type);
        QFETCH(int, button);
        QFETCH(QPoint, at);
        QFETCH(bool, stillShown);
        ControlSite* site = fixture_->Add(QStringLiteral("cmdTip"));
        QVERIFY(site);
        QCOMPARE(PopTip(site), QStringLiteral("0"));
        SendMouse(WidgetOf(site), QEvent::Type(type), at, Qt::MouseButton(button));
        QCOMPARE(TipShowing(), stillShown);
    }

    // At design time a loaded button counts itself in, but makes no window and shows no tip; a
    // newly placed button does not even count itself in.
    void designTime()
    {
        fixture_->controls->SetUserMode(false);
        ControlSite* designed = fixture_->Add(QStringLiteral("cmdDesign"));
        ControlSite* placed = fixture_->AddNew(QStringLiteral("cmdNew"));
        QVERIFY(designed && placed);
        QCOMPARE(TipWindows().size(), 0);
        QCOMPARE(PopTip(designed), QString());

        // A run-time button makes the window; the design-time button's count keeps it up.
        OtherForm running;
        ControlSite* runner = running.Add(QStringLiteral("cmdRun"));
        QVERIFY(runner);
        QCOMPARE(TipWindows().size(), 1);
        QPointer<QLabel> window = TipWindows().front();
        running.form.reset();
        QVERIFY(window);
        fixture_->form.reset(); // the last counted button
        QVERIFY(!window);
    }

    void newButtonAtRunTimeHasNoTip()
    {
        ControlSite* placed = fixture_->AddNew(QStringLiteral("cmdNew"));
        QVERIFY(placed);
        QCOMPARE(TipWindows().size(), 0);
        QCOMPARE(PopTip(placed), QString());
        // Its destruction does not count out what it never counted in.
        ControlSite* loaded = fixture_->Add(QStringLiteral("cmdLoaded"));
        QVERIFY(loaded);
        QCOMPARE(TipWindows().size(), 1);
        QCOMPARE(PopTip(loaded), QStringLiteral("0"));
    }
};

QTEST_MAIN(HuebtnToolTipTest)
#include "huebtn_tooltip_test.moc"
