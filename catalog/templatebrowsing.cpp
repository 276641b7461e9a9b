// Browsing the templates: the captions of the report type, the tree of body parts and
// categories, a tree click, the row selection and the body part and category boxes.
#include "frmmbmanager.h"

#include "core/modadoconnect.h"
#include "core/vbcontrols.h"
#include "bandedgrid.h"
#include "catalogmessages.h"
#include "pickbox.h"
#include "typeselector.h"

#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTreeWidget>

namespace {

constexpr int kItemCount = 27;
constexpr uint32_t kCellColour = 0xF6F6F6; // listed templates keep the grid's colour

// A tree node's kind and id: a body part or a category.
enum class NodeKind { BodyPart, Category };
constexpr int kKindRole = Qt::UserRole, kIdRole = Qt::UserRole + 1;

// Shows a failed query's text; true when the query failed (no rows is no failure).
bool Failed(const DbResult& result)
{
    if (result.number == 0 || result.number == kNoRows)
        return false;
    ShowCritical(result.text, kErrorTitle);
    return true;
}

template <class Row>
void ForEachRow(const DbResult& result, Row row);

// The rows' names (column 1) with their ids (column 0), for a pick box.
std::vector<std::pair<QString, QVariant>> Entries(const DbResult& rows)
{
    std::vector<std::pair<QString, QVariant>> entries;
    ForEachRow(rows, [&](const ado::Recordset& row) { entries.emplace_back(row.Text(1), row.Field(0).toLongLong()); });
    return entries;
}

template <class Row>
void ForEachRow(const DbResult& result, Row row)
{
    if (result.number != 0)
        return;
    for (result.data->MoveFirst(); !result.data->Eof(); result.data->MoveNext())
        row(*result.data);
}

} // namespace

void FrmMBmanager::LoadItemCaptions()
{
    const DbResult items =
        QueryReportDatabase(QStringLiteral("select * from bgxm where bglx = ? order by xmid"), {OpenModality()});
    if (Failed(items) || items.number == kNoRows)
        return;
    if (items.data->RecordCount() != kItemCount) {
        ShowCritical(QStringLiteral("打印项目设置错误"), kErrorTitle);
        return;
    }
    // Items 19, 22, 23 and 24: the body part, the examination name, the findings, the diagnosis.
    const QHash<int, int> labelOfItem{{19, 1}, {22, 3}, {23, 4}, {24, 5}};
    int item = 0;
    ForEachRow(items, [&](const ado::Recordset& row) {
        ++item;
        if (QLabel* label = labelOfItem.contains(item) ? Label(labelOfItem[item]) : nullptr) {
            label->setText(row.Text(1));
            label->adjustSize();
        }
    });
}

void FrmMBmanager::LoadPartTree()
{
    if (OpenModality().isEmpty())
        return;
    types_->SetText(OpenModality());
    tree_->clear();

    const DbResult parts =
        QueryReportDatabase(QStringLiteral("select * from bodypart where Modality = ?"), {OpenModality()});
    if (Failed(parts))
        return;
    const QIcon partIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon categoryIcon = style()->standardIcon(QStyle::SP_FileIcon);
    QHash<qint64, QTreeWidgetItem*> roots;
    ForEachRow(parts, [&](const ado::Recordset& row) {
        auto* node = new QTreeWidgetItem(tree_, {row.Text(1)});
        node->setIcon(0, partIcon);
        node->setData(0, kKindRole, int(NodeKind::BodyPart));
        node->setData(0, kIdRole, row.Field(0).toLongLong());
        roots.insert(row.Field(0).toLongLong(), node); // a repeated id keeps its first node
    });

    const DbResult categories = QueryReportDatabase(
        QStringLiteral("select a.assortid, a.assortname, b.partid from assortpart a inner join bodypart b "
                       "on a.partid = b.partid where b.Modality = ?"),
        {OpenModality()});
    if (Failed(categories))
        return;
    ForEachRow(categories, [&](const ado::Recordset& row) {
        QTreeWidgetItem* root = roots.value(row.Field(2).toLongLong());
        if (!root)
            return;
        auto* node = new QTreeWidgetItem(root, {row.Text(1)});
        node->setIcon(0, categoryIcon);
        node->setData(0, kKindRole, int(NodeKind::Category));
        node->setData(0, kIdRole, row.Field(0).toLongLong());
    });

    combopart_->SetText(QString());
    combopart_->SetEntries({});
    const DbResult list =
        QueryReportDatabase(QStringLiteral("select * from bodypart where Modality = ?"), {OpenModality()});
    if (Failed(list))
        return;
    combopart_->SetEntries(Entries(list));
}

void FrmMBmanager::TreeView1_Click(QTreeWidgetItem* node)
{
    EnsureLoaded();
    // Only a click on a node acts, and on that node.
    if (!node || node->treeWidget() != tree_)
        return;
    tree_->setCurrentItem(node);
    ResetTemplateGrid();

    const qint64 id = node->data(0, kIdRole).toLongLong();
    const DbResult templates =
        NodeKind(node->data(0, kKindRole).toInt()) == NodeKind::BodyPart
            ? QueryReportDatabase(QStringLiteral("select t.* from templet t inner join assortpart a "
                                                 "on t.assortid = a.assortid where a.partid = ?"),
                                  {id})
            : QueryReportDatabase(QStringLiteral("select * from templet where assortid = ?"), {id});
    if (Failed(templates))
        return;
    if (templates.number == kNoRows) {
        // The edit mode stays; the fields show nothing and cannot be typed into.
        EmptyFields();
        ApplyLook(false);
        currentKey_ = 0;
        return;
    }
    std::vector<QStringList> rows;
    ForEachRow(templates, [&](const ado::Recordset& row) { rows.push_back({row.Text(0), row.Text(7)}); });
    grid_->SetRows(rows, {}, [](int) { return kCellColour; });
    grid_->SelectRow(1);
    currentKey_ = grid_->Cell(1, 0).toLongLong();
    RowSelected();
}

bool FrmMBmanager::RowSelected()
{
    const QString key = grid_->Cell(grid_->SelectedRow(), 0);
    if (key.isEmpty()) {
        currentKey_ = 0; // the blank row; the fields keep what they show
        return false;
    }
    currentKey_ = key.toLongLong();
    const DbResult found = QueryReportDatabase(
        QStringLiteral("select t.*, a.assortname, b.partname from (templet t inner join assortpart a "
                       "on t.assortid = a.assortid) inner join bodypart b on a.partid = b.partid where t.mbid = ?"),
        {currentKey_});
    if (Failed(found))
        return false;
    if (found.number == kNoRows) {
        // The template has gone meanwhile: nothing may be saved into its id.
        EmptyFields();
        currentKey_ = 0;
        return false;
    }
    const ado::Recordset& row = *found.data;
    const QString assortName = row.Text(9), partName = row.Text(10);
    const QString texts[] = {row.Text(4), row.Text(5), row.Text(6), row.Text(7)};

    combopart_->SetText(partName);
    SelectListEntryByText(combopart_); // refills the categories of that body part
    comboassort_->SetText(assortName);
    SelectListEntryByText(comboassort_);
    QWidget* fields[] = {text1_, text2_, text3_, text4_};
    for (int i = 0; i < 4; ++i)
        SetTextOf(fields[i], texts[i]);
    ApplyLook(false);
    SetSavebj(QString());
    return true;
}

void FrmMBmanager::SelectListEntryByText(PickBox* box)
{
    box->ChooseText(box->Text()); // the first entry of that text; none leaves the box as it is
}

void FrmMBmanager::Combopart_Click()
{
    if (combopart_->Chosen() < 0) {
        partTag_.clear();
        return;
    }
    const qint64 partId = combopart_->ChosenData().toLongLong();
    partTag_ = QString::number(partId);
    const DbResult categories =
        QueryReportDatabase(QStringLiteral("select * from assortpart where partid = ?"), {partId});
    if (Failed(categories))
        return;
    // The category's Tag stays until a category is chosen again.
    comboassort_->SetText(QString());
    comboassort_->SetEntries(Entries(categories));
}

void FrmMBmanager::Comboassort_Click()
{
    assortTag_ = comboassort_->Chosen() < 0 ? QString() : QString::number(comboassort_->ChosenData().toLongLong());
}

void FrmMBmanager::CboModality_Click()
{
    SetOpenModality(types_->Text());
    ButtnNew_Click();
    ResetTemplateGrid();
    LoadItemCaptions();
    LoadPartTree();
    currentKey_ = 0;
}

void FrmMBmanager::EmptyFields()
{
    for (QWidget* field : std::initializer_list<QWidget*>{text1_, text2_, text3_, text4_})
        SetTextOf(field, QString());
    combopart_->SetText(QString());
    comboassort_->SetText(QString());
}
