/*
 * Previews one report page by page at a chosen zoom and sends it to the printer. Loading reads the
 * report's row and item captions into the page renderer first and the layout file second, because
 * the renderer copies the captions into its slots while it reads the layout. RenderPreview then
 * replaces one shared image, which the paper widget paints from. The renderer's ShownPage and
 * TotalPages decide which paging buttons work; a total of 0 means that no run has reached the last
 * page yet.
 */
#include "frmreport.h"

#include "controls/skin/skinsequence.h"
#include "forms/guardedhandler.h"
#include "core/mmain.h"
#include "core/modadoconnect.h"
#include "core/openreport.h"
#include "core/optionfiles.h"
#include "forms/msgbox.h"
#include "forms/vbcolor.h"
#include "frmprintset.h"
#include "print/paintersurface.h"
#include "previewscroll.h"
#include "reportvalues.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>

namespace {

const QString kErrorTitle = QStringLiteral("错误");
const QStringList kZoomList = {QStringLiteral("200%"), QStringLiteral("150%"), QStringLiteral("100%"), QStringLiteral("75%"),
                               QStringLiteral("50%"),  QStringLiteral("30%"),  QStringLiteral("20%")};
const QString kNoCount = QStringLiteral("共   页");

// The design, in twips.
constexpr int kFormWidth = 11880, kFormHeight = 8490;
const QRect kPictool(0, 0, 11895, 1095);
const QPoint kLabelpagecount(240, 480);
const QRect kCpageup(1200, 200, 735, 300);
const QRect kCpagedown(1200, 600, 735, 300);
const QPoint kLabel2(2400, 465);
const QRect kCombosf(3360, 405, 1335, 300);
const QRect kCmdPrintSet(5160, 120, 900, 855);
const QRect kCmdPrint(6240, 120, 900, 855);
const QRect kCommand4(10560, 120, 900, 855);
const QRect kPicprview(120, 1200, 11655, 7095);
constexpr uint32_t kStripColour = 0xE0E0E0;
constexpr uint32_t kCountColour = 0x0000C0;
constexpr uint32_t kWorkspaceColour = 0x8000000C; // the application workspace

QRect Px(const QRect& twips)
{
    return TwipsToPixels(twips);
}

void Fill(QWidget* w, uint32_t vbColour)
{
    w->setAutoFillBackground(true);
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, vb::ToQColor(vbColour));
    w->setPalette(palette);
}

// The tool strip: grey, with a white line 10 twips above its bottom edge and two grey frames
// around the paging and the zoom groups.
class ToolStrip : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(Qt::white);
        const int y = height() - 1 - vb::TwipsToPixels(10);
        p.drawLine(0, y, width(), y);
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.drawRect(Px(QRect(120, 120, 2040, 855)));
        p.drawRect(Px(QRect(2280, 120, 2580, 855)));
        p.drawLine(vb::TwipsToPixels(1080), vb::TwipsToPixels(180), vb::TwipsToPixels(1080), vb::TwipsToPixels(915));
    }
};

// The page picture: shows the last drawn page.
class PagePaper : public QWidget {
public:
    // Keeps the address of the form's image, not a copy, so a new page appears once the form has
    // assigned it and called update().
    PagePaper(const QImage* page, QWidget* parent) : QWidget(parent), page_(page) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (!page_->isNull())
            p.drawImage(QPoint(0, 0), *page_);
    }

private:
    const QImage* page_;
};

} // namespace

QString ZoomText(float zoom)
{
    // The single-precision product can miss the whole percent slightly: 0.3 x 100 comes out near
    // 30.000002, and seven significant digits turn that back into "30%". The g format also drops
    // trailing zeros, so 0.75 gives "75%".
    const float percent = zoom * 100.0f;
    return QString::asprintf("%.7g", double(percent)) + QLatin1Char('%');
}

Frmreport::Frmreport(const OpenReport* report, QWidget* parent) : SkinnedDialog(parent), report_(report)
{
    setObjectName(QStringLiteral("Frmreport"));
    setWindowTitle(QStringLiteral("打印预览"));
    BuildControls();
}

Frmreport::~Frmreport()
{
    // Has to run here: in the base destructor this class's members and overrides would already be
    // gone.
    UnloadBeforeDestroy();
}

HueButtonProxy Frmreport::Button(const QString& name)
{
    EnsureLoaded();
    ControlSite* site = controls_.Site(name);
    return site ? HueButtonProxy(site->Control().Dispatch()) : HueButtonProxy();
}

void Frmreport::BuildControls()
{
    setFont(SongTiFont(9));
    controls_.SetAmbientFont(SongTiFont(9));
    SetBorderStyle(2);
    resize(Px(QRect(0, 0, kFormWidth, kFormHeight)).size());

    bar_ = TitleBarProxy::FromSite(AddDesignedControl(controls_, SkinBarDesign(kFormWidth, true)));

    pictool_ = new ToolStrip(this);
    pictool_->setObjectName(QStringLiteral("Pictool"));
    pictool_->setGeometry(Px(kPictool));
    Fill(pictool_, kStripColour);

    labelpagecount_ = new QLabel(kNoCount, pictool_);
    labelpagecount_->setObjectName(QStringLiteral("Labelpagecount"));
    labelpagecount_->setFont(SongTiFont(9, true));
    {
        QPalette palette = labelpagecount_->palette();
        palette.setColor(QPalette::WindowText, vb::ToQColor(kCountColour));
        labelpagecount_->setPalette(palette);
    }
    labelpagecount_->move(vb::TwipsToPixels(kLabelpagecount.x()), vb::TwipsToPixels(kLabelpagecount.y()));
    labelpagecount_->setMinimumWidth(vb::TwipsToPixels(900));
    auto* label2 = new QLabel(QStringLiteral("预览缩放："), pictool_);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->move(vb::TwipsToPixels(kLabel2.x()), vb::TwipsToPixels(kLabel2.y()));
    combosf_ = new QComboBox(pictool_);
    combosf_->setObjectName(QStringLiteral("Combosf"));
    combosf_->setEditable(true);
    combosf_->setInsertPolicy(QComboBox::NoInsert);
    combosf_->setGeometry(Px(kCombosf));
    // The activated signal fires for a choice by the user, not for setCurrentIndex, so
    // ShowZoomText can reset the box without starting another drawing run.
    connect(combosf_, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { RunGuarded([&] { Combosf_Click(index); }); });

    auto button = [this](const QString& name, const QRect& twips, const QString& caption) {
        const HueButtonProxy b = AddButtonInPanel(controls_, pictool_, name, twips);
        DesignDialogButton(b, caption, 0, ButtonFont::FromForm);
        return b;
    };
    cpageup_ = button(QStringLiteral("Cpageup"), kCpageup, QStringLiteral("上 一 页"));
    cpagedown_ = button(QStringLiteral("Cpagedown"), kCpagedown, QStringLiteral("下 一 页"));
    cmdPrintSet_ = button(QStringLiteral("CmdPrintSet"), kCmdPrintSet, QStringLiteral("打印设置"));
    cmdPrint_ = button(QStringLiteral("CmdPrint"), kCmdPrint, QStringLiteral("打印报告"));
    command4_ = button(QStringLiteral("command4"), kCommand4, QStringLiteral("关  闭"));

    auto mouseDown = [this](void (Frmreport::*handler)(int)) {
        return [this, handler](EventArgs args) {
            RunGuarded([&] {
                if (!args.empty())
                    (this->*handler)(vb::CInt(args[0]));
            });
        };
    };
    // The names here and in Form_Resize must match those given to the buttons above, as controls
    // are found by name.
    controls_.Bind(QStringLiteral("Cpagedown"), QStringLiteral("MouseDown"), mouseDown(&Frmreport::Cpagedown_MouseDown));
    controls_.Bind(QStringLiteral("Cpageup"), QStringLiteral("MouseDown"), mouseDown(&Frmreport::Cpageup_MouseDown));
    controls_.Bind(QStringLiteral("CmdPrintSet"), QStringLiteral("Click"), [this] { RunGuarded([this] { CmdPrintSet_Click(); }); });
    controls_.Bind(QStringLiteral("CmdPrint"), QStringLiteral("Click"), [this] { RunGuarded([this] { CmdPrint_Click(); }); });
    controls_.Bind(QStringLiteral("command4"), QStringLiteral("Click"), [this] { RunGuarded([this] { Unload(); }); });

    picprview_ = new QWidget(this);
    picprview_->setObjectName(QStringLiteral("Picprview"));
    picprview_->setGeometry(Px(kPicprview));
    Fill(picprview_, kWorkspaceColour);
    picpaper_ = new PagePaper(&page_, picprview_);
    picpaper_->setObjectName(QStringLiteral("Picpaper"));
    picpaper_->resize(0, 0);
    auto* vscroll = new QScrollBar(Qt::Vertical, picprview_);
    vscroll->setObjectName(QStringLiteral("VScroll1"));
    auto* hscroll = new QScrollBar(Qt::Horizontal, picprview_);
    hscroll->setObjectName(QStringLiteral("HScroll1"));
    auto* shape = new QWidget(picprview_);
    shape->setObjectName(QStringLiteral("ShapeJ"));
    Fill(shape, kStripColour);
    scrolling_ = std::make_unique<PreviewScrolling>(PreviewScrolling::Widgets{picprview_, picpaper_, vscroll, hscroll, shape});
}

void Frmreport::Form_Load()
{
    LoadDialogSkin(QStringLiteral("打印预览"), {pictool_, picprview_}, {});
    // The strip is designed at y = 0, so after the skin is loaded its y is the height taken above
    // it. Form_Resize subtracts this, hence it is read before the window is maximised.
    barHeight_ = vb::PixelsToTwips(pictool_->y());
    SetWindowState(2);
    renderer_.HospitalName = gHospitalName;

    reportLoaded_ = LoadReport();
    if (!reportLoaded_) {
        // Nothing to print or page through.
        cmdPrint_.SetEnabled(false);
        cpageup_.SetEnabled(false);
        cpagedown_.SetEnabled(false);
        return;
    }
    renderer_.LoadPrintSettings(OptionsFile(openStatus_));
    RenderPreview(1);
    combosf_->addItems(kZoomList);
    ShowZoomText();
    cpageup_.SetEnabled(false);
    // The total is known here only if the first run already reached the end. A longer report
    // leaves it at 0, and the label keeps its blank count until the last page has been drawn.
    if (renderer_.TotalPages == 1) {
        cpagedown_.SetEnabled(false);
        ShowPageCount();
    }
    EnableForLayout();
    scrolling_->Layout();
}

// Fills the renderer from two queries and returns false after telling the user why. A missing
// report row counts as a failure, while a type without item rows loads with empty captions.
bool Frmreport::LoadReport()
{
    const QString key = report_ ? report_->UpdateIdout().trimmed() : QString();
    DbResult row = QueryReportDatabase(QStringLiteral("select * from reports where ctid = ?"), {key});
    if (row.number == kNoRows) {
        // No such report: as a failed query.
        row.text = kNoRowsText;
    }
    if (row.number != 0) {
        MsgBox(row.text, vb::vbCritical, kErrorTitle);
        return false;
    }
    row.data->MoveFirst();
    const PrintedReport printed = ReadPrintedReport(*row.data);
    renderer_.ReportValues = printed.values;
    renderer_.KeyImagePaths = printed.keyImages;

    // A caption's place is its row's position in xmid order, not the xmid itself: item number 3 in
    // the layout means the third row.
    const DbResult items = QueryReportDatabase(QStringLiteral("select * from bgxm where bglx = ? order by xmid"), {openStatus_});
    if (items.number != 0 && items.number != kNoRows) {
        MsgBox(items.text, vb::vbCritical, kErrorTitle);
        return false;
    }
    renderer_.ItemCaptions = {};
    if (items.number == 0) {
        ado::Recordset& rows = *items.data;
        rows.MoveFirst();
        // Room for 28 captions; further rows are not used.
        for (size_t i = 0; i < renderer_.ItemCaptions.size() && !rows.Eof(); ++i, rows.MoveNext())
            renderer_.ItemCaptions[i] = rows.Text(1);
    }
    return true;
}

// The renderer asks for the surface once it knows the page size at the current zoom, in points. A
// point is 20 twips, so a page 595 points wide is 11900 twips, about 793 pixels at 96 dpi.
void Frmreport::RenderPreview(int page)
{
    std::unique_ptr<PainterSurface> surface;
    QImage picture;
    const bool drawn = renderer_.RenderReport(PageRenderer::Preview, page, [&](int W, int H) -> DrawingSurface* {
        picture = PainterSurface::PreviewImage(float(W), float(H), 96);
        surface = std::make_unique<PainterSurface>(&picture);
        picpaper_->resize(vb::TwipsToPixels(W * 20), vb::TwipsToPixels(H * 20));
        return surface.get();
    });
    // The painter must be gone before the image is handed on. Also, picture is declared after
    // surface and so is destroyed first; without the reset the surface would outlive what it draws
    // on.
    surface.reset(); // ends the drawing
    if (drawn)
        page_ = picture;
    picpaper_->update();
    AfterPageRun();
}

// Clamps ShownPage once the total is known, so that the equality tests in the paging methods hold:
// asking for page 3 of 2 leaves ShownPage at 2. A total of 0 clamps nothing.
void Frmreport::AfterPageRun()
{
    // No page beyond the last.
    if (renderer_.TotalPages > 0)
        renderer_.ShownPage = std::min(renderer_.ShownPage, renderer_.TotalPages);
}

// Clearing the index also clears the edit text, so the text is set second. A zoom from the layout
// file need not be in the list: 0.85 shows as "85%".
void Frmreport::ShowZoomText()
{
    combosf_->setCurrentIndex(-1);
    combosf_->setEditText(ZoomText(renderer_.PreviewZoom));
}

void Frmreport::ShowPageCount()
{
    labelpagecount_->setText(QStringLiteral("共 %1 页").arg(renderer_.TotalPages));
}

// Fits the strip and the page area to the window. At 4800 twips of width or 4000 of height and
// below, the parts keep their last size in that direction. The 240 taken off the width leaves 120
// twips on both sides, matching the page area's left offset.
void Frmreport::Form_Resize()
{
    SkinnedDialog::Form_Resize();
    const int inner = vb::PixelsToTwips(width()), innerHeight = vb::PixelsToTwips(height());
    if (Width() > 4800) {
        pictool_->resize(width(), pictool_->height());
        picprview_->resize(vb::TwipsToPixels(inner - 240), picprview_->height());
        if (ControlSite* close = controls_.Site(QStringLiteral("command4")))
            close->Move(inner - kCommand4.width() - 200, kCommand4.y(), kCommand4.width(), kCommand4.height());
    }
    if (Height() > 4000)
        picprview_->resize(picprview_->width(),
                           std::max(0, vb::TwipsToPixels(innerHeight - kPictool.height() - barHeight_ - 240)));
    scrolling_->Layout();
}

// The left button steps on while the total is unknown or not yet reached. With three pages the
// total is still 0 on pages 1 and 2; drawing page 3 runs to the end and sets it to 3, and the last
// test then disables the button and shows the count.
void Frmreport::Cpagedown_MouseDown(int button)
{
    if (button != 1)
        return;
    PageRenderer& r = renderer_;
    if (r.TotalPages == 0 || (r.ShownPage > 0 && r.ShownPage < r.TotalPages)) {
        ++r.ShownPage;
        cpageup_.SetEnabled(true);
        RenderPreview(r.ShownPage);
    }
    if (r.ShownPage == r.TotalPages) {
        cpagedown_.SetEnabled(false);
        ShowPageCount();
    }
}

// A run that stops at an earlier page leaves TotalPages alone, so a total once learnt survives the
// step back.
void Frmreport::Cpageup_MouseDown(int button)
{
    if (button != 1)
        return;
    PageRenderer& r = renderer_;
    if (r.ShownPage > 1 && (r.TotalPages == 0 || r.ShownPage <= r.TotalPages)) {
        --r.ShownPage;
        cpagedown_.SetEnabled(true);
        RenderPreview(r.ShownPage);
    }
    if (r.ShownPage == 1)
        cpageup_.SetEnabled(false);
}

// Sets the buttons and the scroll position for page 1. The caller must have drawn page 1 already,
// since TotalPages is read here to see whether that was the whole report.
void Frmreport::BackToFirstPage()
{
    cpagedown_.SetEnabled(true);
    cpageup_.SetEnabled(false);
    if (renderer_.TotalPages == 1) {
        cpagedown_.SetEnabled(false);
        ShowPageCount();
    }
    EnableForLayout();
    scrolling_->ToOrigin();
    scrolling_->Layout();
}

// For paging forward it can only switch off, so callers set that button first and call this
// afterwards.
void Frmreport::EnableForLayout()
{
    // A layout that cannot be drawn has said so once; the layout dialog stays open to repair it.
    const bool usable = reportLoaded_ && renderer_.InvalidKey.isEmpty();
    cmdPrint_.SetEnabled(usable);
    if (!usable)
        cpagedown_.SetEnabled(false);
}

void Frmreport::Combosf_Click(int index)
{
    // The list is filled only after a report has loaded, so without one it is empty and no index
    // passes.
    if (index < 0 || index >= combosf_->count())
        return;
    const QString text = combosf_->itemText(index);
    renderer_.PreviewZoom = float(text.left(text.size() - 1).toInt()) / 100.0f;
    renderer_.ShownPage = 1;
    // Pages break where they print at every zoom; the total is learnt again all the same.
    renderer_.TotalPages = 0;
    RenderPreview(1);
    BackToFirstPage();
}

void Frmreport::CmdPrintSet_Click()
{
    if (!reportLoaded_) {
        // No report to draw: the dialog still edits the layout.
        Frmprintset settings;
        settings.SetOpenStatus(openStatus_);
        settings.ShowModal();
        return;
    }
    cmdPrintSet_.SetEnabled(false);
    {
        Frmprintset settings;
        settings.SetOpenStatus(openStatus_);
        settings.ShowModal();
    }
    cmdPrintSet_.SetEnabled(true);
    // Read again however the dialog was closed. This also brings back the zoom stored in the file
    // in place of one picked from the list, so the zoom text is refreshed too.
    renderer_.LoadPrintSettings(OptionsFile(openStatus_));
    RenderPreview(1);
    ShowZoomText();
    BackToFirstPage();
}

void Frmreport::CmdPrint_Click()
{
    // A print run leaves ShownPage, TotalPages and the preview image as they were, so nothing
    // needs redrawing.
    renderer_.PrintReport();
}
