// The report window's reference-data commands: each opens its window, and an entry added there is
// offered at once by the report window's pick lists, hints or captions; a window whose load fails
// leaves the report window as it was.
#include "catalog/catalogmessages.h"
#include "catalog/grideditor.h"
#include "core/modadoconnect.h"
#include "editor/datarecordui.h"
#include "editorfixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

struct DataRecordTestAccess {
    static void ItemNames(DataRecord& window) { window.项目设置_Click(); }
};

namespace {

using Command = void (*)(DataRecord&);

// Types the values into the window's fields in order (a pick field takes its first entry) and saves.
void AddEntry(GridEditor& editor, const QStringList& values)
{
    editor.New();
    for (int i = 0; i < values.size(); ++i) {
        QWidget* field = editor.Field(i);
        if (field == editor.Pick()) {
            editor.Pick()->Choose(0);
        } else if (auto* line = qobject_cast<QLineEdit*>(field)) {
            line->setText(values[i]);
        } else if (auto* box = qobject_cast<QPlainTextEdit*>(field)) {
            box->setPlainText(values[i]);
        }
    }
    editor.Save();
}

} // namespace

class CatalogCommandsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<EditorFixture> fixture_;

private slots:
    void init()
    {
        fixture_ = std::make_unique<EditorFixture>(false);
        fixture_->Component().ExecReport(QStringLiteral("insert into section values ('1', '内科')"));
    }
    void cleanup() { fixture_.reset(); }

    // Each command: its window, and what the report window offers once it has closed.
    void newEntryOffered_data()
    {
        QTest::addColumn<void*>("command");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("list"); // the report window's box that offers the new name
        auto row = [](const char* name, Command command, const char* form, const QStringList& values, const char* list) {
            QTest::newRow(name) << reinterpret_cast<void*>(command) << QString::fromLatin1(form) << values
                                << QString::fromLatin1(list);
        };
        row("科室设置", [](DataRecord& w) { w.科室设置_Click(); }, "FrmJCsection", {"2", "放射科"}, "Text6");
        row("用户设置", [](DataRecord& w) { w.用户设置_Click(); }, "FrmJCdoctor", {"u9", "钱医生"}, "Text12");
        row("申请医师设置", [](DataRecord& w) { w.申请医师设置_Click(); }, "FrmJCbgdc", {"d9", "孙医生", ""}, "Text7");
        row("检查方法设置", [](DataRecord& w) { w.检查方法设置_Click(); }, "FrmJCsmjs", {"m9", "增强扫描"}, "Combojs");
        row("检查序列设置", [](DataRecord& w) { w.检查序列设置_Click(); }, "FrmJCxl", {"x9", "T2加权"}, "Text22");
        row("检查部位设置", [](DataRecord& w) { w.检查部位设置_Click(); }, "FrmMBpart", {"膝关节"}, "Combopart");
    }
    void newEntryOffered()
    {
        QFETCH(void*, command);
        QFETCH(QString, form);
        QFETCH(QStringList, values);
        QFETCH(QString, list);
        auto window = fixture_->Open(QStringLiteral("CR"), QStringLiteral("insert"));
        fixture_->TakeBoxes();
        fixture_->SetModalStep([&](FormBase* shown) { AddEntry(*qobject_cast<GridEditor*>(shown), values); });
        reinterpret_cast<Command>(command)(*window);
        QCOMPARE(fixture_->TakeShownForms(), QStringList{form});
        const QList<MsgBoxRecord> boxes = fixture_->TakeBoxes();
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.value(0).prompt));
        const auto* box = window->findChild<QComboBox*>(list);
        QVERIFY(box);
        QVERIFY2(Items(box).contains(values[1 % values.size()]) || Items(box).contains(values[0]),
                 qPrintable(Items(box).join(u' ')));
    }

    // A renamed item is the new caption of its field; the window works on the report's type.
    void itemRenamed()
    {
        auto window = fixture_->Open(QStringLiteral("CR"), QStringLiteral("insert"));
        fixture_->SetModalStep([](FormBase* shown) {
            auto& editor = *qobject_cast<GridEditor*>(shown);
            QCOMPARE(editor.OpenStatus(), QStringLiteral("CR"));
            editor.Grid()->SelectRow(19);
            editor.ChooseRow(19);
            editor.Update();
            qobject_cast<QLineEdit*>(editor.Field(1))->setText(QStringLiteral("部位名称"));
            editor.Save();
        });
        DataRecordTestAccess::ItemNames(*window);
        QCOMPARE(fixture_->TakeShownForms(), QStringList{"Frmbgxm"});
        QCOMPARE(window->Ui().Label(18)->text(), QStringLiteral("部位名称"));
    }

    // A category and a phrase: stored from their windows; a new phrase is a hint at once.
    void categoryAndPhrase()
    {
        fixture_->Component().ExecReport(QStringLiteral("insert into bodypart (partname, Modality) values ('胸部', 'CR')"));
        auto window = fixture_->Open(QStringLiteral("CR"), QStringLiteral("insert"));
        fixture_->SetModalStep([](FormBase* shown) {
            AddEntry(*qobject_cast<GridEditor*>(shown), {shown->objectName() == QStringLiteral("Frmck") ? "肺纹理增多" : "正位", ""});
        });
        window->部位分类设置_Click();
        window->词库维护_Click();
        QCOMPARE(fixture_->TakeShownForms(), (QStringList{"FrmMBassort", "Frmck"}));
        QCOMPARE(fixture_->Count(QStringLiteral("select * from assortpart where assortname = '正位' and partid = 1")), 1);
        window->Ui().Text15->setPlainText(QStringLiteral("两肺纹理"));
        QVERIFY2(window->Ui().Textmc->toPlainText().contains(QStringLiteral("肺纹理增多")),
                 qPrintable(window->Ui().Textmc->toPlainText()));
    }

    // A window whose connection fails: its box, no window, and the report window keeps its
    // connection and lists.
    void loadFails()
    {
        auto window = fixture_->Open(QStringLiteral("CR"), QStringLiteral("insert"));
        fixture_->TakeBoxes();
        qputenv("REPCORE_DB_PASSWORD", "wrong");
        window->词库维护_Click();
        qunsetenv("REPCORE_DB_PASSWORD");
        const QList<MsgBoxRecord> boxes = fixture_->TakeBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].prompt, kConnectionErrorText);
        QVERIFY(fixture_->TakeShownForms().isEmpty());
        QVERIFY(window->isVisible());
        fixture_->SetModalStep([](FormBase* shown) { AddEntry(*qobject_cast<GridEditor*>(shown), {"3", "外科"}); });
        window->科室设置_Click();
        QVERIFY(fixture_->TakeBoxes().isEmpty());
        QCOMPARE(Items(window->Ui().Text6), (QStringList{"内科", "外科"}));
    }
};

QTEST_MAIN(CatalogCommandsTest)
#include "catalogcommands_test.moc"
