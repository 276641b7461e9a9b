/*
 * Builds a window with a skinned title bar, a grid of buttons frozen in their different looks, and
 * a button that opens a popup menu. Form_Load creates the bar first, because the height LoadSkin
 * returns decides where the grid starts. AddGrid records its buttons in grid_, and ShowLooks draws
 * them from there. Form_Unload takes down the menu and then the skin.
 */
#include "demowindow.h"

#include "activex/stdfontobject.h"
#include "editor/reportmenus.h"
#include "gdi/picture.h"
#include "menu/trackpopup.h"
#include "settingsmenu.h"
#include "stdpicture.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int kTwips = 15; // per pixel
constexpr int kWidth = 800, kHeight = 440;
constexpr int kGridLeft = 96, kButtonWidth = 80, kButtonHeight = 44, kGap = 8;
constexpr UINT kFirstMenuId = 200;

const QString kLookNames[] = {QStringLiteral("正常"), QStringLiteral("经过"), QStringLiteral("按下"),
                              QStringLiteral("禁用")};
const QString kBorderNames[] = {QStringLiteral("0 无边框"), QStringLiteral("1 单线框"), QStringLiteral("2 凸起"),
                                QStringLiteral("3 凹陷"), QStringLiteral("4 框+凸图"), QStringLiteral("5 框+凹图")};
const QString kLayoutNames[] = {QStringLiteral("图在左 (Style 0)"), QStringLiteral("图在上 (Style 1)")};

// Control extents are in twips, while the window and its labels use pixels: 800 x 22 pixels become
// 12000 x 330 twips.
QRect Twips(int x, int y, int w, int h)
{
    return QRect(x * kTwips, y * kTwips, w * kTwips, h * kTwips);
}

// The title icon, 16 pixels square, for the buttons' picture part.
DispatchRef ButtonIcon(const QString& folder)
{
    const QImage icon(QDir(folder).filePath(QStringLiteral("ico/CT.ico")));
    // Without the icon file the reference stays empty, and AddGrid then leaves the buttons without
    // a picture.
    if (icon.isNull())
        return {};
    const QImage small = icon.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_ARGB32);
    return stdole::MakePictureObject(vb::Picture::FromImage(small, vb::vbPicTypeIcon));
}

// Turns a failed creation into an exception carrying the container's message, so callers can use
// the site without a check.
ControlSite* Create(ControlContainer& controls, const QString& progId, const QString& name, const QRect& extent)
{
    QString error;
    ControlSite* site = controls.AddNew(progId, name, extent, &error);
    if (!site)
        throw vb::Error{vb::kErrInternal, error};
    return site;
}

} // namespace

DemoWindow::DemoWindow(QString folder)
    : folder_(std::move(folder))
{
}

DemoWindow::~DemoWindow()
{
    // Called here because the members and this class's overrides still exist; in a base class
    // destructor both would be gone.
    UnloadBeforeDestroy();
}

void DemoWindow::Form_Load()
{
    SetBorderStyle(2);
    resize(kWidth, kHeight);
    controls_.SetAmbientFont(QFont(QStringLiteral("宋体"), 9));

    bar_ = TitleBarProxy::FromSite(Create(controls_, QString::fromUtf16(kTitlebarProgId), QStringLiteral("UCtitlebar1"),
                                          Twips(0, 0, kWidth, 22)));
    vb::StdFont font;
    font.SetName(QStringLiteral("宋体"));
    font.SetSize(10.5);
    bar_.SetFont(stdole::MakeFontObject(font));
    // The result is in twips, hence the division: 330 twips give 22 pixels, and the grid starts at
    // 32.
    const int barPixels = LoadSkin(this, bar_, QStringLiteral("影像图文报告系统"), QString::fromLatin1(kSkinIconCT),
                                   folder_) / kTwips;

    AddGrid(barPixels + 10);
    AddSettingsButton(kHeight - 50);
    AddMenuControl();
}

// The window is the label's parent and deletes it. show() is needed for a child added to a window
// that is already visible.
void DemoWindow::AddLabel(const QString& text, const QRect& pixels)
{
    auto* label = new QLabel(text, this);
    label->setFont(QFont(QStringLiteral("宋体"), 9));
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(pixels);
    label->show();
}

// Rows are the six border styles; columns 0 to 3 show the four looks in the first layout and 4 to
// 7 repeat them in the second. The last column ends at 96 + 8 * 88 - 8 = 792, just inside the
// width of 800.
void DemoWindow::AddGrid(int top)
{
    const DispatchRef icon = ButtonIcon(folder_);
    constexpr int columnStep = kButtonWidth + kGap, rowStep = kButtonHeight + kGap;
    for (int layout = 0; layout < 2; ++layout)
        AddLabel(kLayoutNames[layout], QRect(kGridLeft + layout * 4 * columnStep, top, 4 * columnStep - kGap, 18));
    for (int column = 0; column < 8; ++column)
        AddLabel(kLookNames[column % 4], QRect(kGridLeft + column * columnStep, top + 18, kButtonWidth, 18));
    const int gridTop = top + 40;
    for (int border = 0; border < 6; ++border) {
        AddLabel(kBorderNames[border], QRect(8, gridTop + border * rowStep, kGridLeft - 12, kButtonHeight));
        for (int column = 0; column < 8; ++column) {
            // Column 6, for example, is layout 1 with look 2.
            const int layout = column / 4, look = column % 4;
            // Row and column are single digits, so the joined names stay unique.
            ControlSite* site = Create(controls_, QString::fromUtf16(kHuebtnProgId),
                                       QStringLiteral("cmdGrid%1%2").arg(border).arg(column),
                                       Twips(kGridLeft + column * columnStep, gridTop + border * rowStep, kButtonWidth,
                                             kButtonHeight));
            HueButtonProxy button(site->Control().Dispatch());
            button.SetStyle(layout);
            button.SetPersent(layout == 0 ? 30 : 50);
            if (icon)
                button.SetImage(icon);
            button.SetCaption(kLookNames[look]);
            // The row number is the style number itself, so kBorderNames must stay in the order of
            // the styles.
            button.SetBorderStyleOut(border);
            // Pointed-at and pressed looks in colours of their own, so that the columns differ.
            button.SetColorPmove(0xFFE8D0);
            button.SetColorTmove(0xFFE8D0);
            button.SetColorFmove(0xC00000);
            button.SetColorPdown(0xF0C8A0);
            button.SetColorTdown(0xF0C8A0);
            button.SetColorFdown(0x0000FF);
            button.SetTipText(kLayoutNames[layout] + QStringLiteral("，边框 ") + kBorderNames[border]);
            // Look and border are stored with the button because ShowLooks passes both on when it
            // draws.
            grid_.push_back({button, look, border});
        }
    }
    ShowLooks();
}

void DemoWindow::AddSettingsButton(int top)
{
    ControlSite* site = Create(controls_, QString::fromUtf16(kHuebtnProgId), QStringLiteral("cmdSettings"),
                               Twips(kGridLeft, top, 96, 30));
    settings_ = HueButtonProxy(site->Control().Dispatch());
    settings_.SetCaption(QStringLiteral("设置(S)"));
    settings_.SetPersent(0);
    settings_.SetBorderStyleOut(1);
    settings_.SetTipText(QStringLiteral("系统设置"));
    // The name must be the one given to Create above, as the event is bound by name.
    controls_.Bind(QStringLiteral("cmdSettings"), QStringLiteral("Click"), [this] { OpenSettingsMenu(); });
}

void DemoWindow::AddMenuControl()
{
    // This control needs a property bag at creation, so it goes through a design instead of
    // Create, with the same error handling.
    ControlDesign design;
    design.progId = QString::fromUtf16(qnmenu::kProgId);
    design.name = QStringLiteral("UCqnmenu1");
    design.extent = Twips(kWidth - 80, kHeight - 40, 61, 21);
    design.bag = ReportMenuBag();
    QString error;
    ControlSite* site = controls_.Add(design, &error);
    if (!site)
        throw vb::Error{vb::kErrInternal, error};
    menu_ = MenuProxy(site->Control().Dispatch());
    // The icons and the menu must exist before Convert, and icons_ keeps the image list whose
    // handle is passed there.
    icons_ = CreateSettingsIcons();
    settingsMenu_ = CreateSettingsMenu(kFirstMenuId);
    // The result is remembered so that Form_Unload calls UnloadMenu only after a successful
    // conversion.
    menuConverted_ = menu_.Convert(int32_t(hWnd()), int32_t(icons_->hImageList()), true);
}

void DemoWindow::ShowLooks()
{
    for (const GridButton& g : grid_)
        g.button.drawbotton(g.look, g.borderStyle);
}

// Opens the menu under the settings button, or near the window's top-left corner if the button has
// no widget. With whileOpen given, the callback receives the open popup, which is then closed
// without user input.
void DemoWindow::OpenSettingsMenu(const std::function<void(QWidget*)>& whileOpen)
{
    if (!settingsMenu_)
        return;
    QPointer<QWidget> anchor = settings_ ? controls_.Site(QStringLiteral("cmdSettings"))->Control().Widget() : nullptr;
    const QPoint at = anchor ? anchor->mapToGlobal(QPoint(0, anchor->height())) : mapToGlobal(QPoint(20, 40));
    if (whileOpen) {
        // Queued before TrackPopupMenu, so that it runs from the event loop turning while the menu
        // is open. If no popup is active by then, whileOpen is not called.
        QTimer::singleShot(0, this, [whileOpen] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                whileOpen(popup);
                popup->close();
            }
        });
    }
    TrackPopupMenu(settingsMenu_, TPM_LEFTALIGN | TPM_TOPALIGN, at.x(), at.y(), hWnd());
}

void DemoWindow::Form_Paint()
{
    PaintSkin(this, bar_, folder_);
}

void DemoWindow::Form_Resize()
{
    // The resize() in Form_Load comes before the bar is created, so a resize can arrive while bar_
    // is still empty.
    if (bar_)
        ResizeSkin(this, bar_);
}

void DemoWindow::Form_Unload()
{
    // In the reverse order of the load: the menu's window procedure sits above the frame's.
    if (menuConverted_) {
        // Cleared before the call, so a second pass through Form_Unload does not unload the menu
        // again.
        menuConverted_ = false;
        menu_.UnloadMenu();
    }
    if (settingsMenu_) {
        DestroyMenu(settingsMenu_);
        // With the handle at 0, OpenSettingsMenu returns at once instead of using a destroyed
        // menu.
        settingsMenu_ = 0;
    }
    if (bar_)
        UnloadSkin(this, bar_);
}
