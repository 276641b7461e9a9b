// What the members do beyond the family: the physicians' department list, the categories' body
// parts, the windows of one report type, item names, the phrase library, users, department codes,
// the delete questions, each window's design, and the opener that catches a failed load.
#include "catalog/catalogmessages.h"
#include "catalogtestsupport.h"
#include "core/modadoconnect.h"
#include "forms/msgbox.h"
#include "forms/vbcolor.h"
#include "modaldriver.h"

#include <QDir>
#include <QLabel>
#include <QTest>

namespace {

// The texts in list order, without their ids, so two entries of one name look alike here.
QStringList Entries(const QComboBox* box)
{
    QStringList entries;
    for (int i = 0; i < box->count(); ++i)
        entries << box->itemText(i);
    return entries;
}

// Data rows count from 1. The cells are joined by '|' like the database rows in the checks, except
// that a Null reads <null> there and is an empty cell here.
QStringList GridRows(const BandedGrid* grid)
{
    QStringList rows;
    for (int r = 1; r <= grid->DataRows(); ++r)
        rows << grid->RowCells(r).join(u'|');
    return rows;
}

} // namespace

// Drives the catalog windows through their own commands (New, Update, Save, Delete) and then
// compares three things: the message boxes, the grid and the stored rows. CatalogFixture runs the
// SQL, opens the windows and records the boxes. A typical test inserts its rows first, opens the
// window, acts on it and reads the tables back.
class CatalogMembersTest : public QObject {
    Q_OBJECT

    std::unique_ptr<CatalogFixture> fixture_;

    MsgBoxRecord Box() const { return fixture_->LastBox(); }
    void ExpectBox(const QString& text, int icon, const QString& title) { fixture_->ExpectBox(text, icon, title); }
    // Often called after ExpectBox, so it relies on ExpectBox leaving no box behind. A failing
    // QVERIFY2 returns from this helper alone: the test is marked as failed but runs on.
    void ExpectNoBox()
    {
        QVERIFY2(fixture_->Boxes().isEmpty(), qPrintable(Box().prompt));
    }
    QStringList Rows(const QString& sql) { return fixture_->Rows(sql); }

private slots:
    // Qt Test calls this before each data row, not just once per test function, so no row sees
    // what another one stored.
    void init() { fixture_ = std::make_unique<CatalogFixture>(); }
    // Runs after a failed test too, and ends the old fixture before init() builds the next one.
    void cleanup() { fixture_.reset(); }

    // Each window as designed: name, caption, buttons, headers, labels, below the title bar.
    void design_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QStringList>("headers");
        const QStringList all{"ButtnNew", "ButtnUpdate", "ButtnDel", "ButtnSave", "ButtnQuit"};
        // The row's name is data as well: design() compares it with the window's object name, so
        // it cannot be reworded freely.
        QTest::newRow("FrmJCsection") << int(CatalogWindow::Departments) << all << QStringList{"科室编号", "科室名称"};
        QTest::newRow("FrmJCdoctor") << int(CatalogWindow::Users) << all << QStringList{"用户代号", "用户姓名"};
        QTest::newRow("FrmJCsmjs") << int(CatalogWindow::Methods) << all << QStringList{"编号", "检查方法"};
        QTest::newRow("FrmJCxl") << int(CatalogWindow::Series) << all << QStringList{"编号", "检查序列"};
        QTest::newRow("FrmJCbgdc") << int(CatalogWindow::Physicians) << all << QStringList{"医师代号", "医师姓名", "所属科室"};
        QTest::newRow("Frmck") << int(CatalogWindow::Phrases) << all << QStringList{"自编号", "专业词汇", "关键词"};
        // The one window here without New and Delete: its items can be renamed but neither added
        // nor removed.
        QTest::newRow("Frmbgxm") << int(CatalogWindow::ItemNames) << QStringList{"ButtnUpdate", "ButtnSave", "ButtnQuit"}
                                 << QStringList{"项目代号", "项目名称", "数据类型"};
        QTest::newRow("FrmMBpart") << int(CatalogWindow::BodyParts) << all << QStringList{"自动编号", "检查部位名称"};
        QTest::newRow("FrmMBassort") << int(CatalogWindow::Categories) << all
                                     << QStringList{"自编号", "分类名称", "所属部位"};
    }
    void design()
    {
        QFETCH(int, window);
        QFETCH(QStringList, buttons);
        QFETCH(QStringList, headers);
        const GridEditorSpec& spec = CatalogSpec(CatalogWindow(window));
        // One department, physician, body part, category and phrase, whichever window is tested,
        // so that the row count of 1 further down holds for their windows.
        fixture_->Exec(QStringLiteral("insert into section values ('1', '内科')"));
        fixture_->Exec(QStringLiteral("insert into doctor values ('d1', '张三', '1')"));
        fixture_->Exec(QStringLiteral("insert into bodypart (partname, Modality) values ('胸部', 'CR')"));
        // Relies on the body part inserted just before having got the id 1. With another id the
        // category would belong to no part and would be missing from its window.
        fixture_->Exec(QStringLiteral("insert into assortpart (assortname, partid) values ('正位', 1)"));
        fixture_->Exec(QStringLiteral("insert into zymc (name, fl) values ('肺纹理增多', '肺')"));
        auto editor = fixture_->Open(CatalogWindow(window), QStringLiteral("CR"));
        ExpectNoBox();
        QCOMPARE(editor->objectName(), QString::fromUtf8(QTest::currentDataTag()));
        QCOMPARE(editor->windowTitle(), spec.caption);
        // Collects the button sites in the order in which the window holds them; the comparison
        // covers that order too, not just the names.
        QStringList sites;
        for (ControlSite* site : editor->Controls().Sites())
            if (site->Name().startsWith(QStringLiteral("Buttn")))
                sites << site->Name();
        QCOMPARE(sites, buttons);
        // 330 is the same shift that the grid's check adds to its own y below.
        QCOMPARE(editor->Controls().Site(QStringLiteral("ButtnSave"))->Top(), 120 + 330);
        QStringList shown;
        for (int c = 0; c < editor->Grid()->columnCount(); ++c)
            shown << editor->Grid()->horizontalHeaderItem(c)->text();
        QCOMPARE(shown, headers);
        // The shift is added in twips, before the conversion, so the sum is converted as one
        // number; x has no shift.
        QCOMPARE(editor->Grid()->geometry().topLeft(),
                 QPoint(vb::TwipsToPixels(spec.gridTwips.x()), vb::TwipsToPixels(spec.gridTwips.y() + 330)));
        for (const GridField& f : spec.fields)
            QCOMPARE(editor->Picdata()->findChild<QLabel*>(f.labelName)->text(), f.labelText);
        // The item names come in a full set of 27 for the type; the other windows are expected to
        // show a single row.
        QCOMPARE(editor->Grid()->DataRows(), window == int(CatalogWindow::ItemNames) ? 27 : 1);
        // A picture of the window for the eye, where asked for.
        const QString shots = qEnvironmentVariable("CATALOG_SHOTS");
        // An unset variable reads as an empty string, so an ordinary run writes nothing. When it
        // is set, a row that has passed the checks above saves a picture under its object name,
        // such as FrmJCsection.png.
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            editor->grab().save(shots + u'/' + editor->objectName() + QStringLiteral(".png"));
        }
    }

    // The exact delete questions of the members whose texts are given, and the others' pattern.
    void deleteQuestion_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("question");
        // Qt Test stores a plain literal in a row as a QString read as UTF-8, which fits the
        // QString columns; the window needs its cast to int for the same kind of match.
        QTest::newRow("users") << int(CatalogWindow::Users) << "u2"
                               << "你将删除用户代号为 u2 的用户,删除后将不能恢复,请确认是否删除?";
        QTest::newRow("departments") << int(CatalogWindow::Departments) << "3"
                                     << "你将删除科室编号为 3 的科室,删除后将不能恢复,请确认是否删除?";
        QTest::newRow("physicians") << int(CatalogWindow::Physicians) << "d1"
                                    << "你将删除医师代号为 d1 的医师,删除后将不能恢复,请确认是否删除?";
        // This question and the next have a second line after CR LF, which warns about the
        // templates that depend on the deleted entry.
        QTest::newRow("body parts") << int(CatalogWindow::BodyParts) << "5"
                                    << "你将删除自动编号为 5 的检查部位,删除后将不能恢复.\r\n并且这个检查部位所对应的模板将成为不可使用的模板,请确认是否删除?";
        QTest::newRow("categories") << int(CatalogWindow::Categories) << "12"
                                    << "你将删除自动编号为 12 的分类名称,删除后将不能恢复.\r\n并且这个部位分类所对应的模板将成为不可使用的模板,请确认是否删除?";
    }
    // Asks the window's spec directly and opens no window, so the keys need not exist in the
    // database.
    void deleteQuestion()
    {
        QFETCH(int, window);
        QFETCH(QString, key);
        QFETCH(QString, question);
        QCOMPARE(CatalogSpec(CatalogWindow(window)).confirmDelete(key), question);
    }

    // A department code must be a plain 32-bit whole number.
    void departmentCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("taken");
        // "+7" would come back as "7" from the physicians window and lose its department.
        for (const char* bad : {"01", "1 2", " 1", "1 ", "9999999999", "2147483648", "abc", "A1", "+7", "-0", "1.5"})
            QTest::newRow(bad) << QString::fromUtf8(bad) << false;
        // Both limits of a signed 32-bit number are taken, while 2147483648, one above the upper
        // limit, is refused. "01" and "-0" are refused for the same reason as "+7": as numbers
        // they would come back as "1" and "0", no longer the text that was typed.
        for (const char* good : {"0", "7", "-5", "2147483647", "-2147483648"})
            QTest::newRow(good) << QString::fromUtf8(good) << true;
    }
    void departmentCode()
    {
        QFETCH(QString, code);
        QFETCH(bool, taken);
        auto window = fixture_->Open(CatalogWindow::Departments);
        window->New();
        TypeInto(window->Field(0), code);
        TypeInto(window->Field(1), QStringLiteral("内科"));
        window->Save();
        if (taken) {
            ExpectNoBox();
            // A taken code is stored exactly as typed and is the table's single row, so this also
            // relies on the table starting out empty.
            QCOMPARE(Rows(QStringLiteral("select * from section")), QStringList{code + QStringLiteral("|内科")});
        } else {
            ExpectBox(QStringLiteral("科室编号必须为整数"), vb::vbCritical, kErrorTitle);
            // focusWidget() names the child that holds the focus within the window, so this does
            // not depend on the window being the active one.
            QCOMPARE(window->focusWidget(), window->Field(0));
            QVERIFY(Rows(QStringLiteral("select * from section")).isEmpty());
        }
    }

    // Users: a change never touches the password; a new user's is Null.
    void userPassword()
    {
        // Emptied first, so that the final check can name the full content of the table. The name
        // is quoted because user is a reserved word in standard SQL.
        fixture_->Exec(QStringLiteral("delete from \"user\""));
        fixture_->Exec(QStringLiteral("insert into \"user\" values ('1', '甲', 'pw')"));
        auto window = fixture_->Open(CatalogWindow::Users);
        // No row is chosen beforehand: the update works on the first row, which the window has
        // already chosen when it opens.
        window->Update();
        TypeInto(window->Field(1), QStringLiteral("乙"));
        window->Save();
        window->New();
        TypeInto(window->Field(0), QStringLiteral("u2"));
        TypeInto(window->Field(1), QStringLiteral("张三"));
        window->Save();
        ExpectNoBox();
        // Row "1" has its new name and still its password "pw". The new user's password is a true
        // Null, which reads <null>, and not an empty text.
        QCOMPARE(Rows(QStringLiteral("select * from \"user\" order by userid")),
                 (QStringList{"1|乙|pw", "u2|张三|<null>"}));
    }

    // User codes are one code whatever their case (the login finds them so): "a1" is taken by
    // "A1", while "A1" may become "a1".
    void userCodeCase()
    {
        // With this table emptied, "A1" is the single user, and row 1 below is sure to be that
        // one.
        fixture_->Exec(QStringLiteral("delete from \"user\""));
        fixture_->Exec(QStringLiteral("insert into \"user\" values ('A1', '甲', NULL)"));
        auto window = fixture_->Open(CatalogWindow::Users);
        window->New();
        TypeInto(window->Field(0), QStringLiteral("a1"));
        TypeInto(window->Field(1), QStringLiteral("乙"));
        window->Save();
        ExpectBox(kDuplicateKey, vb::vbCritical, kErrorTitle);
        // Leaves the refused insert and goes back to the stored user. The duplicate check must
        // then skip the row being changed, or "A1" would stand in the way of its own change to
        // "a1".
        window->ChooseRow(1);
        window->Update();
        TypeInto(window->Field(0), QStringLiteral("a1"));
        window->Save();
        ExpectNoBox();
        // One row proves both halves: the refused insert stored nothing, and the update changed
        // the code in place.
        QCOMPARE(Rows(QStringLiteral("select * from \"user\"")), QStringList{"a1|甲|<null>"});
    }

    // Physicians: every one listed once, also those of a missing or Null department; the list
    // leaves out departments whose code is no number.
    void physiciansListed()
    {
        fixture_->Exec(QStringLiteral("insert into section values ('1', '内科'), ('2', '外科'), ('A1', '怪')"));
        // d1 has a department that exists, d2 points to the code 9, which no department has, and
        // d3 has none. The last two must still be listed, with an empty department cell.
        fixture_->Exec(QStringLiteral("insert into doctor values ('d1', '张', '1'), ('d2', '李', '9'), ('d3', '王', NULL)"));
        auto window = fixture_->Open(CatalogWindow::Physicians);
        ExpectNoBox();
        QStringList rows = GridRows(window->Grid());
        // The order of the list is not under test. Each row begins with its code, so sorting puts
        // d1, d2 and d3 in a fixed order.
        rows.sort();
        QCOMPARE(rows, (QStringList{"d1|张|内科", "d2|李|", "d3|王|"}));
        // The department "A1" is stored but not offered, since its code is no number.
        QCOMPARE(Entries(window->Pick()), (QStringList{"内科", "外科"}));
    }

    // The physicians' Save checks, in order, and the stored department code.
    void physicianChecks()
    {
        fixture_->Exec(QStringLiteral("insert into section values ('1', '内科'), ('2', '外科')"));
        auto window = fixture_->Open(CatalogWindow::Physicians);
        window->New();
        // The steps build on each other: each one fills one more field, and the message is the one
        // for the next thing still wrong. The first step has the field -1 and types nothing, so
        // the missing code is reported.
        const struct {
            int field;
            const char* text;
            const char* message;
        } steps[] = {{-1, "", "医师代号不能为空,请输入"},
                     {0, "d7", "医师姓名不能为空,请输入"},
                     {1, "赵医师", "所属科室不能为空,请输入"},
                     {2, "外科", "所属科室输入不正确"}};
        for (const auto& step : steps) {
            if (step.field >= 0)
                TypeInto(window->Field(step.field), QString::fromUtf8(step.text));
            window->Save();
            ExpectBox(QString::fromUtf8(step.message), vb::vbCritical, kErrorTitle);
        }
        // Index 1 is the second entry, "外科", whose id is 2. The typed code and name are still in
        // their fields, so this pick is all that was missing.
        window->Pick()->Choose(1);
        window->Save();
        ExpectNoBox();
        // The table stores the department's code, 2, while the grid in the next check shows its
        // name.
        QCOMPARE(Rows(QStringLiteral("select * from doctor")), QStringList{"d7|赵医师|2"});
        QCOMPARE(GridRows(window->Grid()), QStringList{"d7|赵医师|外科"});
    }

    // Entries that share a name: the row's own id decides, so saving unchanged moves nothing.
    void sharedNames_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<QStringList>("fixture");
        // Holds the query that reads the stored id, not the id itself; expected is what that query
        // must return before and after the save.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        // The index of the field to retype: a physician's name is field 1, after the code, while a
        // category's name is field 0.
        QTest::addColumn<int>("nameField");
        // The physician belongs to department 5, the second of that name. A lookup by name would
        // find the first and move the physician to 1.
        QTest::newRow("physician of the second 内科")
            << int(CatalogWindow::Physicians)
            << QStringList{"insert into section values ('1', '内科'), ('5', '内科')",
                           "insert into doctor values ('d1', '张', '5')"}
            << "select ksid from doctor" << "5" << 1;
        // The same trap with body parts: the category belongs to part 3, and a lookup by name
        // would give 1.
        QTest::newRow("category of the second 胸部")
            << int(CatalogWindow::Categories)
            << QStringList{"insert into bodypart (partid, partname, Modality) values (1, '胸部', 'CR'), (3, '胸部', 'CR')",
                           "insert into assortpart (assortid, assortname, partid) values (20, '正位', 3)"}
            << "select partid from assortpart" << "3" << 0;
    }
    void sharedNames()
    {
        QFETCH(int, window);
        QFETCH(QStringList, fixture);
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        QFETCH(int, nameField);
        for (const QString& sql : fixture)
            fixture_->Exec(sql);
        auto editor = fixture_->Open(CatalogWindow(window), QStringLiteral("CR"));
        editor->ChooseRow(1);
        // Choosing the row must already pick the entry by its id; the save below writes whatever
        // is chosen here.
        QCOMPARE(editor->Pick()->ChosenData().toString(), expected);
        editor->Update();
        // Only the name is changed, so the save writes the row while the department or body part
        // stays untouched.
        TypeInto(editor->Field(nameField), QStringLiteral("改名"));
        editor->Save();
        ExpectNoBox();
        QCOMPARE(Rows(stored), QStringList{expected});
    }

    // Categories: only those of the type's body parts; a typed body part is refused and emptied;
    // a picked one is stored by its id; Update moves a category to the part picked.
    void categories()
    {
        // Parts 1 and 2 are of the type CR and part 3 is of CT; the window is opened for CR.
        fixture_->Exec(QStringLiteral("insert into bodypart (partid, partname, Modality) values "
                                      "(1, '胸部', 'CR'), (2, '腹部', 'CR'), (3, '头颅', 'CT')"));
        // Category 12 points to a body part that does not exist and 13 to one of CT, so for CR
        // just 10 and 11 may be listed.
        fixture_->Exec(QStringLiteral("insert into assortpart (assortid, assortname, partid) values "
                                      "(10, '正位', 1), (11, '侧位', 2), (12, '孤儿', 99), (13, '轴位', 3)"));
        auto window = fixture_->Open(CatalogWindow::Categories, QStringLiteral("CR"));
        ExpectNoBox();
        QCOMPARE(GridRows(window->Grid()), (QStringList{"10|正位|胸部", "11|侧位|腹部"}));
        QCOMPARE(Entries(window->Pick()), (QStringList{"胸部", "腹部"}));
        // Opening the window chooses its first row, so the box already holds part 1, that of
        // category 10.
        QCOMPARE(window->Pick()->ChosenData().toLongLong(), 1);

        window->New();
        TypeInto(window->Field(0), QStringLiteral("斜位"));
        // Typed text does not count as a pick, even when it is exactly the name of an entry.
        TypeInto(window->Field(1), QStringLiteral("胸部"));
        window->Save();
        ExpectBox(QStringLiteral("请在部位列表中选择所属检查部位"), vb::vbCritical, kErrorTitle);
        QVERIFY(window->Pick()->Text().isEmpty());
        window->Pick()->Choose(0);
        // The refusal has kept the insert open and the typed name in its field, so after the pick
        // a second Save is enough.
        window->Save();
        ExpectNoBox();
        // value(0) gives an empty string when no row is found. That converts to 0, so a missing
        // category fails the next check instead of reading past the list's end.
        const QString id = Rows(QStringLiteral("select assortid from assortpart where assortname = '斜位'")).value(0);
        // 13 is the highest id inserted by hand, so the new id must lie above it.
        QVERIFY(id.toLongLong() > 13);
        QCOMPARE(GridRows(window->Grid()).last(), id + QStringLiteral("|斜位|胸部"));
        QCOMPARE(Rows(QStringLiteral("select partid from assortpart where assortid = ") + id), QStringList{"1"});

        // Row 1 is category 10. The insert has just added a row at the end, so the grid's
        // selection and the window's row are both set back.
        window->Grid()->SelectRow(1);
        window->ChooseRow(1);
        window->Update();
        // Index 1 is "腹部" with the id 2; the stored part and the grid's third column must both
        // follow.
        window->Pick()->Choose(1);
        window->Save();
        ExpectNoBox();
        QCOMPARE(Rows(QStringLiteral("select partid from assortpart where assortid = 10")), QStringList{"2"});
        QCOMPARE(window->Grid()->Cell(1, 2), QStringLiteral("腹部"));
    }

    // A window of one type opened without one: the blank row, and Save asks for a type first.
    void noType_data()
    {
        QTest::addColumn<int>("window");
        QTest::newRow("body parts") << int(CatalogWindow::BodyParts);
        QTest::newRow("categories") << int(CatalogWindow::Categories);
    }
    void noType()
    {
        QFETCH(int, window);
        // A body part of CR exists, so the blank grid below shows that having no type does not
        // mean listing the parts of all types.
        fixture_->Exec(QStringLiteral("insert into bodypart (partname, Modality) values ('胸部', 'CR')"));
        auto editor = fixture_->Open(CatalogWindow(window));
        ExpectNoBox();
        QVERIFY(editor->Types()->Text().isEmpty());
        QCOMPARE(Entries(editor->Types()->Box()), (QStringList{"CR", "CT", "MR", "DR"}));
        QVERIFY(editor->Grid()->OnlyBlankRow());
        // Save is tried without New first: the question for a type comes before any complaint that
        // nothing is being edited.
        editor->Save();
        ExpectBox(kChooseTypeFirst, vb::vbCritical, kErrorTitle);
        editor->New();
        TypeInto(editor->Field(0), QStringLiteral("腹部"));
        // The name is filled in this time, so the missing type is the one thing left to refuse.
        editor->Save();
        ExpectBox(kChooseTypeFirst, vb::vbCritical, kErrorTitle);
        editor->Update();
        ExpectBox(kNoRecord, vb::vbCritical, kErrorTitle);
        // Delete has a message of its own for each window, taken from the spec, and the system
        // error title where the other commands use the error title.
        editor->Delete();
        ExpectBox(editor->Spec().selectFirstMessage, vb::vbCritical, kSystemErrorTitle);
    }

    // Body parts: stored with the type shown; an insert carries over into a newly chosen type; a
    // change carried into a type without rows writes nothing.
    void bodyPartTypes()
    {
        fixture_->Exec(QStringLiteral("insert into bodypart (partname, Modality) values ('胸部', 'CR')"));
        auto window = fixture_->Open(CatalogWindow::BodyParts, QStringLiteral("CR"));
        QCOMPARE(window->Types()->Text(), QStringLiteral("CR"));
        window->New();
        // The type changes while the insert is open. CT has no body parts yet, hence the blank
        // row, but the insert must go on and store its part under CT.
        window->ChooseType(QStringLiteral("CT"));
        QVERIFY(window->Grid()->OnlyBlankRow());
        TypeInto(window->Field(0), QStringLiteral("头颅"));
        window->Save();
        ExpectNoBox();
        QCOMPARE(Rows(QStringLiteral("select partname, Modality from bodypart order by partid")),
                 (QStringList{"胸部|CR", "头颅|CT"}));

        window->ChooseType(QStringLiteral("CR"));
        // Starts an update of "胸部" and then moves to MR, which has no rows. The save has no record
        // to write to and must not reach back to the row of CR.
        window->Update();
        window->ChooseType(QStringLiteral("MR"));
        TypeInto(window->Field(0), QStringLiteral("幻影"));
        window->Save();
        ExpectBox(kNoRecord, vb::vbCritical, kErrorTitle);
        // The refused name must not appear in the grid's blank row either.
        QVERIFY(window->Grid()->Cell(1, 1).isEmpty());
        QCOMPARE(Rows(QStringLiteral("select count(*) from bodypart")), QStringList{"2"});
    }

    // The type list fails: its box, and the body parts window loads no grid.
    void typeListFails()
    {
        fixture_->Exec(QStringLiteral("insert into bodypart (partname, Modality) values ('胸部', 'CR')"));
        // Makes the query for the types fail while the body parts can still be read. The table
        // must go before the window opens, since that is when the list is loaded.
        fixture_->Exec(QStringLiteral("drop table ICPModalityConfig"));
        auto window = fixture_->Open(CatalogWindow::BodyParts, QStringLiteral("CR"));
        // Exactly one box: the failure is reported once and no second error follows from a grid
        // load. The prompt itself is not compared.
        QCOMPARE(fixture_->Boxes().size(), 1);
        QCOMPARE(Box().icon(), vb::vbCritical);
        QCOMPARE(Box().title, kErrorTitle);
        QVERIFY(window->Grid()->OnlyBlankRow());
    }

    // Item names: the type's 27 items; a rename changes that type's item only; another type
    // empties and refills the fields; an empty name is refused with a hint, blanks are taken; an
    // update carried into a type without items writes nothing.
    void itemNames()
    {
        // Nothing is inserted first: the items of each type are already in the fixture's database.
        auto window = fixture_->Open(CatalogWindow::ItemNames, QStringLiteral("CR"));
        ExpectNoBox();
        QCOMPARE(window->Grid()->DataRows(), 27);
        QCOMPARE(window->Types()->Text(), QStringLiteral("CR"));
        // The item ids are texts of two digits, so the first is "01" and not "1"; the queries
        // below must write them the same way.
        QCOMPARE(window->FieldText(0), QStringLiteral("01"));
        // Grid rows count from 1 and the items are in order, so row 19 holds the item "19".
        window->Grid()->SelectRow(19);
        window->ChooseRow(19);
        window->Update();
        // Just the name can be changed: the item's code and its data type stay disabled during an
        // update.
        QVERIFY(!window->Field(0)->isEnabled());
        QVERIFY(window->Field(1)->isEnabled());
        QVERIFY(!window->Field(2)->isEnabled());
        TypeInto(window->Field(1), QString());
        window->Save();
        // An empty name brings an information box with the hint title, unlike the critical boxes
        // of the other refusals in this test. The update stays open, so the next Save needs no new
        // Update.
        ExpectBox(QStringLiteral("请输入项目名称"), vb::vbInformation, kHintTitle);
        TypeInto(window->Field(1), QStringLiteral("部位"));
        window->Save();
        ExpectNoBox();
        // Reads the item for both types: CR has the new name and CT keeps its own, so the update
        // must match the type as well as the item's id.
        QCOMPARE(Rows(QStringLiteral("select bglx, xmmc from bgxm where xmid = '19' and bglx in ('CR', 'CT') order by bglx")),
                 (QStringList{"CR|部位", "CT|检查部位"}));
        QCOMPARE(window->Grid()->Cell(19, 1), QStringLiteral("部位"));

        window->Update();
        // Three blanks are not an empty name: they are neither refused nor trimmed, and the query
        // below reads back the same three.
        TypeInto(window->Field(1), QStringLiteral("   "));
        window->Save();
        ExpectNoBox();
        QCOMPARE(Rows(QStringLiteral("select xmmc from bgxm where xmid = '19' and bglx = 'CR'")), QStringList{"   "});

        window->ChooseType(QStringLiteral("CT"));
        // Item 19 was chosen before, yet the new type starts at its first item again. The expected
        // name is read from the database, so it need not be repeated here.
        QCOMPARE(window->FieldText(1), Rows(QStringLiteral("select xmmc from bgxm where xmid = '01' and bglx = 'CT'")).value(0));
        QCOMPARE(window->Grid()->DataRows(), 27);

        // Adds a type without giving it any items, so that an update begun in CT can be carried
        // into an empty list.
        fixture_->Exec(QStringLiteral("insert into ICPModalityConfig (Modality) values ('XX')"));
        window->Update();
        window->ChooseType(QStringLiteral("XX"));
        TypeInto(window->Field(1), QStringLiteral("幻影"));
        window->Save();
        ExpectBox(kNoRecord, vb::vbCritical, kErrorTitle);
        QVERIFY(window->Grid()->Cell(1, 1).isEmpty());
    }

    // The phrase library: its own connection; an empty keyword is Null; 64-bit numbers.
    void phrases()
    {
        // 5000000000 is above 4294967295, the largest unsigned 32-bit number, so an id cut to 32
        // bits anywhere on the way would show in the checks.
        fixture_->Exec(QStringLiteral("insert into zymc (id, name, fl) values (5000000000, '旧词', 'k')"));
        // Kept to show that opening this window replaces the global report connection; the check
        // after it wants one that is both set and different.
        const auto before = gReportConn;
        auto window = fixture_->Open(CatalogWindow::Phrases);
        QVERIFY(gReportConn && gReportConn != before);
        QCOMPARE(GridRows(window->Grid()), QStringList{"5000000000|旧词|k"});
        window->New();
        TypeInto(window->Field(0), QStringLiteral("肺纹理增多"));
        window->Save();
        ExpectNoBox();
        // The new phrase takes the next number, 5000000001. Its keyword was never typed, so it is
        // Null in the table and an empty cell in the grid.
        QCOMPARE(Rows(QStringLiteral("select * from zymc order by id")),
                 (QStringList{"5000000000|旧词|k", "5000000001|肺纹理增多|<null>"}));
        QCOMPARE(GridRows(window->Grid()).last(), QStringLiteral("5000000001|肺纹理增多|"));
        window->Grid()->SelectRow(1);
        window->ChooseRow(1);
        window->Delete();
        // The phrase left is the new one, so the delete has used the full id of the chosen row.
        QCOMPARE(Rows(QStringLiteral("select id from zymc")), QStringList{"5000000001"});
    }

    // The opener: a window whose load fails (its own connection) is not shown; the error's text
    // is; a window that loads is shown modal.
    void opener()
    {
        // Must exist before the windows are opened: a modal window blocks its caller until it
        // closes, so the test could not act on it afterwards.
        ModalDriver driver;
        qputenv("REPCORE_DB_PASSWORD", "wrong");
        // The result is kept and checked later, because a failing QVERIFY returns at once and
        // would leave the variable set for whatever runs next.
        const bool shown = ShowCatalogWindow(CatalogWindow::Phrases, nullptr);
        qunsetenv("REPCORE_DB_PASSWORD");
        QVERIFY(!shown);
        ExpectBox(kConnectionErrorText, vb::vbCritical, kErrorTitle);
        QVERIFY(driver.Shown().isEmpty());
        // Connects again now that the variable is gone, so the second window has a working report
        // connection to load from.
        OpenReportDatabase();
        QVERIFY(ShowCatalogWindow(CatalogWindow::Departments, nullptr));
        ExpectNoBox();
        // The list holds the departments window alone, so the failed phrase window was not shown
        // at any point.
        QCOMPARE(driver.ShownNames(), QStringList{"FrmJCsection"});
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(CatalogMembersTest)
#include "catalogmembers_test.moc"
