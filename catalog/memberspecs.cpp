// The five members that depart from the family: requesting physicians (a department list),
// the phrase library (numbered rows, its own connection), item names (per report type, changes
// only), body parts and their categories (per report type, numbered rows, their own connection).
#include "catalogwindows.h"
#include "core/departmentcode.h"

namespace {

// Left edges of the five buttons: the quit button at the right of a narrow or a wide window.
std::vector<int> Lefts(bool wide)
{
    // Four buttons in steps of 1040 twips, then quit: 7200 goes with the windows 8280 twips wide,
    // 6360 with those of 7335.
    return {120, 1160, 2200, 3240, wide ? 7200 : 6360};
}

// The row with the report type choice, shared by the three windows that work on one type at a
// time. It ends at 1410 twips, which is why their grids start at 1560 and not at 1200.
TypeSelectorDesign TypeRow()
{
    return {QRect(120, 1080, 1695, 315), QStringLiteral("Label5"), QStringLiteral("请先选择报告类别"), QPoint(240, 1140),
            QRect(1875, 1080, 1695, 330)};
}

std::optional<qint64> NumberId(const QVariant& value)
{
    bool ok = false;
    const qint64 id = value.toLongLong(&ok);
    // The Null test is needed beside ok: a Null of a numeric type can convert to 0 with ok set,
    // and 0 would then pass for an id.
    return ok && !value.isNull() ? std::optional<qint64>(id) : std::nullopt;
}

// Used for the entries of the department list and for the hidden ksid of each physician. A row
// whose code does not convert carries no id, so its department is looked up by name instead.
std::optional<qint64> DepartmentId(const QVariant& value)
{
    const std::optional<int32_t> code = value.isNull() ? std::nullopt : DepartmentCode(value.toString());
    return code ? std::optional<qint64>(*code) : std::nullopt;
}

// "你将删除自动编号为 N 的<entry>,删除后将不能恢复." CR LF "并且这个<owner>所对应的模板将成为不可使用的模板,请确认是否删除?"
std::function<QString(const QString&)> OrphanQuestion(const QString& entry, const QString& owner)
{
    // Captures copies, because the function is kept in the spec and called long after the
    // arguments of OrphanQuestion are gone.
    return [entry, owner](const QString& key) {
        return QStringLiteral("你将删除自动编号为 ") + key + QStringLiteral(" 的") + entry +
               QStringLiteral(",删除后将不能恢复.\r\n并且这个") + owner +
               QStringLiteral("所对应的模板将成为不可使用的模板,请确认是否删除?");
    };
}

} // namespace

// The typed code is both column 0 and field 0, as the duplicate check and the key handling of
// GridEditor expect. There is no report type, so none of the statements binds one.
GridEditorSpec PhysiciansSpec()
{
    GridEditorSpec s;
    s.formName = QStringLiteral("FrmJCbgdc");
    s.caption = QStringLiteral("申请医师设置");
    s.formTwips = QSize(7335, 5145);
    s.centreOnOwner = true;
    s.toolTwips = QRect(0, 0, 7335, 975);
    s.buttons = EditorButtons(QStringLiteral("医师"), 900, Lefts(false));
    s.gridTwips = QRect(240, 1200, 3555, 3735);
    s.dataTwips = QRect(3840, 1200, 3255, 3735);
    s.columns = {{QStringLiteral("医师代号"), 1000, 4}, {QStringLiteral("医师姓名"), 1000, 4}, {QStringLiteral("所属科室"), 1150, 4}};
    GridField code = MakeField(QStringLiteral("Text1"), FieldKind::Line, QRect(1200, 240, 1935, 360), QStringLiteral("Label1"),
                   QStringLiteral("医师代号："), QPoint(120, 345), 0, QStringLiteral("医师代号不能为空,请输入"));
    GridField name = MakeField(QStringLiteral("Text2"), FieldKind::Line, QRect(1200, 720, 1935, 360), QStringLiteral("Label2"),
                   QStringLiteral("医师姓名："), QPoint(120, 825), 1, QStringLiteral("医师姓名不能为空,请输入"));
    GridField department = MakeField(QStringLiteral("Comboks"), FieldKind::Pick, QRect(1200, 1200, 1935, 330), QStringLiteral("Label3"),
                         QStringLiteral("所属科室："), QPoint(120, 1290), 2, QStringLiteral("所属科室不能为空,请输入"));
    // Text that matches no chosen entry is refused with this message, an empty field with the one
    // above. Only a chosen entry has the id that the statements store.
    department.notChosenMessage = QStringLiteral("所属科室输入不正确");
    s.fields = {code, name, department};
    // Departments whose code is no 32-bit number are left out of the list.
    s.pick = PickSource{QStringLiteral("select * from section"), 1, 0, DepartmentId, false, true};
    // With a typed key, table and keyColumn below switch on the duplicate check before each insert
    // and each change of code.
    s.key = KeyKind::Typed;
    s.table = QStringLiteral("doctor");
    s.keyColumn = QStringLiteral("dcid");
    // NOT EXISTS keeps the physicians whose code is Null, and all of them when a department's is.
    s.selectStatement = QStringLiteral(
        "select d.dcid, d.dcname, s.ksname, d.ksid from doctor d inner join section s on d.ksid = s.ksid "
        "union "
        "select d.dcid, d.dcname, '', d.ksid from doctor d "
        "where not exists (select 1 from section s where s.ksid = d.ksid)");
    // Columns 0 to 2 of the select fill the grid and column 3, ksid, becomes the hidden id. Both
    // halves of the union must therefore keep the same four columns in the same order.
    s.rowIdColumn = 3;
    // Names no columns, so the three fields have to follow the column order of the table: code,
    // name, department.
    s.insertStatement = QStringLiteral("insert into doctor values (?, ?, ?)");
    // The last placeholder takes the old code. Changing physician 12 to 15 binds 15, the name, the
    // department's id and then 12.
    s.updateStatement = QStringLiteral("update doctor set dcid = ?, dcname = ?, ksid = ? where dcid = ?");
    s.deleteStatement = QStringLiteral("delete from doctor where dcid = ?");
    s.selectFirstMessage = QStringLiteral("请选择你要删除的医师");
    s.confirmDelete = [](const QString& key) {
        return QStringLiteral("你将删除医师代号为 ") + key + QStringLiteral(" 的医师,删除后将不能恢复,请确认是否删除?");
    };
    return s;
}

// The database numbers these rows. The number appears in the grid only, the two fields start at
// column 1, and without a typed key no duplicate check takes place.
GridEditorSpec PhrasesSpec()
{
    GridEditorSpec s;
    s.formName = QStringLiteral("Frmck");
    s.caption = QStringLiteral("词库维护");
    s.formTwips = QSize(7335, 5145);
    s.toolTwips = QRect(0, 0, 7335, 975);
    s.buttons = EditorButtons(QStringLiteral("数据"), 855, Lefts(false));
    s.gridTwips = QRect(240, 1200, 3555, 3735);
    s.dataTwips = QRect(3840, 1200, 3255, 3735);
    s.columns = {{QStringLiteral("自编号"), 700, 4}, {QStringLiteral("专业词汇"), 1560, 1}, {QStringLiteral("关键词"), 970, 1}};
    GridField term = MakeField(QStringLiteral("Text1"), FieldKind::Line, QRect(1080, 360, 2055, 360), QStringLiteral("Label2"),
                   QStringLiteral("专业词汇:"), QPoint(120, 450), 1, QStringLiteral("专业名词不能为空,请输入"));
    // The empty message at the end lets a phrase be saved without a keyword, while the term above
    // is required.
    GridField keyword = MakeField(QStringLiteral("Text2"), FieldKind::Line, QRect(1080, 960, 2055, 375), QStringLiteral("Label1"),
                      QStringLiteral("关键词："), QPoint(240, 1040), 2, QString());
    s.fields = {term, keyword};
    s.ownConnection = true;
    s.key = KeyKind::Number;
    s.selectStatement = QStringLiteral("select id, name, fl from zymc");
    // Leaves out id, which the database assigns; Save reads it back for column 0 of the new grid
    // row.
    s.insertStatement = QStringLiteral("insert into zymc (name, fl) values (?, ?)");
    s.updateStatement = QStringLiteral("update zymc set name = ?, fl = ? where id = ?");
    s.deleteStatement = QStringLiteral("delete from zymc where id = ?");
    s.selectFirstMessage = QStringLiteral("请选择你要删除的专业词汇");
    s.confirmDelete = [](const QString& key) {
        return QStringLiteral("你将删除自编号为 ") + key + QStringLiteral(" 的专业词汇,删除后将不能恢复,请确认是否删除?");
    };
    return s;
}

// Only changes are possible: there is no New or Delete button, and the insert and delete
// statements, the messages and confirmDelete are unset. A button for either command would need
// them first.
GridEditorSpec ItemNamesSpec()
{
    GridEditorSpec s;
    s.formName = QStringLiteral("Frmbgxm");
    s.caption = QStringLiteral("报告项目名称设置");
    s.formTwips = QSize(7200, 5430);
    s.toolTwips = QRect(0, 0, 7200, 975);
    s.buttons = {{QStringLiteral("ButtnUpdate"), QStringLiteral("修改项目"), QRect(120, 120, 900, 735), QString()},
                 {QStringLiteral("ButtnSave"), QStringLiteral("保存数据"), QRect(1200, 120, 900, 735), QStringLiteral("^F5")},
                 {QStringLiteral("ButtnQuit"), QStringLiteral("退出"), QRect(6240, 120, 900, 735), QStringLiteral("F5")}};
    s.gridTwips = QRect(120, 1560, 3675, 3735);
    s.dataTwips = QRect(3840, 1560, 3255, 3735);
    s.columns = {{QStringLiteral("项目代号"), 1000, 4}, {QStringLiteral("项目名称"), 1300, 1}, {QStringLiteral("数据类型"), 1050, 4}};
    // Display fields are neither enabled nor bound. The code therefore reaches the update only as
    // the key, and the name is the one field value.
    GridField code = MakeField(QStringLiteral("Text1"), FieldKind::Display, QRect(1200, 240, 1935, 360), QStringLiteral("Label1"),
                   QStringLiteral("项目代号："), QPoint(120, 345), 0, QString());
    GridField caption = MakeField(QStringLiteral("Text2"), FieldKind::Line, QRect(1200, 720, 1935, 360), QStringLiteral("Label2"),
                      QStringLiteral("项目名称："), QPoint(120, 825), 1, QStringLiteral("请输入项目名称"));
    // Shows the missing name as a hint with the information icon rather than as an error.
    caption.emptyIsHint = true;
    GridField kind = MakeField(QStringLiteral("Comboks"), FieldKind::Display, QRect(1200, 1200, 1935, 375), QStringLiteral("Label3"),
                   QStringLiteral("数据类型："), QPoint(120, 1305), 2, QString());
    s.fields = {code, caption, kind};
    s.types = TypeRow();
    s.key = KeyKind::Typed;
    s.selectStatement = QStringLiteral("select xmid, xmmc, xmlx from bgxm where bglx = ?");
    // Identifies the item by type and code together, so the same code under another type is not
    // touched. The bound values are the name, the type and the code, in that order.
    s.updateStatement = QStringLiteral("update bgxm set xmmc = ? where bglx = ? and xmid = ?");
    s.typeInUpdate = true;
    s.clearOnTypeChange = {0, 1};
    return s;
}

// The report type is bound when rows are read and inserted but not when they are updated, so
// renaming a part leaves it in its type.
GridEditorSpec BodyPartsSpec()
{
    GridEditorSpec s;
    s.formName = QStringLiteral("FrmMBpart");
    s.caption = QStringLiteral("检查部位设置");
    s.formTwips = QSize(8280, 5895);
    s.toolTwips = QRect(0, 0, 8295, 975);
    s.buttons = EditorButtons(QStringLiteral("数据"), 855, Lefts(true));
    s.gridTwips = QRect(120, 1560, 3795, 4215);
    s.dataTwips = QRect(3960, 1560, 4215, 4215);
    s.columns = {{QStringLiteral("自动编号"), 1300, 4}, {QStringLiteral("检查部位名称"), 1660, 4}};
    s.fields = {MakeField(QStringLiteral("Text1"), FieldKind::Line, QRect(1320, 360, 1935, 360), QStringLiteral("Label1"),
                 QStringLiteral("检查部位："), QPoint(240, 465), 1, QStringLiteral("检查部位名称不能为空,请输入"))};
    s.types = TypeRow();
    // The type list loads before the grid here, so if it fails the body parts are not queried at
    // all.
    s.typesBeforeGrid = true;
    s.ownConnection = true;
    s.key = KeyKind::Number;
    s.selectStatement = QStringLiteral("select partid, partname from bodypart where Modality = ?");
    s.insertStatement = QStringLiteral("insert into bodypart (partname, Modality) values (?, ?)");
    // Adds the type after the name, matching the two placeholders of the insert above.
    s.typeInInsert = true;
    s.updateStatement = QStringLiteral("update bodypart set partname = ? where partid = ?");
    s.deleteStatement = QStringLiteral("delete from bodypart where partid = ?");
    s.selectFirstMessage = QStringLiteral("请选择你要删除的检查部位");
    s.confirmDelete = OrphanQuestion(QStringLiteral("检查部位"), QStringLiteral("检查部位"));
    s.clearOnTypeChange = {0};
    return s;
}

// A category stores its body part but no report type; the type is reached through the part.
// Neither the insert nor the update therefore binds a type, and the part list has to offer the
// parts of the current type only.
GridEditorSpec CategoriesSpec()
{
    GridEditorSpec s;
    s.formName = QStringLiteral("FrmMBassort");
    s.caption = QStringLiteral("检查部位分类设置");
    s.formTwips = QSize(8280, 5895);
    s.toolTwips = QRect(0, 0, 8295, 975);
    s.buttons = EditorButtons(QStringLiteral("数据"), 855, Lefts(true));
    s.gridTwips = QRect(120, 1560, 3915, 4215);
    s.dataTwips = QRect(4080, 1560, 4095, 4215);
    s.columns = {{QStringLiteral("自编号"), 700, 4}, {QStringLiteral("分类名称"), 1560, 1}, {QStringLiteral("所属部位"), 1300, 1}};
    const QString choosePart = QStringLiteral("请在部位列表中选择所属检查部位");
    GridField name = MakeField(QStringLiteral("Text1"), FieldKind::Line, QRect(1080, 360, 2055, 360), QStringLiteral("Label2"),
                   QStringLiteral("分类名称:"), QPoint(120, 480), 1, QStringLiteral("分类名称不能为空,请输入"));
    // A pick list in spite of its name Text2: the user sees the part's name, while the statements
    // get its partid.
    GridField part = MakeField(QStringLiteral("Text2"), FieldKind::Pick, QRect(1080, 960, 2055, 330), QStringLiteral("Label1"),
                   QStringLiteral("所属部位："), QPoint(120, 1080), 2, choosePart);
    part.notChosenMessage = choosePart;
    // Typed text that is no chosen part is emptied before the message appears. The next Save then
    // fails the empty check, which shows the same message.
    part.clearWhenNotChosen = true;
    s.fields = {name, part};
    // Text and id are read by position, 1 and 0, from a select of all columns, so they depend on
    // the column order of bodypart. The first flag reloads the list with the grid, because each
    // type has its own parts.
    s.pick = PickSource{QStringLiteral("select * from bodypart where Modality = ?"), 1, 0, NumberId, true, false};
    s.types = TypeRow();
    s.ownConnection = true;
    s.key = KeyKind::Number;
    // The inner join lists only categories whose part exists and belongs to the chosen type.
    s.selectStatement = QStringLiteral(
        "select a.assortid, a.assortname, b.partname, a.partid "
        "from assortpart a inner join bodypart b on a.partid = b.partid where b.Modality = ?");
    // partid, behind the three grid columns, tells apart two parts of the same name when a row's
    // entry is chosen.
    s.rowIdColumn = 3;
    s.insertStatement = QStringLiteral("insert into assortpart (assortname, partid) values (?, ?)");
    s.updateStatement = QStringLiteral("update assortpart set assortname = ?, partid = ? where assortid = ?");
    s.deleteStatement = QStringLiteral("delete from assortpart where assortid = ?");
    s.selectFirstMessage = QStringLiteral("请选择你要删除的二级分类");
    s.confirmDelete = OrphanQuestion(QStringLiteral("分类名称"), QStringLiteral("部位分类"));
    s.clearOnTypeChange = {0, 1};
    return s;
}
