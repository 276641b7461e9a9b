// The report window's print commands: the four checks of Print in their order, the preview shown
// with the print button disabled while it is open, and the print layout command.
#include "core/optionfiles.h"
#include "describedprinters.h"
#include "editorfixture.h"
#include "modaldriver.h"

#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QtTest>

namespace {

// One printer with one paper size is enough for the printer check to pass. checksInOrder uses an
// empty list where that check has to fail or must not be reached.
QList<DescribedPrinter> OnePrinter()
{
    return {{QStringLiteral("Laser"), {{QStringLiteral("A4"), 9}}, 9}};
}

} // namespace

class PrintCommandsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<EditorFixture> fixture_;

    // Stores a CT report dated today and opens it in update mode, so that a saved report is shown.
    // Messages of the load are thrown away, leaving the tests with those of the command alone.
    std::unique_ptr<DataRecord> Saved()
    {
        const qint64 ctid = fixture_->InsertReport({{"obligate5", "P0001"}, {"brname", "王某"}, {"sex", "男"}, {"Modality", "CT"},
                                                    {"rpdate", QDate::currentDate().toString("yyyy-MM-dd")}});
        // The key is passed with a space in front, as in " 12", and has to find the report in that
        // form.
        auto window = fixture_->Open(QStringLiteral("CT"), QStringLiteral("update"), QStringLiteral(" %1").arg(ctid));
        fixture_->TakeBoxes();
        return window;
    }

private slots:
    void init() { fixture_ = std::make_unique<EditorFixture>(); }
    void cleanup() { fixture_.reset(); }

    // Each row expects the message of one check only. The row without an options file has no
    // printer either, so its message proves that the file is checked first.
    void checksInOrder_data()
    {
        QTest::addColumn<QString>("state"); // new, modifying, nofile, noprinter
        QTest::addColumn<QString>("message");
        QTest::newRow("1 no report shown") << "new" << "请先选择需要打印的报告记录，再进行打印操作";
        QTest::newRow("2 a report being modified") << "modifying" << "新建状态或修改状态下不能进行此操作，请保存报告后打印";
        QTest::newRow("3 no options file, before the printer") << "nofile" << "CT对应的打印配置文件丢失，请重新安装本软件，打印操作取消";
        QTest::newRow("4 no printer") << "noprinter" << "未打印机，安装打印机后才能使用打印设置功能。";
    }

    void checksInOrder()
    {
        QFETCH(QString, state);
        QFETCH(QString, message);
        DescribedPrinters printers(state == "noprinter" || state == "nofile" ? QList<DescribedPrinter>{} : OnePrinter());
        std::unique_ptr<DataRecord> window;
        if (state == "new") {
            window = fixture_->Open(QStringLiteral("CT"), QStringLiteral("insert"));
            fixture_->TakeBoxes();
        } else {
            window = Saved();
        }
        // Puts the saved report into modification, which the second check refuses.
        if (state == "modifying")
            window->ButtnEnable_Click();
        // Removed after the window has opened, so the check has to look for the file at the click
        // and not rely on what the load found.
        if (state == "nofile")
            QFile::remove(OptionsFile(QStringLiteral("CT")));
        fixture_->TakeBoxes();
        window->ButtnPrint_Click();
        const QList<MsgBoxRecord> boxes = fixture_->TakeBoxes();
        // Exactly one message: the first check that fails ends the command, and neither a later
        // message nor the preview follows.
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].prompt, message);
        QCOMPARE(boxes[0].title, QStringLiteral("错误"));
        QCOMPARE(boxes[0].icon(), vb::vbCritical);
        QVERIFY(fixture_->TakeShownForms().isEmpty());
    }

    void previewOpensWithTheButtonDisabled()
    {
        DescribedPrinters printers(OnePrinter());
        auto window = Saved();
        bool disabledWhileOpen = false;
        QString status;
        {
            // The click does not return until the preview closes, so the disabled button can only
            // be observed from this callback, which runs while the form is open.
            ModalDriver driver([&](FormBase* form) {
                disabledWhileOpen = !window->Ui().ButtnPrint.Enabled();
                status = form->windowTitle();
                return 0;
            });
            window->ButtnPrint_Click();
            QCOMPARE(driver.Shown(), QStringList{QStringLiteral("Frmreport")});
        }
        QVERIFY(disabledWhileOpen);
        QCOMPARE(status, QStringLiteral("打印预览"));
        // Closing the preview has to enable the button again, or a second print would be
        // impossible.
        QVERIFY(window->Ui().ButtnPrint.Enabled());
        QVERIFY(fixture_->TakeBoxes().isEmpty());
    }

    void layoutCommand_data()
    {
        QTest::addColumn<bool>("withFile");
        QTest::newRow("with the options file") << true;
        QTest::newRow("without") << false;
    }

    void layoutCommand()
    {
        QFETCH(bool, withFile);
        DescribedPrinters printers(OnePrinter());
        // Opened for a new report with none saved. Print refuses this state, but the layout
        // command only needs the options file of the report type.
        auto window = fixture_->Open(QStringLiteral("CT"), QStringLiteral("insert"));
        fixture_->TakeBoxes();
        if (!withFile)
            QFile::remove(OptionsFile(QStringLiteral("CT")));
        // Runs after the file has been removed, so its presence is judged at the click. Without it
        // the message is the same as that of Print's third check, and no form opens.
        window->报告打印设置_Click();
        const QList<MsgBoxRecord> boxes = fixture_->TakeBoxes();
        if (withFile) {
            QVERIFY2(boxes.isEmpty(), qPrintable(boxes.value(0).prompt));
            QCOMPARE(fixture_->TakeShownForms(), QStringList{QStringLiteral("Frmprintset")});
        } else {
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes[0].prompt, QStringLiteral("CT对应的打印配置文件丢失，请重新安装本软件，打印操作取消"));
            QVERIFY(fixture_->TakeShownForms().isEmpty());
        }
    }
};

QTEST_MAIN(PrintCommandsTest)
#include "printcommands_test.moc"
