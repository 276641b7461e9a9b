// The family's behaviour, run for every member it applies to: the empty table, insert and the
// row banding, update in place, delete and the blank row, required fields, dropped edits, values
// stored as typed, a failed load, rows that vanished meanwhile and duplicate keys.
#include "catalog/catalogmessages.h"
#include "catalogtestsupport.h"
#include "core/modadoconnect.h"
#include "forms/msgbox.h"

#include <QTest>

namespace {

struct Member {
    const char* name;
    CatalogWindow window;
    const char* type;    // the report type the window is opened on
    const char* rows;    // the member's rows, as the tests read them back
    const char* seed;    // one row numbered ?1 (1, 2, ...)
    const char* prepare; // run once before the rows
};

// Physicians pick from the departments; categories from the body parts of the type.
const Member kMembers[] = {
    {"departments", CatalogWindow::Departments, "", "select * from section",
     "insert into section values (?1, '科室' || ?1)", "delete from section"},
    {"users", CatalogWindow::Users, "", "select * from \"user\"",
     "insert into \"user\" values ('u' || ?1, '用户' || ?1, 'pw' || ?1)", "delete from \"user\""},
    {"methods", CatalogWindow::Methods, "", "select * from checkjs",
     "insert into checkjs values ('m' || ?1, '方法' || ?1)", "delete from checkjs"},
    {"series", CatalogWindow::Series, "", "select * from checkxl",
     "insert into checkxl values ('x' || ?1, '序列' || ?1)", "delete from checkxl"},
    {"physicians", CatalogWindow::Physicians, "", "select * from doctor",
     "insert into doctor values ('d' || ?1, '医师' || ?1, '1')", "insert into section values ('1', '内科')"},
    {"phrases", CatalogWindow::Phrases, "", "select * from zymc",
     "insert into zymc (name, fl) values ('词' || ?1, '键' || ?1)", "delete from zymc"},
    {"body parts", CatalogWindow::BodyParts, "CR", "select * from bodypart",
     "insert into bodypart (partname, Modality) values ('部位' || ?1, 'CR')", "delete from bodypart"},
    {"categories", CatalogWindow::Categories, "CR", "select * from assortpart",
     "insert into assortpart (assortname, partid) values ('分类' || ?1, 7)",
     "insert into bodypart (partid, partname, Modality) values (7, '胸部', 'CR')"},
};

const GridEditorSpec& SpecOf(int member)
{
    return CatalogSpec(kMembers[member].window);
}

// A key every typed-key member takes, departments included.
QString TypedKey(int n)
{
    return QString::number(1000 + n);
}

// Fills the fields of a new entry numbered n; a pick field gets its first entry.
void Fill(GridEditor& window, int n)
{
    const GridEditorSpec& spec = window.Spec();
    for (int i = 0; i < int(spec.fields.size()); ++i) {
        const GridField& f = spec.fields[i];
        if (f.kind == FieldKind::Pick)
            window.Pick()->Choose(0);
        else if (f.kind != FieldKind::Display)
            TypeInto(window.Field(i), i == 0 && spec.key == KeyKind::Typed ? TypedKey(n) : QStringLiteral("名%1").arg(n));
    }
}

int FirstEditable(const GridEditorSpec& spec)
{
    for (int i = 0; i < int(spec.fields.size()); ++i)
        if (spec.fields[i].kind != FieldKind::Display)
            return i;
    return -1;
}

} // namespace

class GridEditorTest : public QObject {
    Q_OBJECT

    std::unique_ptr<CatalogFixture> fixture_;

    void Seed(int member, int rows)
    {
        fixture_->Exec(QString::fromUtf8(kMembers[member].prepare));
        for (int n = 1; n <= rows; ++n)
            fixture_->Exec(QString::fromUtf8(kMembers[member].seed), {n});
    }
    QStringList Rows(int member) { return fixture_->Rows(QString::fromUtf8(kMembers[member].rows)); }
    std::unique_ptr<GridEditor> Open(int member, int rows)
    {
        Seed(member, rows);
        auto window = fixture_->Open(kMembers[member].window, QString::fromUtf8(kMembers[member].type));
        fixture_->Boxes().clear();
        return window;
    }
    MsgBoxRecord Box() const { return fixture_->LastBox(); }
    void ExpectBox(const QString& text, int icon, const QString& title) { fixture_->ExpectBox(text, icon, title); }

    // Every member with New and Delete, or only those with a typed key.
    static void Members(bool typedOnly = false)
    {
        QTest::addColumn<int>("member");
        for (int m = 0; m < int(std::size(kMembers)); ++m)
            if (!typedOnly || SpecOf(m).key == KeyKind::Typed)
                QTest::newRow(kMembers[m].name) << m;
    }

private slots:
    void init()
    {
        fixture_ = std::make_unique<CatalogFixture>();
    }
    void cleanup() { fixture_.reset(); }

    // An empty table: the blank row, empty disabled fields; Update and Delete refuse.
    void emptyTable_data() { Members(); }
    void emptyTable()
    {
        QFETCH(int, member);
        auto window = Open(member, 0);
        QVERIFY(fixture_->Boxes().isEmpty());
        QCOMPARE(window->Grid()->DataRows(), 1);
        QVERIFY(window->Grid()->OnlyBlankRow());
        QCOMPARE(window->Grid()->columnCount(), int(SpecOf(member).columns.size()));
        for (int i = 0; i < int(SpecOf(member).fields.size()); ++i) {
            QVERIFY(window->FieldText(i).isEmpty());
            QVERIFY(!window->Field(i)->isEnabled());
        }
        ClickButton(*window, QStringLiteral("ButtnUpdate"));
        ExpectBox(kNoRecord, vb::vbCritical, kErrorTitle);
        ClickButton(*window, QStringLiteral("ButtnDel"));
        ExpectBox(SpecOf(member).selectFirstMessage, vb::vbCritical, kSystemErrorTitle);
        QCOMPARE(window->Mode(), GridEditor::EditMode::None);
    }

    // New and Save: the row is stored, written into the blank row or appended in the colour of
    // its index, selected, the fields disabled; a second Save has nothing to save.
    void insert_data()
    {
        QTest::addColumn<int>("member");
        QTest::addColumn<int>("rows");
        for (int m = 0; m < int(std::size(kMembers)); ++m)
            for (int rows : {0, 3, 4})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2 rows").arg(QString::fromUtf8(kMembers[m].name)).arg(rows)))
                    << m << rows;
    }
    void insert()
    {
        QFETCH(int, member);
        QFETCH(int, rows);
        auto window = Open(member, rows);
        ClickButton(*window, QStringLiteral("ButtnNew"));
        QCOMPARE(window->Mode(), GridEditor::EditMode::Insert);
        QVERIFY(window->Field(0)->isEnabled());
        Fill(*window, 9);
        ClickButton(*window, QStringLiteral("ButtnSave"));
        QVERIFY2(fixture_->Boxes().isEmpty(), qPrintable(Box().prompt));
        QCOMPARE(Rows(member).size(), rows + 1);
        const int row = rows + 1;
        QCOMPARE(window->Grid()->DataRows(), row);
        QCOMPARE(window->Grid()->SelectedRow(), row);
        QCOMPARE(window->Grid()->RowColour(row), BandedGrid::BandColour(row));
        const QString key = window->Grid()->Cell(row, 0);
        if (SpecOf(member).key == KeyKind::Typed)
            QCOMPARE(key, TypedKey(9));
        else // the number the database gave the row
            QCOMPARE(Rows(member).last().section(u'|', 0, 0), key);
        QCOMPARE(window->CurrentKey(), key);
        QCOMPARE(window->Grid()->Cell(row, SpecOf(member).fields[FirstEditable(SpecOf(member))].column),
                 SpecOf(member).key == KeyKind::Typed ? TypedKey(9) : QStringLiteral("名9"));
        QVERIFY(!window->Field(0)->isEnabled());
        ClickButton(*window, QStringLiteral("ButtnSave"));
        ExpectBox(kAlreadySaved, vb::vbCritical, kErrorTitle);
    }

    // Update rewrites the selected row in place, keeping its colour; a later Delete names the new key.
    void updateInPlace_data() { Members(); }
    void updateInPlace()
    {
        QFETCH(int, member);
        auto window = Open(member, 2);
        ClickRow(*window, 2);
        QCOMPARE(window->Grid()->SelectedRow(), 2);
        const QString oldKey = window->CurrentKey();
        QCOMPARE(oldKey, window->Grid()->Cell(2, 0));
        ClickButton(*window, QStringLiteral("ButtnUpdate"));
        QCOMPARE(window->Mode(), GridEditor::EditMode::Update);
        const bool typed = SpecOf(member).key == KeyKind::Typed;
        const QString value = typed ? TypedKey(77) : QStringLiteral("改名");
        TypeInto(window->Field(0), value);
        ClickButton(*window, QStringLiteral("ButtnSave"));
        QVERIFY2(fixture_->Boxes().isEmpty(), qPrintable(Box().prompt));
        QCOMPARE(window->Grid()->DataRows(), 2);
        QCOMPARE(window->Grid()->Cell(2, SpecOf(member).fields[0].column), value);
        QCOMPARE(window->Grid()->RowColour(2), BandedGrid::BandColour(2));
        const QStringList stored = Rows(member);
        QCOMPARE(stored.size(), 2);
        QVERIFY2(stored.filter(value).size() == 1, qPrintable(stored.join(u' ')));
        const QString key = typed ? value : oldKey;
        QCOMPARE(window->CurrentKey(), key);
        fixture_->Boxes().Answer(vb::vbCancel);
        ClickButton(*window, QStringLiteral("ButtnDel"));
        QCOMPARE(Box().prompt, SpecOf(member).confirmDelete(key));
        QCOMPARE(Box().buttons, vb::vbOKCancel);
        QCOMPARE(Box().title, kHintTitle);
    }

    // Delete asks first; Cancel keeps everything; OK removes the row, empties the fields and takes
    // the key of the row now selected; the last row leaves the blank row.
    void remove_data() { Members(); }
    void remove()
    {
        QFETCH(int, member);
        auto window = Open(member, 3);
        ClickRow(*window, 2);
        const QString third = window->Grid()->Cell(3, 0);
        fixture_->Boxes().Answer(vb::vbCancel);
        ClickButton(*window, QStringLiteral("ButtnDel"));
        QCOMPARE(Rows(member).size(), 3);
        QCOMPARE(window->Grid()->DataRows(), 3);
        fixture_->Boxes().clear();
        ClickButton(*window, QStringLiteral("ButtnDel"));
        QCOMPARE(fixture_->Boxes().size(), 1);
        QCOMPARE(Rows(member).size(), 2);
        QCOMPARE(window->Grid()->DataRows(), 2);
        QCOMPARE(window->Grid()->SelectedRow(), 2);
        QCOMPARE(window->CurrentKey(), third);
        for (int i = 0; i < int(SpecOf(member).fields.size()); ++i) {
            QVERIFY(window->FieldText(i).isEmpty());
            QVERIFY(!window->Field(i)->isEnabled());
        }
        // The key names the row now selected: Update loads it.
        ClickButton(*window, QStringLiteral("ButtnUpdate"));
        QCOMPARE(window->FieldText(0), window->Grid()->Cell(2, SpecOf(member).fields[0].column));

        // The last rows: the blank row stays, with no key.
        fixture_->Boxes().clear();
        ClickButton(*window, QStringLiteral("ButtnDel"));
        ClickButton(*window, QStringLiteral("ButtnDel"));
        QVERIFY(Rows(member).isEmpty());
        QVERIFY(window->Grid()->OnlyBlankRow());
        fixture_->Boxes().clear();
        ClickButton(*window, QStringLiteral("ButtnUpdate"));
        ExpectBox(kNoRecord, vb::vbCritical, kErrorTitle);
    }

    // Each required field left empty: its message, the focus in it, nothing written.
    void requiredFields_data()
    {
        QTest::addColumn<int>("member");
        QTest::addColumn<int>("field");
        for (int m = 0; m < int(std::size(kMembers)); ++m)
            for (int f = 0; f < int(SpecOf(m).fields.size()); ++f)
                if (!SpecOf(m).fields[f].emptyMessage.isEmpty())
                    QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QString::fromUtf8(kMembers[m].name),
                                                                         SpecOf(m).fields[f].name)))
                        << m << f;
    }
    void requiredFields()
    {
        QFETCH(int, member);
        QFETCH(int, field);
        auto window = Open(member, 1);
        ClickButton(*window, QStringLiteral("ButtnNew"));
        Fill(*window, 5);
        if (SpecOf(member).fields[field].kind == FieldKind::Pick)
            window->Pick()->SetText(QString());
        else
            TypeInto(window->Field(field), QString());
        ClickButton(*window, QStringLiteral("ButtnSave"));
        ExpectBox(SpecOf(member).fields[field].emptyMessage, vb::vbCritical, kErrorTitle);
        QVERIFY(window->focusWidget() == window->Field(field) || window->Field(field)->isAncestorOf(window->focusWidget()));
        QCOMPARE(Rows(member).size(), 1);
        QCOMPARE(window->Mode(), GridEditor::EditMode::Insert);
    }

    // Selecting another row drops an insert without a question.
    void selectDropsEdit_data() { Members(); }
    void selectDropsEdit()
    {
        QFETCH(int, member);
        auto window = Open(member, 2);
        ClickButton(*window, QStringLiteral("ButtnNew"));
        Fill(*window, 8);
        ClickRow(*window, 2);
        QVERIFY(fixture_->Boxes().isEmpty());
        QCOMPARE(window->Mode(), GridEditor::EditMode::None);
        QCOMPARE(window->FieldText(0), window->Grid()->Cell(2, SpecOf(member).fields[0].column));
        QVERIFY(!window->Field(0)->isEnabled());
        QCOMPARE(Rows(member).size(), 2);
    }

    // Keys and names are stored byte for byte, blanks, quotes and wildcards included; Delete
    // removes exactly that row.
    void storedAsTyped_data() { Members(); }
    void storedAsTyped()
    {
        QFETCH(int, member);
        auto window = Open(member, 1);
        const GridEditorSpec& spec = SpecOf(member);
        const QString key = QStringLiteral(" a'b%_ ");
        const QString name = QStringLiteral("x%_*';-- \"y\" ");
        ClickButton(*window, QStringLiteral("ButtnNew"));
        Fill(*window, 2);
        const bool typedKey = spec.key == KeyKind::Typed && member != 0; // departments take numbers only
        if (typedKey)
            TypeInto(window->Field(0), key);
        TypeInto(window->Field(spec.key == KeyKind::Typed ? 1 : 0), name);
        ClickButton(*window, QStringLiteral("ButtnSave"));
        QVERIFY2(fixture_->Boxes().isEmpty(), qPrintable(Box().prompt));
        const QStringList stored = Rows(member);
        QCOMPARE(stored.size(), 2);
        QVERIFY2(stored.last().contains(u'|' + name + u'|') || stored.last().endsWith(u'|' + name),
                 qPrintable(stored.last()));
        if (typedKey)
            QVERIFY(stored.last().startsWith(key + u'|'));
        ClickButton(*window, QStringLiteral("ButtnDel"));
        QCOMPARE(Rows(member), stored.mid(0, 1));
    }

    // A failed load: its box, the blank row, and the window still works.
    void loadFails_data() { Members(); }
    void loadFails()
    {
        QFETCH(int, member);
        Seed(member, 0);
        const QString rows = QString::fromUtf8(kMembers[member].rows);
        fixture_->Exec(QStringLiteral("drop table ") + rows.section(u' ', 3, 3));
        auto window = fixture_->Open(kMembers[member].window, QString::fromUtf8(kMembers[member].type));
        QCOMPARE(fixture_->Boxes().size(), 1);
        QCOMPARE(Box().icon(), vb::vbCritical);
        QCOMPARE(Box().title, kSystemErrorTitle);
        QVERIFY(window->Grid()->OnlyBlankRow());
        fixture_->Boxes().clear();
        ClickButton(*window, QStringLiteral("ButtnNew"));
        QVERIFY(window->Field(0)->isEnabled());
    }

    // A row another copy removed meanwhile: Update's save and Delete say so instead of a success.
    void vanishedRow_data() { Members(); }
    void vanishedRow()
    {
        QFETCH(int, member);
        auto window = Open(member, 1);
        ClickButton(*window, QStringLiteral("ButtnUpdate"));
        fixture_->Exec(QStringLiteral("delete from ") + QString::fromUtf8(kMembers[member].rows).section(u' ', 3, 3));
        ClickButton(*window, QStringLiteral("ButtnSave"));
        ExpectBox(kNoRecord, vb::vbCritical, kErrorTitle);
        QCOMPARE(window->Mode(), GridEditor::EditMode::Update);
        ClickButton(*window, QStringLiteral("ButtnDel"));
        QCOMPARE(fixture_->Boxes().size(), 2); // the question, then the answer
        QCOMPARE(Box().prompt, kNoRecord);
        QCOMPARE(window->Grid()->DataRows(), 1);
        QVERIFY(!window->Grid()->OnlyBlankRow());
    }

    // A typed key that exists already is refused before anything is written, on insert and on a
    // change of key; the typed values stay in the enabled fields.
    void duplicateKey_data() { Members(true); }
    void duplicateKey()
    {
        QFETCH(int, member);
        auto window = Open(member, 2);
        const QString first = window->Grid()->Cell(1, 0), second = window->Grid()->Cell(2, 0);
        const QStringList before = Rows(member);
        ClickButton(*window, QStringLiteral("ButtnNew"));
        Fill(*window, 3);
        TypeInto(window->Field(0), first);
        ClickButton(*window, QStringLiteral("ButtnSave"));
        ExpectBox(kDuplicateKey, vb::vbCritical, kErrorTitle);
        QCOMPARE(window->Mode(), GridEditor::EditMode::Insert);
        QVERIFY(window->Field(0)->isEnabled());
        QCOMPARE(window->FieldText(0), first);
        QCOMPARE(window->Grid()->DataRows(), 2);

        ClickRow(*window, 2);
        ClickButton(*window, QStringLiteral("ButtnUpdate"));
        TypeInto(window->Field(0), first);
        ClickButton(*window, QStringLiteral("ButtnSave"));
        ExpectBox(kDuplicateKey, vb::vbCritical, kErrorTitle);
        QCOMPARE(window->Grid()->Cell(2, 0), second);
        QCOMPARE(Rows(member), before);
        // Its own key, unchanged, is no duplicate.
        TypeInto(window->Field(0), second);
        ClickButton(*window, QStringLiteral("ButtnSave"));
        QVERIFY2(fixture_->Boxes().isEmpty(), qPrintable(Box().prompt));
    }
};

QTEST_MAIN(GridEditorTest)
#include "grideditor_test.moc"
