// The template manager's edit commands: New, Update, Save with its checks, Delete, and the
// hand-over of the shown template into a report.
#include "templatefixture.h"

#include "catalog/templatehandover.h"
#include "forms/msgbox.h"
#include "forms/vbcolor.h"

#include <QApplication>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

// A report's four fields, as the report window hands them to the manager.
class FakeReport : public TemplateFields {
public:
    // Reading with value() adds no entry for a missing field and gives an empty text, while
    // SetFieldText adds one even for an empty text. An empty map therefore proves that nothing was
    // written, which handOverRefused relies on.
    QMap<Field, QString> texts;
    QString FieldText(Field field) const override { return texts.value(field); }
    void SetFieldText(Field field, const QString& text) override { texts[field] = text; }
};

// A new template typed in full: body part 胸部, category 胸片 and the four texts.
void TypeNewTemplate(FrmMBmanager& m)
{
    // New comes first because the fields are locked while browsing.
    m.ButtnNew_Click();
    // The body part must precede the category: choosing a body part empties the category box and
    // decides which categories it lists, as otherBodyPartDropsCategory shows.
    ChooseText(m.Combopart(), QStringLiteral("胸部"));
    ChooseText(m.Comboassort(), QStringLiteral("胸片"));
    // Text1, the examination name, is left alone. It is the one text a save does not insist on,
    // and saveNew checks what is stored for it.
    m.Text4()->setText(QStringLiteral("胸片正常"));
    m.Text2()->setPlainText(QStringLiteral("两肺清晰\n肋膈角锐利"));
    m.Text3()->setPlainText(QStringLiteral("未见异常"));
}

} // namespace

// The tests press the manager's buttons through their handlers and then look at three places: the
// recorded message boxes, the database and the window. A check of one alone would miss, for
// example, a refused save that still wrote a record.
class TemplateEditingTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TemplateFixture> f_;

private slots:
    // With a fixture for each test and data row, the tests can rely on fixed keys: templates 100
    // and 101 exist at the start and the next new one becomes 102.
    void init() { f_ = std::make_unique<TemplateFixture>(); }
    void cleanup() { f_.reset(); }

    void newWithoutType();
    void saveNew();
    void saveChecks_data();
    void saveChecks();
    void otherBodyPartDropsCategory();
    void update();
    void updateDuringInsertKeepsTemplate();
    void nothingChanged_data();
    void nothingChanged();
    void deleteTemplate_data();
    void deleteTemplate();
    void deleteCancelled();
    void handOver();
    void handOverRefused_data();
    void handOverRefused();
    void fromReportThenTreeClick();
};

void TemplateEditingTest::newWithoutType()
{
    auto m = f_->Open(QString());
    m->ButtnNew_Click();
    QCOMPARE(f_->Boxes().last().prompt, QStringLiteral("请先选择报告类别，再进行新建操作"));
    QCOMPARE(f_->Boxes().last().title, QStringLiteral("提示"));
    QCOMPARE(f_->Boxes().last().icon(), vb::vbCritical);
    // The refusal happens before the mode changes, so the window stays in browsing and its fields
    // stay locked.
    QCOMPARE(FrmMBmanager::Savebj(), QString());
    QVERIFY(m->Text4()->isReadOnly());
}

void TemplateEditingTest::saveNew()
{
    auto m = f_->Open(QStringLiteral("CR"));
    m->TreeView1_Click(Node(*m, QStringLiteral("肋骨"))); // the new row joins whatever list is shown
    TypeNewTemplate(*m);
    m->ButtnSave_Click();
    QVERIFY(f_->Boxes().isEmpty());

    // A new template takes the key after the highest one, so the maximum finds it: 101 before the
    // save, 102 after.
    const qint64 mbid = f_->Count(QStringLiteral("select max(mbid) from templet"));
    QCOMPARE(mbid, 102);
    // The columns come as examination name, findings, diagnosis, template name and category id.
    // The order differs from that of the field names, where the name is Text4 and the diagnosis
    // Text3.
    const QVariantList stored = f_->Template(mbid);
    QVERIFY(stored.value(0).isNull()); // no examination name: Null
    // The text box separates lines with \n, but the database must hold \r\n. A save that skipped
    // the conversion would fail here.
    QCOMPARE(stored.value(1).toString(), QStringLiteral("两肺清晰\r\n肋膈角锐利"));
    QCOMPARE(stored.value(2).toString(), QStringLiteral("未见异常"));
    QCOMPARE(stored.value(3).toString(), QStringLiteral("胸片正常"));
    // 10 is the id of 胸片, the category chosen in the combo box, not 11 of 肋骨, whose list is on
    // show.
    QCOMPARE(stored.value(4).toLongLong(), 10);

    QCOMPARE(GridKeys(*m), (QStringList{"101", "102"}));
    QCOMPARE(m->MSHFlexGrid1()->item(1, 1)->text(), QStringLiteral("胸片正常"));
    // The table counts from 0, so index 1 is the new second row. The save also moves the selection
    // to it, which makes 102 the current key.
    QCOMPARE(m->MSHFlexGrid1()->currentRow(), 1);
    QCOMPARE(m->MSHFlexGrid1()->item(1, 0)->background().color(), vb::ToQColor(0xE6E6E6)); // row 2: even
    QCOMPARE(m->CurrentKey(), 102);
    QCOMPARE(FrmMBmanager::Savebj(), QString());
    QVERIFY(m->Text2()->isReadOnly());
    QCOMPARE(m->Text4()->text(), QStringLiteral("胸片正常")); // the saved values stay

    // Into the blank row of an empty list, in the odd rows' colour.
    m->TreeView1_Click(Node(*m, QStringLiteral("腹部")));
    TypeNewTemplate(*m);
    m->ButtnSave_Click();
    // The blank row is replaced, not followed by the new one: the list holds one key, with no
    // empty string before it.
    QCOMPARE(GridKeys(*m), QStringList{"103"});
    QCOMPARE(m->MSHFlexGrid1()->item(0, 0)->background().color(), vb::ToQColor(0xF6F6F6));
}

// The seven checks in order: the first that fails names itself and nothing is written.
void TemplateEditingTest::saveChecks_data()
{
    // Several rows share a prompt, so the column with the expected focus is what tells a body part
    // refusal from a category refusal. An empty focus means that the check moves it nowhere.
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("focus");
    QTest::newRow("1 no type") << "type" << "请先选择报告类别，再进行新建操作" << "提示" << "";
    QTest::newRow("2 browsing") << "mode" << "数据已经保存" << "错误" << "";
    QTest::newRow("3 no name") << "Text4" << "模板名称不能为空,请输入" << "错误" << "Text4";
    QTest::newRow("4 no findings") << "Text2" << "CT所见不能为空,请输入" << "错误" << "Text2";
    QTest::newRow("5 no diagnosis") << "Text3" << "诊断意见不能为空,请输入" << "错误" << "Text3";
    QTest::newRow("6 body part typed") << "part typed" << "请在部位列表中选择所属检查部位" << "错误" << "Combopart";
    QTest::newRow("6 body part empty") << "part empty" << "请在部位列表中选择所属检查部位" << "错误" << "Combopart";
    QTest::newRow("7 category typed") << "category typed" << "请在部位列表中选择所属检查部位" << "错误"
                                      << "Comboassort";
    QTest::newRow("7 category empty") << "category empty" << "请在部位列表中选择所属检查部位" << "错误"
                                      << "Comboassort";
}

void TemplateEditingTest::saveChecks()
{
    QFETCH(QString, failing);
    QFETCH(QString, prompt);
    QFETCH(QString, title);
    QFETCH(QString, focus);
    auto m = f_->Open(QStringLiteral("CR"));
    // Starts from a template that would pass each check and then spoils one thing, so the message
    // can come from that one check alone.
    TypeNewTemplate(*m);
    // None of the checks sends the focus to Text1, so finding it there afterwards means that it
    // was not moved.
    m->Text1()->setFocus();
    // The two typed cases set a text that is in the list and still expect a refusal: an entry has
    // to be chosen, not just spelled correctly. setText() does not emit textEdited, so the signal
    // a real keystroke would send is emitted by hand. SetText with an empty string covers a box
    // with nothing in it.
    if (failing == "type")
        FrmMBmanager::SetOpenModality(QString());
    else if (failing == "mode")
        FrmMBmanager::SetSavebj(QString());
    else if (failing == "Text4")
        m->Text4()->clear();
    else if (failing == "Text2")
        m->Text2()->clear();
    else if (failing == "Text3")
        m->Text3()->clear();
    else if (failing == "part typed")
        m->Combopart()->lineEdit()->setText(QStringLiteral("胸部")), emit m->Combopart()->lineEdit()->textEdited("胸部");
    else if (failing == "part empty")
        m->Combopart()->SetText(QString());
    else if (failing == "category typed")
        m->Comboassort()->lineEdit()->setText(QStringLiteral("胸片")), emit m->Comboassort()->lineEdit()->textEdited("胸片");
    else if (failing == "category empty")
        m->Comboassort()->SetText(QString());
    // Read after the spoiling, since the "mode" case itself changes Savebj; the later comparison
    // is against the state right before the save.
    const QString mode = FrmMBmanager::Savebj();
    m->ButtnSave_Click();

    QCOMPARE(f_->Boxes().Prompts(), QStringList{prompt});
    QCOMPARE(f_->Boxes().last().title, title);
    QCOMPARE(f_->Boxes().last().icon(), vb::vbCritical);
    QCOMPARE(QApplication::focusWidget()->objectName(), focus.isEmpty() ? QStringLiteral("Text1") : focus);
    // The two templates of the fixture and no third: the refused one was not stored.
    QCOMPARE(f_->Count(QStringLiteral("select count(*) from templet")), 2);
    QCOMPARE(FrmMBmanager::Savebj(), mode);
}

void TemplateEditingTest::otherBodyPartDropsCategory()
{
    auto m = f_->Open(QStringLiteral("CR"));
    TypeNewTemplate(*m);
    ChooseText(m->Combopart(), QStringLiteral("腹部"));
    QCOMPARE(m->Comboassort()->currentText(), QString());
    // 腹部 has no categories, so the list is empty as well as the text.
    QCOMPARE(m->Comboassort()->count(), 0);
    QCOMPARE(m->AssortTag(), QStringLiteral("10")); // until a category is chosen again
    // The tag still names category 10, which exists but belongs to 胸部. A save that trusted the tag
    // would file the template there, so the refusal has to come from the state of the combo box.
    m->ButtnSave_Click();
    QCOMPARE(f_->Boxes().Prompts(), QStringList{"请在部位列表中选择所属检查部位"});
    QCOMPARE(QApplication::focusWidget(), m->Comboassort());
}

void TemplateEditingTest::update()
{
    auto m = f_->Open(QStringLiteral("CR"));
    m->TreeView1_Click(Node(*m, QStringLiteral("胸部")));
    // Row 2, counted from 1, is template 101 in category 肋骨.
    m->SelectGridRow(2);
    m->ButtnUpdate_Click();
    QCOMPARE(FrmMBmanager::Savebj(), QStringLiteral("update"));
    QVERIFY(!m->Text2()->isReadOnly());
    // An edit starts at the template name, as choosing a report type does.
    QCOMPARE(QApplication::focusWidget(), m->Text4());
    m->Text4()->setText(QStringLiteral("肋骨模板"));
    // Moves the template from category 11 to 10 without touching the body part, so the save has to
    // write the category along with the texts.
    ChooseText(m->Comboassort(), QStringLiteral("胸片"));
    m->ButtnSave_Click();
    QVERIFY(f_->Boxes().isEmpty());
    const QVariantList stored = f_->Template(101);
    QCOMPARE(stored.value(3).toString(), QStringLiteral("肋骨模板"));
    QCOMPARE(stored.value(4).toLongLong(), 10);
    // The row keeps its place and takes the new name, and the key stays 101: an update must not
    // append a row as a new template does.
    QCOMPARE(m->MSHFlexGrid1()->item(1, 1)->text(), QStringLiteral("肋骨模板"));
    QCOMPARE(m->CurrentKey(), 101);
    QCOMPARE(FrmMBmanager::Savebj(), QString());
    QVERIFY(m->Text2()->isReadOnly());
}

// New, a body part picked, texts typed, Update, Save: the selected template is reloaded before
// it can be edited, so it keeps its own texts.
void TemplateEditingTest::updateDuringInsertKeepsTemplate()
{
    auto m = f_->Open(QStringLiteral("CR"));
    m->TreeView1_Click(Node(*m, QStringLiteral("胸片")));
    // The whole record is kept, so the comparison at the end covers each stored column and not
    // just the name.
    const QVariantList before = f_->Template(100);
    m->ButtnNew_Click();
    ChooseText(m->Combopart(), QStringLiteral("胸部"));
    m->Text4()->setText(QStringLiteral("新的"));
    m->Text2()->setPlainText(QStringLiteral("新的所见"));
    m->Text3()->setPlainText(QStringLiteral("新的诊断"));
    // New did not drop the selection: the key of the row clicked earlier is still there for Update
    // to use. If Update merely switched the mode, the typed texts would overwrite template 100 at
    // the next save.
    m->ButtnUpdate_Click();
    QCOMPARE(m->Text4()->text(), QStringLiteral("正常胸片"));
    QCOMPARE(FrmMBmanager::Savebj(), QStringLiteral("update"));
    m->ButtnSave_Click();
    QVERIFY(f_->Boxes().isEmpty());
    // This includes the line breaks: the findings pass through the text box with \n and must be
    // stored again exactly as they were.
    QCOMPARE(f_->Template(100), before);
    QCOMPARE(f_->Count(QStringLiteral("select count(*) from templet")), 2);
}

// An update or delete of a template deleted meanwhile reports it instead of a success.
void TemplateEditingTest::nothingChanged_data()
{
    QTest::addColumn<bool>("deleting");
    QTest::newRow("update") << false;
    QTest::newRow("delete") << true;
}

void TemplateEditingTest::nothingChanged()
{
    QFETCH(bool, deleting);
    auto m = f_->Open(QStringLiteral("CR"));
    m->TreeView1_Click(Node(*m, QStringLiteral("胸片")));
    // The edit has to begin while the template exists. The record then disappears between Update
    // and Save, which is the case under test; for the delete it disappears before the button is
    // pressed.
    if (!deleting)
        m->ButtnUpdate_Click();
    f_->Component().ExecReport(QStringLiteral("delete from templet where mbid = 100"));
    if (deleting)
        m->ButtnDel_Click();
    else
        m->ButtnSave_Click();
    // Looks at the last box because the delete asks for confirmation first; the update shows no
    // other.
    QCOMPARE(f_->Boxes().last().prompt, QStringLiteral("没有符合条件的数据记录"));
    QCOMPARE(f_->Boxes().last().title, QStringLiteral("错误"));
    QCOMPARE(f_->Boxes().last().icon(), vb::vbCritical);
    // The row stays in the list, although its record is gone: the grid changes after a success and
    // not after a failed command.
    QCOMPARE(GridKeys(*m), QStringList{"100"});
    QCOMPARE(f_->Count(QStringLiteral("select count(*) from templet where mbid = 100")), 0);
}

void TemplateEditingTest::deleteTemplate_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<int>("row");
    QTest::addColumn<qint64>("deleted");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<qint64>("currentKey");
    // The row is counted from 1. When the last template goes, the blank row with its empty key
    // returns and the current key drops to 0.
    QTest::newRow("the only one") << "胸片" << 1 << qint64(100) << QStringList{""} << qint64(0);
    QTest::newRow("first of two") << "胸部" << 1 << qint64(100) << QStringList{"101"} << qint64(101);
    // With the lower row deleted, the selection moves up to the remaining one; in the case above
    // it moves to the row that takes the deleted one's place.
    QTest::newRow("last of two") << "胸部" << 2 << qint64(101) << QStringList{"100"} << qint64(100);
}

void TemplateEditingTest::deleteTemplate()
{
    QFETCH(QString, node);
    QFETCH(int, row);
    QFETCH(qint64, deleted);
    QFETCH(QStringList, keys);
    QFETCH(qint64, currentKey);
    auto m = f_->Open(QStringLiteral("CR"));
    m->TreeView1_Click(Node(*m, node));
    m->SelectGridRow(row);
    m->ButtnUpdate_Click(); // Delete also ends an edit
    m->ButtnDel_Click();
    // One box means that the confirmation was shown and no error followed. The fixture answers it
    // with OK unless a test sets another answer.
    QCOMPARE(f_->Boxes().size(), 1);
    QCOMPARE(f_->Boxes().last().prompt, QStringLiteral("你将删除自动编号为 %1 的模板,删除后将不能恢复.请确认是否删除?").arg(deleted));
    QCOMPARE(f_->Boxes().last().title, QStringLiteral("提示"));
    QCOMPARE(f_->Boxes().last().buttons, vb::vbOKCancel);
    QCOMPARE(f_->Count(QStringLiteral("select count(*) from templet where mbid = ?"), {deleted}), 0);
    QCOMPARE(GridKeys(*m), keys);
    QCOMPARE(m->CurrentKey(), currentKey);
    QCOMPARE(m->Text2()->toPlainText(), QString()); // empty even where a row stays selected
    QVERIFY(m->Text2()->isReadOnly());
    QCOMPARE(FrmMBmanager::Savebj(), QString());

    // An Update then loads the newly selected row.
    if (currentKey) {
        m->ButtnUpdate_Click();
        QVERIFY(!m->Text4()->text().isEmpty());
        QVERIFY(!m->Text4()->isReadOnly());
    }
}

void TemplateEditingTest::deleteCancelled()
{
    auto m = f_->Open(QStringLiteral("CR"));
    // Nothing is selected yet, so the command ends with a message and asks no confirmation.
    m->ButtnDel_Click();
    QCOMPARE(f_->Boxes().last().prompt, QStringLiteral("请选择你要删除的模板"));
    QCOMPARE(f_->Boxes().last().title, QStringLiteral("系统错误"));
    m->TreeView1_Click(Node(*m, QStringLiteral("胸片")));
    // The answer has to be set before the button is pressed, because the box is answered while
    // ButtnDel_Click is still running.
    f_->Boxes().Answer(vb::vbCancel);
    m->ButtnDel_Click();
    QCOMPARE(f_->Count(QStringLiteral("select count(*) from templet")), 2);
    // A cancelled delete leaves the row, the selection and the fields as they were, not just the
    // record.
    QCOMPARE(GridKeys(*m), QStringList{"100"});
    QCOMPARE(m->Text4()->text(), QStringLiteral("正常胸片"));
}

void TemplateEditingTest::handOver()
{
    // Declared before the window, so it is destroyed after it; the manager is handed a pointer to
    // it.
    FakeReport report;
    // Two fields have a text and two are empty, so both ways of handing over are covered in one
    // run.
    report.texts = {{TemplateFields::BodyPart, "腹部"}, {TemplateFields::Findings, "旧\r\n所见"}};
    auto m = f_->Open(QStringLiteral("CR"), QStringLiteral("load"));
    m->SetReportFields(&report);
    m->TreeView1_Click(Node(*m, QStringLiteral("胸片")));
    m->ButtnLoad_Click();
    QVERIFY(f_->Boxes().isEmpty());
    // A body part is added after two spaces, findings after a blank line: "旧\r\n所见", then
    // \r\n\r\n, then the template's text. The two empty fields take the template's text without a
    // separator in front. The findings also arrive with \r\n, although the text box holds \n.
    QCOMPARE(report.texts.value(TemplateFields::BodyPart), QStringLiteral("腹部  胸部"));
    QCOMPARE(report.texts.value(TemplateFields::ExamName), QStringLiteral("胸部正位"));
    QCOMPARE(report.texts.value(TemplateFields::Findings), QStringLiteral("旧\r\n所见\r\n\r\n两肺纹理清晰。\r\n心影不大。"));
    QCOMPARE(report.texts.value(TemplateFields::Diagnosis), QStringLiteral("胸部未见异常"));
    // Either outcome counts as closed, an unloaded window or one that is merely hidden.
    QVERIFY(!m->IsLoaded() || !m->isVisible());
    QCOMPARE(FrmMBmanager::OpenStatus(), QString());
}

void TemplateEditingTest::handOverRefused_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("prompt");
    // An unsaved new template and an edit share a message: while Savebj is set, the fields may
    // differ from what is stored.
    QTest::newRow("a new template typed") << "new" << "请先保存当然的模板，然后进行载入操作";
    QTest::newRow("a template changed") << "update" << "请先保存当然的模板，然后进行载入操作";
    QTest::newRow("nothing shown") << "empty node" << "当前没有模板被选中，请选择需要载入的模板";
    // An empty state matches none of the conditions in the test, so the button is pressed on a
    // window just opened.
    QTest::newRow("nothing clicked") << "" << "当前没有模板被选中，请选择需要载入的模板";
}

void TemplateEditingTest::handOverRefused()
{
    QFETCH(QString, state);
    QFETCH(QString, prompt);
    FakeReport report;
    auto m = f_->Open(QStringLiteral("CR"), QStringLiteral("load"));
    m->SetReportFields(&report);
    if (state == "new")
        TypeNewTemplate(*m);
    if (state == "update") {
        m->TreeView1_Click(Node(*m, QStringLiteral("胸片")));
        m->ButtnUpdate_Click();
    }
    // The click on a node without templates leaves key 0, the same as no click at all, and gets
    // the same message.
    if (state == "empty node")
        m->TreeView1_Click(Node(*m, QStringLiteral("腹部")));
    m->ButtnLoad_Click();
    QCOMPARE(f_->Boxes().Prompts(), QStringList{prompt});
    QCOMPARE(f_->Boxes().last().title, QStringLiteral("操作错误"));
    QCOMPARE(f_->Boxes().last().icon(), vb::vbCritical);
    QVERIFY(report.texts.isEmpty());
    // A refusal keeps the window open and in load mode, so the user can save or select a template
    // and press the button again.
    QVERIFY(m->isVisible());
    QCOMPARE(FrmMBmanager::OpenStatus(), QStringLiteral("load"));
}

// Made from a report: a click on a category with templates replaces the report's texts.
void TemplateEditingTest::fromReportThenTreeClick()
{
    auto m = std::make_unique<FrmMBmanager>();
    FrmMBmanager::SetOpenModality(QStringLiteral("CR"));
    FrmMBmanager::SetOpenStatus(QString());
    // The first access to a field loads the window, so type and mode are set before it, and the
    // edit look and Savebj after it; the load would reset them.
    m->Text2()->setPlainText(QStringLiteral("报告所见"));
    m->SetEditingLook(true);
    FrmMBmanager::SetSavebj(QStringLiteral("insert"));
    // Here the key is 0 and the texts come from outside, yet the click behaves as after New: the
    // template is shown and the insert ends, without a question about the unsaved texts.
    m->TreeView1_Click(Node(*m, QStringLiteral("胸片")));
    QCOMPARE(m->Text2()->toPlainText(), QStringLiteral("两肺纹理清晰。\n心影不大。"));
    QCOMPARE(FrmMBmanager::Savebj(), QString());
    QVERIFY(m->Text2()->isReadOnly());
}

// Defines a main() of its own, so this file and the browsing tests have to be linked into separate
// programs.
QTEST_MAIN(TemplateEditingTest)
#include "templateediting_test.moc"
