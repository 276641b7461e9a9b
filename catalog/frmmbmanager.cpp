/*
 * Builds the template manager window and carries it through opening, resizing and closing. The
 * constructor creates the controls and connects their events; database work waits for Form_Load,
 * which opens a connection and then fills the window. Events reach their handlers through
 * RunGuarded, so an error in a handler ends there instead of passing into Qt or the control. Three
 * strings live outside the window and outlast it: callers can set them before it opens, and
 * loading and unloading clear the ones that must not carry over.
 */
#include "frmmbmanager.h"

#include "activex/stdfontobject.h"
#include "bandedgrid.h"
#include "catalogtoolbar.h"
#include "controls/button/huebtnproxy.h"
#include "controls/skin/skinsequence.h"
#include "forms/guardedhandler.h"
#include "core/modadoconnect.h"
#include "forms/vbcolor.h"
#include "pickbox.h"
#include "typeselector.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>

namespace {

// The design, in twips. The title bar takes the place of the system caption, so the window keeps
// its height on top of the designed client area.
constexpr int kFormWidth = 11880, kFormHeight = 8595 + kSkinBarHeight;
constexpr uint32_t kFormColour = 0xC0C0C0;
const QRect kPictool(0, 0, 11535, 975);
constexpr int kButtonTop = 120, kButtonWidth = 900, kButtonHeight = 735;
const TypeSelectorDesign kTypeSelector{QRect(120, 1080, 1695, 315), QStringLiteral("Label6"),
                                       QStringLiteral("请先选择报告类别"), QPoint(240, 1140),
                                       QRect(1875, 1080, 1020, 330)};
const QRect kTreeView1(120, 1560, 2775, 6855);
const QRect kGrid(3000, 1080, 8775, 2895);
const QRect kPicdata(3000, 4080, 8775, 4335);
constexpr uint32_t kHeaderColour = 0xC6C6C6, kCellColour = 0xF6F6F6;
constexpr uint32_t kBrowsingText = 0x404040, kEditingText = 0x000000;
// VB colours keep red in the low byte, so 0x0000C0 is a dark red, not a blue.
constexpr uint32_t kNameCaptionColour = 0x0000C0, kNameBack = 0xE0E0E0;

QColor Vb(uint32_t colour)
{
    return vb::ToQColor(colour);
}

// A child widget does not paint its Window colour by itself, so the palette change would have no
// effect without autoFillBackground.
void Fill(QWidget* widget, uint32_t colour)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Vb(colour));
    widget->setPalette(palette);
}

// Changes one role in a copy of the field's palette and keeps the rest, so the grey base of text4_
// survives each switch between browsing and editing.
void SetTextColour(QWidget* field, uint32_t colour)
{
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, Vb(colour));
    field->setPalette(palette);
}

// Names and positions a new widget and returns the same pointer with its own type, so creation and
// assignment fit on one line. Ownership stays with the Qt parent given at construction.
template <class W>
W* Place(W* widget, const QString& name, const QRect& twips)
{
    widget->setObjectName(name);
    widget->setGeometry(TwipsToPixels(twips));
    return widget;
}

// The values of the process that outlive each window.
struct ManagerValues {
    QString openStatus, savebj, openModality;
};
// The static is made on first use, so the setters work before any window exists.
ManagerValues& Values()
{
    static ManagerValues values;
    return values;
}

// The tool bar's buttons, left to right; the load button shows only in the load mode.
struct ManagerButton {
    const char* name;
    const char* caption;
    int left;
    const char* keys;
};
// Captions hold Chinese text and are read with fromUtf8; names and keys are ASCII and use
// fromLatin1. The first four stand 1080 twips apart, which leaves 180 between buttons 900 wide.
constexpr ManagerButton kToolButtons[] = {{"ButtnNew", "新建模板", 120, ""},  {"ButtnUpdate", "修改模板", 1200, ""},
                                          {"ButtnDel", "删除模板", 2280, ""},  {"ButtnSave", "保存模板", 3360, ""},
                                          {"ButtnLoad", "载入模板", 7200, ""}, {"ButtnQuit", "退出", 10680, "F5"}};

vb::StdFont SongTiButtonFont(double points, bool bold)
{
    vb::StdFont font;
    font.SetName(QStringLiteral("宋体"));
    font.SetSize(points);
    font.SetBold(bold);
    font.SetCharset(134); // GB2312
    return font;
}

// The load button's own look: a white picture part, a black caption part in white letters, a frame,
// 9.75 points bold.
void DesignLoadButton(const HueButtonProxy& button)
{
    // Runs after AddToolButton has applied the family's look and overrides it; the caption and the
    // tool tip set there stay.
    button.SetPersent(68);
    button.SetStyle(1);
    button.SetImageSize(16);
    button.SetColorPnormal(0xFFFFFF);
    button.SetColorPmove(0xFFFFFF);
    button.SetColorPdown(0xE0E0E0);
    button.SetColorTnormal(0);
    button.SetColorTmove(0);
    button.SetColorTdown(0);
    button.SetColorFnormal(0xFFFFFF);
    button.SetColorFmove(0xFFFFFF);
    button.SetColorFdown(0xFFFFFF);
    button.SetBorderStyleOut(1);
    button.SetFont(stdole::MakeFontObject(SongTiButtonFont(9.75, true)));
}

} // namespace

// Must be set before the window loads, since Form_Load compares it with "load" to decide whether
// the load button shows. It has to be set again for each opening, because unloading clears it.
void FrmMBmanager::SetOpenStatus(const QString& value)
{
    Values().openStatus = value;
}

void FrmMBmanager::SetSavebj(const QString& value)
{
    // Form_Load empties this value, so one set before the window loads does not last.
    Values().savebj = value;
}

void FrmMBmanager::SetOpenModality(const QString& value)
{
    Values().openModality = value;
}

QString FrmMBmanager::OpenStatus()
{
    return Values().openStatus;
}

QString FrmMBmanager::Savebj()
{
    return Values().savebj;
}

QString FrmMBmanager::OpenModality()
{
    return Values().openModality;
}

// Creates the controls without touching the database, so a failing connection shows up in
// Form_Load and not here.
FrmMBmanager::FrmMBmanager(QWidget* parent) : SkinnedDialog(parent)
{
    setObjectName(QStringLiteral("FrmMBmanager"));
    setWindowTitle(QStringLiteral("模板管理"));
    BuildControls();
}

FrmMBmanager::~FrmMBmanager()
{
    // Called here and not left to the base class: once this destructor has finished, the object is
    // no longer a FrmMBmanager and its own Form_Unload could not be reached.
    UnloadBeforeDestroy();
}

void FrmMBmanager::BuildControls()
{
    const QFont font = SongTiFont(10.5);
    const QFont bold = SongTiFont(10.5, true);
    setFont(font);
    // Set before the first control is added, so that the controls created below find it as their
    // ambient font.
    controls_.SetAmbientFont(font);
    SetBorderStyle(2); // sizable
    resize(TwipsToPixels(QRect(0, 0, kFormWidth, kFormHeight)).size());
    Fill(this, kFormColour);
    CentreOnScreen(this);

    bar_ = TitleBarProxy::FromSite(AddDesignedControl(controls_, SkinBarDesign(kFormWidth, false)));

    // The tool bar and its buttons.
    pictool_ = new CatalogToolBar(this, kPictool);
    // The buttons come after the bar because Qt stacks later siblings above earlier ones; created
    // first, they would be hidden behind it.
    for (const ManagerButton& design : kToolButtons) {
        const QString name = QString::fromLatin1(design.name);
        HueButtonProxy button = AddToolButton(controls_, {name, QString::fromUtf8(design.caption),
                                                          QRect(design.left, kButtonTop, kButtonWidth, kButtonHeight),
                                                          QString::fromLatin1(design.keys)});
        if (name == QLatin1String("ButtnLoad")) {
            DesignLoadButton(button);
            if (QWidget* widget = controls_.Site(name)->Control().Widget())
                widget->hide(); // until a load in the load mode shows it
        }
    }
    using Handler = void (FrmMBmanager::*)();
    // The table is gone when this function returns, so the lambda below copies the member pointer
    // out of the entry instead of referring to it.
    const struct {
        const char* name;
        Handler handler;
    } clicks[] = {{"ButtnNew", &FrmMBmanager::ButtnNew_Click},   {"ButtnUpdate", &FrmMBmanager::ButtnUpdate_Click},
                  {"ButtnDel", &FrmMBmanager::ButtnDel_Click},   {"ButtnSave", &FrmMBmanager::ButtnSave_Click},
                  {"ButtnLoad", &FrmMBmanager::ButtnLoad_Click}, {"ButtnQuit", &FrmMBmanager::ButtnQuit_Click}};
    for (const auto& click : clicks)
        controls_.Bind(QString::fromLatin1(click.name), QStringLiteral("Click"),
                       [this, handler = click.handler] { Guarded(handler); });

    // The report type selector.
    types_ = new TypeSelector(this, kTypeSelector);
    connect(types_, &TypeSelector::Chosen, this, [this] { Guarded(&FrmMBmanager::CboModality_Click); });

    // The tree of body parts and categories.
    tree_ = Place(new QTreeWidget(this), QStringLiteral("TreeView1"), kTreeView1);
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    // Guarded takes handlers without arguments, so this one, which needs the clicked node, calls
    // RunGuarded directly.
    connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) {
        RunGuarded([this, node] { TreeView1_Click(node); });
    });

    // The template grid.
    grid_ = Place(new BandedGrid(this), QStringLiteral("MSHFlexGrid1"), kGrid);
    grid_->SetColumns({{QStringLiteral("模板编号"), 1500, 4}, {QStringLiteral("模板名称"), 6930, 1}}, kHeaderColour);
    {
        QPalette palette = grid_->palette();
        palette.setColor(QPalette::Base, Vb(kCellColour));
        grid_->setPalette(palette);
    }
    // Done before RowChosen is connected, so no row selection can run while the template fields
    // below do not exist yet.
    ResetTemplateGrid();
    connect(grid_, &BandedGrid::RowChosen, this, [this] { Guarded(&FrmMBmanager::RowSelected); });

    // The fields of the selected template.
    picdata_ = Place(new QWidget(this), QStringLiteral("Picdata"), kPicdata);
    Fill(picdata_, kFormColour);
    // Positions count from the corner of picdata_, not of the window. Label6 is absent because the
    // type selector holds it; Label() looks in both places.
    const struct {
        const char* name;
        const char* caption;
        QPoint at;
    } labels[] = {{"Label7", "模板名称", {120, 180}}, {"Label1", "检查部位", {120, 600}},
                  {"Label2", "二级分类", {4440, 600}}, {"Label3", "检查名称", {120, 1000}},
                  {"Label4", "检查所见", {120, 1440}}, {"Label5", "诊断意见", {120, 3480}}};
    for (const auto& design : labels) {
        auto* label = new QLabel(QString::fromUtf8(design.caption), picdata_);
        label->setObjectName(QString::fromLatin1(design.name));
        label->setFont(bold);
        label->move(vb::TwipsToPixels(design.at.x()), vb::TwipsToPixels(design.at.y()));
        // The size depends on the font, so this has to follow setFont; otherwise the bold caption
        // could be cut off.
        label->adjustSize();
        labels_ << label;
    }
    {
        // first() is Label7, the template name, because it heads the table above. Reordering that
        // table would colour another caption.
        QPalette palette = labels_.first()->palette();
        palette.setColor(QPalette::WindowText, Vb(kNameCaptionColour));
        labels_.first()->setPalette(palette);
    }
    text4_ = Place(new QLineEdit(picdata_), QStringLiteral("Text4"), QRect(1160, 120, 7500, 330));
    {
        QPalette palette = text4_->palette();
        palette.setColor(QPalette::Base, Vb(kNameBack));
        text4_->setPalette(palette);
    }
    combopart_ = Place(new PickBox(picdata_), QStringLiteral("Combopart"), QRect(1160, 555, 2775, 330));
    comboassort_ = Place(new PickBox(picdata_), QStringLiteral("Comboassort"), QRect(5400, 555, 3255, 330));
    text1_ = Place(new QLineEdit(picdata_), QStringLiteral("Text1"), QRect(1155, 960, 7500, 330));
    text2_ = Place(new QPlainTextEdit(picdata_), QStringLiteral("Text2"), QRect(1160, 1395, 7500, 1935));
    text3_ = Place(new QPlainTextEdit(picdata_), QStringLiteral("Text3"), QRect(1160, 3420, 7500, 795));
    for (QPlainTextEdit* box : {text2_, text3_})
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (QWidget* field : std::initializer_list<QWidget*>{text4_, combopart_, comboassort_, text1_, text2_, text3_})
        field->setFont(bold);
    connect(combopart_, &PickBox::EntryChosen, this, [this] { Guarded(&FrmMBmanager::Combopart_Click); });
    connect(comboassort_, &PickBox::EntryChosen, this, [this] { Guarded(&FrmMBmanager::Comboassort_Click); });
    // Calls ApplyLook directly, since SetEditingLook goes through EnsureLoaded first, and loading
    // has no place in the constructor.
    ApplyLook(false);
}

// A template because handlers may differ in return type; the result is dropped. The call runs
// inside RunGuarded, which matters for Qt connections, as Qt does not support exceptions thrown
// out of a slot.
template <class R>
void FrmMBmanager::Guarded(R (FrmMBmanager::*handler)())
{
    RunGuarded([this, handler] { (this->*handler)(); });
}

// Finds a caption by its design number, first at the type selector and then among the template
// captions: 6 gives the selector's label, 7 the template name. An unknown number gives null, which
// the caller has to check.
QLabel* FrmMBmanager::Label(int number) const
{
    const QString name = QStringLiteral("Label%1").arg(number);
    if (types_->Label()->objectName() == name)
        return types_->Label();
    for (QLabel* label : labels_)
        if (label->objectName() == name)
            return label;
    return nullptr;
}

QComboBox* FrmMBmanager::CboModality() const
{
    return types_->Box();
}

// Asks isHidden and not isVisible, because isVisible is also false while the window itself is not
// on screen. A missing site or widget counts as not shown.
bool FrmMBmanager::LoadButtonShown() const
{
    const ControlSite* site = controls_.Site(QStringLiteral("ButtnLoad"));
    return site && site->Control().Widget() && !site->Control().Widget()->isHidden();
}

void FrmMBmanager::SetEditingLook(bool editing)
{
    EnsureLoaded();
    ApplyLook(editing);
}

// Changes all six fields together, so they cannot end up partly editable. Browsing uses read-only
// and locked instead of disabled, which keeps the text readable in its own grey, 0x404040; editing
// turns it black.
void FrmMBmanager::ApplyLook(bool editing)
{
    const uint32_t colour = editing ? kEditingText : kBrowsingText;
    for (QLineEdit* line : {text1_, text4_})
        line->setReadOnly(!editing);
    for (QPlainTextEdit* box : {text2_, text3_})
        box->setReadOnly(!editing);
    for (PickBox* box : {combopart_, comboassort_})
        box->SetLocked(!editing);
    for (QWidget* field : std::initializer_list<QWidget*>{text1_, text2_, text3_, text4_, combopart_, comboassort_})
        SetTextColour(field, colour);
}

// The edit state is cleared before the connection is tried, so even a failed load leaves no
// earlier template key behind.
void FrmMBmanager::Form_Load()
{
    // The load button belongs to the load mode only.
    if (ControlSite* site = controls_.Site(QStringLiteral("ButtnLoad")); site && site->Control().Widget())
        site->Control().Widget()->setVisible(OpenStatus() == QLatin1String("load"));
    QStringList buttons;
    for (const ManagerButton& design : kToolButtons)
        buttons << QString::fromLatin1(design.name);
    // The template fields and their captions are not listed, because they are children of picdata_
    // and move with it.
    QList<QWidget*> below{pictool_, picdata_, tree_, grid_};
    below << types_->Widgets();
    LoadDialogSkin(QStringLiteral("模板管理"), below, buttons);

    // Each opening starts without an edit and without a template, whatever the last one left:
    // no command can reach a template this opening does not show.
    currentKey_ = 0;
    SetSavebj(QString());

    // The window's own connection replaces the shared one; when it cannot be opened the shared
    // one stays, so the report window behind can still save its report.
    const auto shared = gReportConn;
    try {
        OpenReportDatabase();
    } catch (...) {
        // The local copy has kept the old connection alive, so it can be put back whatever the
        // failed attempt did to the global. The rethrow then skips the rest of the load and passes
        // the original error on.
        gReportConn = shared;
        throw;
    }
    LoadPartTree();
    ResetTemplateGrid();
    LoadItemCaptions();
    types_->Load(); // a failure has shown its box and ends the load
}

// BuildControls sizes the window before it creates the bar, so a resize handled that early must
// find pictool_ null and skip it. Only the width follows the window; the height stays as designed.
void FrmMBmanager::Form_Resize()
{
    SkinnedDialog::Form_Resize();
    if (pictool_)
        pictool_->resize(width(), pictool_->height());
}

void FrmMBmanager::Form_Unload()
{
    // The load mode lasts one opening, whichever way the window closes.
    SetOpenStatus(QString());
    SkinnedDialog::Form_Unload();
}

void FrmMBmanager::ButtnQuit_Click()
{
    SetOpenStatus(QString());
    Unload();
}

void FrmMBmanager::ResetTemplateGrid()
{
    grid_->Reset(kCellColour);
}

// Rows count from 1 here and from 0 in the grid, so row 3 selects index 2. Row 0, a negative row
// or one past the last is ignored, which on an empty grid means every row.
void FrmMBmanager::SelectGridRow(int row)
{
    EnsureLoaded();
    if (row < 1 || row > grid_->DataRows())
        return;
    grid_->setCurrentCell(row - 1, 0); // as the user selects it: the row selection runs
}
