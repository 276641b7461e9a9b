#include "frmabout.h"

#include "activex/vberror.h"
#include "controls/skin/skinsequence.h"
#include "gdi/picture.h"
#include "mmain.h"
#include "forms/msgbox.h"
#include "forms/vbcolor.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <exception>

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
constexpr uint32_t kButtonFace = 0xE0E0E0, kButtonActive = 0xDFDFDF, kButtonBorder = 0x808000;

QRect Px(const QRect& twips)
{
    return QRect(vb::TwipsToPixels(twips.x()), vb::TwipsToPixels(twips.y()), vb::TwipsToPixels(twips.width()),
                 vb::TwipsToPixels(twips.height()));
}

QFont SongTi(double points, bool bold = false)
{
    QFont font;
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("AR PL UMing CN")});
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

void Fill(QWidget* w, uint32_t colour)
{
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, vb::ToQColor(colour));
    w->setPalette(palette);
    w->setAutoFillBackground(true);
}

} // namespace

FrmAbout::FrmAbout(QWidget* parent) : FormBase(parent)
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
    setFont(SongTi(9));
    controls_.SetAmbientFont(SongTi(10.5));
    SetBorderStyle(1);
    setFixedSize(Px(QRect(0, 0, kFormWidth, kFormHeight)).size());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    auto fail = [](const QString& error) { throw vb::Error{vb::kErrInternal, error}; };
    QString error;

    // The bar keeps its design caption and font and no maximise button; the load sets up the rest.
    ControlDesign bar{QString::fromUtf16(kTitlebarProgId), QStringLiteral("UCtitlebar1"), QRect(0, 0, kFormWidth, kSkinBarHeight), {}};
    bar.bag.WriteFont(QStringLiteral("Font"), StoredFont{QStringLiteral("宋体"), 10.5, false, false, false, false, 134}, {});
    (void)bar.bag.Write(QStringLiteral("Caption"), QStringLiteral("关于本软件"), QString());
    (void)bar.bag.Write(QStringLiteral("bMax"), false, true);
    ControlSite* barSite = controls_.Add(bar, &error);
    if (!barSite)
        fail(error);
    bar_ = TitleBarProxy::FromSite(barSite);

    // The white panel with the emblem, the title and the version.
    auto* picture = new QWidget(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setGeometry(Px(kPicture1));
    Fill(picture, kWhite);

    // A click on the emblem does nothing.
    auto* image = new QLabel(picture);
    image->setObjectName(QStringLiteral("Image1"));
    image->setGeometry(Px(kImage1));
    const QImage emblem = vb::LoadPicture(AppFile(QStringLiteral("\\ico\\CT.ico"))).ValueOr(vb::Picture()).Image();
    if (!emblem.isNull())
        image->setPixmap(QPixmap::fromImage(emblem).scaled(image->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));

    auto label = [picture](const QString& name, const QRect& twips, const QString& text, const QFont& font) {
        auto* l = new QLabel(text, picture);
        l->setObjectName(name);
        l->setGeometry(Px(twips));
        l->setFont(font);
        return l;
    };
    QLabel* title = label(QStringLiteral("Label1"), kLabel1, QStringLiteral("影像图文报告系统"), SongTi(14.25, true));
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, vb::ToQColor(kTitleColour));
    title->setPalette(palette);
    label(QStringLiteral("Label3"), kLabel3, QStringLiteral("版  本：  V4.2"), SongTi(10.5));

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

    ControlSite* site = controls_.AddNew(QString::fromUtf16(kHuebtnProgId), QStringLiteral("buttonSave"), kButtonSave, &error);
    if (!site)
        fail(error);
    buttonSave_ = HueButtonProxy(site->Control().Dispatch());
    buttonSave_.SetPersent(40);
    buttonSave_.SetImageSize(32);
    buttonSave_.SetColorPnormal(int32_t(kButtonFace));
    buttonSave_.SetColorTnormal(int32_t(kButtonFace));
    buttonSave_.SetColorPmove(int32_t(kButtonActive));
    buttonSave_.SetColorPdown(int32_t(kButtonActive));
    buttonSave_.SetColorTmove(int32_t(kButtonActive));
    buttonSave_.SetColorTdown(int32_t(kButtonActive));
    buttonSave_.SetBordercolor(int32_t(kButtonBorder));
    buttonSave_.SetBorderStyleOut(1);
    buttonSave_.SetCaption(QStringLiteral("确  定"));
    buttonSave_.SetTipText(QStringLiteral("确  定"));
    controls_.Bind(QStringLiteral("buttonSave"), QStringLiteral("Click"), [this] { Guarded([this] { Unload(); }); });
}

void FrmAbout::Guarded(const std::function<void()>& handler)
{
    QString text;
    try {
        handler();
        return;
    } catch (const vb::Error& error) {
        text = error.description;
    } catch (const std::exception& error) {
        text = QString::fromLocal8Bit(error.what());
    } catch (...) {
        text = QStringLiteral("未知错误");
    }
    MsgBox(text, vb::vbCritical, QStringLiteral("错误"));
}

void FrmAbout::Form_Load()
{
    // The white panel already starts below the bar: nothing moves.
    LoadSkin(this, bar_, QStringLiteral("关于本软件"), QString::fromLatin1(kSkinIconCT), AppFolder());
    framed_ = true;
}

void FrmAbout::Form_Paint()
{
    PaintSkin(this, bar_, AppFolder());
}

void FrmAbout::Form_Resize()
{
    ResizeSkin(this, bar_);
}

void FrmAbout::Form_Unload()
{
    if (!framed_)
        return; // a load stopped before the frame
    framed_ = false;
    UnloadSkin(this, bar_);
}
