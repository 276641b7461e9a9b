// The report window's controls and their design: every control by its design name, placed in
// twips (15 per pixel) inside its panel, with its font, colours and behaviour, and the window's
// tab order. The window's code reaches the controls only through ui.
#include "com/vberror.h"
#include "activex/stdfontobject.h"
#include "controls/skin/skinsequence.h"
#include "controls/titlebar/titlebarids.h"
#include "datarecord.h"
#include "core/dialogdesign.h"
#include "formwidgets.h"
#include "gdi/picture.h"
#include "gdi/stdfont.h"
#include "stdpicture.h"
#include "toolbuttondesign.h"
#include "reportlistmodel.h"

#include "dicomview/dicomviewer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTreeWidget>
#include <optional>

namespace {

constexpr int kTwipsPerPixel = 15;

// Converts a design rectangle to pixels, rounding position and size each on its own. A left of
// 10890 gives exactly 726, while a width of 4300 is 286.67 and becomes 287, so the right edge of a
// control can lie a pixel off its design position.
QRect Px(int left, int top, int width, int height)
{
    auto px = [](int twips) { return qRound(double(twips) / kTwipsPerPixel); };
    return QRect(px(left), px(top), px(width), px(height));
}

// VB colours are 0x00BBGGRR.
QColor Vb(uint32_t colour)
{
    // The lowest byte is red, the reverse of the usual web order: 0x0000FF gives pure red and
    // 0x800000 a dark blue. The top byte is ignored.
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

// 宋体, or where it is missing a Ming face of the same shapes and metrics (so that stacked
// characters and field heights keep the design's proportions).
QFont SongTi(double points, bool bold = false)
{
    return SongTiFont(points, bold);
}

// The font is made on the first call and then shared. A font object at namespace level would be
// made before the application object exists, which Qt does not support.
const QFont& FieldFont()
{
    static const QFont font = SongTi(12, true);
    return font;
}

const QFont& SmallFont()
{
    static const QFont font = SongTi(9);
    return font;
}

// Makes a widget of any class whose constructor takes just a parent. The parent owns the result,
// and the object name given here is the key by which lookups such as DataRecordUi::Label find the
// widget. The rectangle is in twips and relative to the parent.
template <class W>
W* Make(const QString& name, QWidget* parent, const QRect& twips)
{
    auto* w = new W(parent);
    w->setObjectName(name);
    w->setGeometry(Px(twips.x(), twips.y(), twips.width(), twips.height()));
    return w;
}

// Without a background the panel shows what lies behind it. The colour is optional rather than
// zero by default because zero is a valid colour, black.
QWidget* Panel(const QString& name, QWidget* parent, const QRect& twips, std::optional<uint32_t> background = {})
{
    auto* panel = Make<QWidget>(name, parent, twips);
    if (background) {
        QPalette palette = panel->palette();
        palette.setColor(QPalette::Window, Vb(*background));
        panel->setPalette(palette);
        // A plain child widget does not paint its palette's window colour by itself, so without
        // this the colour set above would have no effect.
        panel->setAutoFillBackground(true);
    }
    return panel;
}

// Sets the two roles that edit fields paint with. Labels draw their text with WindowText instead,
// so this function does not recolour them.
void Colour(QWidget* w, uint32_t text, uint32_t background)
{
    QPalette palette = w->palette();
    palette.setColor(QPalette::Text, Vb(text));
    palette.setColor(QPalette::Base, Vb(background));
    w->setPalette(palette);
}

QLineEdit* Edit(const QString& name, QWidget* parent, const QRect& twips, const QFont& font)
{
    auto* edit = Make<QLineEdit>(name, parent, twips);
    edit->setFont(font);
    return edit;
}

// An editable combo takes typed text as well as list entries. NoInsert keeps Enter from appending
// the typed text to the list, which is Qt's default behaviour and would fill the pick lists with
// one-off entries.
QComboBox* Combo(const QString& name, QWidget* parent, const QRect& twips, bool editable, const QFont& font)
{
    auto* combo = Make<QComboBox>(name, parent, twips);
    combo->setFont(font);
    combo->setEditable(editable);
    if (editable)
        combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

// Tab moves the focus on, as in every other field: the tab order runs through the text boxes.
QPlainTextEdit* MultiLine(const QString& name, QWidget* parent, const QRect& twips)
{
    auto* box = Make<QPlainTextEdit>(name, parent, twips);
    box->setFont(FieldFont());
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setTabChangesFocus(true);
    return box;
}

// Characters written one below the other (the side tabs, the hint panel's caption), with a line
// step of their own: the fallback faces of 宋体 set CJK lines too tight.
QString Stacked(const QString& text)
{
    // Each UTF-16 unit becomes a line of its own, so the text must not hold characters that need
    // surrogate pairs. A four-character caption gives four lines joined by three breaks. The label
    // that shows the result must be set to rich text.
    QStringList characters;
    for (const QChar c : text)
        characters << QString(c).toHtmlEscaped();
    return QStringLiteral("<p style=\"line-height:125%\" align=\"center\">") + characters.join(QStringLiteral("<br>")) +
           QStringLiteral("</p>");
}

// ---- the design, in twips ----

// Window and its top-level regions.
constexpr int kFormWidth = 15240, kFormHeight = 11010;
const QRect kPicmenu(0, 0, 11295, 375);
const QRect kPictool(0, 375, 15135, 975);
const QRect kPictureBOX(60, 1440, 10785, 9615);
const QRect kPicture3(10890, 1440, 4300, 9615);
constexpr uint32_t kStripColour = 0xE0E0E0;

// Menu strip: five buttons side by side, the hospital name at the right.
constexpr int kMenuLeft = 60, kMenuTop = 30, kMenuWidth = 840, kMenuHeight = 315;
const QRect kLabelzc(9095, 60, 2100, 255);

// Tool strip: three groups of buttons, parted by a grey and a white vertical line.
struct ToolButtonDesign {
    const char* name;
    const char* caption;
    const char* tip;
    ToolIcon icon;
    int left, width;
};
constexpr int kToolTop = 120, kToolHeight = 735;
// The order must match toolProxies in BuildControls, where entry i is stored through pointer i. It
// is also the order in which Tab visits the buttons.
const ToolButtonDesign kToolButtons[] = {
    {"ButtnNew", "新建(F2)", "新建报告", ToolIcon::New, 60, 900},
    {"ButtnEnable", "修改(F3)", "修改报告", ToolIcon::Modify, 960, 900},
    {"ButtnSave", "保存(F5)", "保存报告", ToolIcon::Save, 1860, 900},
    {"ButtnDel", "删除(Del)", "删除报告", ToolIcon::Delete, 2760, 900},
    {"ButtnPrint", "打印(F8)", "打印报告", ToolIcon::Print, 3660, 900},
    {"Buttnmbzr", "模板(F10)", "载入模板", ToolIcon::LoadTemplate, 4680, 930},
    {"ButtnSwmb", "设为模板", "设为模板", ToolIcon::SaveTemplate, 5610, 930},
    {"ButtnTJ", "统计查询", "统计查询", ToolIcon::Statistics, 6660, 900},
};
// Each separator sits in a gap between groups: the first group ends at 3660 + 900 = 4560 and the
// second starts at 4680, with the line pair at 4605 between them.
constexpr int kToolSeparators[] = {4605, 6585}; // left of each pair's grey line; white beside it
const QRect kText23(13335, 255, 1500, 465);

// Side tabs along the left edge of the main area, and the two tab strips.
const QRect kLabelshape1(0, 120, 360, 1560);
const QRect kLabelshape2(0, 1740, 360, 1560);
constexpr uint32_t kTabFill = 0xC0FFC0, kTabLine = 0x80C080;

// The pages, right of the tabs.
constexpr int kPageLeft = 420, kPageWidth = 10305;
const QRect kPicdata(kPageLeft, 60, kPageWidth, 2640);
const QRect kPicdata2(kPageLeft, 2760, kPageWidth, 5280);
const QRect kPicmc(kPageLeft, 8100, kPageWidth, 1455);
// Covers the same area as the three text panels together: those run from 60 to 8100 + 1455 = 9555,
// and this one from 60 to 60 + 9495 = 9555. Showing it therefore hides the whole text page, and a
// change to the height of one side has to be made on the other too.
const QRect kPicpic(kPageLeft, 60, kPageWidth, 9495);

// Fields of Picdata: four columns (the fourth for the drop-down lists), caption to the left.
constexpr int kFieldTop = 90, kRowStep = 420, kRowHeight = 360;
// Columns are 2550 apart. In the first, the field starts at 60 + 1125 = 1185 and ends at 2535,
// which leaves 75 before the next column. The last ends at 10185, inside the page width of 10305.
constexpr int kColumnLefts[] = {60, 2610, 5160, 7710};
constexpr int kLabelWidth = 1080, kFieldOffset = 1125, kFieldWidth = 1350;
constexpr int kAgeWidth = 600, kAgeUnitOffset = 645; // ComboAge and Text4 share one field's place

// Decides the widget class: Line makes a QLineEdit, the other two make a QComboBox. The casts in
// BuildControls rely on this choice.
enum class Kind { Line, EditableCombo, List };
struct FieldDesign {
    const char* field;
    Kind kind;
    int label;
    const char* caption;
    int column, row;
};
// The label number becomes part of the label's object name and has to be unique in the window,
// since the lookup returns the first match. ComboAge is a line edit in spite of its name. Text4 is
// absent because it shares a cell with ComboAge and is made separately.
const FieldDesign kFields[] = {
    {"Text1", Kind::Line, 1, "病人编号", 0, 0},
    {"Text2", Kind::Line, 2, "病人姓名", 0, 1},
    {"Text3", Kind::EditableCombo, 3, "性　　别", 0, 2},
    {"ComboAge", Kind::Line, 38, "出生时间", 0, 3},
    {"Text5", Kind::Line, 5, "联系方式", 0, 4},
    {"Text6", Kind::EditableCombo, 6, "科　　室", 1, 0},
    {"Text7", Kind::EditableCombo, 7, "申请医师", 1, 1},
    {"Text17", Kind::Line, 32, "床　　号", 1, 2},
    {"Text8", Kind::Line, 8, "住 院 号", 1, 3},
    {"Text18", Kind::Line, 33, "门 诊 号", 1, 4},
    {"Text19", Kind::EditableCombo, 34, "是否欠费", 1, 5},
    {"Text9", Kind::Line, 9, "检查日期", 2, 0},
    {"Text20", Kind::Line, 39, "检查时间", 2, 1},
    {"Text10", Kind::Line, 10, "检查次数", 2, 2},
    {"Text12", Kind::EditableCombo, 12, "报告医师", 2, 3},
    {"Text11", Kind::EditableCombo, 11, "复核医师", 2, 4},
    {"Text13", Kind::Line, 13, "收费金额", 2, 5},
    {"Combo4", Kind::List, 57, "检查方式", 3, 0},
    {"Combo5", Kind::List, 53, "是否甲片", 3, 1},
    {"Combo6", Kind::List, 56, "诊断符合", 3, 2},
    {"Combo7", Kind::List, 42, "是否阳性", 3, 3},
};

// The column must be 0 to 3, as it indexes the array without a check. Column 0, row 3 gives a
// caption at (60, 1350), because 90 + 3 * 420 = 1350.
QRect LabelPlace(int column, int row)
{
    return QRect(kColumnLefts[column], kFieldTop + row * kRowStep, kLabelWidth, kRowHeight);
}
QRect FieldPlace(int column, int row)
{
    return QRect(kColumnLefts[column] + kFieldOffset, kFieldTop + row * kRowStep, kFieldWidth, kRowHeight);
}

// Picdata2: three combos in a row, then the three multi-line boxes.
constexpr int kBlockColumnLefts[] = {60, 3480, 6900};
constexpr int kBlockFieldWidth = 2250;
// The boxes start at 1185, in line with the field above them, and are 10305 - 1185 - 60 = 9060
// wide, which keeps a margin of 60 at the right.
constexpr int kBoxLeft = 60 + kFieldOffset, kBoxWidth = kPageWidth - kBoxLeft - 60;
struct BoxDesign {
    const char* field;
    int label;
    const char* caption;
    int top, height;
};
// The boxes stack with gaps of 60: 480 + 2280 = 2760, next top 2820; 2820 + 1320 = 4140, next top
// 4200. The last ends at 5220 within a panel 5280 high, so making one box taller means moving
// those below it.
const BoxDesign kBoxes[] = {
    {"Text15", 15, "检查所见", 480, 2280},
    {"Text16", 17, "诊断意见", 2820, 1320},
    {"Text14", 16, "建   议", 4200, 1020},
};

// Picmc: the hint box beside its stacked caption.
const QRect kHintCaption(60, 60, 360, 1335);
const QRect kTextmc(480, 60, 9765, 1335);

// Image page: tree above the viewer with its tools, the four key-image slots at the right.
const QRect kTreeView1(60, 60, 7500, 1095);
// The rows of the image page follow one another: the tree ends at 1155, the tools take 1230 to
// 1560, the viewer 1635 to 9135 and the buttons below it 9165 to 9465, just inside the page's
// height of 9495.
constexpr int kViewerToolTop = 1230, kViewerToolHeight = 330;
const QRect kDcmCombos[] = {{60, kViewerToolTop, 1350, kViewerToolHeight},
                            {1470, kViewerToolTop, 1350, kViewerToolHeight},
                            {2880, kViewerToolTop, 1350, kViewerToolHeight},
                            {4290, kViewerToolTop, 1050, kViewerToolHeight}};
// The button is 15 lower than the tool row is high, so the offset of 8 centres it on the row.
const QRect kButtnbz(5400, kViewerToolTop + 8, 315, 315);
const QRect kAddpic(5835, kViewerToolTop, 1725, kViewerToolHeight);
const QRect kViewer(60, 1635, 7500, 7500);
// Below the viewer: the frame, smoothing, information, measure, save-as and open buttons.
constexpr int kViewerButtonTop = 9165, kViewerButtonHeight = 300, kViewerButtonWidth = 660, kViewerButtonStep = 720;
struct ViewerButtonDesign {
    const char* name;
    const char* caption;
    const char* tip;
};
// Seven entries whose names skip from dcmbutn6 to dcmbutn8. The order must match viewerButtons in
// BuildControls, which is filled by index.
const ViewerButtonDesign kViewerButtons[] = {
    {"dcmbutn1", "上一层", "上一层图像"}, {"dcmbutn2", "下一层", "下一层图像"}, {"dcmbutn3", "平滑", "平滑图象边缘"},
    {"dcmbutn4", "信息", "图象信息"},     {"dcmbutn5", "测量", "测量距离"},     {"dcmbutn6", "另存", "图象另存为"},
    {"dcmbutn8", "打开", "打开DICOM图像"}};
// Slot i starts at 60 + i * 2340, so the last one starts at 7080. Its thumbnail runs from 7410 to
// 9410 and still fits the page.
constexpr int kSlotLeft = 7740, kSlotTop = 60, kSlotStep = 2340, kSlotLineHeight = 300;
// The first line of a slot holds the path up to 9465, the DICOM button from 9495 to 9855 and the
// delete button from 9885 to 10185, each 30 apart.
constexpr int kSlotPathWidth = 1725, kSlotDicomLeft = 9495, kSlotDicomWidth = 360, kSlotDeleteLeft = 9885;
constexpr int kThumbnailOffset = 330, kThumbnailSize = 2000;
const char* const kSlotNumbers[] = {"一", "二", "三", "四"};

// Search panel and the report list on the right.
const QRect kPicture1(0, 0, 4300, 2280);
constexpr int kSearchTop = 60, kSearchStep = 360, kSearchHeight = 300;
constexpr int kSearchLabelWidth = 900, kSearchFieldLeft = 990, kSearchFieldWidth = 3250;
constexpr int kDatePickerWidth = 2700;
// Stands beside the two date rows and spans both: its top is 60 + 4 * 360 = 1500 and its height
// 360 + 300 = 660. Its right edge, 2880 + 1360 = 4240, is the same as that of the search fields.
const QRect kButtnFind(2880, kSearchTop + 4 * kSearchStep, 1360, kSearchStep + kSearchHeight);
const QRect kMSHFlexGrid1(0, 2340, 4300, 7275);
struct GridColumn {
    const char* header;
    int width; // twips
};
// Needs an entry for each of ReportListModel::kColumns, since the grid set-up indexes it up to
// that count. The four visible widths add up to 3995 of the grid's 4300.
const GridColumn kGridColumns[] = {{"ID", 900}, {"病人姓名", 1150}, {"性别", 745}, {"科室", 1200}, {"序号", 0}};

// The study tree's two icons, 16 x 16: a stack of films for a series, one film for an image.
QImage TreeIcon(bool series)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be cleared before anything is drawn on it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QColor edge(0x30, 0x40, 0x60);
    const QColor film = series ? QColor(0x50, 0x80, 0xC8) : QColor(0x40, 0xA0, 0x60);
    // The two films at the back are drawn first and in a lighter shade, so that the front film,
    // drawn last for both icons, covers part of them.
    if (series) {
        painter.setPen(edge);
        painter.setBrush(film.lighter(140));
        painter.drawRect(5, 1, 9, 9);
        painter.drawRect(3, 3, 9, 9);
    }
    painter.setPen(edge);
    painter.setBrush(film);
    painter.drawRect(1, 5, 9, 9);
    painter.setPen(Qt::white);
    painter.drawEllipse(QPoint(5, 9), 2, 2);
    return image;
}

} // namespace

// Runs once, from the constructor and before the Connect steps. Parents are made before their
// children, and among siblings the later one lies on top, so the order of creation also decides
// what covers what. The tab order comes last because it needs all the controls.
void DataRecord::BuildControls()
{
    // Restored, the window shows the whole design: the load puts the title bar above the
    // regions, the lowest region reaches below the designed height, and the frame's four rings
    // lie on the window's outer pixels. It stands in the middle of the screen.
    constexpr int kFrameRings = 4; // pixels
    // The main regions end at 1440 + 9615 = 11055, which is 45 more than kFormHeight. The larger
    // value wins, so the bottoms of the regions are not cut off.
    const int regionsBottom = std::max({kFormHeight, kPictureBOX.y() + kPictureBOX.height(), kPicture3.y() + kPicture3.height()});
    // The title bar's height is in twips and goes through Px with the rest, while the rings are
    // pixels and are added after the conversion.
    resize(Px(0, 0, kFormWidth, regionsBottom + kSkinBarHeight).size() + QSize(0, kFrameRings));
    // Follows the resize so that the centring works from the final size.
    CentreOnScreen(this);
    // Set before the first control is added, so that it is already in place when the hosted
    // controls are created.
    controls_.SetAmbientFont(SmallFont());

    // A colour button made on the form, then moved into its panel.
    auto colourButton = [&](const QString& name, QWidget* panel, const QRect& twips) {
        return AddButtonInPanel(controls_, panel, name, twips);
    };
    // Gives a button the same ground for both colours of each state, with no border at rest and
    // one while hovered or pressed. Whatever a caller wants different, such as a permanent border
    // or another text colour, has to be set after this call, or it would be overwritten.
    auto flatLook = [](const HueButtonProxy& button, uint32_t ground) {
        button.SetColorPnormal(int32_t(ground));
        button.SetColorTnormal(int32_t(ground));
        button.SetColorPmove(0xFFE8D0);
        button.SetColorTmove(0xFFE8D0);
        button.SetColorPdown(0xF0C8A0);
        button.SetColorTdown(0xF0C8A0);
        button.SetColorFnormal(0);
        button.SetColorFmove(0x800000);
        button.SetColorFdown(0x800000);
        button.SetBordercolor(0xB08000);
        button.SetBorderStyleOut(0);
        button.SetBorderStyleMove(1);
        button.SetBorderStyleDown(1);
    };
    // Besides making the label, adds it to ui.labels, the list that Label(n) searches. A label
    // made with Make directly cannot be found by number. The pointer is returned so that the
    // caller can keep or hide it.
    auto label = [this](int number, const QString& caption, QWidget* parent, const QRect& twips, const QFont& font) {
        auto* l = Make<QLabel>(QStringLiteral("Label%1").arg(number), parent, twips);
        l->setText(caption);
        l->setFont(font);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        ui.labels << l;
        return l;
    };

    // Title bar: the load runs the skin on it.
    ui.UCtitlebar1 = TitleBarProxy::FromSite(
        AddDesignedControl(controls_, QString::fromUtf16(kTitlebarProgId), QStringLiteral("UCtitlebar1"),
                           QRect(0, 0, kFormWidth, 330)));
    {
        // The title bar takes a COM font object and not a QFont, so name and size are set on a
        // StdFont that is then wrapped.
        vb::StdFont font;
        font.SetName(QStringLiteral("宋体"));
        font.SetSize(10.5);
        ui.UCtitlebar1.SetFont(stdole::MakeFontObject(font));
    }

    // ---- top-level regions ----
    ui.Picmenu = Panel(QStringLiteral("Picmenu"), this, kPicmenu, kStripColour);
    ui.Pictool = Panel(QStringLiteral("Pictool"), this, kPictool, kStripColour);
    ui.PictureBOX = Panel(QStringLiteral("PictureBOX"), this, kPictureBOX);
    ui.Picture3 = Panel(QStringLiteral("Picture3"), this, kPicture3);

    // ---- menu strip ----
    const char* const menuCaptions[] = {"报告(R)", "设置(S)", "模板(M)", "维护(F)", "系统(D)"};
    const char* const menuTips[] = {"报告", "设置", "模板", "维护", "系统"};
    // Names count from 1 and array indexes from 0: i = 2 makes menubutton3 at 60 + 2 * 840 = 1740.
    // The popup menus use the same zero-based index, so the two must stay in step.
    for (int i = 0; i < 5; ++i) {
        HueButtonProxy button = colourButton(QStringLiteral("menubutton%1").arg(i + 1), ui.Picmenu,
                                             QRect(kMenuLeft + i * kMenuWidth, kMenuTop, kMenuWidth, kMenuHeight));
        button.SetStyle(0);
        button.SetPersent(0);
        flatLook(button, kStripColour);
        button.SetCaption(QString::fromUtf8(menuCaptions[i]));
        button.SetTipText(QString::fromUtf8(menuTips[i]));
        ui.menubutton[size_t(i)] = button;
    }
    ui.Labelzc = Make<QLabel>(QStringLiteral("Labelzc"), ui.Picmenu, kLabelzc);
    ui.Labelzc->setFont(SongTi(10.5, true));
    ui.Labelzc->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    {
        QPalette palette = ui.Labelzc->palette();
        // A label paints its text with WindowText, which is why the Colour helper is not used
        // here.
        palette.setColor(QPalette::WindowText, Vb(0x800000));
        ui.Labelzc->setPalette(palette);
    }

    // ---- tool strip ----
    HueButtonProxy* toolProxies[] = {&ui.ButtnNew, &ui.ButtnEnable, &ui.ButtnSave, &ui.ButtnDel,
                                     &ui.ButtnPrint, &ui.Buttnmbzr, &ui.ButtnSwmb, &ui.ButtnTJ};
    // The loop length comes from the table and the target from the pointer array, so a new button
    // needs an entry in both at the same position. A longer table would write past the array.
    for (size_t i = 0; i < std::size(kToolButtons); ++i) {
        const ToolButtonDesign& d = kToolButtons[i];
        HueButtonProxy button = colourButton(QString::fromLatin1(d.name), ui.Pictool,
                                             QRect(d.left, kToolTop, d.width, kToolHeight));
        button.SetStyle(1); // picture above the caption
        button.SetPersent(60);
        flatLook(button, kStripColour);
        // The drawn image is wrapped twice, first as a picture of icon type and then as the COM
        // picture object that the button's image property takes.
        button.SetImage(stdole::MakePictureObject(vb::Picture::FromImage(ToolButtonPicture(d.icon), vb::vbPicTypeIcon)));
        button.SetCaption(QString::fromUtf8(d.caption));
        button.SetTipText(QString::fromUtf8(d.tip));
        *toolProxies[i] = button;
    }
    // Each line is one pixel wide. For the first pair the grey one lies at 4605 / 15 = 307 and the
    // white one at 308, directly beside it, which makes the pair look like a groove.
    for (size_t i = 0; i < std::size(kToolSeparators); ++i) {
        const int left = kToolSeparators[i];
        auto* grey = new ShapeWidget(ShapeWidget::Kind::Line, 0x808080, ui.Pictool);
        grey->setObjectName(QStringLiteral("Linetool%1grey").arg(i + 1));
        grey->setGeometry(Px(left, kToolTop, kTwipsPerPixel, kToolHeight));
        auto* white = new ShapeWidget(ShapeWidget::Kind::Line, 0xFFFFFF, ui.Pictool);
        white->setObjectName(QStringLiteral("Linetool%1white").arg(i + 1));
        white->setGeometry(Px(left + kTwipsPerPixel, kToolTop, kTwipsPerPixel, kToolHeight));
    }
    ui.Text23 = Edit(QStringLiteral("Text23"), ui.Pictool, kText23, SongTi(14, true));
    // Shows text but takes no typing. It is not part of Inputs(), so enabling and disabling the
    // report's inputs leaves it alone.
    ui.Text23->setReadOnly(true);
    ui.Text23->setAlignment(Qt::AlignCenter);
    Colour(ui.Text23, 0x0000FF, 0x404040);

    // ---- side tabs and their strips ----
    QWidget* box = ui.PictureBOX;
    // ShapeWidget needs a kind and a colour before its parent, so Make cannot build it, and name
    // and geometry are set here instead.
    auto shape = [box](const QString& name, ShapeWidget::Kind kind, uint32_t colour, const QRect& twips) {
        auto* s = new ShapeWidget(kind, colour, box);
        s->setObjectName(name);
        s->setGeometry(Px(twips.x(), twips.y(), twips.width(), twips.height()));
        return s;
    };
    // Strip A runs along the upper tab, its rounded end at the bottom; strip B along the lower tab,
    // its rounded end at the top. Each has a line down either side.
    {
        // With a top of 120 and a height of 1560, the straight part of strip A runs from 120 to
        // 1380 and its rounded end from 1380 to 1680. The side lines stop at 120 + 1560 - 150 =
        // 1530, halfway along the rounded end, where the curve takes over. Strip B mirrors this.
        const QRect a = kLabelshape1, b = kLabelshape2;
        const int barLeft = 30, barWidth = 300, end = 300;
        ui.Shapea1 = shape(QStringLiteral("Shapea1"), ShapeWidget::Kind::Rectangle, kTabFill,
                           QRect(barLeft, a.top(), barWidth, a.height() - end));
        ui.Shapea2 = shape(QStringLiteral("Shapea2"), ShapeWidget::Kind::RoundedBottom, kTabFill,
                           QRect(barLeft, a.top() + a.height() - end, barWidth, end));
        ui.Linea1 = shape(QStringLiteral("Linea1"), ShapeWidget::Kind::Line, kTabLine,
                          QRect(barLeft - 15, a.top(), 15, a.height() - end / 2));
        ui.Linea2 = shape(QStringLiteral("Linea2"), ShapeWidget::Kind::Line, kTabLine,
                          QRect(barLeft + barWidth, a.top(), 15, a.height() - end / 2));
        ui.Shapeb2 = shape(QStringLiteral("Shapeb2"), ShapeWidget::Kind::RoundedTop, kTabFill,
                           QRect(barLeft, b.top(), barWidth, end));
        ui.Shapeb1 = shape(QStringLiteral("Shapeb1"), ShapeWidget::Kind::Rectangle, kTabFill,
                           QRect(barLeft, b.top() + end, barWidth, b.height() - end));
        ui.Lineb1 = shape(QStringLiteral("Lineb1"), ShapeWidget::Kind::Line, kTabLine,
                          QRect(barLeft - 15, b.top() + end / 2, 15, b.height() - end / 2));
        ui.Lineb2 = shape(QStringLiteral("Lineb2"), ShapeWidget::Kind::Line, kTabLine,
                          QRect(barLeft + barWidth, b.top() + end / 2, 15, b.height() - end / 2));
        for (ShapeWidget* s : {ui.Shapea1, ui.Shapea2, ui.Linea1, ui.Linea2})
            s->hide(); // the text page shows strip B
    }
    // The tabs are made after the strips and so lie above them. Their background stays unpainted,
    // because otherwise they would hide the coloured strip that marks the current page.
    auto tab = [box](const QString& name, const QString& characters, const QRect& twips) {
        auto* t = Make<ClickLabel>(name, box, twips);
        t->setTextFormat(Qt::RichText);
        t->setText(Stacked(characters));
        t->setFont(SongTi(10.5, true));
        t->setAlignment(Qt::AlignCenter);
        t->setAttribute(Qt::WA_TranslucentBackground);
        t->setAutoFillBackground(false);
        t->setCursor(Qt::PointingHandCursor);
        return t;
    };
    ui.Labelshape1 = tab(QStringLiteral("Labelshape1"), QStringLiteral("文字信息"), kLabelshape1);
    ui.Labelshape2 = tab(QStringLiteral("Labelshape2"), QStringLiteral("图像信息"), kLabelshape2);

    // ---- text page: patient and examination fields ----
    ui.Picdata = Panel(QStringLiteral("Picdata"), box, kPicdata);
    ui.Picdata2 = Panel(QStringLiteral("Picdata2"), box, kPicdata2);
    ui.Picmc = Panel(QStringLiteral("Picmc"), box, kPicmc, kStripColour);
    QWidget* d = ui.Picdata;
    // Collects the table's widgets under their names, so that the members can be assigned after
    // the loop.
    QMap<QString, QWidget*> made;
    for (const FieldDesign& f : kFields) {
        const QString name = QString::fromLatin1(f.field);
        label(f.label, QString::fromUtf8(f.caption), d, LabelPlace(f.column, f.row), FieldFont());
        QRect place = FieldPlace(f.column, f.row);
        // The age takes 600 of the cell's 1350 and leaves the rest to its unit.
        if (name == QLatin1String("ComboAge"))
            place.setWidth(kAgeWidth);
        switch (f.kind) {
        case Kind::Line: made[name] = Edit(name, d, place, FieldFont()); break;
        case Kind::EditableCombo: made[name] = Combo(name, d, place, true, FieldFont()); break;
        case Kind::List: made[name] = Combo(name, d, place, false, FieldFont()); break;
        }
    }
    {
        // The age unit beside the age, and the birth-date caption that lies hidden under the age's.
        const QRect age = FieldPlace(0, 3);
        // The unit starts at 1185 + 645 = 1830 and is 1350 - 645 = 705 wide. It ends at 2535, the
        // right edge of the other fields in the column, with a gap of 45 after the age.
        made[QStringLiteral("Text4")] =
            Combo(QStringLiteral("Text4"), d,
                  QRect(age.x() + kAgeUnitOffset, age.y(), kFieldWidth - kAgeUnitOffset, age.height()), true, FieldFont());
        label(4, QStringLiteral("出生日期"), d, LabelPlace(0, 3), FieldFont())->hide();
        // Empty and hidden from the start, in a cell of the fourth column that the table leaves
        // free.
        ui.Label41 = label(41, QString(), d, LabelPlace(3, 5), SmallFont());
        ui.Label41->hide();
    }
    // These casts are unchecked: the kind in kFields must agree with the member's type, or the
    // pointer is wrong without any error. A misspelt name gives null, which fails only when the
    // member is first used.
    auto line = [&made](const char* name) { return static_cast<QLineEdit*>(made.value(QString::fromLatin1(name))); };
    auto combo = [&made](const char* name) { return static_cast<QComboBox*>(made.value(QString::fromLatin1(name))); };
    ui.Text1 = line("Text1");
    ui.Text2 = line("Text2");
    ui.Text3 = combo("Text3");
    ui.Text4 = combo("Text4");
    ui.ComboAge = line("ComboAge");
    ui.Text5 = line("Text5");
    ui.Text6 = combo("Text6");
    ui.Text7 = combo("Text7");
    ui.Text8 = line("Text8");
    ui.Text9 = line("Text9");
    ui.Text10 = line("Text10");
    ui.Text11 = combo("Text11");
    ui.Text12 = combo("Text12");
    ui.Text13 = line("Text13");
    ui.Text17 = line("Text17");
    ui.Text18 = line("Text18");
    ui.Text19 = combo("Text19");
    ui.Text20 = line("Text20");
    ui.Combo4 = combo("Combo4");
    ui.Combo5 = combo("Combo5");
    ui.Combo6 = combo("Combo6");
    ui.Combo7 = combo("Combo7");
    // These four lists start hidden but remain inputs of the report. The casts give the list
    // elements one common type.
    for (QWidget* w : {static_cast<QWidget*>(ui.Combo4), static_cast<QWidget*>(ui.Combo5),
                       static_cast<QWidget*>(ui.Combo6), static_cast<QWidget*>(ui.Combo7)})
        w->hide();
    // The captions of the four lists just hidden, by their numbers in kFields. Label returns null
    // for an unknown number, so these must follow any change in the table and can be looked up
    // only after the table's loop has run.
    for (int n : {57, 53, 56, 42})
        ui.Label(n)->hide();

    // ---- text page: body part, method, series and the three texts ----
    QWidget* d2 = ui.Picdata2;
    // Returns the place of either the caption or the field of a column. Column 1 has its caption
    // at 3480 and its field at 3480 + 1125 = 4605, 2250 wide, so it ends at 6855, 45 before the
    // next column.
    auto blockPlace = [](int column, bool caption) {
        const int left = kBlockColumnLefts[column];
        return caption ? QRect(left, 60, kLabelWidth, kRowHeight)
                       : QRect(left + kFieldOffset, 60, kBlockFieldWidth, kRowHeight);
    };
    label(18, QStringLiteral("检查部位"), d2, blockPlace(0, true), FieldFont());
    ui.Combopart = Combo(QStringLiteral("Combopart"), d2, blockPlace(0, false), true, FieldFont());
    label(14, QStringLiteral("检查方法"), d2, blockPlace(1, true), FieldFont());
    ui.Combojs = Combo(QStringLiteral("Combojs"), d2, blockPlace(1, false), true, FieldFont());
    label(48, QStringLiteral("序    列"), d2, blockPlace(2, true), FieldFont());
    ui.Text22 = Combo(QStringLiteral("Text22"), d2, blockPlace(2, false), true, FieldFont());
    // The examination name is kept with the report but not shown.
    label(49, QStringLiteral("检查名称"), d2, blockPlace(2, true), FieldFont())->hide();
    ui.Text21 = Edit(QStringLiteral("Text21"), d2, blockPlace(2, false), FieldFont());
    // Occupies the same place as Text22 and was made after it, so if it were visible it would
    // cover that field. It still counts among the inputs.
    ui.Text21->hide();
    for (const BoxDesign& b : kBoxes) {
        label(b.label, QString::fromUtf8(b.caption), d2, QRect(60, b.top, kLabelWidth, kRowHeight), FieldFont());
        const QString name = QString::fromLatin1(b.field);
        QPlainTextEdit* text = MultiLine(name, d2, QRect(kBoxLeft, b.top, kBoxWidth, b.height));
        // The label number selects the member, and the numbers do not follow the field names: 17
        // belongs to Text16, and 16 falls through to Text14.
        if (b.label == 15)
            ui.Text15 = text;
        else if (b.label == 17)
            ui.Text16 = text;
        else
            ui.Text14 = text;
    }

    // ---- text page: the phrase hints ----
    {
        auto* caption = Make<QLabel>(QStringLiteral("Labelzyck"), ui.Picmc, kHintCaption);
        caption->setTextFormat(Qt::RichText);
        caption->setText(Stacked(QStringLiteral("专业词库")));
        caption->setFont(SongTi(10.5, true));
        caption->setAlignment(Qt::AlignCenter);
        ui.Textmc = MultiLine(QStringLiteral("Textmc"), ui.Picmc, kTextmc);
        // Replaces the bold field font that MultiLine has set with the same size in normal weight.
        ui.Textmc->setFont(SongTi(12));
        ui.Textmc->setReadOnly(true);
        ui.Textmc->setFrameShape(QFrame::NoFrame);
        Colour(ui.Textmc, 0x400000, 0xE0E0E0);
    }

    // The report's inputs start locked. All members that Inputs() returns must be assigned by now,
    // since a null among them would crash here. The hint box and the search fields are not in that
    // list and stay usable.
    for (QWidget* input : ui.Inputs())
        input->setEnabled(false);

    // ---- image page (lies over the text page; shown by the lower tab) ----
    ui.Picpic = Panel(QStringLiteral("Picpic"), box, kPicpic, 0xF0F0F0);
    QWidget* pic = ui.Picpic;
    ui.TreeView1 = Make<QTreeWidget>(QStringLiteral("TreeView1"), pic, kTreeView1);
    ui.TreeView1->setHeaderHidden(true);
    ui.TreeView1->setFont(SmallFont());
    ui.ImageList1 = std::make_unique<vb::ImageList>();
    // The order of adding fixes the positions in the list: the series icon first, the single image
    // second.
    for (const bool series : {true, false})
        (void)ui.ImageList1->ListImages().Add(0, QString(), vb::Picture::FromImage(TreeIcon(series), vb::vbPicTypeIcon)).Value();
    ui.TreeView1->setIconSize(QSize(16, 16));
    QComboBox** viewerLists[] = {&ui.dcmCombo1, &ui.dcmCombo2, &ui.dcmCombo3, &ui.dcmCombo4};
    for (int i = 0; i < 4; ++i)
        *viewerLists[i] = Combo(QStringLiteral("dcmCombo%1").arg(i + 1), pic, kDcmCombos[i], false, SmallFont());
    // Does not go through flatLook: only its resting colours and its border are set here, so it
    // has no hover colours of its own from this code.
    ui.buttnbz = colourButton(QStringLiteral("buttnbz"), pic, kButtnbz);
    ui.buttnbz.SetStyle(0);
    ui.buttnbz.SetPersent(0);
    ui.buttnbz.SetColorFnormal(0xFFFFFF);
    ui.buttnbz.SetColorTnormal(0xFFFFFF);
    ui.buttnbz.SetBordercolor(0);
    ui.buttnbz.SetBorderStyleOut(1);
    ui.buttnbz.SetTipText(QString()); // cleared, as after New: no tip until a file is shown
    ui.Addpic = colourButton(QStringLiteral("Addpic"), pic, kAddpic);
    ui.Addpic.SetStyle(0);
    ui.Addpic.SetPersent(0);
    flatLook(ui.Addpic, 0xF0F0F0);
    ui.Addpic.SetBorderStyleOut(1);
    ui.Addpic.SetCaption(QStringLiteral("加入报告图像"));
    ui.Addpic.SetTipText(QStringLiteral("加入报告图像"));
    // 7500 twips make a square of 500 by 500 pixels.
    ui.ezDICOMX1 = Make<dicomview::DicomViewer>(QStringLiteral("ezDICOMX1"), pic, kViewer);
    HueButtonProxy* viewerButtons[] = {&ui.dcmbutn1, &ui.dcmbutn2, &ui.dcmbutn3, &ui.dcmbutn4,
                                       &ui.dcmbutn5, &ui.dcmbutn6, &ui.dcmbutn8};
    // Table and pointer array are paired by index as for the tool strip, so index 6 is dcmbutn8
    // and not dcmbutn7. It stands at 60 + 6 * 720 = 4380.
    for (size_t i = 0; i < std::size(kViewerButtons); ++i) {
        const ViewerButtonDesign& b = kViewerButtons[i];
        HueButtonProxy button = colourButton(
            QString::fromLatin1(b.name), pic,
            QRect(60 + int(i) * kViewerButtonStep, kViewerButtonTop, kViewerButtonWidth, kViewerButtonHeight));
        button.SetStyle(0);
        button.SetPersent(0);
        flatLook(button, 0xF0F0F0);
        button.SetBorderStyleOut(1);
        button.SetCaption(QString::fromUtf8(b.caption));
        button.SetTipText(QString::fromUtf8(b.tip));
        *viewerButtons[i] = button;
    }
    // Builds the four key-image slots. Object names end in 0 to 3, the same as the array index,
    // while the number shown on the thumbnail counts from one.
    for (int i = 0; i < 4; ++i) {
        const auto k = size_t(i);
        const int top = kSlotTop + i * kSlotStep;
        const QRect pathPlace(kSlotLeft, top, kSlotPathWidth, kSlotLineHeight);
        ui.Txtpic[k] = Edit(QStringLiteral("Txtpic%1").arg(i), pic, pathPlace, SmallFont());
        ui.Txtpic[k]->setReadOnly(true);
        // This field and the next lie exactly on the visible path field and are made after it, so
        // they have to stay hidden or they would cover it.
        ui.Txtdicompic[k] = Edit(QStringLiteral("Txtdicompic%1").arg(i), pic, pathPlace, SmallFont());
        ui.Txtdicompic[k]->hide();
        ui.Txtdicomxh[k] = Edit(QStringLiteral("Txtdicomxh%1").arg(i), pic, pathPlace, SmallFont());
        ui.Txtdicomxh[k]->hide();
        ui.buttnDcmpic[k] = colourButton(QStringLiteral("buttnDcmpic%1").arg(i), pic,
                                         QRect(kSlotDicomLeft, top, kSlotDicomWidth, kSlotLineHeight));
        ui.buttnDcmpic[k].SetStyle(0);
        ui.buttnDcmpic[k].SetPersent(0);
        flatLook(ui.buttnDcmpic[k], 0xF0F0F0);
        ui.buttnDcmpic[k].SetBorderStyleOut(1);
        ui.buttnDcmpic[k].SetCaption(QStringLiteral("D"));
        ui.buttnDcmpic[k].SetTipText(QStringLiteral("查看对应DICOM图象"));
        controls_.Site(QStringLiteral("buttnDcmpic%1").arg(i))->SetVisible(false); // until a DICOM path is set
        ui.buttndelpic[k] = colourButton(QStringLiteral("buttndelpic%1").arg(i), pic,
                                         QRect(kSlotDeleteLeft, top, kSlotLineHeight, kSlotLineHeight));
        ui.buttndelpic[k].SetStyle(0);
        ui.buttndelpic[k].SetPersent(0);
        flatLook(ui.buttndelpic[k], 0xF0F0F0);
        ui.buttndelpic[k].SetBorderStyleOut(1);
        // Has to come after flatLook, which sets the same text colour to black.
        ui.buttndelpic[k].SetColorFnormal(0x0000C0);
        ui.buttndelpic[k].SetCaption(QStringLiteral("X"));
        ui.buttndelpic[k].SetTipText(QStringLiteral("删除"));
        QLabel* thumbnail = Make<ClickLabel>(QStringLiteral("Picload%1").arg(i), pic,
                                         QRect(kSlotLeft, top + kThumbnailOffset, kThumbnailSize, kThumbnailSize));
        thumbnail->setFrameShape(QFrame::Box);
        thumbnail->setAlignment(Qt::AlignCenter);
        thumbnail->setToolTip(QStringLiteral("查看报告图象"));
        thumbnail->setAutoFillBackground(true);
        {
            QPalette palette = thumbnail->palette();
            palette.setColor(QPalette::Window, Qt::white);
            thumbnail->setPalette(palette);
        }
        // The number is a child of the thumbnail, so it lies above the picture and moves and hides
        // with it.
        auto* number = new QLabel(QString::fromUtf8(kSlotNumbers[i]), thumbnail);
        number->setObjectName(QStringLiteral("Picloadnumber%1").arg(i));
        number->setFont(SongTi(10.5, true));
        // These are pixels, not twips. No layout manages this label, so the following adjustSize
        // is what fits it to its text, and it must come after the font is set.
        number->move(3, 2);
        number->adjustSize();
        ui.Picload[k] = thumbnail;
    }
    // The window opens on the text page. This must agree with the tab strips, of which strip A was
    // hidden above.
    pic->hide();

    // ---- right: search panel and the report list ----
    ui.Picture1 = Panel(QStringLiteral("Picture1"), ui.Picture3, kPicture1, kStripColour);
    QWidget* search = ui.Picture1;
    // Rows are 360 apart: row 3 starts at 60 + 3 * 360 = 1140. Rows 4 and 5 belong to the date
    // pickers, which compute their own places from the same constants.
    auto searchRow = [](int row, bool caption) {
        const int top = kSearchTop + row * kSearchStep;
        return caption ? QRect(60, top, kSearchLabelWidth, kSearchHeight)
                       : QRect(kSearchFieldLeft, top, kSearchFieldWidth, kSearchHeight);
    };
    struct SearchBox {
        int label;
        const char* caption;
        const char* box;
        QLineEdit** field;
    };
    // Each row carries the address of the member it fills, so caption, name and target cannot get
    // out of step.
    const SearchBox searchBoxes[] = {{51, "病人姓名", "Txtcx1", &ui.Txtcx1},
                                     {52, "病人ID", "Txtcx2", &ui.Txtcx2},
                                     {54, "门诊号", "Txtcx3", &ui.Txtcx3},
                                     {55, "住院号", "Txtcx4", &ui.Txtcx4}};
    for (int row = 0; row < 4; ++row) {
        const SearchBox& s = searchBoxes[row];
        label(s.label, QString::fromUtf8(s.caption), search, searchRow(row, true), SmallFont());
        *s.field = Edit(QString::fromLatin1(s.box), search, searchRow(row, false), SmallFont());
    }
    NullableDateEdit** pickers[] = {&ui.Txtcxdate1, &ui.Txtcxdate2};
    const char* const pickerCaptions[] = {"开始日期", "结束日期"};
    // The pickers stand at 1500 and 1860, below the four text rows. Each has its caption on its
    // own check box, so no numbered label is made for them.
    for (int i = 0; i < 2; ++i) {
        const QRect place(60, kSearchTop + (4 + i) * kSearchStep, kDatePickerWidth, kSearchHeight);
        auto* picker = Make<NullableDateEdit>(QStringLiteral("Txtcxdate%1").arg(i + 1), search, place);
        picker->setFont(SmallFont());
        picker->checkBox()->setText(QString::fromUtf8(pickerCaptions[i]));
        *pickers[i] = picker;
    }
    ui.ButtnFind = colourButton(QStringLiteral("ButtnFind"), search, kButtnFind);
    ui.ButtnFind.SetStyle(0);
    ui.ButtnFind.SetPersent(0);
    flatLook(ui.ButtnFind, 0xF0F0F0);
    ui.ButtnFind.SetBorderStyleOut(1);
    ui.ButtnFind.SetCaption(QStringLiteral("查 询"));
    ui.ButtnFind.SetTipText(QStringLiteral("查 询"));

    {
        auto* grid = Make<QTableView>(QStringLiteral("MSHFlexGrid1"), ui.Picture3, kMSHFlexGrid1);
        grid->setFont(SmallFont());
        std::array<QString, ReportListModel::kColumns> headers;
        for (size_t c = 0; c < headers.size(); ++c) headers[c] = QString::fromUtf8(kGridColumns[c].header);
        // The grid is the model's parent and deletes it, since setModel does not take ownership.
        auto* rows = new ReportListModel(headers, grid);
        rows->Reset({ReportListModel::Row{{}, 0xF0F0F0}}); // one empty data row: the empty list
        grid->setModel(rows);
        // Comes after setModel because the header has no columns to size before that. Widths are
        // rounded to pixels: 1150 becomes 77 and 745 becomes 50.
        for (int c = 0; c < ReportListModel::kColumns; ++c)
            grid->setColumnWidth(c, Px(0, 0, kGridColumns[c].width, 0).width());
        // A width of zero alone would not be enough, as the user can drag columns and could pull
        // this one open.
        grid->setColumnHidden(4, true);
        grid->verticalHeader()->hide();
        grid->horizontalHeader()->setHighlightSections(false);
        grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setWordWrap(false);
        QPalette palette = grid->palette();
        palette.setColor(QPalette::Base, Vb(0xF0F0F0));
        grid->setPalette(palette);
        // Read before the style sheet is set. Styling a section replaces its native look, so the
        // face colour has to be named explicitly to keep the header like the platform's buttons.
        const QColor buttonFace = grid->horizontalHeader()->palette().color(QPalette::Button);
        grid->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: %1; "
                                                               "border: 1px solid #a0a0a0; padding: 2px; }")
                                                    .arg(buttonFace.name()));
        ui.MSHFlexGrid1 = grid;
        ui.ReportRows = rows;
    }

    // ---- tab order ----
    // The report's inputs in the order Enter walks them, the hint box, the other controls of the
    // window, and last the examination time and the age unit, which Enter never reaches.
    QList<QWidget*> order = {ui.Text1,   ui.Text2,    ui.Text3,  ui.ComboAge, ui.Text5,  ui.Text6,     ui.Text7,
                             ui.Text17,  ui.Text8,    ui.Text18, ui.Text19,   ui.Text9,  ui.Text10,    ui.Text12,
                             ui.Text11,  ui.Text13,   ui.Combo4, ui.Combo5,   ui.Combo6, ui.Combo7,    ui.Combopart,
                             ui.Combojs, ui.Text22,   ui.Text21, ui.Text15,   ui.Text16, ui.Text14,    ui.Textmc};
    // The colour buttons are hosted controls, so the widget that takes the focus has to be fetched
    // through the control's site. The result is null for a name without a site.
    auto siteWidget = [this](const QString& name) {
        ControlSite* site = controls_.Site(name);
        return site ? site->Control().Widget() : nullptr;
    };
    for (int i = 1; i <= 5; ++i)
        order << siteWidget(QStringLiteral("menubutton%1").arg(i));
    for (const ToolButtonDesign& t : kToolButtons)
        order << siteWidget(QString::fromLatin1(t.name));
    order << ui.Text23 << ui.Txtcx1 << ui.Txtcx2 << ui.Txtcx3 << ui.Txtcx4 << ui.Txtcxdate1->checkBox()
          << ui.Txtcxdate1->dateEdit() << ui.Txtcxdate2->checkBox() << ui.Txtcxdate2->dateEdit()
          << siteWidget(QStringLiteral("ButtnFind")) << ui.MSHFlexGrid1 << ui.TreeView1 << ui.dcmCombo1
          << ui.dcmCombo2 << ui.dcmCombo3 << ui.dcmCombo4 << siteWidget(QStringLiteral("buttnbz"))
          << siteWidget(QStringLiteral("Addpic"));
    for (int i = 0; i < 4; ++i)
        order << ui.Txtpic[size_t(i)] << siteWidget(QStringLiteral("buttnDcmpic%1").arg(i))
              << siteWidget(QStringLiteral("buttndelpic%1").arg(i));
    // Each widget is linked only to its neighbours, so a null left in the list would break the
    // chain on both sides of it.
    order.removeAll(nullptr);
    // Whatever else takes the focus by Tab comes before the two fields that close the chain.
    for (QWidget* w : findChildren<QWidget*>()) {
        // Takes a widget only if it belongs to this window, accepts Tab, passes its focus to no
        // other widget and is not listed yet. Inner parts of a listed control, such as the line
        // edit of an editable combo, are skipped through their parent. The list grows during the
        // loop, so parts of a control added here are skipped as well.
        if (w->window() == this && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && !order.contains(w) && w != ui.Text20 &&
            w != ui.Text4 && !order.contains(w->parentWidget()))
            order << w;
    }
    order << ui.Text20 << ui.Text4;
    // Links each widget to the one after it, so the calls have to run from front to back. It
    // stands at the end because both widgets of a pair must already be in the window, and a
    // control made later would not be in this order.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}
