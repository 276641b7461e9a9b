/*
 * Edits the print layout of one report type and writes it to that type's options file. The
 * constructor builds the controls; Form_Load makes panel_ from them, fills the lists and calls
 * LoadSettings, and choosing another type refills the item lists and loads its file. Saving runs
 * ValidateSettings and then SaveSettings, which relies on the selections the first has proved
 * present, and unloads the form on success. openStatus_ names the type being edited, boxes_ finds
 * the text boxes by name, and fontSlots_ holds the fonts until they are saved.
 */
#include "frmprintset.h"

#include "controls/skin/skinsequence.h"
#include "forms/guardedhandler.h"
#include "core/modadoconnect.h"
#include "core/modini.h"
#include "core/optionfiles.h"
#include "core/reportcolumns.h"
#include "forms/msgbox.h"
#include "forms/vbcolor.h"
#include "print/currentprinter.h"
#include "print/printercatalog.h"
#include "text/cp936.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

namespace {

const QString kErrorTitle = QStringLiteral("错误");
const QString kSetupTitle = QStringLiteral("设置错误");
const QString kNone = QStringLiteral("<无>");

// In twips, like the coordinates in BuildControls and BuildMockup, which Px or vb::TwipsToPixels
// turns into pixels.
constexpr int kFormWidth = 10365, kFormHeight = 8595;
const QRect kPicture1(3720, 450, 6495, 7695);
constexpr uint32_t kMockupLineColour = 0x0000C0;

struct FontButton {
    const char* name;
    const char* caption;
};
// The position decides the font slot, which counts from 1: D2Fontset at index 5 edits
// fontSlots_[6], which is saved in section font6. Reordering the entries would give the buttons
// other fonts.
constexpr FontButton kFontButtons[kFontSlots] = {
    {"A1Fontset", "报告标题一"}, {"B1Fontset", "报告标题二"}, {"C1Fontset", "基本信息标题"},
    {"C2Fontset", "基本信息"},   {"D1Fontset", "报告内容标题"}, {"D2Fontset", "报告内容"},
    {"E1Fontset", "署名标题"},   {"E2Fontset", "署名"},       {"F1Fontset", "报告尾部注释"}};

// A number box: its control, its key, its label and the message of its number check.
struct NumberBox {
    // Object name of the control and its key in boxes_.
    const char* name;
    // Key in the file's parameter section.
    const char* key;
    const char* label;
    const char* notNumber;
    // Shown for a value below 0, and for Zoom also at 0.
    const char* negative;
};
// The order is relied on by index. ValidateSettings adds up entries 0 and 1 (top, bottom) and 2
// and 3 (left, right), BuildControls places 0 to 5 in its rows, and BuildMockup takes 6 to 9 for
// the section spacings.
constexpr NumberBox kNumberBoxes[] = {
    {"Ttop", "bTop", "上边距", "上边距应该为数字", "上边距不能小于0"},
    {"Tbotton", "bBotton", "下边距", "下边距应该为数字", "下边距不能小于0"},
    {"Tleft", "bLeft", "左边距", "左边距应该为数字", "左边距不能小于0"},
    {"Tright", "bRight", "右边距", "右边距应该为数字", "右边距不能小于0"},
    {"Thjj", "hjj", "行距一", "行间距应该为数字", "行间距不能小于0"},
    {"Thjj2", "hjj2", "行距二", "行间距应该为数字", "行间距不能小于0"},
    {"Tdjj1", "djj1", "段距一", "段距一应该为数字", "段距一不能小于0"},
    {"Tdjj2", "djj2", "段距二", "段距二应该为数字", "段距二不能小于0"},
    {"Tdjj3", "djj3", "段距三", "段距三应该为数字", "段距三不能小于0"},
    {"Tdjj4", "djj4", "段距四", "段距四应该为数字", "段距四不能小于0"},
    {"Tpicwidth", "PicWidth", "图像宽度：", "图片大小应该为数字", "图片大小不能小于0"},
    {"Tpicheight", "PicHeight", "图像高度：", "图片大小应该为数字", "图片大小不能小于0"},
    {"Tzoom", "Zoom", "预览倍数：", "预览倍数应该为数字", "预览倍数应该大于0"},
};

QRect Px(const QRect& twips)
{
    return TwipsToPixels(twips);
}

// The form of the font flags in the file; the two check boxes are written as 1 and 0 instead.
QString Flag(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

// Seven significant digits drop the noise of widening a float: 10.1 held as a float becomes
// 10.10000038 as a double and is still written as 10.1.
QString Decimal(double v)
{
    return QString::number(v, 'g', 7);
}

// Selects the text as well, so that typing replaces the refused value. A combo box without a line
// edit just gets the focus.
void Focus(QWidget* w)
{
    w->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
}

} // namespace

Frmprintset::Frmprintset(QWidget* parent) : SkinnedDialog(parent)
{
    setObjectName(QStringLiteral("Frmprintset"));
    setWindowTitle(QStringLiteral("打印设置"));
    BuildControls();
}

Frmprintset::~Frmprintset()
{
    // Has to run in this destructor: in a base class's, the members of this class would be gone
    // and virtual calls would no longer reach it.
    UnloadBeforeDestroy();
}

// Gives null for a name that was not registered in boxes_.
QLineEdit* Frmprintset::Box(const QString& name)
{
    EnsureLoaded();
    return boxes_.value(name);
}

// A name without a site gives a default-made proxy.
HueButtonProxy Frmprintset::Button(const QString& name)
{
    EnsureLoaded();
    ControlSite* site = controls_.Site(name);
    return site ? HueButtonProxy(site->Control().Dispatch()) : HueButtonProxy();
}

// Worked out from openStatus_ at each call, so loading and saving follow the type being edited.
QString Frmprintset::File() const
{
    return OptionsFile(openStatus_);
}

void Frmprintset::BuildControls()
{
    setFont(SongTiFont(9));
    controls_.SetAmbientFont(SongTiFont(9));
    SetBorderStyle(1);
    setFixedSize(Px(QRect(0, 0, kFormWidth, kFormHeight)).size());
    CentreOnScreen(this);

    bar_ = TitleBarProxy::FromSite(AddDesignedControl(controls_, SkinBarDesign(kFormWidth, false)));

    auto label = [this](const QString& text, int x, int y, QWidget* parent = nullptr) {
        auto* l = new QLabel(text, parent ? parent : this);
        l->move(vb::TwipsToPixels(x), vb::TwipsToPixels(y));
        // No layout manages the labels, so they have to take the size of their text here.
        l->adjustSize();
        return l;
    };
    auto combo = [this](const QString& name, const QRect& twips, QWidget* parent = nullptr) {
        auto* c = new QComboBox(parent ? parent : this);
        c->setObjectName(name);
        c->setGeometry(Px(twips));
        return c;
    };
    auto edit = [this](const QString& name, const QRect& twips, QWidget* parent = nullptr) {
        auto* e = new QLineEdit(parent ? parent : this);
        e->setObjectName(name);
        e->setGeometry(Px(twips));
        // LoadSettings, ValidateSettings and SaveSettings look the boxes up by name and use the
        // pointer unchecked, so a name in kNumberBoxes without a registered box would crash them.
        boxes_.insert(name, e);
        return e;
    };
    auto button = [this](const QString& name, const QRect& twips, const QString& caption) {
        HueButtonProxy b(AddDesignedControl(controls_, QString::fromUtf16(kHuebtnProgId), name, twips)->Control().Dispatch());
        DesignDialogButton(b, caption, 0, ButtonFont::FromForm);
        return b;
    };

    label(QStringLiteral("请先选择报告类别"), 120, 510);
    cboModality_ = combo(QStringLiteral("CboModality"), QRect(1680, 450, 1920, 330));
    cboModality_->setEditable(true);
    // The box is editable so that it can show openStatus_ as plain text; NoInsert keeps typed text
    // from becoming a type in the list.
    cboModality_->setInsertPolicy(QComboBox::NoInsert);
    cboModality_->setFont(SongTiFont(10.5, true));
    // activated comes from the user's choice and not from setCurrentIndex or setEditText, so the
    // changes that LoadSettings makes to this box do not start another load.
    connect(cboModality_, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { RunGuarded([&] { CboModality_Click(index); }); });

    label(QStringLiteral("报告字体设置"), 120, 900);
    for (int i = 0; i < kFontSlots; ++i) {
        const QString name = QString::fromLatin1(kFontButtons[i].name);
        // Three buttons to a row: i = 4 falls in column 1 of row 1, at x = 120 + 1180 = 1300 and y
        // = 1170 + 390 = 1560.
        button(name, QRect(120 + (i % 3) * 1180, 1170 + (i / 3) * 390, 1120, 330), QString::fromUtf8(kFontButtons[i].caption));
        // The slot number is copied into the handler, since i has moved on by the time of a click.
        controls_.Bind(name, QStringLiteral("Click"), [this, slot = i + 1] { RunGuarded([&] { FontButton_Click(slot); }); });
    }
    button(QStringLiteral("LineSet"), QRect(120, 2400, 1500, 330), QStringLiteral("报告横线颜色"));
    auto* swatch = new QLineEdit(this);
    swatch->setObjectName(QStringLiteral("Tlinecolor"));
    swatch->setReadOnly(true);
    swatch->setFrame(false);
    swatch->setGeometry(Px(QRect(1800, 2535, 855, 45)));

    label(QStringLiteral("打印机设置"), 120, 2850);
    const char* const panelLabels[] = {"打 印 机：", "打印纸张：", "颜色模式：", "打印方向：", "打印质量："};
    const char* const panelNames[] = {"cboPrinter", "ComboPaper", "ComboColor", "ComboDirection", "ComboQuality"};
    QComboBox* panelCombos[5];
    for (int i = 0; i < 5; ++i) {
        label(QString::fromUtf8(panelLabels[i]), 120, 3150 + i * 390);
        panelCombos[i] = combo(QString::fromLatin1(panelNames[i]), QRect(1200, 3090 + i * 390, 2400, 300));
    }
    // Being editable, the box can hold text that matches no listed printer; ValidateSettings
    // checks for that.
    panelCombos[0]->setEditable(true);
    panelCombos[0]->setInsertPolicy(QComboBox::NoInsert);
    // Filled by position, so the order of panelNames has to match the fields of
    // PrinterPanel::Controls, with the colour swatch last.
    panelControls_ = {panelCombos[0], panelCombos[1], panelCombos[2], panelCombos[3], panelCombos[4], swatch};

    // Margins and spacings two to a row; the section spacings stand in the mock-up.
    const int rows[] = {5100, 5100, 5460, 5460, 5820, 5820};
    for (int i = 0; i < 6; ++i) {
        // Even entries stand on the left, odd ones on the right: i = 3 (Tright) has its label at x
        // = 1860 and its box at 1860 + 720 = 2580, in the row at 5460.
        const int x = (i % 2) ? 1860 : 120;
        label(QString::fromUtf8(kNumberBoxes[i].label), x, rows[i] + 45);
        edit(QString::fromLatin1(kNumberBoxes[i].name), QRect(x + 720, rows[i], 900, 300));
    }
    label(QStringLiteral("图像宽度："), 120, 6285);
    edit(QStringLiteral("Tpicwidth"), QRect(1080, 6240, 660, 300));
    label(QStringLiteral("图像高度："), 1860, 6285);
    edit(QStringLiteral("Tpicheight"), QRect(2820, 6240, 720, 300));
    label(QStringLiteral("预览倍数："), 120, 6645);
    edit(QStringLiteral("Tzoom"), QRect(1080, 6600, 660, 300));
    chkpic_ = new QCheckBox(QStringLiteral("是否打印图像"), this);
    chkpic_->setObjectName(QStringLiteral("Chkpic"));
    chkpic_->setGeometry(Px(QRect(1860, 6600, 1700, 300)));
    chkjy_ = new QCheckBox(QStringLiteral("是否打印建议"), this);
    chkjy_->setObjectName(QStringLiteral("Chkjy"));
    // Hidden, yet LoadSettings still sets it and SaveSettings still writes it, so the file's bjy
    // flag survives a save.
    chkjy_->setVisible(false);
    label(QStringLiteral("行距一： 指各打印项目之间的行距"), 120, 7020);
    label(QStringLiteral("行距二： 指报告内容的行距"), 120, 7290);

    button(QStringLiteral("buttonSave"), QRect(480, 7800, 1320, 450), QStringLiteral("确  定"));
    button(QStringLiteral("buttonBack"), QRect(2160, 7800, 1320, 450), QStringLiteral("返  回"));
    controls_.Bind(QStringLiteral("buttonSave"), QStringLiteral("Click"), [this] { RunGuarded([this] { buttonSave_Click(); }); });
    controls_.Bind(QStringLiteral("buttonBack"), QStringLiteral("Click"), [this] { RunGuarded([this] { Unload(); }); });
    // panel_ is made in Form_Load, after this binding, so the handler reads the member at the
    // click and not now.
    controls_.Bind(QStringLiteral("LineSet"), QStringLiteral("Click"), [this] { RunGuarded([this] { panel_->PickLineColor(); }); });

    auto* picture = new QWidget(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setGeometry(Px(kPicture1));
    // Without this the white set in the palette below would not be painted.
    picture->setAutoFillBackground(true);
    QPalette white = picture->palette();
    white.setColor(QPalette::Window, Qt::white);
    picture->setPalette(white);
    BuildMockup(picture);
}

// Builds the picture of the page; its controls are children of picture, so their coordinates start
// at its corner. The slots are numbered by place: 0 to 19 the information grid, 20 to 24 the
// content sections, 25 to 27 the signatures. Slot k belongs to the keys xm and id with number k +
// 1 in the file, so moving a slot's number changes what saved files mean.
void Frmprintset::BuildMockup(QWidget* picture)
{
    auto* placeholder = new QLabel(QStringLiteral("XXXXXXXXXXXXXXXXXXXXXXXXX"), picture);
    placeholder->setFont(SongTiFont(15.75, true));
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setGeometry(Px(QRect(0, 120, kPicture1.width(), 420)));
    auto* head = new QLineEdit(picture);
    head->setObjectName(QStringLiteral("Txthead"));
    head->setFont(SongTiFont(12, true));
    head->setAlignment(Qt::AlignCenter);
    head->setGeometry(Px(QRect(600, 600, 5295, 360)));
    boxes_.insert(head->objectName(), head);

    auto line = [picture](int y) {
        auto* l = new QWidget(picture);
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, vb::ToQColor(kMockupLineColour));
        l->setPalette(p);
        // The thickness is 2 pixels outright, while the other figures are converted from twips.
        l->setGeometry(vb::TwipsToPixels(120), vb::TwipsToPixels(y), vb::TwipsToPixels(6255), 2);
    };
    auto slot = [this, picture](int k, const QRect& twips) {
        auto* c = new QComboBox(picture);
        c->setObjectName(QStringLiteral("Comboxm%1").arg(k));
        c->setGeometry(Px(twips));
        // The number k is captured by value, so one handler serves the slots and still knows which
        // list was used.
        connect(c, qOverload<int>(&QComboBox::activated), this, [this, k](int index) {
            RunGuarded([&] { Comboxm_Click(k, index); });
        });
        comboxm_[size_t(k)] = c;
    };
    // The information grid: five rows of four, a line after the first and after the last row.
    const int gridRows[] = {1080, 1620, 2010, 2400, 2790};
    // Row 2, column 1 is slot 9, at x = 120 + 1575 = 1695 and y = 2010.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 4; ++c)
            slot(r * 4 + c, QRect(120 + c * 1575, gridRows[r], 1500, 300));
    line(1470);
    line(3180);
    // The content sections with their spacings between them.
    for (int s = 0; s < 5; ++s) {
        slot(20 + s, QRect(120, 3300 + s * 720, 6255, 300));
        // Five sections have four gaps, so the last one gets no spacing box. For s = 1 the box is
        // entry 7 (Tdjj2) at y = 3660 + 720 = 4380, under slot 21 at y = 4020.
        if (s < 4) {
            auto* l = new QLabel(QString::fromUtf8(kNumberBoxes[6 + s].label), picture);
            l->move(vb::TwipsToPixels(240), vb::TwipsToPixels(3705 + s * 720));
            auto* e = new QLineEdit(picture);
            e->setObjectName(QString::fromLatin1(kNumberBoxes[6 + s].name));
            e->setGeometry(Px(QRect(960, 3660 + s * 720, 720, 285)));
            boxes_.insert(e->objectName(), e);
        }
    }
    // The signatures: line one in column 4, line two in columns 3 and 4.
    slot(25, QRect(120 + 3 * 1575, 6540, 1500, 300));
    slot(26, QRect(120 + 2 * 1575, 6900, 1500, 300));
    slot(27, QRect(120 + 3 * 1575, 6900, 1500, 300));
    line(7290);
    auto* foot = new QLineEdit(picture);
    foot->setObjectName(QStringLiteral("Txtfoot"));
    foot->setGeometry(Px(QRect(120, 7350, 6255, 285)));
    boxes_.insert(foot->objectName(), foot);
}

// The order matters: panel_ has to exist before FillOptionLists uses it, and LoadSettings comes
// last because it selects entries in lists that the calls before it fill.
void Frmprintset::Form_Load()
{
    LoadDialogSkin(QStringLiteral("打印设置"), {}, {});
    panel_ = std::make_unique<PrinterPanel>(panelControls_);
    FillOptionLists();
    FillItemLists(openStatus_);
    panel_->InitPrinterCodes();
    LoadSettings();
}

void Frmprintset::FillOptionLists()
{
    panel_->FillOptionLists();
    cboModality_->clear();
    const DbResult types = QueryReportDatabase(QStringLiteral("select * from ICPModalityConfig"));
    // An answer without rows is no error and leaves the list empty; other failures are reported
    // and the form still opens.
    if (types.number == 0) {
        ado::Recordset& rows = *types.data;
        for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext())
            cboModality_->addItem(rows.Text(1));
    } else if (types.number != kNoRows) {
        MsgBox(types.text, vb::vbCritical, kErrorTitle);
    }
    // A combo box selects the first item added to it; this undoes that, so no type looks chosen
    // before the user picks one.
    cboModality_->setCurrentIndex(-1);
}

// Puts the items of one report type into the lists of the page slots. Because the entry for none
// takes index 0, the item in place k by xmid has index k, and that index is what the file keeps
// under xm. A failed query leaves the lists as they were; a type without rows leaves just the
// entry for none.
void Frmprintset::FillItemLists(const QString& type)
{
    const DbResult items = QueryReportDatabase(QStringLiteral("select * from bgxm where bglx = ? order by xmid"), {type});
    if (items.number != 0 && items.number != kNoRows) {
        MsgBox(items.text, vb::vbCritical, kErrorTitle);
        return;
    }
    QStringList captions;
    if (items.number == 0) {
        ado::Recordset& rows = *items.data;
        // A type has 27 items; further rows are not listed.
        for (rows.MoveFirst(); !rows.Eof() && captions.size() < kReportItemCount; rows.MoveNext())
            captions << rows.Text(1);
    }
    for (QComboBox* list : comboxm_) {
        list->clear();
        list->addItem(kNone);
        // The column kept as item data is what SaveSettings writes under id, next to the index
        // under xm.
        for (int k = 1; k <= captions.size(); ++k)
            list->addItem(captions[k - 1], Col(*ItemColumn(k)));
        list->setCurrentIndex(-1);
    }
}

// Needed before a file is loaded: LoadSettings selects an item just where the file has a usable
// value, so without this the choices of the former type would stay in the other lists.
void Frmprintset::ClearSelections()
{
    for (QComboBox* list : comboxm_)
        list->setCurrentIndex(-1);
    for (QComboBox* list : {panelControls_.cboPrinter, panelControls_.ComboPaper, panelControls_.ComboColor,
                            panelControls_.ComboDirection, panelControls_.ComboQuality})
        list->setCurrentIndex(-1);
}

void Frmprintset::LoadSettings()
{
    // Without a type there is no file to read, and the form opens with empty boxes.
    if (openStatus_.isEmpty())
        return;
    cboModality_->setEditText(openStatus_);
    ClearSelections();
    const PrintLayoutFile file = PrintLayoutFile::Read(File());
    const QString p = QStringLiteral("parameter");
    // The boxes get the text as it stands in the file and not the parsed number, so an unusable
    // value is seen by the user and refused on saving instead of turning into 0.
    for (const NumberBox& box : kNumberBoxes)
        boxes_.value(QString::fromLatin1(box.name))->setText(file.Text(p, QString::fromLatin1(box.key)));
    boxes_.value(QStringLiteral("Txthead"))->setText(file.Text(p, QStringLiteral("rpthead")));
    boxes_.value(QStringLiteral("Txtfoot"))->setText(file.Text(p, QStringLiteral("rptfoot")));
    chkpic_->setChecked(ParseLayoutFlag(file.Text(p, QStringLiteral("bpic"))).value_or(false));
    chkjy_->setChecked(ParseLayoutFlag(file.Text(p, QStringLiteral("bjy"))).value_or(false));
    const PrintLayout values = file.Values(); // unusable numbers read as 0, flags as false
    panel_->SetLineColor(values.LineColor);
    // A working copy: the font buttons change it, and the file gets it when the form is saved.
    fontSlots_ = values.fonts;

    for (int n = 1; n <= kPageSlots; ++n) {
        const auto item = ParseLayoutNumber(values.xm[n]);
        // A fraction is cut off, so 3.7 means item 3. An empty or unusable text gives 0, which
        // selects nothing.
        const int k = item ? int(std::trunc(*item)) : 0;
        QComboBox* list = comboxm_[size_t(n - 1)];
        // The last test covers a type with fewer items than when the file was written: 20 items
        // make a list of 21 entries, so 20 is selected and 21 is passed over.
        if (k >= 1 && k <= kReportItemCount && k < list->count())
            list->setCurrentIndex(k);
    }

    // With no printer installed there is nothing to select.
    if (panelControls_.cboPrinter->count() > 0) {
        // The printer is settled before the paper further down, since the papers depend on the
        // printer.
        panel_->SelectPrinterNamed(CurrentPrinter().DeviceName());
        if (values.mPrinter != CurrentPrinter().DeviceName())
            panel_->SelectPrinterNamed(values.mPrinter);
    }
    // An empty or unusable paper code leaves no paper selected; an unlisted one leaves the
    // printer's own paper selected.
    if (const auto paper = ParseLayoutNumber(values.mPaper))
        panel_->SelectPaper(uint32_t(std::max(0.0, *paper)));
    else
        panelControls_.ComboPaper->setCurrentIndex(-1);
    // Text that is not a number is looked up as code 0.
    auto code = [](const QString& text) { return int(ParseLayoutNumber(text).value_or(0)); };
    PrinterPanel::SelectCode(panelControls_.ComboColor, panel_->ColorCodes, code(values.mColor));
    PrinterPanel::SelectCode(panelControls_.ComboDirection, panel_->DirectionCodes, code(values.mDirection));
    PrinterPanel::SelectCode(panelControls_.ComboQuality, panel_->QualityCodes, code(values.mQuality));
}

// Changes the type being edited once its options file is known to exist. openStatus_ is set after
// that test, so with a missing file the form goes on with the former type and its values.
void Frmprintset::CboModality_Click(int index)
{
    if (index < 0)
        return;
    const QString picked = cboModality_->itemText(index);
    const QString file = OptionsFile(picked);
    if (!file.isEmpty() && QFileInfo(file).isFile()) {
        openStatus_ = picked;
        // Comes before LoadSettings, which selects by index in the lists filled here.
        FillItemLists(openStatus_);
        LoadSettings();
        return;
    }
    MsgBox(picked + QStringLiteral("对应的配置文件丢失，不能进行打印设置操作"), vb::vbCritical, kErrorTitle);
    // The order matters: setting index -1 clears the text of an editable box, so the former type's
    // name has to be put back afterwards.
    cboModality_->setCurrentIndex(-1);
    cboModality_->setEditText(openStatus_);
}

// Choosing the entry for none empties the list's display. SaveSettings treats index 0 and -1
// alike, as no item.
void Frmprintset::Comboxm_Click(int k, int index)
{
    if (index == 0)
        comboxm_[size_t(k)]->setCurrentIndex(-1);
}

void Frmprintset::FontButton_Click(int slot)
{
    panel_->PickPrintFont(fontSlots_[size_t(slot)]);
}

// Proves what SaveSettings takes for granted. It stops at the first refusal, shows a message and,
// where a control is at fault, moves the focus there. The type comes first, then the printer
// choices, the numbers, the fonts and last the margins against the paper, which need the numbers
// and the paper from the earlier steps.
bool Frmprintset::ValidateSettings()
{
    if (openStatus_.isEmpty()) {
        MsgBox(QStringLiteral("请选择报告类别再进行保存操作"), vb::vbOKOnly, QStringLiteral("repcore"));
        return false;
    }
    auto fail = [](QWidget* control, const QString& message, const QString& title) {
        MsgBox(message, vb::vbCritical, title);
        Focus(control);
        return false;
    };
    const PrinterPanel::Controls& c = panelControls_;
    const int printer = c.cboPrinter->currentIndex();
    // Typing in the box can leave the index on the printer chosen before. SaveSettings writes the
    // item at that index, so text and item have to agree, or another printer than the one shown
    // would be saved.
    if (printer < 0 || c.cboPrinter->currentText() != c.cboPrinter->itemText(printer))
        return fail(c.cboPrinter, QStringLiteral("请选择正确的打印机"), kSetupTitle);
    // This and the three code checks below have to stay: SaveSettings dereferences the four
    // results without a test.
    if (!panel_->SelectedPaper())
        return fail(c.ComboPaper, QStringLiteral("请选择正确的打印纸张"), kSetupTitle);
    if (!PrinterPanel::SelectedCode(c.ComboColor, panel_->ColorCodes))
        return fail(c.ComboColor, QStringLiteral("请选择正确的打印颜色模式设置"), kSetupTitle);
    if (!PrinterPanel::SelectedCode(c.ComboDirection, panel_->DirectionCodes))
        return fail(c.ComboDirection, QStringLiteral("请选择正确的打印方向设置"), kSetupTitle);
    if (!PrinterPanel::SelectedCode(c.ComboQuality, panel_->QualityCodes))
        return fail(c.ComboQuality, QStringLiteral("请选择正确的打印质量设置"), kSetupTitle);

    // Indexed like kNumberBoxes, so number[2] + number[3] below is the left plus the right margin.
    std::array<double, std::size(kNumberBoxes)> number{};
    // The texts are parsed in a pass of their own, so a box that holds no number is reported
    // before a negative value, even one higher up.
    for (size_t i = 0; i < std::size(kNumberBoxes); ++i) {
        QLineEdit* box = boxes_.value(QString::fromLatin1(kNumberBoxes[i].name));
        const auto value = ParseLayoutNumber(box->text());
        if (!value)
            return fail(box, QString::fromUtf8(kNumberBoxes[i].notNumber), kErrorTitle);
        number[i] = *value;
    }
    // Values a page can be drawn with: no negative size, a positive zoom, margins inside the paper.
    for (size_t i = 0; i < std::size(kNumberBoxes); ++i) {
        // Zoom is the one value that may not be 0: a margin of 0 passes, a zoom of 0 is refused
        // and 0.5 is accepted.
        const bool zoom = qstrcmp(kNumberBoxes[i].key, "Zoom") == 0;
        if (zoom ? number[i] <= 0 : number[i] < 0)
            return fail(boxes_.value(QString::fromLatin1(kNumberBoxes[i].name)), QString::fromUtf8(kNumberBoxes[i].negative),
                        kErrorTitle);
    }
    // A font whose size the file did not hold as a number has none until it is chosen again.
    for (int slot = 1; slot <= kFontSlots; ++slot)
        if (!(fontSlots_[size_t(slot)].size > 0)) {
            // The font buttons are hosted controls and not in boxes_, so they are looked up by
            // site for the focus. The condition, written as not greater than 0, also catches a NaN
            // size.
            ControlSite* site = controls_.Site(QString::fromLatin1(kFontButtons[slot - 1].name));
            MsgBox(QString::fromUtf8(kFontButtons[slot - 1].caption) + QStringLiteral("的字体大小无效，请重新设置字体"),
                   vb::vbCritical, kErrorTitle);
            if (site && site->Control().Widget())
                site->Control().Widget()->setFocus();
            return false;
        }
    const auto papers = InstalledPrinters().Papers(CurrentPrinter().DeviceName());
    const uint16_t code = *panel_->SelectedPaper();
    // When the printer gives no paper list, or the list lacks the chosen code, the margins are not
    // compared and the settings pass.
    if (papers) {
        for (const PaperInfo& paper : *papers) {
            if (paper.code != code)
                continue;
            // In points, the unit the margins are compared in.
            QSizeF size = paper.size.size(QPageSize::Point);
            // Direction 2 swaps the sides. A4 is 595 by 842 points, so left and right margins of
            // 300 each (600 together) are refused upright but pass when the width is 842.
            if (PrinterPanel::SelectedCode(c.ComboDirection, panel_->DirectionCodes) == 2)
                size.transpose();
            // Margins that add up to exactly the width are refused too, since they leave nothing
            // to print on.
            if (number[2] + number[3] >= size.width())
                return fail(boxes_.value(QStringLiteral("Tleft")), QStringLiteral("左边距与右边距之和应该小于纸张宽度"), kErrorTitle);
            if (number[0] + number[1] >= size.height())
                return fail(boxes_.value(QStringLiteral("Ttop")), QStringLiteral("上边距与下边距之和应该小于纸张高度"), kErrorTitle);
            break;
        }
    }
    return true;
}

// Call it just after ValidateSettings has returned true, because the paper and the codes are
// dereferenced unchecked. The values are gathered into a list first, so that the whole set can be
// tested against the code page before the first one reaches the file. Returns false, after a
// message, when the test or a write fails.
bool Frmprintset::SaveSettings()
{
    struct Entry {
        QString section, key, value;
    };
    QList<Entry> entries;
    auto write = [&](const QString& section, const QString& key, const QString& value) {
        entries.append({section, key, value});
    };
    const QString p = QStringLiteral("parameter");
    // Writes the text of the boxes and not a parsed number, so the file holds what the user typed.
    for (const NumberBox& box : kNumberBoxes)
        write(p, QString::fromLatin1(box.key), boxes_.value(QString::fromLatin1(box.name))->text());
    write(p, QStringLiteral("bpic"), chkpic_->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    write(p, QStringLiteral("bjy"), chkjy_->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    write(p, QStringLiteral("LineColor"), QString::number(panel_->LineColor()));
    write(p, QStringLiteral("rpthead"), boxes_.value(QStringLiteral("Txthead"))->text());
    write(p, QStringLiteral("rptfoot"), boxes_.value(QStringLiteral("Txtfoot"))->text());

    const PrinterPanel::Controls& c = panelControls_;
    const QString pr = QStringLiteral("printer");
    write(pr, QStringLiteral("mPrinter"), c.cboPrinter->itemText(c.cboPrinter->currentIndex()));
    write(pr, QStringLiteral("mPaper"), QString::number(*panel_->SelectedPaper()));
    write(pr, QStringLiteral("mColor"), QString::number(*PrinterPanel::SelectedCode(c.ComboColor, panel_->ColorCodes)));
    write(pr, QStringLiteral("mDirection"), QString::number(*PrinterPanel::SelectedCode(c.ComboDirection, panel_->DirectionCodes)));
    write(pr, QStringLiteral("mQuality"), QString::number(*PrinterPanel::SelectedCode(c.ComboQuality, panel_->QualityCodes)));

    for (int slot = 1; slot <= kFontSlots; ++slot) {
        const QString s = QStringLiteral("font%1").arg(slot);
        const PrintFont& f = fontSlots_[size_t(slot)];
        write(s, QStringLiteral("mFontname"), f.name);
        write(s, QStringLiteral("mFontsize"), Decimal(f.size));
        write(s, QStringLiteral("mforecolor"), QString::number(f.color));
        write(s, QStringLiteral("mFontBold"), Flag(f.bold));
        write(s, QStringLiteral("mFontItalic"), Flag(f.italic));
        write(s, QStringLiteral("mFontStrikethru"), Flag(f.strikethru));
        write(s, QStringLiteral("mFontUnderline"), Flag(f.underline));
    }
    for (int n = 1; n <= kPageSlots; ++n) {
        const QComboBox* list = comboxm_[size_t(n - 1)];
        const int k = list->currentIndex();
        // An unset slot is written with empty values and not left out, so that an item taken off
        // the page does not come back from the file. Slot 4 on item 12 gives xm5 = 12 with its
        // column in id5; cleared, both are empty.
        const bool set = k >= 1;
        write(QStringLiteral("rptxm"), QStringLiteral("xm%1").arg(n), set ? QString::number(k) : QString());
        write(QStringLiteral("rptxm"), QStringLiteral("id%1").arg(n), set ? list->itemData(k).toString() : QString());
    }
    // A text the file's code page cannot hold fails before anything is written.
    const QString file = File();
    bool written = std::all_of(entries.begin(), entries.end(),
                               [](const Entry& e) { return ansi::Encode(e.value).has_value(); });
    // The first failed write ends the writing, and the message below covers both kinds of failure.
    for (const Entry& e : entries) {
        if (!written)
            break;
        written = WriteIni(e.section, e.key, e.value, file);
    }
    if (!written) {
        MsgBox(QStringLiteral("无法写入文件") + QDir::toNativeSeparators(file) + QStringLiteral("，打印设置没有保存"),
               vb::vbCritical, kErrorTitle);
        return false;
    }
    return true;
}

void Frmprintset::buttonSave_Click()
{
    if (!ValidateSettings())
        return;
    // The file comes with the installation: it is written, never created.
    if (File().isEmpty() || !QFileInfo(File()).isFile()) {
        MsgBox(openStatus_ + QStringLiteral("对应的配置文件丢失，不能进行打印设置操作"), vb::vbCritical, kErrorTitle);
        return;
    }
    // After a failed save the form stays open with what the user entered.
    if (SaveSettings())
        Unload();
}
