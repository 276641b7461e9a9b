/*
 * Builds and runs the statistics window, where the user picks a statistic, a type, two dates and a
 * department, and the result fills a grid that can be previewed and printed. The list choices are
 * kept in members apart from the text in the boxes, and a run reads those members. Running a
 * statistic fills the shared grid data, after which ShowGrid must be called to bring the view up
 * to date. Construction makes and wires the controls; Form_Load then fills the lists from the
 * database, and Form_Resize fits the panels to the window.
 */
#include "frmtj2.h"

#include "controls/skin/skinsequence.h"
#include "forms/guardedhandler.h"
#include "core/modadoconnect.h"
#include "forms/msgbox.h"
#include "forms/vbcolor.h"
#include "printing/previewscroll.h"
#include "statgridmodel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

namespace {

const QString kErrorTitle = QStringLiteral("错误");
const QString kCaption = QStringLiteral("数据统计");

// The design, in twips, before the title bar moves the panels down.
constexpr int kFormWidth = 11880, kFormHeight = 8595;
const QRect kPictool(0, 0, 11895, 1095);
// Positions are relative to the parent, so these small offsets lie inside their panels: this
// button and the next three in the tool strip, the paging tools in the preview strip, and the
// boxes from kCboModality to kCmdTJ in the filter panel. Only kPictool, kPictj, kGrid and
// kPicprview are measured on the form.
const QRect kCmdPrintSet(120, 120, 900, 855);
const QRect kCmdPrint(1320, 120, 900, 855);
const QRect kCmdPrintView(2520, 120, 900, 855);
const QRect kCommand4(10560, 120, 900, 855);
const QRect kPicprviewTool(6000, 0, 3495, 1095);
const QRect kCpageup(0, 120, 780, 855);
const QRect kCpagedown(810, 120, 780, 855);
const QRect kLabelpagecount(1620, 420, 700, 300);
const QRect kCmdPrintNow(2340, 120, 1140, 855);
const QRect kPictj(120, 1200, 11655, 1335);
const QRect kCboModality(960, 240, 735, 300);
const QRect kCboxm(960, 720, 2655, 300);
const QRect kTxtcxdate1(5760, 120, 1455, 300);
const QRect kTxtcxdate2(5760, 480, 1455, 300);
const QRect kCbosection(5760, 840, 1455, 300);
const QRect kCmdTJ(8640, 360, 1620, 510);
const QRect kGrid(120, 2640, 10020, 3615);
// Starts at the filter panel's own top and reaches below it, so the shown preview takes the place
// of the filters and the grid's upper part.
const QRect kPicprview(120, 1200, 11655, 4335);
constexpr uint32_t kToolColour = 0xE0E0E0, kFilterColour = 0xC0C0C0;
// The high bit marks a system colour, with the index in the low byte, and not a blue-green-red
// value like the two above.
constexpr uint32_t kWindowFrame = 0x80000006;

template <class W>
W* Make(const QString& name, QWidget* parent, const QRect& twips)
{
    auto* w = new W(parent);
    w->setObjectName(name);
    w->setGeometry(TwipsToPixels(twips));
    return w;
}

QWidget* Panel(const QString& name, QWidget* parent, const QRect& twips, std::optional<uint32_t> background)
{
    auto* panel = Make<QWidget>(name, parent, twips);
    // Without a colour the panel is left unfilled and its parent shows through. With one, filling
    // must be switched on as well, since a plain child widget does not paint its palette's window
    // colour by itself.
    if (background) {
        QPalette palette = panel->palette();
        palette.setColor(QPalette::Window, vb::ToQColor(*background));
        panel->setPalette(palette);
        panel->setAutoFillBackground(true);
    }
    return panel;
}

QLabel* Label(const QString& name, QWidget* parent, const QPoint& twips, const QString& text, bool bold)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(SongTiFont(bold ? 10.5 : 9, bold));
    label->move(vb::TwipsToPixels(twips.x()), vb::TwipsToPixels(twips.y()));
    // Comes after the font is set, because the size is measured from the text in the current font.
    label->adjustSize();
    return label;
}

// An editable, unsorted box whose typed text is never added to its list.
QComboBox* Combo(const QString& name, QWidget* parent, const QRect& twips)
{
    auto* combo = Make<QComboBox>(name, parent, twips);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setFont(SongTiFont(10.5));
    return combo;
}

QDateEdit* DatePicker(const QString& name, QWidget* parent, const QRect& twips)
{
    auto* picker = Make<QDateEdit>(name, parent, twips);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return picker;
}

} // namespace

FrmTJ2::FrmTJ2(QWidget* parent) : SkinnedDialog(parent)
{
    setObjectName(QStringLiteral("FrmTJ2"));
    setWindowTitle(kCaption);
    BuildControls();
}

FrmTJ2::~FrmTJ2()
{
    // Called here and not left to the base destructor: once that runs, this class's members are
    // gone and virtual calls no longer reach its methods.
    UnloadBeforeDestroy();
}

HueButtonProxy FrmTJ2::Button(const QString& name) const
{
    ControlSite* site = controls_.Site(name);
    // An unknown name gives an empty proxy instead of a null dereference.
    return site ? HueButtonProxy(site->Control().Dispatch()) : HueButtonProxy();
}

void FrmTJ2::BuildControls()
{
    setFont(SongTiFont(9));
    controls_.SetAmbientFont(SongTiFont(9));
    SetBorderStyle(2);
    resize(TwipsToPixels(QRect(0, 0, kFormWidth, kFormHeight)).size());

    bar_ = TitleBarProxy::FromSite(AddDesignedControl(controls_, SkinBarDesign(kFormWidth, true, QStringLiteral("titlebar"))));

    pictool_ = Panel(QStringLiteral("Pictool"), this, kPictool, kToolColour);
    // The form watches the strip so that eventFilter can draw the white line on it.
    pictool_->installEventFilter(this);
    picprview_ = Panel(QStringLiteral("Picprview"), this, kPicprview, std::nullopt);
    picprview_->hide();
    pictj_ = Panel(QStringLiteral("Pictj"), this, kPictj, kFilterColour);
    picprviewTool_ = Panel(QStringLiteral("PicprviewTool"), pictool_, kPicprviewTool, std::nullopt);
    // The preview panel and its tools both start hidden, leaving the filters and the grid in view.
    picprviewTool_->hide();

    // Colour buttons belong to the form's controls and sit in their panels.
    auto button = [this](const QString& name, QWidget* panel, const QRect& twips, const QString& caption,
                         ButtonFont font = ButtonFont::SongTi) {
        const HueButtonProxy proxy = AddButtonInPanel(controls_, panel, name, twips);
        DesignDialogButton(proxy, caption, 0, font);
        return proxy;
    };
    cmdPrintSet_ = button(QStringLiteral("CmdPrintSet"), pictool_, kCmdPrintSet, QStringLiteral("打印设置"));
    cmdPrint_ = button(QStringLiteral("CmdPrint"), pictool_, kCmdPrint, QStringLiteral("打  印"));
    cmdPrintView_ = button(QStringLiteral("CmdPrintView"), pictool_, kCmdPrintView, QStringLiteral("预  览"));
    command4_ = button(QStringLiteral("command4"), pictool_, kCommand4, QStringLiteral("关  闭"));
    // The preview tools share a narrow strip: they keep the window's smaller font.
    cpageup_ = button(QStringLiteral("Cpageup"), picprviewTool_, kCpageup, QStringLiteral("上 一 页"), ButtonFont::FromForm);
    cpagedown_ = button(QStringLiteral("Cpagedown"), picprviewTool_, kCpagedown, QStringLiteral("下 一 页"),
                        ButtonFont::FromForm);
    cmdPrintNow_ = button(QStringLiteral("CmdPrintNow"), picprviewTool_, kCmdPrintNow, QStringLiteral("打印当前页"),
                          ButtonFont::FromForm);
    labelPageCount_ = Make<QLabel>(QStringLiteral("Labelpagecount"), picprviewTool_, kLabelpagecount);
    labelPageCount_->setText(QStringLiteral("共   页"));
    labelPageCount_->setFont(SongTiFont(9, true));
    {
        QPalette palette = labelPageCount_->palette();
        palette.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
        labelPageCount_->setPalette(palette);
    }

    Label(QStringLiteral("Label6"), pictj_, QPoint(240, 270), QStringLiteral("类 别："), true);
    cboModality_ = Combo(QStringLiteral("CboModality"), pictj_, kCboModality);
    cboModality_->setFont(SongTiFont(10.5, true));
    {
        QPalette palette = cboModality_->palette();
        palette.setColor(QPalette::Text, Qt::white);
        palette.setColor(QPalette::Base, vb::ToQColor(kWindowFrame));
        cboModality_->setPalette(palette);
    }
    Label(QStringLiteral("Label1"), pictj_, QPoint(240, 780), QStringLiteral("项 目："), true);
    cboxm_ = Combo(QStringLiteral("Cboxm"), pictj_, kCboxm);
    Label(QStringLiteral("Label3"), pictj_, QPoint(4560, 180), QStringLiteral("统计日期开始"), false);
    date1_ = DatePicker(QStringLiteral("Txtcxdate1"), pictj_, kTxtcxdate1);
    Label(QStringLiteral("Label4"), pictj_, QPoint(4560, 540), QStringLiteral("统计日期结束"), false);
    date2_ = DatePicker(QStringLiteral("Txtcxdate2"), pictj_, kTxtcxdate2);
    Label(QStringLiteral("Label5"), pictj_, QPoint(4920, 890), QStringLiteral("开单科室"), false);
    cbosection_ = Combo(QStringLiteral("Cbosection"), pictj_, kCbosection);
    cbosection_->setFont(SongTiFont(9));
    cmdTJ_ = button(QStringLiteral("cmdTJ"), pictj_, kCmdTJ, QStringLiteral("统计数据"));

    gridView_ = Make<QTableView>(QStringLiteral("MSHFlexGrid1"), this, kGrid);
    // The model reads the form's own grid_ and holds no result of its own, so a change to grid_
    // reaches the view only after a Refresh.
    model_ = new StatGridModel(grid_, this);
    gridView_->setModel(model_);
    gridView_->horizontalHeader()->hide();
    gridView_->verticalHeader()->hide();
    gridView_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    gridView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridView_->setWordWrap(false);

    BuildPreview();

    // Only a choice from the list counts: a typed text chooses no statistic and no type.
    cboxm_->lineEdit()->installEventFilter(this);
    cboModality_->lineEdit()->installEventFilter(this);
    // The signal comes from a user's choice and not from setCurrentIndex, so filling the list
    // chooses nothing. The number is the item's data, stored in Form_Load as 1 for the first name.
    connect(cboxm_, &QComboBox::activated, this,
            [this](int index) { chosenStatistic_ = index >= 0 ? cboxm_->itemData(index).toInt() : 0; });
    // A single typed character drops the earlier choice, even if the text still reads like a list
    // entry. Text set by code does not raise this signal, so Form_Load can clear the box freely.
    connect(cboxm_->lineEdit(), &QLineEdit::textEdited, this, [this] { chosenStatistic_ = 0; });
    // Typing leaves openStatus_ alone: after choosing CT and typing something else, a run still
    // filters on CT and its title still says CT.
    connect(cboModality_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            openStatus_ = cboModality_->itemText(index);
    });

    using Click = void (FrmTJ2::*)();
    // The names must match those given to the buttons above, as the handlers are bound by name. A
    // new button of this kind needs a row here as well as its creation.
    const std::pair<const char*, Click> clicks[] = {{"cmdTJ", &FrmTJ2::cmdTJ_Click},
                                                    {"CmdPrintSet", &FrmTJ2::CmdPrintSet_Click},
                                                    {"CmdPrint", &FrmTJ2::CmdPrint_Click},
                                                    {"CmdPrintNow", &FrmTJ2::CmdPrintNow_Click},
                                                    {"CmdPrintView", &FrmTJ2::CmdPrintView_Click}};
    for (const auto& [name, click] : clicks)
        controls_.Bind(QString::fromLatin1(name), QStringLiteral("Click"),
                       [this, click = click] { RunGuarded([this, click] { (this->*click)(); }); });
    controls_.Bind(QStringLiteral("command4"), QStringLiteral("Click"), [this] { RunGuarded([this] { Unload(); }); });
    using MouseDown = void (FrmTJ2::*)(int);
    const std::pair<const char*, MouseDown> presses[] = {{"Cpageup", &FrmTJ2::Cpageup_MouseDown},
                                                         {"Cpagedown", &FrmTJ2::Cpagedown_MouseDown}};
    // The first event argument is passed on to the handler as a whole number; an event without
    // arguments is ignored.
    for (const auto& [name, press] : presses)
        controls_.Bind(QString::fromLatin1(name), QStringLiteral("MouseDown"), [this, press = press](EventArgs args) {
            RunGuarded([&] {
                if (!args.empty())
                    (this->*press)(vb::CInt(args[0]));
            });
        });
}

void FrmTJ2::Form_Load()
{
    // Lists the four widgets that sit directly on the form. The preview tools are a child of the
    // tool strip and move with it.
    LoadDialogSkin(kCaption, {pictool_, picprview_, gridView_, pictj_}, {});
    SetWindowState(2);
    // Paging stays off while no preview is open.
    cpageup_.SetEnabled(false);
    cpagedown_.SetEnabled(false);
    date1_->setDate(QDate::currentDate());
    date2_->setDate(QDate::currentDate());

    // Must come before the two list queries below, which use the report database.
    OpenReportDatabase();
    const std::pair<QString, QComboBox*> lists[] = {{QStringLiteral("select * from section"), cbosection_},
                                                    {QStringLiteral("select * from ICPModalityConfig"), cboModality_}};
    for (const auto& [statement, list] : lists) {
        const DbResult result = QueryReportDatabase(statement);
        // An empty table merely leaves its list empty and the load goes on. Any other error is
        // shown and ends the load there, so the statistic box then gets no names and the print
        // settings are not read.
        if (result.number == kNoRows)
            continue;
        if (result.number != 0) {
            MsgBox(result.text, vb::vbCritical, kErrorTitle);
            return;
        }
        // Adding the first item to an empty box makes it current, so signals are held back during
        // the fill and the selection is cleared again afterwards.
        const QSignalBlocker quiet(list);
        ado::Recordset& rows = *result.data;
        for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext())
            list->addItem(rows.Text(1));
        list->setCurrentIndex(-1);
    }
    // Has to follow the fill, because clearing the selection also clears the text. It shows the
    // current type without selecting an entry.
    cboModality_->setEditText(openStatus_);

    {
        const QSignalBlocker quiet(cboxm_);
        const QStringList& names = StatisticNames();
        // Numbers start at 1 to agree with the check in cmdTJ_Click and to keep 0 free for
        // "nothing chosen".
        for (int i = 0; i < names.size(); ++i)
            cboxm_->addItem(names[i], i + 1);
        cboxm_->setCurrentIndex(-1);
        cboxm_->setEditText(QString());
    }
    chosenStatistic_ = 0;
    LoadPrintSettings();
    currentPage_ = 1;
    ShowGrid();
}

void FrmTJ2::Form_Resize()
{
    SkinnedDialog::Form_Resize();
    const int toolHeight = vb::PixelsToTwips(pictool_->height());
    const int barHeight = kSkinBarHeight;
    // Below this width the panels keep their last size, so the subtractions cannot give a negative
    // one. The height has its own limit further down, and either can apply without the other.
    if (Width() > 4800) {
        pictool_->resize(vb::TwipsToPixels(Width()), pictool_->height());
        // Leaves 120 twips on each side: a client width of 11880 gives 11640 twips, or 776 pixels.
        const int inner = vb::TwipsToPixels(ScaleWidth() - 240);
        picprview_->resize(inner, picprview_->height());
        pictj_->resize(inner, pictj_->height());
        gridView_->resize(inner, gridView_->height());
        // Keeps the close button 200 twips from the right edge: with a client width of 11880 and a
        // button 900 wide, its left edge goes to 10780.
        if (ControlSite* site = controls_.Site(QStringLiteral("command4")))
            site->Move(ScaleWidth() - site->Width() - 200, site->Top(), site->Width(), site->Height());
    }
    if (Height() > 4000) {
        // The 240 twips are shared by the gap above the panel and the margin below it. With the
        // design's height of 8595 and a strip of 1095, that leaves 7260 less the title bar.
        picprview_->resize(picprview_->width(), vb::TwipsToPixels(ScaleHeight() - toolHeight - barHeight - 240));
        const int filterHeight = vb::PixelsToTwips(pictj_->height());
        // The grid also gives up the filter panel's height and one more gap, hence 360: 8595 -
        // 1095 - 1335 - 360 = 5805 twips less the title bar.
        gridView_->resize(gridView_->width(),
                          vb::TwipsToPixels(ScaleHeight() - toolHeight - barHeight - filterHeight - 360));
    }
    // Comes last because the preview panel has its new size only now.
    LayoutPreview();
}

bool FrmTJ2::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the statistic or the type box would pick the entry its text matches: only a
    // choice from the list counts, so the key does nothing there.
    if (event->type() == QEvent::KeyPress && (watched == cboxm_->lineEdit() || watched == cboModality_->lineEdit())) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The main key and the one on the number pad have different codes. Returning true swallows
        // the press before the line edit sees it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    // The tool strip's white rule, 10 twips above its bottom edge.
    if (watched == pictool_ && event->type() == QEvent::Paint) {
        QPainter painter(pictool_);
        painter.setPen(Qt::white);
        const int y = pictool_->height() - 1 - vb::TwipsToPixels(10);
        painter.drawLine(0, y, pictool_->width(), y);
        // The event goes on to the strip afterwards. The line survives, since the background was
        // filled before the paint event and a plain widget draws nothing more of its own.
        return false;
    }
    return SkinnedDialog::eventFilter(watched, event);
}

StatisticsFilterInput FrmTJ2::FilterInput() const
{
    // The type comes from the last list choice, while the department is whatever text its box
    // holds, typed or chosen.
    return {openStatus_, date1_->date(), date2_->date(), cbosection_->currentText()};
}

StatHeader FrmTJ2::HeaderOfRun() const
{
    StatHeader header;
    // With CR and the first statistic this gives "CR 病人基本信息统计". The period line names the
    // department only when one is entered.
    header.title = openStatus_ + QLatin1Char(' ') + cboxm_->currentText();
    header.period = QStringLiteral("统计时间： ") + date1_->date().toString(QStringLiteral("yyyy-MM-dd")) +
                    QStringLiteral(" 至 ") + date2_->date().toString(QStringLiteral("yyyy-MM-dd"));
    if (!cbosection_->currentText().isEmpty())
        header.period += QStringLiteral("   科室：") + cbosection_->currentText();
    return header;
}

void FrmTJ2::cmdTJ_Click()
{
    if (chosenStatistic_ < 1 || chosenStatistic_ > 6) {
        MsgBox(QStringLiteral("请选择统计项目"), vb::vbCritical, kErrorTitle);
        return;
    }
    const StatisticsFilterInput input = FilterInput();
    // The heading is taken from the same state as the filter and kept, so later changes to the
    // boxes do not alter the heading of a result already shown.
    header_ = HeaderOfRun();
    // Cleared first so that an exception in the run cannot leave the previous result's flag
    // standing.
    hasResult_ = false;
    hasResult_ = RunStatistic(Statistic(chosenStatistic_), input, grid_);
    // Also called when the run reports failure, because grid_ may have changed and the view must
    // not go on showing old dimensions.
    ShowGrid();
}

void FrmTJ2::ShowGrid()
{
    // Has to precede the widths, which can be set only for columns the view already knows.
    model_->Refresh();
    for (int c = 0; c < grid_.ColumnCount(); ++c) {
        const int width = grid_.columnWidths[c];
        // A negative width means none was given and takes the header's default; others are twips,
        // so 1500 becomes 100 pixels.
        gridView_->setColumnWidth(c, width < 0 ? gridView_->horizontalHeader()->defaultSectionSize()
                                               : vb::TwipsToPixels(width));
    }
}
