// The report window's template commands: a template loaded into the report being written, a
// template made from the report, the manager opened for maintenance, and the button states
// around each opening.
#include "editorfixture.h"
#include "modaldriver.h"

#include "catalog/frmmbmanager.h"
#include "catalog/pickbox.h"
#include "core/modadoconnect.h"
#include "forms/msgbox.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>
#include <memory>

namespace {

// Searches the tree at any depth for the exact text, so the seeded 肺平片 is not taken for 平片. Gives
// the first match, or null when there is none.
QTreeWidgetItem* Node(FrmMBmanager& manager, const QString& text)
{
    const auto found = manager.TreeView1()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

// Every test gets a fresh fixture and seeded rows. The manager is modal, so a ModalDriver callback
// works on it while it is open and copies what it sees into locals. The checks follow after the
// call returns, because QVERIFY and QCOMPARE by default leave with a bare return, which a callback
// returning int cannot hold.
class TemplateCommandsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<EditorFixture> fixture_;

    void Seed()
    {
        // The rows form one chain: template 7 belongs to assortment 10 (平片), which belongs to part
        // 1 (肺). The tests' expected texts and the assortid in setAsTemplate depend on these
        // values.
        ComponentFixture& c = fixture_->Component();
        c.ExecReport(QStringLiteral("insert into bodypart (partid, partname, Modality) values (1, '肺', 'CR')"));
        c.ExecReport(QStringLiteral("insert into assortpart (assortid, assortname, partid) values (10, '平片', 1)"));
        // The findings are bound as a parameter so that a real CR LF reaches the column; the tests
        // use it to follow line ends between database and editor.
        c.ExecReport(QStringLiteral("insert into templet (mbid, assortid, checkname, checksymptom, checkconclusion, "
                                    "obligate1) values (7, 10, '胸片', ?, '诊', '肺平片')"),
                     {QStringLiteral("新\r\n见")});
    }

private slots:
    void init()
    {
        fixture_ = std::make_unique<EditorFixture>(false);
        Seed();
    }
    void cleanup()
    {
        fixture_.reset();
        // These two are static and outlive the fixture; without the reset, the mode one test
        // leaves behind would be there when the next one starts.
        FrmMBmanager::SetOpenStatus(QString());
        FrmMBmanager::SetSavebj(QString());
    }

    // F10 on a report being written: the chosen template is appended, the report stays unsaved.
    void loadTemplate_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("findings");
        QTest::addColumn<QString>("diagnosis");
        // The expected list holds part, name, findings and diagnosis, in the order in which
        // loadTemplate reads the window back.
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("empty report") << "" << "" << "" << ""
                                      << QStringList{"肺", "胸片", "新\r\n见", "诊"};
        // Each field has its own separator when it already holds text: two spaces for part and
        // name, an empty line for the findings, a single line break for the diagnosis.
        QTest::newRow("report with text") << "胸部" << "CT" << "旧" << "旧诊"
                                          << QStringList{"胸部  肺", "CT  胸片", "旧\r\n\r\n新\r\n见", "旧诊\r\n诊"};
        // The separator is decided field by field: the empty name and diagnosis take the
        // template's text alone, while part and findings are joined to what was there.
        QTest::newRow("findings only") << "胸部" << "" << "旧" << ""
                                       << QStringList{"胸部  肺", "胸片", "旧\r\n\r\n新\r\n见", "诊"};
    }
    void loadTemplate()
    {
        QFETCH(QString, part);
        QFETCH(QString, name);
        QFETCH(QString, findings);
        QFETCH(QString, diagnosis);
        QFETCH(QStringList, expected);
        auto window = fixture_->Open(QStringLiteral("CR"), QStringLiteral("insert"));
        window->Combopart()->setEditText(part);
        window->Text21()->setText(name);
        window->Text15()->setPlainText(findings);
        window->Text16()->setPlainText(diagnosis);
        const qint64 reports = fixture_->Count(QStringLiteral("select count(*) from reports"));

        // Both start as false, so the checks below also fail if the callback never runs.
        bool buttonDisabled = false, loadShown = false;
        ModalDriver driver([&](FormBase* form) {
            // A form of another class gives null here; the test then fails on its checks instead
            // of crashing in the callback.
            auto* manager = qobject_cast<FrmMBmanager*>(form);
            buttonDisabled = !window->Ui().Buttnmbzr.Enabled();
            loadShown = manager && manager->LoadButtonShown();
            if (manager) {
                // The node has to be clicked before the load, since the click is what chooses the
                // template; 平片 holds only the seeded one.
                manager->TreeView1_Click(Node(*manager, QStringLiteral("平片")));
                manager->ButtnLoad_Click();
            }
            return 0;
        });
        window->RunHotkey(8); // F10
        QCOMPARE(driver.Shown(), QStringList{"FrmMBmanager"});
        QVERIFY(buttonDisabled);
        QVERIFY(loadShown);
        QVERIFY(window->Ui().Buttnmbzr.Enabled());
        // QPlainTextEdit returns line ends as a bare \n, whereas the expected texts carry the
        // database's CR LF. 旧\n\n新\n見 therefore becomes 旧\r\n\r\n新\r\n見 before the comparison.
        QCOMPARE((QStringList{window->Combopart()->currentText(), window->Text21()->text(),
                              window->Text15()->toPlainText().replace(u'\n', QStringLiteral("\r\n")),
                              window->Text16()->toPlainText().replace(u'\n', QStringLiteral("\r\n"))}),
                 expected);
        QVERIFY(fixture_->TakeBoxes().isEmpty());
        QCOMPARE(fixture_->Count(QStringLiteral("select count(*) from reports")), reports); // not saved
        QVERIFY(window->Ui().Text1->isEnabled());
        // Has to be checked here, because cleanup empties the status anyway.
        QCOMPARE(FrmMBmanager::OpenStatus(), QString());
    }

    // Closed without a hand-over: the report is as it was, the button back.
    void loadTemplateCancelled()
    {
        auto window = fixture_->Open(QStringLiteral("CR"), QStringLiteral("insert"));
        window->Text15()->setPlainText(QStringLiteral("旧"));
        ModalDriver driver([&](FormBase* form) {
            static_cast<FrmMBmanager*>(form)->ButtnQuit_Click();
            return 0;
        });
        // Calls the button's handler directly, where loadTemplate comes in by the hotkey.
        window->Buttnmbzr_Click();
        QCOMPARE(window->Text15()->toPlainText(), QStringLiteral("旧"));
        QVERIFY(window->Ui().Buttnmbzr.Enabled());
    }

    // "设为模板": the report's texts in an insert, the diagnosis proposed as the name; Save stores it.
    void setAsTemplate()
    {
        auto window = fixture_->Open(QStringLiteral("CR"), QStringLiteral("insert"));
        window->Text21()->setText(QStringLiteral("胸部正位"));
        window->Text15()->setPlainText(QStringLiteral("两肺清晰\n心影正常"));
        window->Text16()->setPlainText(QStringLiteral("未见异常"));
        QStringList texts;
        // loadShown starts as true, the opposite of what is expected, so that a callback that
        // never ran cannot pass the check.
        bool editing = false, buttonDisabled = false, loadShown = true;
        QString mode;
        ModalDriver driver([&](FormBase* form) {
            auto* m = static_cast<FrmMBmanager*>(form);
            // Read before the callback changes anything, so these are the values the manager was
            // opened with.
            texts = QStringList{m->Text1()->text(), m->Text2()->toPlainText(), m->Text3()->toPlainText(),
                                m->Text4()->text()};
            editing = !m->Text1()->isReadOnly() && !m->Text2()->isReadOnly() && !m->Combopart()->Locked() &&
                      !m->Comboassort()->Locked();
            mode = FrmMBmanager::Savebj();
            buttonDisabled = !window->Ui().ButtnSwmb.Enabled();
            loadShown = m->LoadButtonShown();
            m->Combopart()->ChooseText(QStringLiteral("肺"));
            m->Comboassort()->ChooseText(QStringLiteral("平片"));
            m->ButtnSave_Click();
            m->ButtnQuit_Click();
            return 0;
        });
        window->设为模板_Click();
        // 未见异常 stands twice: once as the diagnosis in Text3, once as the name proposed from it in
        // Text4.
        QCOMPARE(texts, (QStringList{"胸部正位", "两肺清晰\n心影正常", "未见异常", "未见异常"}));
        QVERIFY(editing);
        QCOMPARE(mode, QStringLiteral("insert"));
        QVERIFY(buttonDisabled);
        QVERIFY(!loadShown);
        QVERIFY(window->Ui().ButtnSwmb.Enabled());
        QVERIFY(fixture_->TakeBoxes().isEmpty());
        // The row proves three conversions: the editor's \n stored as CR LF, the chosen 平片 stored
        // as assortid 10, and the proposed name stored in obligate1. A count of 1 also rules out a
        // double insert.
        QCOMPARE(fixture_->Count(QStringLiteral("select count(*) from templet where assortid = 10 and checkname = '胸部正位' "
                                                "and checksymptom = ? and obligate1 = '未见异常'"),
                                 {QStringLiteral("两肺清晰\r\n心影正常")}),
                 1);
    }

    void setAsTemplateWithoutFindings()
    {
        auto window = fixture_->Open(QStringLiteral("CR"), QStringLiteral("update"));
        ModalDriver driver([&](FormBase* form) {
            auto* m = static_cast<FrmMBmanager*>(form);
            // With a name filled in, the single box expected below is the one about the findings,
            // which this test leaves alone.
            m->Text4()->setText(QStringLiteral("名称"));
            m->ButtnSave_Click();
            return 0;
        });
        window->设为模板_Click();
        const QList<MsgBoxRecord> boxes = fixture_->TakeBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].prompt, QStringLiteral("CT所见不能为空,请输入"));
    }

    // "模板设置" after a hand-over: the type only, no load button.
    void maintenanceAfterLoad()
    {
        auto window = fixture_->Open(QStringLiteral("CR"), QStringLiteral("insert"));
        QStringList shownTypes;
        QList<bool> loadShown;
        ModalDriver driver([&](FormBase* form) {
            auto* m = static_cast<FrmMBmanager*>(form);
            // The callback runs once per opening and appends, so the lists keep the openings in
            // order.
            loadShown << m->LoadButtonShown();
            shownTypes << m->CboModality()->currentText();
            m->TreeView1_Click(Node(*m, QStringLiteral("平片")));
            // Only the first opening offers the load button; the second is left without a
            // hand-over.
            if (m->LoadButtonShown())
                m->ButtnLoad_Click();
            return 0;
        });
        window->Buttnmbzr_Click();
        window->RunHotkey(26); // Ctrl+M
        QCOMPARE(loadShown, (QList<bool>{true, false}));
        QCOMPARE(shownTypes, (QStringList{"CR", "CR"}));
    }

    // A manager that cannot open its connection: the error's box, no manager, the button back, and
    // the report window keeps its own connection.
    void connectionFailure()
    {
        auto window = fixture_->Open(QStringLiteral("CR"), QStringLiteral("insert"));
        // Done after the report window has opened with the good password, so only the connection
        // the manager opens for itself can fail.
        QFile::remove(fixture_->Component().ComponentFolder() + QStringLiteral("/dbpassword"));
        qputenv("REPCORE_DB_PASSWORD", "wrong");
        ModalDriver driver;
        window->Buttnmbzr_Click();
        // Restored before the first check: a failing check leaves the function at once, and the
        // wrong password would stay in the process for later tests.
        qunsetenv("REPCORE_DB_PASSWORD");
        QVERIFY(driver.Shown().isEmpty());
        const QList<MsgBoxRecord> boxes = fixture_->TakeBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].prompt, kConnectionErrorText);
        QVERIFY(window->Ui().Buttnmbzr.Enabled());
        QVERIFY(window->isVisible());
        QVERIFY(gReportConn && gReportConn->IsOpen());
        // A real query shows that the connection still works, beyond its open flag; the seeded
        // template gives it a row, so the result is 0.
        QCOMPARE(QueryReportDatabase(QStringLiteral("select * from templet")).number, 0);
        QCOMPARE(FrmMBmanager::OpenStatus(), QString());
    }
};

// The class with Q_OBJECT stands in a .cpp file, so its moc output has to be included below the
// class.
QTEST_MAIN(TemplateCommandsTest)
#include "templatecommands_test.moc"
