// The four members that differ only in texts, sizes and table: departments, users, examination
// methods and examination series.
#include "catalogwindows.h"
#include "core/departmentcode.h"

namespace {

// The values that set one member apart. The specs below fill it by position, without field names,
// so a field inserted or moved here shifts the later values in all four lists.
struct FamilyValues {
    QString formName, caption, table, key, second;
    GridColumn column0, column1;
    QString entry;           // the kind of entry in the button captions: 科室, 用户, 数据
    int buttonWidth;         // twips
    std::vector<int> lefts;  // of the five buttons
    QString label1, label2;
    QRect text1, text2;
    // The first label has a fixed place in FamilySpec, 240, 465; only the second one moves.
    QPoint labelAt2;
    bool multiLine;
    QSize form;
    bool centreOnOwner;
    QString empty1, empty2;
    QString keyName;         // how the delete question names the key
};

// Combines fixed geometry with the member's values and assembles the four statements. Table and
// column names go into the SQL as text, so they must be constants; the ? marks leave the row's
// values to be bound.
GridEditorSpec FamilySpec(const FamilyValues& v)
{
    GridEditorSpec s;
    s.formName = v.formName;
    s.caption = v.caption;
    s.formTwips = v.form;
    s.centreOnOwner = v.centreOnOwner;
    s.toolTwips = QRect(0, 0, 7335, 975);
    s.buttons = EditorButtons(v.entry, v.buttonWidth, v.lefts);
    s.gridTwips = QRect(240, 1200, 2955, 3735);
    s.dataTwips = QRect(3240, 1200, 3855, 3735);
    s.columns = {v.column0, v.column1};
    GridField key = MakeField(QStringLiteral("Text1"), FieldKind::Line, v.text1, QStringLiteral("Label1"), v.label1,
                  QPoint(240, 465), 0, v.empty1);
    GridField second = MakeField(QStringLiteral("Text2"), v.multiLine ? FieldKind::MultiLine : FieldKind::Line, v.text2,
                     QStringLiteral("Label2"), v.label2, v.labelAt2, 1, v.empty2);
    s.fields = {key, second};
    s.key = KeyKind::Typed;
    s.table = v.table;
    s.keyColumn = v.key;
    // USER is a reserved word in SQL, so the statements need it in double quotes, while s.table
    // keeps the plain name.
    const QString table = v.table == QStringLiteral("user") ? QStringLiteral("\"user\"") : v.table;
    s.selectStatement = QStringLiteral("select * from ") + table;
    // There is no column list, so the values must match the table's columns in number and order.
    // Departments get insert into section values (?, ?); the user table gets (?, ?, NULL).
    s.insertStatement = QStringLiteral("insert into %1 values (?, ?%2)")
                            .arg(table, v.table == QStringLiteral("user") ? QStringLiteral(", NULL") : QString());
    // The key column appears twice, as %2: the marks stand for the new key, the new second value
    // and the key to find the row by. Departments get update section set ksid = ?, ksname = ?
    // where ksid = ?, so the statement can change the key itself.
    s.updateStatement = QStringLiteral("update %1 set %2 = ?, %3 = ? where %2 = ?").arg(table, v.key, v.second);
    s.deleteStatement = QStringLiteral("delete from %1 where %2 = ?").arg(table, v.key);
    s.selectFirstMessage = QStringLiteral("请选择你要删除的") + v.entry;
    // Captures copies, because v refers to a temporary that is gone when the question is asked.
    // Key 12 of the departments gives 你将删除科室编号为 12 的科室, followed by the warning.
    s.confirmDelete = [keyName = v.keyName, entry = v.entry](const QString& k) {
        return QStringLiteral("你将删除") + keyName + QStringLiteral("为 ") + k + QStringLiteral(" 的") + entry +
               QStringLiteral(",删除后将不能恢复,请确认是否删除?");
    };
    return s;
}

// For buttons 855 twips wide: the first ends at 120 + 855 = 975 and the next starts at 1160, a gap
// of 185. The jump to 6360 sets the exit button apart.
std::vector<int> SectionLefts()
{
    return {120, 1160, 2200, 3240, 6360};
}

} // namespace

GridEditorSpec DepartmentsSpec()
{
    GridEditorSpec s = FamilySpec({QStringLiteral("FrmJCsection"), QStringLiteral("科室设置"), QStringLiteral("section"),
                                   QStringLiteral("ksid"), QStringLiteral("ksname"),
                                   {QStringLiteral("科室编号"), 1300, 4}, {QStringLiteral("科室名称"), 1300, 4},
                                   QStringLiteral("科室"), 855, SectionLefts(), QStringLiteral("科室编号："),
                                   QStringLiteral("科室姓名："), QRect(1440, 360, 1935, 360), QRect(1440, 840, 1935, 360),
                                   QPoint(240, 945), false, QSize(7335, 5145), false,
                                   QStringLiteral("科室编号不能为空,请输入"), QStringLiteral("科室名称名称不能为空,请输入"),
                                   QStringLiteral("科室编号")});
    // The report window and the physicians window hold the code as a 32-bit number.
    s.keyRule = IsPlainDepartmentCode;
    s.keyRuleMessage = QStringLiteral("科室编号必须为整数");
    return s;
}

// The 900-twip buttons need left edges of their own, 1000 apart, which leaves 100 between the
// first four. The table name also switches on the quoting and the trailing NULL in FamilySpec.
GridEditorSpec UsersSpec()
{
    return FamilySpec({QStringLiteral("FrmJCdoctor"), QStringLiteral("用户管理"), QStringLiteral("user"),
                       QStringLiteral("userid"), QStringLiteral("username"), {QStringLiteral("用户代号"), 1300, 4},
                       {QStringLiteral("用户姓名"), 1300, 4}, QStringLiteral("用户"), 900, {120, 1120, 2120, 3120, 6360},
                       QStringLiteral("用户代号："), QStringLiteral("用户姓名："), QRect(1440, 360, 1935, 360),
                       QRect(1440, 840, 1935, 360), QPoint(240, 945), false, QSize(7335, 5145), true,
                       QStringLiteral("用户代号不能为空,请输入"), QStringLiteral("用户名称不能为空,请输入"),
                       QStringLiteral("用户代号")});
}

// The labels stand above their fields, the second at 1560 over a field at 1920, so that field can
// be 3375 twips wide.
GridEditorSpec MethodsSpec()
{
    return FamilySpec({QStringLiteral("FrmJCsmjs"), QStringLiteral("检查方法设置"), QStringLiteral("checkjs"),
                       QStringLiteral("smjsid"), QStringLiteral("smjs"), {QStringLiteral("编号"), 1000, 4},
                       {QStringLiteral("检查方法"), 1700, 3}, QStringLiteral("数据"), 855, SectionLefts(),
                       QStringLiteral("编    号："), QStringLiteral("检查方法："), QRect(240, 840, 1455, 360),
                       QRect(240, 1920, 3375, 705), QPoint(240, 1560), true, QSize(7335, 5145), false,
                       QStringLiteral("编号不能为空,请输入"), QStringLiteral("扫描技术描述不能为空,请输入"),
                       QStringLiteral("编号")});
}

// Laid out like the methods window, but the second field is 345 twips high instead of 705 and the
// form is slightly smaller.
GridEditorSpec SeriesSpec()
{
    return FamilySpec({QStringLiteral("FrmJCxl"), QStringLiteral("检查序列设置"), QStringLiteral("checkxl"),
                       QStringLiteral("xlid"), QStringLiteral("xlname"), {QStringLiteral("编号"), 1000, 4},
                       {QStringLiteral("检查序列"), 1700, 3}, QStringLiteral("数据"), 855, SectionLefts(),
                       QStringLiteral("编    号："), QStringLiteral("序    列："), QRect(240, 840, 1455, 360),
                       QRect(240, 1920, 3375, 345), QPoint(240, 1560), true, QSize(7320, 5040), false,
                       QStringLiteral("编号不能为空,请输入"), QStringLiteral("检查序列不能为空,请输入"),
                       QStringLiteral("编号")});
}
