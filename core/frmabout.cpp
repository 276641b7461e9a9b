#include "frmabout.h"

#include "controls/skin/skinsequence.h"
#include "gdi/picture.h"
#include "forms/guardedhandler.h"
#include "mmain.h"
#include "forms/vbcolor.h"

#include <QLabel>
#include <QPixmap>

namespace {

// The design, in twips. The window's client area is 4680 x 3540; the title bar takes the place of
// the system caption, so the window keeps the caption's height on top of it.
constexpr int kClientWidth = 4680, kClientHeight = 3540;
constexpr int kFormWidth = kClientWidth, kFormHeight = kClientHeight + kSkinBarHeight;
const QRect kPicture1(120, 360, 4455, 2500);
const QRect kImage1(240, 120, 480, 480); // inside Picture1
const QRect kLabel1(840, 240, 2775, 375);
const QRect kLabel3(600, 960, 1935, 255);
constexpr int kLineLeft = 120, kLineRight = 4560, kLine1Y = 3000, kLine2Y = 3015;
const QRect kButtonSave(3000, 3120, 1500, 495);
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kTitleColour = 0xB08000;
constexpr uint32_t kLineColour = 0x80000008;      // window text: the dark half of the etched line
constexpr uint32_t kLightLineColour = 0x80000009; // caption text: its light half

void Fill(QWidget* w, uint32_t colour)
{
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, vb::ToQColor(colour));
    w->setPalette(palette);
    w->setAutoFillBackground(true);
}

} // namespace

FrmAbout::FrmAbout(QWidget* parent) : SkinnedDialog(parent)
{
    setObjectName(QStringLiteral("FrmAbout"));
    setWindowTitle(QStringLiteral("关于本软件"));
    BuildControls();
}

FrmAbout::~FrmAbout()
{
    UnloadBeforeDestroy();
}

void FrmAbout::BuildControls()
{
    setFont(SongTiFont(9, false));
    controls_.SetAmbientFont(SongTiFont(10.5, false));
    SetBorderStyle(1);
    setFixedSize(TwipsToPixels(QRect(0, 0, kFormWidth, kFormHeight)).size());
    CentreOnScreen(this);

    // The bar keeps its design caption and font and no maximise button; the load sets up the rest.
    ControlDesign bar = SkinBarDesign(kFormWidth, false);
    (void)bar.bag.Write(QStringLiteral("Caption"), QStringLiteral("关于本软件"), QString());
    bar_ = TitleBarProxy::FromSite(AddDesignedControl(controls_, bar));

    // The white panel with the emblem, the title and the version.
    auto* picture = new QWidget(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setGeometry(TwipsToPixels(kPicture1));
    Fill(picture, kWhite);

    // A click on the emblem does nothing.
    auto* image = new QLabel(picture);
    image->setObjectName(QStringLiteral("Image1"));
    image->setGeometry(TwipsToPixels(kImage1));
    const QImage emblem = vb::LoadPicture(AppFile(QStringLiteral("\\ico\\CT.ico"))).ValueOr(vb::Picture()).Image();
    if (!emblem.isNull())
        image->setPixmap(QPixmap::fromImage(emblem).scaled(image->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));

    auto label = [picture](const QString& name, const QRect& twips, const QString& text, const QFont& font) {
        auto* l = new QLabel(text, picture);
        l->setObjectName(name);
        l->setGeometry(TwipsToPixels(twips));
        l->setFont(font);
        return l;
    };
    QLabel* title = label(QStringLiteral("Label1"), kLabel1, QStringLiteral("影像图文报告系统"), SongTiFont(14.25, true));
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, vb::ToQColor(kTitleColour));
    title->setPalette(palette);
    label(QStringLiteral("Label3"), kLabel3, QStringLiteral("版  本：  V4.2"), SongTiFont(10.5, false));

    // The etched separator: a dark line with a light one a pixel below it.
    auto line = [this](const QString& name, int y, uint32_t colour) {
        auto* l = new QWidget(this);
        l->setObjectName(name);
        l->setGeometry(vb::TwipsToPixels(kLineLeft), vb::TwipsToPixels(y),
                       vb::TwipsToPixels(kLineRight) - vb::TwipsToPixels(kLineLeft), 1);
        Fill(l, colour);
    };
    line(QStringLiteral("Line1"), kLine1Y, kLineColour);
    line(QStringLiteral("Line2"), kLine2Y, kLightLineColour);

    buttonSave_ = HueButtonProxy(
        AddDesignedControl(controls_, QString::fromUtf16(kHuebtnProgId), QStringLiteral("buttonSave"), kButtonSave)->Control().Dispatch());
    DesignDialogButton(buttonSave_, QStringLiteral("确  定"), 40, ButtonFont::FromForm);
    controls_.Bind(QStringLiteral("buttonSave"), QStringLiteral("Click"), [this] { RunGuarded([this] { Unload(); }); });
}

void FrmAbout::Form_Load()
{
    // The white panel already starts below the bar: nothing moves.
    LoadDialogSkin(QStringLiteral("关于本软件"), {}, {});
}
