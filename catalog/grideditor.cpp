/*
 * Runs a table editor described by a spec: BuildControls makes the widgets, Form_Load fills them,
 * and the tool bar commands change the table first and the grid afterwards. mode_ carries the
 * state between commands: New and Update set it and enable the fields, Save acts on it, and
 * ChooseRow, Save and Delete return it to None. currentKey_ names the stored row that an update or
 * a delete works on and is read from column 0 of the grid. A refused or failed Save leaves mode_
 * as it is, so the user can correct the fields and save again.
 */
#include "grideditor.h"

#include "catalogmessages.h"
#include "controls/skin/skinsequence.h"
#include "forms/guardedhandler.h"
#include "core/modadoconnect.h"
#include "core/vbcontrols.h"
#include "forms/vbcolor.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>

namespace {

// The Pick field's grid cell when the row's id finds no entry, and the entries' ids, as 64-bit numbers.
QVariant IdValue(qint64 id)
{
    return QVariant::fromValue<qint64>(id);
}

} // namespace

GridEditor::GridEditor(const GridEditorSpec& spec, QWidget* parent) : SkinnedDialog(parent), spec_(spec)
{
    setObjectName(spec_.formName);
    setWindowTitle(spec_.caption);
    BuildControls();
}

GridEditor::~GridEditor()
{
    // Has to run here: once this destructor is done, spec_ and fields_ are gone and virtual calls
    // no longer reach GridEditor's overrides.
    UnloadBeforeDestroy();
}

void GridEditor::BuildControls()
{
    setFont(SongTiFont(10.5));
    controls_.SetAmbientFont(SongTiFont(10.5));
    SetBorderStyle(2);
    // The bar takes the place of the system caption, on top of the designed height.
    resize(TwipsToPixels(QRect(0, 0, spec_.formTwips.width(), spec_.formTwips.height() + kSkinBarHeight)).size());
    if (spec_.centreOnOwner && parentWidget()) {
        QRect place(QPoint(0, 0), size());
        place.moveCenter(parentWidget()->window()->geometry().center());
        move(place.topLeft());
    } else {
        CentreOnScreen(this);
    }

    bar_ = TitleBarProxy::FromSite(AddDesignedControl(controls_, SkinBarDesign(spec_.formTwips.width(), false)));

    pictool_ = new CatalogToolBar(this, spec_.toolTwips);
    for (const ToolButton& button : spec_.buttons)
        AddToolButton(controls_, button);
    // Button names tied to their commands. The table names five, while a spec may list fewer, as
    // the item names window does with three.
    const std::pair<const char*, void (GridEditor::*)()> commands[] = {
        {"ButtnNew", &GridEditor::New},   {"ButtnUpdate", &GridEditor::Update}, {"ButtnDel", &GridEditor::Delete},
        {"ButtnSave", &GridEditor::Save}, {"ButtnQuit", &GridEditor::Quit}};
    for (const auto& [name, command] : commands)
        controls_.Bind(QString::fromLatin1(name), QStringLiteral("Click"),
                       [this, command] { RunGuarded([this, command] { (this->*command)(); }); });

    if (spec_.types) {
        types_ = std::make_unique<TypeSelector>(this, *spec_.types);
        connect(types_.get(), &TypeSelector::Chosen, this,
                [this](const QString& type) { RunGuarded([this, type] { ChooseType(type); }); });
    }

    grid_ = new BandedGrid(this);
    grid_->setObjectName(QStringLiteral("MSHFlexGrid1"));
    grid_->setGeometry(TwipsToPixels(spec_.gridTwips));
    grid_->SetColumns(spec_.columns, 0xBBBBBB);
    grid_->Reset();
    connect(grid_, &BandedGrid::RowChosen, this, [this](int row) { RunGuarded([this, row] { ChooseRow(row); }); });

    picdata_ = new QWidget(this);
    picdata_->setObjectName(QStringLiteral("Picdata"));
    picdata_->setGeometry(TwipsToPixels(spec_.dataTwips));
    for (const GridField& f : spec_.fields) {
        auto* label = new QLabel(f.labelText, picdata_);
        label->setObjectName(f.labelName);
        label->setAttribute(Qt::WA_TranslucentBackground);
        label->move(vb::TwipsToPixels(f.labelTwips.x()), vb::TwipsToPixels(f.labelTwips.y()));
        // 1095 by 255 twips is the least size; a longer caption widens its label to the size hint
        // instead of being cut off.
        label->resize(TwipsToPixels(QRect(0, 0, 1095, 255)).size().expandedTo(label->sizeHint()));
        QWidget* field = nullptr;
        switch (f.kind) {
        case FieldKind::MultiLine: {
            auto* box = new QPlainTextEdit(picdata_);
            box->setTabChangesFocus(true);
            box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // a text box without scroll bars
            field = box;
            break;
        }
        case FieldKind::Pick:
            // pick_ is a second pointer to the same widget that goes into fields_. There is only
            // one such pointer, hence one Pick field for each window.
            field = pick_ = new PickBox(picdata_);
            break;
        default:
            field = new QLineEdit(picdata_);
            break;
        }
        field->setObjectName(f.name);
        field->setGeometry(TwipsToPixels(f.twips));
        field->setEnabled(false);
        // fields_ runs parallel to spec_.fields: index i means the same field in both, which the
        // loops below depend on.
        fields_.push_back(field);
    }
}

// The order matters: the connection must be open before the first query, and a type list that
// fails to load ends the load at that point, before or after the grid as typesBeforeGrid says.
void GridEditor::Form_Load()
{
    QList<QWidget*> below{grid_, picdata_, pictool_};
    if (types_)
        below << types_->Widgets();
    QStringList sites;
    for (const ToolButton& button : spec_.buttons)
        sites << button.name;
    LoadDialogSkin(spec_.caption, below, sites);

    if (spec_.ownConnection)
        OpenReportDatabase();
    if (types_ && spec_.typesBeforeGrid && !types_->Load())
        return;
    LoadGrid();
    if (spec_.pick && !spec_.pick->inGrid)
        LoadPick();
    if (types_ && !spec_.typesBeforeGrid && !types_->Load())
        return;
    // Comes last because the entries must be loaded first; LoadGrid has only put the row's text
    // into the Pick field, not chosen its entry.
    if (pick_)
        SelectPickEntry(grid_->SelectedRow());
}

// Fills the grid for the current type, or with all rows in a window without types, and shows row
// 1. Without a type, without rows or after an error the grid stays reset and currentKey_ is empty,
// so Update and Delete refuse.
void GridEditor::LoadGrid()
{
    grid_->Reset();
    if (types_) {
        if (openStatus_.isEmpty()) {
            currentKey_.clear();
            return;
        }
        types_->SetText(openStatus_);
    }
    const DbResult result =
        QueryReportDatabase(spec_.selectStatement, types_ ? QVariantList{openStatus_} : QVariantList{});
    if (result.number != 0) {
        // An empty result arrives as kNoRows and is an ordinary case, so only other numbers are
        // reported.
        if (result.number != kNoRows)
            ShowCritical(result.text, kSystemErrorTitle);
        currentKey_.clear();
    } else {
        std::vector<QStringList> rows;
        std::vector<QVariant> ids;
        rows.reserve(size_t(result.data->RecordCount()));
        ado::Recordset& records = *result.data;
        for (records.MoveFirst(); !records.Eof(); records.MoveNext()) {
            QStringList cells;
            for (int c = 0; c < int(spec_.columns.size()); ++c)
                cells << records.Text(c);
            rows.push_back(cells);
            // An id that does not convert still adds an empty QVariant. Skipping it would shift
            // the ids of all later rows up by one.
            if (spec_.rowIdColumn >= 0)
                ids.push_back(RowId(records.Field(spec_.rowIdColumn)).value_or(QVariant()));
        }
        grid_->SetRows(rows, ids, &BandedGrid::BandColour);
        // Rows count from 1, and row 1 exists here because an empty result took the branch above.
        grid_->SelectRow(1);
        ShowRow(1);
    }
    if (spec_.pick && spec_.pick->inGrid)
        LoadPick();
}

// Converts grid row ids and list entry ids alike, so that both hold the same 64-bit type when
// SelectPickEntry looks one up among the other. Gives nothing without a pick source or when toId
// rejects the value.
std::optional<QVariant> GridEditor::RowId(const QVariant& value) const
{
    if (!spec_.pick || !spec_.pick->toId)
        return std::nullopt;
    const std::optional<qint64> id = spec_.pick->toId(value);
    if (!id)
        return std::nullopt;
    return IdValue(*id);
}

void GridEditor::LoadPick()
{
    // Emptied before the query, so that a failure or an empty result does not leave the entries of
    // the previous type.
    pick_->SetEntries({});
    const DbResult result =
        QueryReportDatabase(spec_.pick->statement, types_ ? QVariantList{openStatus_} : QVariantList{});
    if (result.number == kNoRows)
        return;
    if (result.number != 0) {
        ShowCritical(result.text, kErrorTitle);
        return;
    }
    std::vector<std::pair<QString, QVariant>> entries;
    ado::Recordset& records = *result.data;
    for (records.MoveFirst(); !records.Eof(); records.MoveNext())
        if (const std::optional<QVariant> id = RowId(records.Field(spec_.pick->idColumn)))
            entries.emplace_back(records.Text(spec_.pick->textColumn), *id);
    pick_->SetEntries(entries);
}

// Turns the shown text into a chosen entry, which CheckFields may demand and Values binds. ShowRow
// must have run for the same row, since the fallback searches for the text now in the field.
void GridEditor::SelectPickEntry(int row)
{
    // The row's own id first: entries that share a name must not move the row to another parent.
    if (row < 1 || pick_->ChooseData(grid_->RowData(row)))
        return;
    pick_->ChooseText(pick_->Text(), spec_.pick->lastEqualText);
}

void GridEditor::ShowRow(int row)
{
    for (int i = 0; i < int(spec_.fields.size()); ++i)
        SetFieldText(i, grid_->Cell(row, spec_.fields[i].column));
    // Column 0 must hold the key for both key kinds, even where no field shows it.
    currentKey_ = grid_->Cell(row, 0);
}

QString GridEditor::FieldText(int index) const
{
    return TextOf(fields_.at(index));
}

void GridEditor::SetFieldText(int index, const QString& text)
{
    if (spec_.fields[index].kind == FieldKind::Pick)
        pick_->SetText(text);
    else
        SetTextOf(fields_[index], text);
}

void GridEditor::SetFieldsEnabled(bool enabled)
{
    for (int i = 0; i < int(fields_.size()); ++i)
        fields_[i]->setEnabled(enabled && spec_.fields[i].kind != FieldKind::Display);
}

// With the item names window the first field is Display, so this gives 1. A window of Display
// fields alone gives -1, which Focus ignores.
int GridEditor::FirstEditable() const
{
    for (int i = 0; i < int(spec_.fields.size()); ++i)
        if (spec_.fields[i].kind != FieldKind::Display)
            return i;
    return -1;
}

void GridEditor::Focus(int index, bool selectAll)
{
    if (index < 0)
        return;
    fields_[index]->setFocus();
    if (selectAll)
        SelectAllOf(fields_[index]);
}

// A number key counts only when it converts to something other than 0: "17" is a key, while an
// empty cell converts to 0 and is none.
bool GridEditor::HasKey(const QString& key) const
{
    return spec_.key == KeyKind::Typed ? !key.isEmpty() : key.toLongLong() != 0;
}

QVariant GridEditor::BoundKey(const QString& key) const
{
    return spec_.key == KeyKind::Typed ? QVariant(key) : IdValue(key.toLongLong());
}

// Selecting a row abandons a pending New or Update without asking: the fields take the row's cells
// and are disabled again.
void GridEditor::ChooseRow(int row)
{
    ShowRow(row);
    mode_ = EditMode::None;
    SetFieldsEnabled(false);
    if (pick_)
        SelectPickEntry(row);
}

void GridEditor::ChooseType(const QString& type)
{
    // Emptied before the load, because LoadGrid writes to the fields only when the new type has
    // rows.
    for (int index : spec_.clearOnTypeChange)
        SetFieldText(index, QString());
    // Set before LoadGrid, which binds it in the grid's query and, for a list that follows the
    // grid, in the list's query too.
    openStatus_ = type;
    LoadGrid();
}

void GridEditor::New()
{
    // Enabled first, since Qt gives no focus to a disabled widget. The selected row and
    // currentKey_ stay as they are; an insert uses neither.
    SetFieldsEnabled(true);
    for (int i = 0; i < int(fields_.size()); ++i)
        SetFieldText(i, QString());
    Focus(FirstEditable());
    mode_ = EditMode::Insert;
}

void GridEditor::Update()
{
    const int row = grid_->SelectedRow();
    if (!HasKey(currentKey_) || !HasKey(grid_->Cell(row, 0))) {
        ShowCritical(kNoRecord, kErrorTitle);
        return;
    }
    SetFieldsEnabled(true);
    // Fills the fields from the grid again, so that the edit starts from the selected row even
    // after New or Delete emptied them, and sets currentKey_ to that row's key.
    ShowRow(row);
    if (pick_)
        SelectPickEntry(row);
    Focus(FirstEditable(), true);
    mode_ = EditMode::Update;
}

// Goes through the fields in spec order and stops at the first refusal, with its message shown and
// the focus on that field. The key rule comes last and reads field 0, where a typed key has to be.
bool GridEditor::CheckFields()
{
    for (int i = 0; i < int(spec_.fields.size()); ++i) {
        const GridField& f = spec_.fields[i];
        if (f.kind == FieldKind::Display)
            continue;
        if (!f.emptyMessage.isEmpty() && FieldText(i).isEmpty()) {
            if (f.emptyIsHint)
                ShowInformation(f.emptyMessage, kHintTitle);
            else
                ShowCritical(f.emptyMessage, kErrorTitle);
            Focus(i);
            return false;
        }
        if (f.kind == FieldKind::Pick && !f.notChosenMessage.isEmpty() && pick_->Chosen() < 0) {
            if (f.clearWhenNotChosen)
                pick_->SetText(QString());
            ShowCritical(f.notChosenMessage, kErrorTitle);
            Focus(i);
            return false;
        }
    }
    if (spec_.key == KeyKind::Typed && spec_.keyRule && !spec_.keyRule(FieldText(0))) {
        ShowCritical(spec_.keyRuleMessage, kErrorTitle);
        Focus(0);
        return false;
    }
    return true;
}

// Only typed keys with a table in the spec are looked up, and an update that keeps its key skips
// the query.
bool GridEditor::KeyTaken(const QString& key) const
{
    if (spec_.key != KeyKind::Typed || spec_.table.isEmpty() || (mode_ == EditMode::Update && key == currentKey_))
        return false;
    // The key column's own collation decides what counts as the same key.
    QString statement = QStringLiteral("select count(*) from \"%1\" where %2 = ?").arg(spec_.table, spec_.keyColumn);
    QVariantList values{key};
    if (mode_ == EditMode::Update) {
        // Leaves out the row being changed. Where the collation ignores case, changing "ab1" to
        // "AB1" would otherwise find the row itself and be refused.
        statement += QStringLiteral(" and not (%1 = ?)").arg(spec_.keyColumn);
        values << currentKey_;
    }
    const DbResult result = QueryReportDatabase(statement, values);
    return result.number == 0 && result.data->Field(0).toLongLong() > 0;
}

// The order must match the placeholders of the spec's statements, as they are bound by position. A
// category update gives its name, the id of the chosen part and last its own number.
QVariantList GridEditor::Values(bool insert) const
{
    QVariantList values;
    for (int i = 0; i < int(spec_.fields.size()); ++i) {
        const GridField& f = spec_.fields[i];
        if (f.kind == FieldKind::Display)
            continue;
        values << (f.kind == FieldKind::Pick ? pick_->ChosenData() : QVariant(FieldText(i)));
    }
    if (insert ? spec_.typeInInsert : spec_.typeInUpdate)
        values << openStatus_;
    // The key as stored, not as typed, so that an update still finds its row when the key itself
    // is being changed.
    if (!insert)
        values << BoundKey(currentKey_);
    return values;
}

void GridEditor::Save()
{
    if (types_ && openStatus_.isEmpty()) {
        ShowCritical(kChooseTypeFirst, kErrorTitle);
        return;
    }
    if (mode_ == EditMode::None) {
        ShowCritical(kAlreadySaved, kErrorTitle);
        return;
    }
    if (!CheckFields())
        return;
    const bool insert = mode_ == EditMode::Insert;
    int row = grid_->SelectedRow();
    // An update needs a stored row: the blank row (after a change of type, say) has none.
    if (!insert && (!HasKey(currentKey_) || !HasKey(grid_->Cell(row, 0)))) {
        ShowCritical(kNoRecord, kErrorTitle);
        return;
    }
    if (KeyTaken(FieldText(0))) {
        ShowCritical(kDuplicateKey, kErrorTitle);
        Focus(0);
        return;
    }
    const DbResult result = ExecReportDatabase(insert ? spec_.insertStatement : spec_.updateStatement, Values(insert));
    if (result.number != 0) {
        ShowCritical(result.text, kErrorTitle);
        return;
    }
    // The statement succeeded but matched no row, for instance because the record has been deleted
    // elsewhere. The grid is left untouched.
    if (!insert && result.rowsAffected == 0) {
        ShowCritical(kNoRecord, kErrorTitle);
        return;
    }

    const QVariant id = pick_ ? pick_->ChosenData() : QVariant();
    if (insert) {
        QStringList cells;
        for (int c = 0; c < int(spec_.columns.size()); ++c)
            cells << QString();
        // No field shows a number key, so the database's new number is fetched here, right after
        // the insert and before any other statement runs.
        if (spec_.key == KeyKind::Number)
            cells[0] = QString::number(LastReportInsertId());
        for (int i = 0; i < int(spec_.fields.size()); ++i)
            cells[spec_.fields[i].column] = FieldText(i);
        row = grid_->AppendRow(cells, id, &BandedGrid::BandColour);
    } else {
        for (int i = 0; i < int(spec_.fields.size()); ++i)
            grid_->SetCell(row, spec_.fields[i].column, FieldText(i));
        // Keeps the hidden id in step with the new text; SelectPickEntry would otherwise return to
        // the old parent when the row is chosen again.
        grid_->SetRowData(row, id);
    }
    SetFieldsEnabled(false);
    // A typed key may have changed, and the next update or delete has to look for the new one.
    currentKey_ = grid_->Cell(row, 0);
    mode_ = EditMode::None;
}

void GridEditor::Delete()
{
    if (!HasKey(currentKey_)) {
        ShowCritical(spec_.selectFirstMessage, kSystemErrorTitle);
        return;
    }
    if (!ConfirmDelete(spec_.confirmDelete(currentKey_)))
        return;
    const DbResult result = ExecReportDatabase(spec_.deleteStatement, {BoundKey(currentKey_)});
    if (result.number != 0) {
        ShowCritical(result.text, kSystemErrorTitle);
        return;
    }
    if (result.rowsAffected == 0) {
        ShowCritical(kNoRecord, kErrorTitle);
        return;
    }
    // The statement deleted by currentKey_ while this removes the selected row, so the two must
    // name the same record.
    grid_->RemoveSelectedRow();
    SetFieldsEnabled(false);
    for (int i = 0; i < int(fields_.size()); ++i)
        SetFieldText(i, QString());
    // The row now selected supplies the current key although the fields stay empty; Update would
    // fill them from that row.
    currentKey_ = grid_->Cell(grid_->SelectedRow(), 0);
    mode_ = EditMode::None;
}

void GridEditor::Quit()
{
    Unload();
}
