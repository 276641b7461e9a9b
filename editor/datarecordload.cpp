// The report window's load, its pick lists, item captions and machine name, and its resize,
// paint and unload.
#include "datarecord.h"
#include "formwidgets.h"
#include "core/vbcontrols.h"

#include "controls/skin/skinsequence.h"
#include "core/departmentcode.h"
#include "core/mmain.h"
#include "core/modadoconnect.h"
#include "core/modini.h"
#include "core/optionfiles.h"
#include "dicomview/dicomviewer.h"
#include "forms/msgbox.h"
#include "forms/vbcolor.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStringList>
#include <QTableView>
#include <QTime>
#include <array>
#include <exception>
#include <optional>
#include <vector>

namespace {

const QString kErrorTitle = QStringLiteral("错误");
constexpr int kItemCount = 27;

// Label numbers captioned by items 1 to 25 of a report type (the first two of items 1, 2, 10
// and 11 are the fields' labels, the second the search panel's).
const std::array<std::vector<int>, 25> kItemLabels{{{1, 52}, {2, 51}, {3},  {4},  {38}, {5},  {6},  {7},  {32},
                                                     {8, 55}, {33, 54}, {34}, {9},  {39}, {10}, {12}, {11}, {13},
                                                     {18}, {14}, {48}, {49}, {15}, {17}, {16}}};

void Show(QWidget* control, bool visible)
{
    if (control)
        control->setVisible(visible);
}

void SetList(QComboBox* list, const QStringList& items, const QString& text)
{
    list->clear();
    list->addItems(items);
    SetTextOf(list, text);
}

// Runs one step of the load's later part; a step that fails is left and the load goes on.
template <class F>
void Skippable(F&& step) noexcept
{
    try {
        step();
    } catch (...) {
    }
}

} // namespace

void DataRecord::Form_Load()
{
    // The skin on the title bar; the four top-level regions go below the bar.
    if (ui.UCtitlebar1) { // BuildControls makes the bar; without its library the window stays plain
        const int barHeight = LoadSkinBar(this, ui.UCtitlebar1, QStringLiteral("影像图文报告系统"),
                                          QString::fromLatin1(kSkinIconCT), AppFolder());
        skinLoaded_ = true;
        const int down = vb::TwipsToPixels(barHeight);
        for (QWidget* region : {ui.Pictool, ui.Picture3, ui.PictureBOX, ui.Picmenu})
            region->move(region->x(), region->y() + down);
    }

    // Fixed lists.
    SetList(ui.Text3, {QStringLiteral("男"), QStringLiteral("女")}, QStringLiteral("男"));
    SetTextOf(ui.Text4, QStringLiteral("岁"));
    SetList(ui.Text19, {QStringLiteral("否"), QStringLiteral("是")}, QStringLiteral("否"));

    // Without a report type the window stays empty: no frame, no hot keys, no data.
    if (openStatus_.isEmpty()) {
        MsgBox(QStringLiteral("你没有选择报告类别，请重新进入系统"), vb::vbCritical, kErrorTitle);
        return;
    }

    ui.Text23->setText(openStatus_);
    ui.Label41->setText(efilmId_);

    // Frame, maximised, owner-drawn menus, hot keys; each recorded for the unload.
    if (ui.UCtitlebar1) {
        DrawSkinFrame(this, ui.UCtitlebar1);
        frameDrawn_ = true;
    }
    SetWindowState(vb::vbMaximized);
    if (ui.UCqnmenu1.Ref()) {
        ui.UCqnmenu1.Convert(int32_t(hWnd()), ui.ImageList ? int32_t(ui.ImageList->hImageList()) : 0, true);
        menuConverted_ = true;
    }
    LoadHotkey();
    hotkeysLoaded_ = true;

    // A new report is written at once; an existing one is only shown until Modify.
    const bool inserting = savebj_ == QStringLiteral("insert");
    for (QWidget* input : ui.Inputs())
        input->setEnabled(inserting);
    ui.MSHFlexGrid1->setEnabled(!inserting);

    LoadPickLists(0);
    LoadItemCaptions();

    // From here on a step that fails is skipped.
    const QDate today = QDate::currentDate();
    Skippable([this, today] {
        SetTextOf(ui.Text12, gUserName);
        ui.Text9->setText(today.toString(QStringLiteral("yyyy-MM-dd")));
        ui.Text20->setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
        ui.Text10->setText(QStringLiteral("1"));
    });
    Skippable([this] { LoadMachineName(); });
    Skippable([this] { ShowPage(1); });
    Skippable([this] {
        commonDialog_.cancelError = true;
        commonDialog_.property27 = 255;
        commonDialog_.initDir = AppFolder();
        commonDialog_.flags = 0x80004; // explorer style, no read-only box
    });
    Skippable([this] {
        ViewerPut(dicomview::kDispidSettings204, 1);
        ViewerPut(dicomview::kDispidSettings242, false);
        ViewerPut(dicomview::kDispidSettings246, true);
        ViewerPut(dicomview::kDispidFit, true);
        ViewerPut(dicomview::kDispidInformation, false);
    });
    Skippable([this] {
        SetList(ui.dcmCombo1,
                {QStringLiteral("黑白"), QStringLiteral("增强"), QStringLiteral("黑白[反]"), QStringLiteral("增强[反]")},
                QStringLiteral("黑白"));
        SetList(ui.dcmCombo2,
                {QStringLiteral("合适"), QStringLiteral("50%"), QStringLiteral("100%"), QStringLiteral("200%"),
                 QStringLiteral("300%"), QStringLiteral("400%")},
                QStringLiteral("合适"));
        SetList(ui.dcmCombo3,
                {QStringLiteral("对照"), QStringLiteral("区域对照"), QStringLiteral("放大镜"), QStringLiteral("拖动"),
                 QStringLiteral("测量")},
                QStringLiteral("对照"));
        SetList(ui.dcmCombo4,
                {QStringLiteral("1x1"), QStringLiteral("1x2"), QStringLiteral("2x2"), QStringLiteral("2x3"),
                 QStringLiteral("3x3"), QStringLiteral("3x4"), QStringLiteral("4x4"), QStringLiteral("4x5"),
                 QStringLiteral("5x5"), QStringLiteral("5x6")},
                QStringLiteral("1x1"));
    });
    Skippable([this] {
        Show(ui.Combo7, true);
        Show(ui.Label(42), true);
        const bool cr = openStatus_ == QStringLiteral("CR");
        for (QWidget* w : std::initializer_list<QWidget*>{ui.Combo4, ui.Label(57), ui.Combo5, ui.Label(53), ui.Combo6,
                                                         ui.Label(56)})
            Show(w, cr);
    });
    Skippable([this] {
        const QString text4 = TextOf(ui.Text4);
        SetList(ui.Text4, {QStringLiteral("岁"), QStringLiteral("月"), QStringLiteral("天")}, text4);
        SetList(ui.Combo4, {QStringLiteral("透视"), QStringLiteral("摄片"), QStringLiteral("造影")},
                QStringLiteral("透视"));
        SetList(ui.Combo5, {QStringLiteral("是"), QStringLiteral("否")}, QStringLiteral("否"));
        SetList(ui.Combo6, {QStringLiteral("是"), QStringLiteral("否")}, QStringLiteral("是"));
        SetList(ui.Combo7, {QStringLiteral("是"), QStringLiteral("否")}, QStringLiteral("否"));
    });
    Skippable([this, today] {
        ui.Txtcxdate1->setDate(today);
        ui.Txtcxdate2->setDate(today);
    });
    Skippable([this] { FillTodaysList(); });
    Skippable([this] {
        const QString key = updateId_.trimmed();
        if (savebj_ == QStringLiteral("update") && !key.isEmpty())
            LoadReport(key);
        else
            LoadStudyTree();
    });
    Skippable([this] { ui.Labelzc->setText(gHospitalName); });
}

void DataRecord::LoadPickLists(int32_t selector)
{
    struct PickList {
        int number;
        QString statement;
        QList<QComboBox*> lists;
    };
    const QList<PickList> pickLists{
        {1, QStringLiteral("select * from section"), {ui.Text6}},
        {2, QStringLiteral("select * from \"user\""), {ui.Text11, ui.Text12}},
        {3, QStringLiteral("select * from doctor"), {ui.Text7}},
        {4, QStringLiteral("select * from checkjs"), {ui.Combojs}},
        {5, QStringLiteral("select * from checkxl"), {ui.Text22}},
        {6, QStringLiteral("select * from bodypart where Modality = ?"), {ui.Combopart}},
    };
    for (const PickList& pick : pickLists) {
        if (selector != 0 && selector != pick.number)
            continue;
        // Refilling a list leaves the text shown in the field as it was, and tells no one.
        QList<QString> texts;
        for (QComboBox* list : pick.lists) {
            const QSignalBlocker quiet(list);
            texts << list->currentText();
            list->clear();
            list->setEditText(texts.last());
        }
        const DbResult result =
            QueryReportDatabase(pick.statement, pick.number == 6 ? QVariantList{openStatus_} : QVariantList{});
        if (result.number == kNoRows)
            continue;
        if (result.number != 0) {
            MsgBox(result.text, vb::vbCritical, kErrorTitle);
            return;
        }
        for (int i = 0; i < pick.lists.size(); ++i) {
            QComboBox* list = pick.lists[i];
            const QSignalBlocker quiet(list);
            ado::Recordset& rows = *result.data;
            for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext()) {
                QVariant data;
                if (pick.number == 1)
                    if (const std::optional<int32_t> code = DepartmentCode(rows.Text(0)))
                        data = QVariant(*code);
                list->addItem(rows.Text(1), data);
            }
            list->setEditText(texts[i]);
        }
    }
}

void DataRecord::LoadItemCaptions()
{
    const DbResult result =
        QueryReportDatabase(QStringLiteral("select * from bgxm where bglx = ? order by xmid"), {openStatus_});
    if (result.number == kNoRows)
        return;
    if (result.number != 0) {
        MsgBox(result.text, vb::vbCritical, kErrorTitle);
        return;
    }
    ado::Recordset& rows = *result.data;
    if (rows.RecordCount() != kItemCount) {
        MsgBox(QStringLiteral("打印项目设置错误"), vb::vbCritical, kErrorTitle);
        return;
    }
    rows.MoveFirst();
    for (const std::vector<int>& labels : kItemLabels) {
        const QString caption = rows.Text(1);
        for (int number : labels)
            if (QLabel* label = ui.Label(number))
                label->setText(caption);
        rows.MoveNext();
    }
}

void DataRecord::LoadMachineName()
{
    // A report type that cannot be part of a file name has no options file.
    const QString file = OptionsFile(openStatus_);
    machineName_ = file.isEmpty() ? QString() : ReadIni(QStringLiteral("parameter"), QStringLiteral("machine"), {}, file);
}

void DataRecord::Form_Resize()
{
    if (ui.UCtitlebar1)
        ResizeSkin(this, ui.UCtitlebar1);
    if (Width() <= 4800)
        return;
    const int inner = width(); // pixels
    ui.Pictool->resize(inner, ui.Pictool->height());
    ui.Picmenu->resize(inner, ui.Picmenu->height());
    ui.Text23->move(inner - ui.Text23->width() - vb::TwipsToPixels(300), ui.Text23->y());
    ui.Labelzc->move(inner - vb::TwipsToPixels(2200), ui.Labelzc->y());
}

void DataRecord::Form_Paint()
{
    if (ui.UCtitlebar1)
        PaintSkin(this, ui.UCtitlebar1, AppFolder());
}

void DataRecord::Form_Unload()
{
    // The load chains the window's procedures as frame -> menu engine -> hot keys, and each
    // release puts back the procedure its own install replaced. So they come off in the reverse
    // order: the hot keys (back to the menu engine), the menu engine (back to the frame), then
    // the frame (back to the window's own). Freeing the frame first would cut the other two out
    // and let the hot keys' release put the menu engine back on a closing window.
    // Only what the load installed is released (a load that stopped at the empty report type, or
    // that failed half-way, installed less); every release runs even when one before it fails,
    // and the first failure is passed on afterwards.
    std::exception_ptr failure;
    const auto release = [&failure](bool& installed, const auto& action) {
        if (!installed)
            return;
        installed = false;
        try {
            action();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    };
    release(hotkeysLoaded_, [this] { UnloadHotkey(); });
    release(menuConverted_, [this] { ui.UCqnmenu1.UnloadMenu(); });
    release(frameDrawn_, [this] { UnloadSkin(this, ui.UCtitlebar1); });
    skinLoaded_ = false;
    try {
        CloseAllDb();
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
}
