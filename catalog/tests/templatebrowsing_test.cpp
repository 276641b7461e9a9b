// The template manager while browsing: what an opening shows, the captions of the report type,
// tree clicks, the row selection, a type change, and what one opening leaves to the next.
#include "templatefixture.h"

#include "com/vberror.h"
#include "forms/vbcolor.h"

#include <QApplication>
#include <QFile>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

// Reads the palette's current colour group, which for a widget follows its enabled and active
// state, so the answer belongs to the state the field is in at the moment of the call.
QColor TextColour(QWidget* field)
{
    return field->palette().color(QPalette::Text);
}

// Locked and dark grey (browsing) or unlocked and black (editing), all six fields alike.
void VerifyLook(FrmMBmanager& m, bool editing)
{
    // Both values have equal red, green and blue parts, so the order in which VB packs the three
    // into a number makes no difference to the expected colour.
    const QColor colour = vb::ToQColor(editing ? 0x000000 : 0x404040);
    // A failed QCOMPARE returns from this helper, not from the test that called it: the test
    // counts as failed but runs on to its next check.
    QCOMPARE(m.Text1()->isReadOnly(), !editing);
    QCOMPARE(m.Text2()->isReadOnly(), !editing);
    QCOMPARE(m.Text3()->isReadOnly(), !editing);
    QCOMPARE(m.Text4()->isReadOnly(), !editing);
    QCOMPARE(m.Combopart()->Locked(), !editing);
    QCOMPARE(m.Comboassort()->Locked(), !editing);
    // The element type is spelled out because the pointers are of different widget classes, and a
    // plain braced list would give the loop no common type.
    for (QWidget* field : std::initializer_list<QWidget*>{m.Text1(), m.Text2(), m.Text3(), m.Text4(), m.Combopart(),
                                                          m.Comboassort()})
        QCOMPARE(TextColour(field), colour);
}

// The order is examination name, findings, diagnosis, template name, body part, category. Expected
// lists such as kTemplate100 and the rows of treeClick_data must keep it, since the lists are
// compared position by position. The two multi-line fields come out with \n between lines.
QStringList Texts(FrmMBmanager& m)
{
    return {m.Text1()->text(), m.Text2()->toPlainText(), m.Text3()->toPlainText(), m.Text4()->text(),
            m.Combopart()->currentText(), m.Comboassort()->currentText()};
}

// Goes one level deep and keeps the tree's order, so a comparison with its result also checks the
// sorting. A node without children gives an empty list.
QStringList Children(QTreeWidgetItem* node)
{
    QStringList texts;
    for (int i = 0; i < node->childCount(); ++i)
        texts << node->child(i)->text(0);
    return texts;
}

const QStringList kTemplate100{"胸部正位", "两肺纹理清晰。\n心影不大。", "胸部未见异常", "正常胸片", "胸部", "胸片"};
// Qt treats a null and an empty QString as equal, so a field that answers with either one matches.
const QStringList kEmpty{"", "", "", "", "", ""};

} // namespace

// The manager's type, open mode and Savebj are static and outlive a window. Several tests
// therefore look at what one window leaves behind for the next.
class TemplateBrowsingTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TemplateFixture> f_;

private slots:
    // Qt Test calls this before each test function and again before each data row, so a row that
    // deletes or inserts records works on a fixture of its own.
    void init() { f_ = std::make_unique<TemplateFixture>(); }
    void cleanup() { f_.reset(); }

    void opening();
    void openingWithoutType();
    void toolBarFollowsTheWidth();
    void captions_data();
    void captions();
    void treeClick_data();
    void treeClick();
    void treeClickDuringInsert();
    void clickBesideTheNodes();
    void rowSelection();
    void vanishedTemplate();
    void sameBodyPartNames();
    void typeChosen();
    void loadButtonPerOpening();
    void openingStartsClean();
    void connectionFailure();
};

void TemplateBrowsingTest::opening()
{
    auto m = f_->Open(QStringLiteral("CR"));
    QTreeWidget* tree = m->TreeView1();
    QCOMPARE(tree->topLevelItemCount(), 2);
    QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("胸部"));
    QCOMPARE(tree->topLevelItem(1)->text(0), QStringLiteral("腹部"));
    QCOMPARE(Children(tree->topLevelItem(0)), (QStringList{"胸片", "肋骨"}));
    QCOMPARE(tree->topLevelItem(1)->childCount(), 0);
    // Body parts and categories carry different pictures.
    QVERIFY(tree->topLevelItem(0)->icon(0).cacheKey() != tree->topLevelItem(0)->child(0)->icon(0).cacheKey());

    // A list without templates still has one row, whose key is empty. Tests for an empty list
    // therefore expect a list holding one empty string, not an empty list.
    QCOMPARE(GridKeys(*m), QStringList{""});
    QCOMPARE(m->MSHFlexGrid1()->horizontalHeaderItem(0)->text(), QStringLiteral("模板编号"));
    QCOMPARE(m->MSHFlexGrid1()->horizontalHeaderItem(1)->text(), QStringLiteral("模板名称"));
    QCOMPARE(m->CboModality()->currentText(), QStringLiteral("CR"));
    // The report types are listed independently of the type opened with: openingWithoutType
    // expects the same four.
    QCOMPARE(m->CboModality()->count(), 4);
    QCOMPARE(m->Combopart()->count(), 2);
    QCOMPARE(Texts(*m), kEmpty);
    VerifyLook(*m, false);
    // Key 0 stands for no template, and an empty Savebj for browsing. The other modes met in these
    // tests are "insert" and "update".
    QCOMPARE(m->CurrentKey(), 0);
    QCOMPARE(FrmMBmanager::Savebj(), QString());
    QVERIFY(f_->Boxes().isEmpty());
}

void TemplateBrowsingTest::openingWithoutType()
{
    // Without a type the tree and the body part list stay empty and the captions are those of the
    // design, but the list of types is filled so that one can be chosen.
    auto m = f_->Open(QString());
    QCOMPARE(m->TreeView1()->topLevelItemCount(), 0);
    QCOMPARE(m->Combopart()->count(), 0);
    QCOMPARE(m->CboModality()->count(), 4);
    QCOMPARE(m->Label(1)->text(), QStringLiteral("检查部位"));

    // A type chosen then fills everything and starts a new template.
    ChooseType(*m, QStringLiteral("CR"));
    QCOMPARE(m->TreeView1()->topLevelItemCount(), 2);
    QCOMPARE(FrmMBmanager::Savebj(), QStringLiteral("insert"));
    QCOMPARE(m->Label(1)->text(), QStringLiteral("项19"));
}

void TemplateBrowsingTest::toolBarFollowsTheWidth()
{
    auto m = f_->Open(QStringLiteral("CR"));
    QWidget* toolBar = m->findChild<QWidget*>(QStringLiteral("Pictool"));
    // A copy taken before the resize, so the later comparison is against the old place and size.
    const QRect tree = m->TreeView1()->geometry();
    m->resize(m->width() + 200, m->height() + 100);
    // Lets pending resize and layout events be delivered before anything is measured.
    QApplication::processEvents();
    QCOMPARE(toolBar->width(), m->width());
    QCOMPARE(m->TreeView1()->geometry(), tree); // everything else keeps its place and size
}

// The four captions take items 19, 22, 23 and 24 of exactly 27; another count keeps them.
void TemplateBrowsingTest::captions_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("boxes");
    const QStringList design{"检查部位", "检查名称", "检查所见", "诊断意见"};
    QTest::newRow("27 items") << 27 << QStringList{"项19", "项22", "项23", "项24"} << QStringList{};
    QTest::newRow("26 items") << 26 << design << QStringList{"打印项目设置错误"};
    QTest::newRow("28 items") << 28 << design << QStringList{"打印项目设置错误"};
    // No items at all is not an error: the design captions stay as with 26 or 28 items, but no
    // message comes up.
    QTest::newRow("none") << 0 << design << QStringList{};
}

void TemplateBrowsingTest::captions()
{
    QFETCH(int, rows);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, boxes);
    // The item numbers are compared as text, so the limit is padded to two digits. For 26 the
    // limit is '26' and item 27 goes; for 0 it is '00' and all the CR items go. The change has to
    // come before Open, because the captions are set while the window opens.
    if (rows < 27)
        f_->Component().ExecReport(QStringLiteral("delete from bgxm where bglx = 'CR' and xmid > ?"),
                                   {QStringLiteral("%1").arg(rows, 2, 10, QChar(u'0'))});
    if (rows == 28)
        f_->Component().ExecReport(QStringLiteral("insert into bgxm (xmid, xmmc, bglx) values ('28', '多余', 'CR')"));
    auto m = f_->Open(QStringLiteral("CR"));
    // Labels 1, 3, 4 and 5 take items 19, 22, 23 and 24 in that order. Labels 2 and 7 are checked
    // separately because their captions do not depend on the items.
    QCOMPARE((QStringList{m->Label(1)->text(), m->Label(3)->text(), m->Label(4)->text(), m->Label(5)->text()}), labels);
    QCOMPARE(m->Label(2)->text(), QStringLiteral("二级分类"));
    QCOMPARE(m->Label(7)->text(), QStringLiteral("模板名称"));
    QCOMPARE(f_->Boxes().Prompts(), boxes);
    // Runs zero times for the rows that expect no message; the comparison of the prompts has
    // already settled the number of boxes.
    for (const MsgBoxRecord& box : f_->Boxes().Boxes())
        QCOMPARE(box.title, QStringLiteral("错误"));
}

// A body part lists the templates of all its categories, a category its own; the first row's
// template fills the fields; a node without templates empties them.
void TemplateBrowsingTest::treeClick_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<qint64>("currentKey");
    QTest::addColumn<QStringList>("fields");
    // Two templates are listed but the fields belong to key 100, the first row. The click on 肋骨
    // further down shows the fields of 101.
    QTest::newRow("body part") << "胸部" << QStringList{"100", "101"} << qint64(100) << kTemplate100;
    QTest::newRow("category") << "胸片" << QStringList{"100"} << qint64(100) << kTemplate100;
    QTest::newRow("other category") << "肋骨" << QStringList{"101"} << qint64(101)
                                    << QStringList{"肋骨斜位", "肋骨骨质连续", "未见骨折", "肋骨正常", "胸部", "肋骨"};
    QTest::newRow("body part without categories") << "腹部" << QStringList{""} << qint64(0) << kEmpty;
}

void TemplateBrowsingTest::treeClick()
{
    QFETCH(QString, node);
    QFETCH(QStringList, keys);
    QFETCH(qint64, currentKey);
    QFETCH(QStringList, fields);
    auto m = f_->Open(QStringLiteral("CR"));
    // Without this first click the row for 腹部 would prove little, since a window just opened
    // already has empty fields and key 0.
    m->TreeView1_Click(Node(*m, QStringLiteral("胸部"))); // something shown before
    m->TreeView1_Click(Node(*m, node));
    QCOMPARE(GridKeys(*m), keys);
    QCOMPARE(m->MSHFlexGrid1()->currentRow(), 0);
    QCOMPARE(m->CurrentKey(), currentKey);
    QCOMPARE(Texts(*m), fields);
    VerifyLook(*m, false);
    // The tags hold the database ids behind the two combo boxes: body part 1 for 胸部, category 10
    // for template 100 and 11 for template 101. They are compared just where a template is shown;
    // with key 0 there is nothing they should point to.
    if (currentKey) {
        QCOMPARE(m->Combopart()->Chosen(), 0);
        QCOMPARE(m->PartTag(), QStringLiteral("1"));
        QCOMPARE(m->AssortTag(), QString::number(currentKey == 100 ? 10 : 11));
    }
    QVERIFY(f_->Boxes().isEmpty());
}

void TemplateBrowsingTest::treeClickDuringInsert()
{
    auto m = f_->Open(QStringLiteral("CR"));
    m->ButtnNew_Click();
    m->Text4()->setText(QStringLiteral("新模板"));
    // 腹部 has no templates. The click throws away the typed name and locks the fields, yet Savebj
    // stays "insert", so the look and the mode differ here.
    m->TreeView1_Click(Node(*m, QStringLiteral("腹部")));
    QCOMPARE(Texts(*m), kEmpty);
    VerifyLook(*m, false);
    QCOMPARE(FrmMBmanager::Savebj(), QStringLiteral("insert"));
    QCOMPARE(m->CurrentKey(), 0);

    // A node with templates ends the insert.
    m->TreeView1_Click(Node(*m, QStringLiteral("胸片")));
    QCOMPARE(FrmMBmanager::Savebj(), QString());
    QCOMPARE(Texts(*m), kTemplate100);
}

void TemplateBrowsingTest::clickBesideTheNodes()
{
    auto m = f_->Open(QStringLiteral("CR"));
    m->TreeView1_Click(Node(*m, QStringLiteral("胸片")));
    // The tree's empty space below the nodes, clicked as the user does.
    QWidget* viewport = m->TreeView1()->viewport();
    // Mouse events for an item view have to go to its viewport, not to the tree itself. The point
    // lies 5 pixels above the lower edge, which works as long as the few nodes do not fill the
    // height.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(10, viewport->height() - 5));
    QCOMPARE(GridKeys(*m), QStringList{"100"});
    QCOMPARE(m->CurrentKey(), 100);
    // A null node, as a click that hit nothing would pass it, must leave the list as it is.
    m->TreeView1_Click(nullptr);
    QCOMPARE(GridKeys(*m), QStringList{"100"});

    // A real click on a node acts on that node.
    const QRect place = m->TreeView1()->visualItemRect(Node(*m, QStringLiteral("腹部")));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, place.center());
    QCOMPARE(GridKeys(*m), QStringList{""});
}

void TemplateBrowsingTest::rowSelection()
{
    auto m = f_->Open(QStringLiteral("CR"));
    m->TreeView1_Click(Node(*m, QStringLiteral("胸部")));
    m->ButtnUpdate_Click();
    m->Text4()->setText(QStringLiteral("改过"));
    // SelectGridRow counts from 1 while the table's own currentRow counts from 0: row 2 is the
    // second template, key 101.
    m->SelectGridRow(2); // an edit is dropped without a question
    QCOMPARE(m->CurrentKey(), 101);
    QCOMPARE(m->Text4()->text(), QStringLiteral("肋骨正常"));
    QCOMPARE(FrmMBmanager::Savebj(), QString());
    VerifyLook(*m, false);

    // The blank row: no key, the fields keep what they show.
    m->TreeView1_Click(Node(*m, QStringLiteral("腹部")));
    m->Text4()->setText(QStringLiteral("留着"));
    m->SelectGridRow(1);
    QCOMPARE(m->CurrentKey(), 0);
}

// A template deleted meanwhile: its row empties the fields and leaves no key to save into.
void TemplateBrowsingTest::vanishedTemplate()
{
    auto m = f_->Open(QStringLiteral("CR"));
    m->TreeView1_Click(Node(*m, QStringLiteral("胸部")));
    // Deletes the record behind the window's back; the grid still lists 101, so its row can be
    // selected.
    f_->Component().ExecReport(QStringLiteral("delete from templet where mbid = 101"));
    m->SelectGridRow(2);
    QCOMPARE(m->CurrentKey(), 0);
    QCOMPARE(Texts(*m), kEmpty);
    // With key 0 an Update is refused with a message, and Savebj stays empty, so no edit begins
    // that a Save could write.
    m->ButtnUpdate_Click();
    QCOMPARE(f_->Boxes().Prompts(), QStringList{"没有符合条件的数据记录"});
    QCOMPARE(FrmMBmanager::Savebj(), QString());
}

void TemplateBrowsingTest::sameBodyPartNames()
{
    // A second 胸部 with id 4 and one category of its own. The name alone no longer identifies the
    // body part, so the click has to find it by id.
    f_->Component().ExecReport(QStringLiteral("insert into bodypart (partid, partname, Modality) values (4, '胸部', 'CR')"));
    f_->Component().ExecReport(QStringLiteral("insert into assortpart (assortid, assortname, partid) values (13, '其他', 4)"));
    auto m = f_->Open(QStringLiteral("CR"));
    QCOMPARE(m->Combopart()->count(), 3);
    m->TreeView1_Click(Node(*m, QStringLiteral("胸片")));
    // 胸片 belongs to body part 1, so the first entry must be chosen. Its two categories, 胸片 and 肋骨,
    // tell it from body part 4, which has a single one.
    QCOMPARE(m->Combopart()->Chosen(), 0);
    QCOMPARE(m->PartTag(), QStringLiteral("1"));
    QCOMPARE(m->Comboassort()->count(), 2);
}

void TemplateBrowsingTest::typeChosen()
{
    auto m = f_->Open(QStringLiteral("CR"));
    m->TreeView1_Click(Node(*m, QStringLiteral("胸片")));
    // Choosing another type drops the template shown, refills the tree and starts an insert, just
    // as choosing the first type does in openingWithoutType.
    ChooseType(*m, QStringLiteral("CT"));
    QCOMPARE(FrmMBmanager::OpenModality(), QStringLiteral("CT"));
    QCOMPARE(FrmMBmanager::Savebj(), QStringLiteral("insert"));
    QCOMPARE(m->CurrentKey(), 0);
    QCOMPARE(Texts(*m), kEmpty);
    VerifyLook(*m, true);
    // This asks the whole application for its focus widget, so it also fails when no window of the
    // test is active.
    QCOMPARE(QApplication::focusWidget(), m->Text4());
    QCOMPARE(m->TreeView1()->topLevelItemCount(), 1);
    QCOMPARE(m->TreeView1()->topLevelItem(0)->text(0), QStringLiteral("头部"));
    QCOMPARE(GridKeys(*m), QStringList{""});
    QCOMPARE(m->Label(1)->text(), QStringLiteral("检查部位")); // CT keeps the shipped captions
}

// The load button shows in the load mode only, and every closing ends the mode.
void TemplateBrowsingTest::loadButtonPerOpening()
{
    {
        auto m = f_->Open(QStringLiteral("CR"), QStringLiteral("load"));
        QVERIFY(m->LoadButtonShown());
        m->reject(); // the title bar's close
        QCOMPARE(FrmMBmanager::OpenStatus(), QString());
    }
    {
        // The open mode is deliberately not set here: the hidden button then shows that closing
        // the window above has cleared it.
        auto m = std::make_unique<FrmMBmanager>(); // as "模板设置" opens it: the type only
        FrmMBmanager::SetOpenModality(QStringLiteral("CR"));
        m->EnsureLoaded();
        QVERIFY(!m->LoadButtonShown());
        m->ButtnQuit_Click();
        QVERIFY(!m->isVisible());
    }
    FrmMBmanager::SetOpenStatus(QStringLiteral("load"));
    {
        auto m = f_->Open(QStringLiteral("CR"), QStringLiteral("load"));
        m->ButtnQuit_Click();
        QCOMPARE(FrmMBmanager::OpenStatus(), QString());
    }
}

// An opening never acts on the template of an earlier one.
void TemplateBrowsingTest::openingStartsClean()
{
    {
        // This block leaves the static Savebj and a selected template behind in the middle of an
        // edit, then destroys its window. What follows must not see either.
        auto m = f_->Open(QStringLiteral("CR"));
        m->TreeView1_Click(Node(*m, QStringLiteral("胸片")));
        m->ButtnUpdate_Click();
        QCOMPARE(FrmMBmanager::Savebj(), QStringLiteral("update"));
        m->ButtnQuit_Click();
    }
    // The way "设为模板" opens it: the field writes load it, then the mode follows.
    auto m = std::make_unique<FrmMBmanager>();
    // Type and mode have to be set before the first field is touched, because that access loads
    // the window and the load uses them.
    FrmMBmanager::SetOpenModality(QStringLiteral("CR"));
    FrmMBmanager::SetOpenStatus(QString());
    m->Text1()->setText(QStringLiteral("胸部正位"));
    QCOMPARE(FrmMBmanager::Savebj(), QString());
    QCOMPARE(m->CurrentKey(), 0);
    m->SetEditingLook(true);
    // Set after the field write on purpose: the load resets Savebj, as checked above, and would
    // wipe a mode set earlier.
    FrmMBmanager::SetSavebj(QStringLiteral("insert"));
    // Although the window is in edit look, it has no key. Delete and Update must both refuse,
    // leaving template 100 in place and the insert mode untouched.
    m->ButtnDel_Click();
    m->ButtnUpdate_Click();
    QCOMPARE(f_->Boxes().Prompts(), (QStringList{"请选择你要删除的模板", "没有符合条件的数据记录"}));
    QCOMPARE(f_->Count(QStringLiteral("select count(*) from templet where mbid = 100")), 1);
    QCOMPARE(FrmMBmanager::Savebj(), QStringLiteral("insert"));
}

// The connection cannot be opened: the load raises its error to the opener and the window
// counts as closed.
void TemplateBrowsingTest::connectionFailure()
{
    // The stored password is removed and the environment supplies a wrong one, so the connection
    // must fail.
    QFile::remove(f_->Component().ComponentFolder() + QStringLiteral("/dbpassword"));
    qputenv("REPCORE_DB_PASSWORD", "wrong");
    auto m = std::make_unique<FrmMBmanager>();
    FrmMBmanager::SetOpenModality(QStringLiteral("CR"));
    FrmMBmanager::SetOpenStatus(QStringLiteral("load"));
    bool raised = false;
    try {
        m->EnsureLoaded();
    } catch (const vb::Error& error) {
        // Another error number leaves raised false and fails the test below; an exception of
        // another type would escape the test function.
        raised = error.number == 3000;
    }
    // Comes before the first check, because a failing QVERIFY returns at once and the wrong
    // password would stay in the environment for whatever runs later in this process.
    qunsetenv("REPCORE_DB_PASSWORD");
    QVERIFY(raised);
    QVERIFY(!m->IsLoaded());
    // The mode must be cleared even though the window never finished loading; otherwise the next
    // opening would start in load mode.
    QCOMPARE(FrmMBmanager::OpenStatus(), QString());
}

// Supplies main() and the application object. The .moc include below is needed because the
// Q_OBJECT class is declared in a .cpp file, and Qt Test finds the test slots through that
// meta-object code.
QTEST_MAIN(TemplateBrowsingTest)
#include "templatebrowsing_test.moc"
