#include "frmjcpz.h"

#include "activex/vberror.h"
#include "controls/skin/skinsequence.h"
#include "mmain.h"
#include "modini.h"
#include "optionfiles.h"
#include "forms/msgbox.h"
#include "forms/vbcolor.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <exception>

namespace {

const QString kErrorTitle = QStringLiteral("错误");

// The design, in twips. The window's client area is 4440 x 3285; the title bar takes the place of
// the system caption, so the window keeps the caption's height on top of it.
constexpr int kClientWidth = 4440, kClientHeight = 3285;
constexpr int kFormWidth = kClientWidth, kFormHeight = kClientHeight + kSkinBarHeight;
const QPoint kLabel1(600, 570);
const QRect kText1(1560, 480, 2175, 360);
const QPoint kLabel2(600, 1102);
const QRect kText2(1560, 1020, 2175, 360);
const QRect kButtonBack(600, 2400, 1500, 495);
const QRect kButtonSave(2280, 2400, 1500, 495);
constexpr uint32_t kTextColour = 0x80000001; // the desktop's system colour
constexpr uint32_t kButtonFace = 0xE0E0E0, kButtonActive = 0xDFDFDF, kButtonBorder = 0x808000;

QRect Px(const QRect& twips)
{
    return QRect(vb::TwipsToPixels(twips.x()), vb::TwipsToPixels(twips.y()), vb::TwipsToPixels(twips.width()),
                 vb::TwipsToPixels(twips.height()));
}

QFont SongTi(double points)
{
    QFont font;
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("AR PL UMing CN")});
    font.setPointSizeF(points);
    return font;
}

QString WriteFailed(const QString& file, const QString& what)
{
    return QStringLiteral("无法写入文件 ") + QDir::toNativeSeparators(file) + QStringLiteral("，") + what +
           QStringLiteral("没有保存");
}

} // namespace

FrmJCpz::FrmJCpz(QWidget* parent) : FormBase(parent)
{
    setObjectName(QStringLiteral("FrmJCpz"));
    setWindowTitle(QStringLiteral("参数设置"));
    BuildControls();
}

FrmJCpz::~FrmJCpz()
{
    UnloadBeforeDestroy();
}

void FrmJCpz::BuildControls()
{
    setFont(SongTi(10.5));
    controls_.SetAmbientFont(SongTi(10.5));
    SetBorderStyle(1);
    setFixedSize(Px(QRect(0, 0, kFormWidth, kFormHeight)).size());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    auto fail = [](const QString& error) { throw vb::Error{vb::kErrInternal, error}; };
    QString error;

    // The bar keeps its design font and no maximise button; the load sets up the rest.
    ControlDesign bar{QString::fromUtf16(kTitlebarProgId), QStringLiteral("UCtitlebar1"), QRect(0, 0, kFormWidth, kSkinBarHeight), {}};
    bar.bag.WriteFont(QStringLiteral("Font"), StoredFont{QStringLiteral("宋体"), 10.5, false, false, false, false, 134}, {});
    (void)bar.bag.Write(QStringLiteral("bMax"), false, true);
    ControlSite* barSite = controls_.Add(bar, &error);
    if (!barSite)
        fail(error);
    bar_ = TitleBarProxy::FromSite(barSite);

    auto label = [this](const QString& name, const QPoint& at, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        l->move(vb::TwipsToPixels(at.x()), vb::TwipsToPixels(at.y()));
        l->adjustSize();
    };
    auto edit = [this](const QString& name, const QRect& twips) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setGeometry(Px(twips));
        QPalette palette = e->palette();
        palette.setColor(QPalette::Text, vb::ToQColor(kTextColour));
        e->setPalette(palette);
        return e;
    };
    label(QStringLiteral("Label1"), kLabel1, QStringLiteral("医院名称："));
    text1_ = edit(QStringLiteral("Text1"), kText1);
    label(QStringLiteral("Label2"), kLabel2, QStringLiteral("机器名称："));
    text2_ = edit(QStringLiteral("Text2"), kText2);

    auto button = [&](const QString& name, const QRect& twips, const QString& caption) {
        ControlSite* site = controls_.AddNew(QString::fromUtf16(kHuebtnProgId), name, twips, &error);
        if (!site)
            fail(error);
        HueButtonProxy b(site->Control().Dispatch());
        b.SetPersent(40);
        b.SetImageSize(32);
        b.SetColorPnormal(int32_t(kButtonFace));
        b.SetColorTnormal(int32_t(kButtonFace));
        b.SetColorPmove(int32_t(kButtonActive));
        b.SetColorPdown(int32_t(kButtonActive));
        b.SetColorTmove(int32_t(kButtonActive));
        b.SetColorTdown(int32_t(kButtonActive));
        b.SetBordercolor(int32_t(kButtonBorder));
        b.SetBorderStyleOut(1);
        b.SetCaption(caption);
        b.SetTipText(caption);
        return b;
    };
    buttonBack_ = button(QStringLiteral("buttonBack"), kButtonBack, QStringLiteral("返 回"));
    buttonSave_ = button(QStringLiteral("buttonSave"), kButtonSave, QStringLiteral("保  存"));

    controls_.Bind(QStringLiteral("buttonBack"), QStringLiteral("Click"), [this] { Guarded([this] { Unload(); }); });
    controls_.Bind(QStringLiteral("buttonSave"), QStringLiteral("Click"),
                   [this] { Guarded([this] { buttonSave_Click(); }); });
}

void FrmJCpz::Guarded(const std::function<void()>& handler)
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
    MsgBox(text, vb::vbCritical, kErrorTitle);
}

void FrmJCpz::Form_Load()
{
    // The bar becomes the caption; everything below it moves down by its height.
    const int down = vb::TwipsToPixels(LoadSkinBar(this, bar_, QStringLiteral("参数设置"),
                                                   QString::fromLatin1(kSkinIconCT), AppFolder()));
    for (const char* name : {"Text1", "Text2", "Label1", "Label2"}) {
        QWidget* w = findChild<QWidget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
        w->move(w->x(), w->y() + down);
    }
    for (const char* name : {"buttonBack", "buttonSave"}) {
        ControlSite* site = controls_.Site(QString::fromLatin1(name));
        site->Move(site->Left(), site->Top() + vb::PixelsToTwips(down), site->Width(), site->Height());
    }
    DrawSkinFrame(this, bar_);
    framed_ = true;

    text1_->setText(gHospitalName);
    // A report type that cannot be part of a file name has no options file.
    const QString options = OptionsFile(openStatus_);
    text2_->setText(options.isEmpty() ? QString()
                                      : ReadIni(QStringLiteral("parameter"), QStringLiteral("machine"), QString(), options));
}

void FrmJCpz::Form_Paint()
{
    PaintSkin(this, bar_, AppFolder());
}

void FrmJCpz::Form_Resize()
{
    ResizeSkin(this, bar_);
}

void FrmJCpz::Form_Unload()
{
    if (!framed_)
        return; // a load stopped before the frame
    framed_ = false;
    UnloadSkin(this, bar_);
}

void FrmJCpz::buttonSave_Click()
{
    if (text1_->text().isEmpty()) {
        MsgBox(QStringLiteral("医院名称不能为空"), vb::vbCritical | vb::vbOKOnly, kErrorTitle);
        return;
    }
    if (text2_->text().isEmpty()) {
        MsgBox(QStringLiteral("机器名称不能为空"), vb::vbCritical, kErrorTitle);
        return;
    }

    // The process-wide name follows the file only once the file holds it.
    const QString hospital = text1_->text();
    const QString pz = AppFile(QStringLiteral("\\pz.ini"));
    if (!WriteIni(QStringLiteral("system"), QStringLiteral("hname"), hospital, pz)) {
        MsgBox(WriteFailed(pz, QStringLiteral("医院名称")), vb::vbCritical, kErrorTitle);
        return;
    }
    gHospitalName = hospital;

    // The options file comes with the installation; it is written, never created.
    const QString options = OptionsFile(openStatus_);
    if (options.isEmpty() || !QFileInfo(options).isFile()) {
        MsgBox(openStatus_ + QStringLiteral("对应的配置文件丢失，机器名称保存失败，请重新安装本软件"), vb::vbCritical,
               kErrorTitle);
        return;
    }
    if (!WriteIni(QStringLiteral("parameter"), QStringLiteral("machine"), text2_->text(), options)) {
        MsgBox(WriteFailed(options, QStringLiteral("机器名称")), vb::vbCritical, kErrorTitle);
        return;
    }
    Unload();
}
