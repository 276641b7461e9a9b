/*
 * Lets the user choose printer, paper, colour mode, direction, quality, margins, line colour and
 * font for the grid print-out, and stores them as text in the file named by GridIniFile(). The
 * constructor builds the controls, and Form_Load fills the lists before it selects the stored
 * values in them. While the dialog is open, panel_ holds the line colour and works the printer
 * lists, and font_ holds the font. Saving validates everything first, then writes key by key and
 * closes; going back closes without writing.
 */
#include "frmtjpset.h"

#include "controls/skin/skinsequence.h"
#include "forms/guardedhandler.h"
#include "core/modini.h"
#include "forms/msgbox.h"
#include "forms/vbcolor.h"
#include "gridprintsettings.h"
#include "print/currentprinter.h"
#include "printing/printerpanel.h"

#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

namespace {

const QString kCaption = QStringLiteral("打印设置");
const QString kSettingsTitle = QStringLiteral("设置错误");
const QString kErrorTitle = QStringLiteral("错误");

// The design, in twips.
constexpr int kFormWidth = 5490, kFormHeight = 4485;
constexpr int kComboLeft = 1320, kComboWidth = 2175, kBoxHeight = 300;
// Rectangles are left, top, width, height. A twip is 1/1440 inch, so at 96 dpi 15 twips make a
// pixel and this button is 93 by 32 pixels.
const QRect kButtonBack(3840, 3120, 1395, 480);
const QRect kButtonSave(3840, 3960, 1395, 480);
const QRect kA1Fontset(360, 3720, 1905, 300);
const QRect kLineSet(360, 4080, 1905, 300);
const QRect kTlinecolor(2400, 4200, 855, 45);
constexpr uint32_t kBoxColour = 0xC0FFC0;

// Whether the list's text is one of its entries, chosen (a typed text is no choice).
bool ChosenEntry(const QComboBox* list)
{
    // Typing into an editable list can leave currentIndex() on the old entry. If entry 2 is chosen
    // and a letter is added, the index is still 2 but the texts differ, so the result is false. An
    // index of -1 means nothing is chosen.
    const int k = list->currentIndex();
    return k >= 0 && list->currentText() == list->itemText(k);
}

// The words stored for the font's flags. Off is written out as well, so that it replaces an
// earlier "True".
QString Flag(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

// Only builds the controls; stored values are read in Form_Load.
FrmTJpset::FrmTJpset(QWidget* parent) : SkinnedDialog(parent)
{
    setObjectName(QStringLiteral("FrmTJpset"));
    setWindowTitle(kCaption);
    BuildControls();
}

FrmTJpset::~FrmTJpset()
{
    // Called here and not left to the base class, since once this destructor has ended the members
    // are gone and virtual calls no longer reach this class.
    UnloadBeforeDestroy();
}

uint32_t FrmTJpset::LineColor() const
{
    // The colour lives in panel_ alone, so the dialog keeps no second copy that could differ.
    return panel_->LineColor();
}

// Order matters here: sibling widgets created later lie on top, so the background frames come
// before the labels and boxes, and panel_ is made once its six widgets exist.
void FrmTJpset::BuildControls()
{
    setFont(SongTiFont(9));
    controls_.SetAmbientFont(SongTiFont(9));
    SetBorderStyle(1);
    setFixedSize(TwipsToPixels(QRect(0, 0, kFormWidth, kFormHeight)).size());
    CentreOnScreen(this);

    bar_ = TitleBarProxy::FromSite(AddDesignedControl(controls_, SkinBarDesign(kFormWidth, false)));

    // A white panel behind the controls, the group's heading on a rounded grey shape, a rule
    // between the printer group and the margins.
    auto* ground = new QFrame(this);
    ground->setObjectName(QStringLiteral("Ground"));
    // Leaves 120 twips free at the left, right and bottom: 450 + (4485 - 570) is 4365, which is
    // 120 short of the form's 4485. The 450 at the top leaves room for the title bar.
    ground->setGeometry(TwipsToPixels(QRect(120, 450, kFormWidth - 240, kFormHeight - 570)));
    ground->setStyleSheet(QStringLiteral("background: white;"));
    auto* shape = new QFrame(this);
    shape->setGeometry(TwipsToPixels(QRect(240, 600, 1500, 330)));
    shape->setStyleSheet(QStringLiteral("background: #C0C0C0; border-radius: 6px;"));
    auto* rule = new QFrame(this);
    rule->setGeometry(TwipsToPixels(QRect(240, 2790, kFormWidth - 480, 15)));
    rule->setStyleSheet(QStringLiteral("background: #808080;"));

    // Positions are given in twips, while the size comes from the text, so a longer caption needs
    // no new numbers. The dialog is the parent and owns the label.
    auto label = [this](const QString& name, int x, int y, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        l->move(vb::TwipsToPixels(x), vb::TwipsToPixels(y));
        l->adjustSize();
        return l;
    };
    auto pale = [](QWidget* w) {
        QPalette palette = w->palette();
        // Base is the palette role that input boxes paint behind their text; Window would not
        // colour them.
        palette.setColor(QPalette::Base, vb::ToQColor(kBoxColour));
        w->setPalette(palette);
    };
    auto combo = [&](const QString& name, const QString& caption, int y) {
        // The caption starts 45 twips below the top of its box to line up with the text inside:
        // the printer list at 1035 has its label at 1080.
        label(name + QStringLiteral("Label"), 360, y + 45, caption);
        auto* c = new QComboBox(this);
        c->setObjectName(name);
        // The lists accept typing, but NoInsert keeps typed text from becoming an entry. Such text
        // is caught later by ValidateSettings.
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setGeometry(TwipsToPixels(QRect(kComboLeft, y, kComboWidth, kBoxHeight)));
        pale(c);
        return c;
    };
    auto margin = [&](const QString& name, const QString& caption, int x, int y) {
        // The caption stands 560 twips left of its box, so a box at 840 has its label at 280.
        label(name + QStringLiteral("Label"), x - 560, y + 45, caption);
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setGeometry(TwipsToPixels(QRect(x, y, 495, kBoxHeight)));
        pale(e);
        return e;
    };
    QLabel* heading = label(QStringLiteral("Label12"), 360, 675, QStringLiteral("打印机设置"));
    // Lets the grey shape behind the heading show through.
    heading->setStyleSheet(QStringLiteral("background: transparent;"));
    cboPrinter_ = combo(QStringLiteral("cboPrinter"), QStringLiteral("打 印 机："), 1035);
    comboPaper_ = combo(QStringLiteral("ComboPaper"), QStringLiteral("打印纸张："), 1395);
    comboColor_ = combo(QStringLiteral("ComboColor"), QStringLiteral("颜色模式："), 1725);
    comboDirection_ = combo(QStringLiteral("ComboDirection"), QStringLiteral("打印方向："), 2055);
    comboQuality_ = combo(QStringLiteral("ComboQuality"), QStringLiteral("打印质量："), 2385);
    ttop_ = margin(QStringLiteral("Ttop"), QStringLiteral("上边距"), 840, 2955);
    tbotton_ = margin(QStringLiteral("Tbotton"), QStringLiteral("下边距"), 840, 3270);
    tleft_ = margin(QStringLiteral("Tleft"), QStringLiteral("左边距"), 2340, 2955);
    tright_ = margin(QStringLiteral("Tright"), QStringLiteral("右边距"), 2340, 3270);
    tlinecolor_ = new QWidget(this);
    tlinecolor_->setObjectName(QStringLiteral("Tlinecolor"));
    tlinecolor_->setGeometry(TwipsToPixels(kTlinecolor));

    // The name given here is the key under which the Click handlers are bound below, so the two
    // must match.
    auto button = [this](const QString& name, const QRect& twips, const QString& caption) {
        HueButtonProxy b(AddDesignedControl(controls_, QString::fromUtf16(kHuebtnProgId), name, twips)->Control().Dispatch());
        DesignDialogButton(b, caption, 40, ButtonFont::FromForm);
        return b;
    };
    a1Fontset_ = button(QStringLiteral("A1Fontset"), kA1Fontset, QStringLiteral("字体设置"));
    lineSet_ = button(QStringLiteral("LineSet"), kLineSet, QStringLiteral("表格颜色"));
    buttonBack_ = button(QStringLiteral("buttonBack"), kButtonBack, QStringLiteral("返  回"));
    buttonSave_ = button(QStringLiteral("buttonSave"), kButtonSave, QStringLiteral("确  定"));

    // The panel works on these same widgets, so what it selects is what the user sees and what
    // gets saved.
    panel_ = std::make_unique<PrinterPanel>(PrinterPanel::Controls{cboPrinter_, comboPaper_, comboColor_,
                                                                   comboDirection_, comboQuality_, tlinecolor_});

    // Closes without writing, so changes to margins, font and line colour are dropped. The
    // handlers run inside RunGuarded.
    controls_.Bind(QStringLiteral("buttonBack"), QStringLiteral("Click"), [this] { RunGuarded([this] { Unload(); }); });
    controls_.Bind(QStringLiteral("buttonSave"), QStringLiteral("Click"),
                   [this] { RunGuarded([this] { buttonSave_Click(); }); });
    controls_.Bind(QStringLiteral("A1Fontset"), QStringLiteral("Click"),
                   [this] { RunGuarded([this] { A1Fontset_Click(); }); });
    controls_.Bind(QStringLiteral("LineSet"), QStringLiteral("Click"), [this] { RunGuarded([this] { LineSet_Click(); }); });
}

void FrmTJpset::Form_Load()
{
    LoadDialogSkin(kCaption, {}, {});
    // The lists and codes must be ready before LoadSettings, which looks up the stored values in
    // them.
    panel_->FillOptionLists();
    panel_->InitPrinterCodes();
    LoadSettings();
}

// Reads the file in two ways: as ready settings with usable values, and again as raw text for the
// margin boxes.
void FrmTJpset::LoadSettings()
{
    const QString file = GridIniFile();
    const GridPrintSettings stored = ReadGridPrintSettings(file);
    // A margin box shows the stored text; a missing or malformed one shows the margin in use.
    const struct {
        QLineEdit* box;
        const char* key;
        double value;
    } margins[] = {{ttop_, "bTop", stored.top},
                   {tbotton_, "bBotton", stored.bottom},
                   {tleft_, "bLeft", stored.left},
                   {tright_, "bRight", stored.right}};
    for (const auto& m : margins) {
        // Keeping the text preserves how it was typed: "12.50" stays so, where the number would
        // come back as "12.5". The empty default makes a missing key fail the parse and fall back
        // to the value.
        const QString text = ReadIni(QStringLiteral("parameter"), QString::fromLatin1(m.key), QString(), file);
        m.box->setText(ParseSettingsNumber(text) ? text : QString::number(m.value));
    }
    panel_->SetLineColor(stored.lineColor);
    // A working copy: the font button changes it, and only saving writes it to the file.
    font_ = stored.font;

    // The current printer first, then the file's; each choice makes its printer current.
    (void)panel_->SelectPrinterNamed(CurrentPrinter().DeviceName());
    (void)panel_->SelectPrinterNamed(stored.printer);
    (void)panel_->SelectPaper(uint32_t(stored.paper));
    const GridPrintSettings defaults;
    // Tries the stored text, then the default's text, then 0. Only text that is not an integer
    // falls back; a number that is not in the table is passed on, leaves the list without a
    // choice, and must be corrected before saving.
    auto code = [](const QString& text, const QString& fallback) {
        return int(ParseSettingsInteger(text).value_or(ParseSettingsInteger(fallback).value_or(0)));
    };
    // A filled list selects its first entry; a code outside the table leaves none selected.
    for (QComboBox* list : {comboColor_, comboDirection_, comboQuality_})
        list->setCurrentIndex(-1);
    (void)PrinterPanel::SelectCode(comboColor_, panel_->ColorCodes, code(stored.color, defaults.color));
    (void)PrinterPanel::SelectCode(comboDirection_, panel_->DirectionCodes, code(stored.direction, defaults.direction));
    (void)PrinterPanel::SelectCode(comboQuality_, panel_->QualityCodes, code(stored.quality, defaults.quality));
}

// Reports the first problem only, lists before margins, and puts the focus on the box concerned. A
// true result also promises that paper, colour, direction and quality have a selected code, which
// buttonSave_Click relies on.
bool FrmTJpset::ValidateSettings()
{
    // All five states are taken before the first message appears; the order of the rows is the
    // order in which problems are reported.
    const struct {
        QComboBox* list;
        bool selected;
        const char* message;
    } lists[] = {
        {cboPrinter_, ChosenEntry(cboPrinter_), "请选择正确的打印机"},
        {comboPaper_, panel_->SelectedPaper().has_value(), "请选择正确的打印纸张"},
        {comboColor_, PrinterPanel::SelectedCode(comboColor_, panel_->ColorCodes).has_value(), "请选择正确的打印颜色模式设置"},
        {comboDirection_, PrinterPanel::SelectedCode(comboDirection_, panel_->DirectionCodes).has_value(),
         "请选择正确的打印方向设置"},
        {comboQuality_, PrinterPanel::SelectedCode(comboQuality_, panel_->QualityCodes).has_value(),
         "请选择正确的打印质量设置"},
    };
    for (const auto& check : lists) {
        if (check.selected)
            continue;
        MsgBox(QString::fromUtf8(check.message), vb::vbCritical, kSettingsTitle);
        check.list->setFocus();
        // lineEdit() is null for a list that is not editable. Selecting the text lets the user
        // type straight over it.
        if (check.list->lineEdit())
            check.list->lineEdit()->selectAll();
        return false;
    }
    const std::pair<QLineEdit*, const char*> margins[] = {
        {ttop_, "上边距应该为数字"}, {tbotton_, "下边距应该为数字"}, {tleft_, "左边距应该为数字"}, {tright_, "右边距应该为数字"}};
    for (const auto& [box, message] : margins) {
        // The same parser is used as when loading, so a margin accepted here is shown again as
        // typed next time.
        if (ParseSettingsNumber(box->text()))
            continue;
        MsgBox(QString::fromUtf8(message), vb::vbCritical, kErrorTitle);
        box->setFocus();
        box->selectAll();
        return false;
    }
    return true;
}

void FrmTJpset::buttonSave_Click()
{
    // Must come first: the codes below are dereferenced without a check of their own, and an empty
    // one would be undefined behaviour.
    if (!ValidateSettings())
        return;
    const QString file = GridIniFile();
    // Each row is section, key and value, all turned into text before the first write. Margins are
    // stored as typed, the lists other than the printer as their codes, and the printer by name.
    const QList<std::tuple<const char*, const char*, QString>> keys{
        {"parameter", "bTop", ttop_->text()},
        {"parameter", "bBotton", tbotton_->text()},
        {"parameter", "bLeft", tleft_->text()},
        {"parameter", "bRight", tright_->text()},
        {"parameter", "LineColor", QString::number(panel_->LineColor())},
        {"printer", "mPrinter", cboPrinter_->currentText()},
        {"printer", "mPaper", QString::number(*panel_->SelectedPaper())},
        {"printer", "mColor", QString::number(*PrinterPanel::SelectedCode(comboColor_, panel_->ColorCodes))},
        {"printer", "mDirection", QString::number(*PrinterPanel::SelectedCode(comboDirection_, panel_->DirectionCodes))},
        {"printer", "mQuality", QString::number(*PrinterPanel::SelectedCode(comboQuality_, panel_->QualityCodes))},
        {"font", "mFontname", font_.name},
        {"font", "mFontsize", QString::number(double(font_.size))},
        {"font", "mforecolor", QString::number(font_.color)},
        {"font", "mFontBold", Flag(font_.bold)},
        {"font", "mFontItalic", Flag(font_.italic)},
        {"font", "mFontStrikethru", Flag(font_.strikethru)},
        {"font", "mFontUnderline", Flag(font_.underline)},
    };
    for (const auto& [section, key, value] : keys) {
        // The first failed write ends the run with a message and leaves the dialog open, so the
        // entries are still there for another try.
        if (!WriteIni(QString::fromLatin1(section), QString::fromLatin1(key), value, file)) {
            MsgBox(QStringLiteral("无法写入文件") + QDir::toNativeSeparators(file) + QStringLiteral("，打印设置没有保存"),
                   vb::vbCritical, kErrorTitle);
            return;
        }
    }
    // Reached only when each key was written. The statistics window rereads the file once the
    // dialog has closed.
    Unload();
}

void FrmTJpset::A1Fontset_Click()
{
    (void)panel_->PickPrintFont(font_);
}

void FrmTJpset::LineSet_Click()
{
    // The choice stays in panel_ until buttonSave_Click reads it through LineColor().
    panel_->PickLineColor();
}
