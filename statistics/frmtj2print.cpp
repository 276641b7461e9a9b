// The statistics window's print settings, preview, paging and print-out of its result.
#include "frmtj2.h"

#include "frmtjpset.h"
#include "gridprinter.h"
#include "forms/msgbox.h"
#include "forms/vbcolor.h"
#include "print/currentprinter.h"
#include "print/paintersurface.h"
#include "print/printercatalog.h"
#include "printing/previewscroll.h"
#include "statgridmodel.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPrinter>
#include <QScrollBar>
#include <QTableView>

namespace {

const QString kNoData = QStringLiteral("当前没有统计数据，打印取消");
const QString kNoPrinter = QStringLiteral("未打印机，安装打印机后才能使用打印设置功能。");
const QString kPreview = QStringLiteral("预  览");
const QString kEndPreview = QStringLiteral("取消预览");
// The page without a printer: A4 portrait.
constexpr int kA4Width = 595, kA4Height = 842;

} // namespace

// Creates the page label, both scroll bars and the corner widget as children of picprview_, which
// must exist by then. The scrolling helper comes last because it is handed pointers to all of
// them.
void FrmTJ2::BuildPreview()
{
    picpaper_ = new QLabel(picprview_);
    picpaper_->setObjectName(QStringLiteral("Picpaper"));
    picpaper_->setAutoFillBackground(true);
    {
        // A widget paints its palette's Window colour only with autoFillBackground on, so the
        // white page needs both settings.
        QPalette palette = picpaper_->palette();
        palette.setColor(QPalette::Window, Qt::white);
        picpaper_->setPalette(palette);
    }
    {
        QPalette palette = picprview_->palette();
        palette.setColor(QPalette::Window, vb::ToQColor(0x8000000C)); // application workspace
        picprview_->setPalette(palette);
        picprview_->setAutoFillBackground(true);
    }
    vscroll_ = new QScrollBar(Qt::Vertical, picprview_);
    vscroll_->setObjectName(QStringLiteral("VScroll1"));
    hscroll_ = new QScrollBar(Qt::Horizontal, picprview_);
    hscroll_->setObjectName(QStringLiteral("HScroll1"));
    shapeJ_ = new QWidget(picprview_);
    shapeJ_->setObjectName(QStringLiteral("ShapeJ"));
    scrolling_ = std::make_unique<PreviewScrolling>(
        PreviewScrolling::Widgets{picprview_, picpaper_, vscroll_, hscroll_, shapeJ_});
}

// Does nothing until BuildPreview has created the scrolling helper, so an early call is harmless.
void FrmTJ2::LayoutPreview()
{
    if (scrolling_)
        scrolling_->Layout();
}

// The page size is the one LoadPrintSettings found, in points, and the margins are rounded to
// whole numbers. The order of the values is width, height, left, right, top, bottom.
PageMetrics FrmTJ2::Metrics() const
{
    return {pageWidth_,
            pageHeight_,
            RoundHalfEven(settings_.left),
            RoundHalfEven(settings_.right),
            RoundHalfEven(settings_.top),
            RoundHalfEven(settings_.bottom)};
}

GridPrintLook FrmTJ2::Look() const
{
    return {Metrics(), settings_.font, settings_.lineColor};
}

// Rereads the ini file, restyles the grid, then passes the settings to the current printer. The
// printer is chosen first so that paper, colour, direction and quality go to that one; an empty
// name keeps the printer that is already current.
void FrmTJ2::LoadPrintSettings()
{
    settings_ = ReadGridPrintSettings(GridIniFile());
    ApplyGridLook();

    // From here on a setting the printer refuses is skipped.
    PrinterState& printer = CurrentPrinter();
    if (!settings_.printer.isEmpty())
        (void)printer.Select(settings_.printer);
    // Zero stands for "no size known" and leads to the A4 fallback below when there is no valid
    // printer.
    pageWidth_ = pageHeight_ = 0;
    if (printer.IsValid()) {
        (void)printer.SetPaperSize(uint16_t(settings_.paper));
        // These settings are kept as text; one that does not parse as an integer leaves the
        // printer's own value in place.
        if (const auto color = ParseSettingsInteger(settings_.color))
            (void)printer.SetColorMode(int16_t(*color));
        if (const auto direction = ParseSettingsInteger(settings_.direction))
            (void)printer.SetOrientation(int16_t(*direction));
        if (const auto quality = ParseSettingsInteger(settings_.quality))
            (void)printer.SetPrintQuality(int16_t(*quality));
        // Read after paper and direction are set, since both decide the printable area.
        const QSizeF printable = printer.PrintableSize();
        pageWidth_ = RoundHalfEven(printable.width());
        pageHeight_ = RoundHalfEven(printable.height());
    }
    // One missing side replaces both, so a page never mixes a printer's width with the A4 height.
    // A4 is 210 mm wide, and 210 / 25.4 * 72 gives about 595 points.
    if (pageWidth_ <= 0 || pageHeight_ <= 0) {
        pageWidth_ = kA4Width;
        pageHeight_ = kA4Height;
    }
}

void FrmTJ2::ApplyGridLook()
{
    QFont font;
    // The second family is used for characters or systems where the stored font is not available.
    font.setFamilies({settings_.font.name, QStringLiteral("AR PL UMing CN")});
    font.setPointSizeF(settings_.font.size);
    font.setBold(settings_.font.bold);
    font.setItalic(settings_.font.italic);
    font.setStrikeOut(settings_.font.strikethru);
    font.setUnderline(settings_.font.underline);
    gridView_->setFont(font);
    // The row height follows the font: a font 14 pixels high gives rows of 20. The same height
    // goes into grid_ in twips, so the result handed to GridPrinter carries it too.
    const int rowPixels = QFontMetrics(font).height() + 6;
    gridView_->verticalHeader()->setDefaultSectionSize(rowPixels);
    grid_.rowHeight = vb::PixelsToTwips(rowPixels);
    model_->SetColors(vb::ToQColor(settings_.font.color), vb::ToQColor(0x8000000F));
    gridView_->setStyleSheet(QStringLiteral("QTableView { gridline-color: %1; }")
                                 .arg(vb::ToQColor(settings_.lineColor).name()));
}

// True means that no printer is installed and the user has been told, so callers just return.
bool FrmTJ2::NoPrinter()
{
    if (!InstalledPrinters().Printers().isEmpty())
        return false;
    MsgBox(kNoPrinter, vb::vbCritical, QStringLiteral("错误"));
    return true;
}

void FrmTJ2::SetPagingButtons()
{
    // The label is resized because its text grows with the number of digits.
    labelPageCount_->setText(QStringLiteral("共 %1 页").arg(pageCount_));
    labelPageCount_->adjustSize();
    // With 3 pages, page 1 enables only the way down, page 2 both and page 3 only the way up. With
    // 0 or 1 page both stay off.
    cpageup_.SetEnabled(pageCount_ > 1 && currentPage_ > 1);
    cpagedown_.SetEnabled(pageCount_ > 1 && currentPage_ < pageCount_);
}

// Paginates anew on every call, so changed settings show at once. It also sets pageCount_, on
// which the paging commands depend.
void FrmTJ2::RenderPreview()
{
    GridPrinter printer(grid_, header_, Look());
    previewImage_ = PainterSurface::PreviewImage(float(pageWidth_), float(pageHeight_));
    {
        PainterSurface surface(&previewImage_);
        const GridPagination pages = printer.Paginate(surface);
        pageCount_ = pages.PageCount();
        // New settings may leave fewer pages: the preview stays within them.
        currentPage_ = std::clamp(currentPage_, 1, std::max(1, pageCount_));
        // Must follow the clamp, because the buttons depend on both the page count and the
        // corrected page.
        SetPagingButtons();
        printer.DrawPage(surface, pages, currentPage_);
    }
    // The surface's block has ended here, so painting is finished before the image is copied to
    // the label.
    picpaper_->setPixmap(QPixmap::fromImage(previewImage_));
    picpaper_->resize(previewImage_.size());
}

void FrmTJ2::PrintPages(int page)
{
    // Without a print device the command ends silently.
    QPrinter* device = CurrentPrinter().Device();
    if (!device)
        return;
    // Pages are worked out on the printer's own surface; the preview's page count is not reused,
    // since text can measure differently there.
    GridPrinter printer(grid_, header_, Look());
    PainterSurface surface(device);
    if (page == 0) {
        printer.DrawAll(surface);
        return;
    }
    // One page alone; a page beyond the last draws nothing and starts no job.
    const GridPagination pages = printer.Paginate(surface);
    if (page < 1 || page > pages.PageCount()) {
        surface.Abort();
        return;
    }
    printer.DrawPage(surface, pages, page);
    surface.EndDoc();
}

void FrmTJ2::CmdPrint_Click()
{
    if (NoPrinter())
        return;
    if (!hasResult_) {
        MsgBox(kNoData, vb::vbInformation, QStringLiteral("提示"));
        return;
    }
    PrintPages(0);
}

void FrmTJ2::CmdPrintNow_Click()
{
    // Unlike CmdPrint_Click, a missing result is passed over without a message.
    if (NoPrinter())
        return;
    if (!hasResult_)
        return;
    PrintPages(currentPage_);
}

void FrmTJ2::CmdPrintSet_Click()
{
    if (NoPrinter())
        return;
    // The button stays disabled while the modal dialog is open, so it cannot be opened twice.
    cmdPrintSet_.SetEnabled(false);
    {
        FrmTJpset settings;
        settings.ShowModal();
    }
    cmdPrintSet_.SetEnabled(true);
    // Reloads even when the dialog was left without saving, because choosing a printer there
    // already makes it current; this brings back the stored one.
    LoadPrintSettings();
    // isHidden() looks at the preview's own flag, not at whether its parents are visible.
    if (!picprview_->isHidden()) {
        RenderPreview();
        LayoutPreview();
    }
}

void FrmTJ2::CmdPrintView_Click()
{
    if (!hasResult_) {
        MsgBox(kNoData, vb::vbInformation, QStringLiteral("提示"));
        return;
    }
    // The caption is the switch's only state, so both branches must set exactly these constants.
    if (cmdPrintView_.Caption() == kPreview) {
        pictj_->setEnabled(false);
        picprviewTool_->show();
        picprview_->show();
        picprview_->raise();
        cmdPrintView_.SetCaption(kEndPreview);
        currentPage_ = 1;
        // Rendering comes first because it sizes the page label that the layout then places.
        RenderPreview();
        LayoutPreview();
    } else {
        pictj_->setEnabled(true);
        picprviewTool_->hide();
        picprview_->hide();
        cmdPrintView_.SetCaption(kPreview);
        currentPage_ = 1;
    }
}

void FrmTJ2::Cpagedown_MouseDown(int button)
{
    // Only button 1 turns the page. Before the first rendering pageCount_ is 0, so nothing
    // happens.
    if (button != 1 || currentPage_ >= pageCount_)
        return;
    ++currentPage_;
    // No new layout is needed, as the page size is the same for each page.
    RenderPreview();
}

void FrmTJ2::Cpageup_MouseDown(int button)
{
    if (button != 1 || currentPage_ < 2)
        return;
    --currentPage_;
    RenderPreview();
}
