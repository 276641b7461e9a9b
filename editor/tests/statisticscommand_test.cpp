// The report window's statistics command: the window gets the report type; the button stays
// disabled while it is open (the menu item and the hot keys leave it alone); a report database
// that cannot be opened is told and the window is not shown.
#include "editorfixture.h"
#include "core/modadoconnect.h"
#include "forms/formbase.h"
#include "statistics/frmtj2.h"

#include <QTest>

// Each case opens a report window through the fixture, triggers the statistics command and checks
// what was recorded. The success case observes the statistics form from inside a modal hook, while
// the failure case reads the fixture's lists of message boxes and shown forms.
class StatisticsCommandTest : public QObject {
    Q_OBJECT
    std::unique_ptr<EditorFixture> fixture_;

private slots:
    // Qt Test calls init and cleanup around every data row, so no row inherits another's fixture.
    void init() { fixture_ = std::make_unique<EditorFixture>(false); }
    void cleanup() { fixture_.reset(); }

    void opensTheStatistics_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("buttonOffMeanwhile");
        QTest::newRow("ButtnTJ") << "button" << true;
        QTest::newRow("menu 统计查询") << "menu" << false;
        QTest::newRow("F9") << "F9" << false;
        QTest::newRow("F12") << "F12" << false;
    }
    void opensTheStatistics()
    {
        QFETCH(QString, how);
        QFETCH(bool, buttonOffMeanwhile);
        auto window = fixture_->Open(QStringLiteral("CT"), QStringLiteral("insert"));
        QString type;
        bool buttonOn = true;
        // The button's state during the command can only be sampled here. Unloading the form lets
        // the command finish.
        FormBase::SetModalHook([&](FormBase* form) {
            if (auto* statistics = qobject_cast<FrmTJ2*>(form))
                type = statistics->CboModality()->currentText();
            buttonOn = window->Ui().ButtnTJ.Enabled();
            form->Unload();
            return 0;
        });
        // F9 maps to index 7; whatever else reaches the last branch, here F12, gets 9.
        if (how == QLatin1String("button"))
            QTest::mouseClick(window->Controls().Site(QStringLiteral("ButtnTJ"))->Control().Widget(), Qt::LeftButton,
                              Qt::NoModifier, QPoint(10, 10));
        else if (how == QLatin1String("menu"))
            window->统计查询_Click();
        else
            window->RunHotkey(how == QLatin1String("F9") ? 7 : 9);
        // The earlier hook captured locals by reference, so it must be replaced before this
        // function returns.
        FormBase::SetModalHook([](FormBase* form) {
            form->Unload();
            return 0;
        });
        // An empty type means the hook never saw a FrmTJ2, so this also proves the form opened.
        QCOMPARE(type, QStringLiteral("CT"));
        // For the button row the flag is true, so buttonOn must have been sampled as false.
        QCOMPARE(buttonOn, !buttonOffMeanwhile);
        QVERIFY(window->Ui().ButtnTJ.Enabled());
        QVERIFY(fixture_->TakeBoxes().isEmpty());
    }

    void databaseThatCannotBeOpened()
    {
        auto window = fixture_->Open(QStringLiteral("CR"), QStringLiteral("insert"));
        // Discards anything recorded while opening, so the later checks count only the click's
        // results.
        fixture_->TakeShownForms();
        fixture_->TakeBoxes();
        qputenv("REPCORE_DB_PASSWORD", "not the password");
        QTest::mouseClick(window->Controls().Site(QStringLiteral("ButtnTJ"))->Control().Widget(), Qt::LeftButton,
                          Qt::NoModifier, QPoint(10, 10));
        // Unset before the checks, because a failing QCOMPARE returns at once and would leave the
        // wrong password for later tests.
        qunsetenv("REPCORE_DB_PASSWORD");
        const QList<MsgBoxRecord> boxes = fixture_->TakeBoxes();
        // Stops the test on an empty list before boxes[0] is read.
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].prompt, kConnectionErrorText);
        QCOMPARE(boxes[0].title, QStringLiteral("错误"));
        QCOMPARE(boxes[0].icon(), vb::vbCritical);
        QVERIFY(fixture_->TakeShownForms().isEmpty());
        QVERIFY(window->Ui().ButtnTJ.Enabled());
    }
};

QTEST_MAIN(StatisticsCommandTest)
#include "statisticscommand_test.moc"
