#include "frmjcpz.h"

#include "controls/skin/skinsequence.h"
#include "forms/guardedhandler.h"
#include "mmain.h"
#include "modini.h"
#include "optionfiles.h"
#include "forms/msgbox.h"
#include "forms/vbcolor.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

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

QString WriteFailed(const QString& file, const QString& what)
{
    return QStringLiteral("无法写入文件 ") + QDir::toNativeSeparators(file) + QStringLiteral("，") + what +
           QStringLiteral("没有保存");
}

} // namespace

FrmJCpz::FrmJCpz(QWidget* parent) : SkinnedDialog(parent)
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
    setFont(SongTiFont(10.5));
    controls_.SetAmbientFont(SongTiFont(10.5));
    SetBorderStyle(1);
    setFixedSize(TwipsToPixels(QRect(0, 0, kFormWidth, kFormHeight)).size());
    CentreOnScreen(this);

    // The bar keeps its design font and no maximise button; the load sets up the rest.
    bar_ = TitleBarProxy::FromSite(AddDesignedControl(controls_, SkinBarDesign(kFormWidth, false)));

    auto label = [this](const QString& name, const QPoint& at, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        l->move(vb::TwipsToPixels(at.x()), vb::TwipsToPixels(at.y()));
        l->adjustSize();
    };
    auto edit = [this](const QString& name, const QRect& twips) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setGeometry(TwipsToPixels(twips));
        QPalette palette = e->palette();
        palette.setColor(QPalette::Text, vb::ToQColor(kTextColour));
        e->setPalette(palette);
        return e;
    };
    label(QStringLiteral("Label1"), kLabel1, QStringLiteral("医院名称："));
    text1_ = edit(QStringLiteral("Text1"), kText1);
    label(QStringLiteral("Label2"), kLabel2, QStringLiteral("机器名称："));
    text2_ = edit(QStringLiteral("Text2"), kText2);

    auto button = [this](const QString& name, const QRect& twips, const QString& caption) {
        HueButtonProxy b(AddDesignedControl(controls_, QString::fromUtf16(kHuebtnProgId), name, twips)->Control().Dispatch());
        DesignDialogButton(b, caption, 40, ButtonFont::FromForm);
        return b;
    };
    buttonBack_ = button(QStringLiteral("buttonBack"), kButtonBack, QStringLiteral("返 回"));
    buttonSave_ = button(QStringLiteral("buttonSave"), kButtonSave, QStringLiteral("保  存"));

    controls_.Bind(QStringLiteral("buttonBack"), QStringLiteral("Click"), [this] { RunGuarded([this] { Unload(); }); });
    controls_.Bind(QStringLiteral("buttonSave"), QStringLiteral("Click"),
                   [this] { RunGuarded([this] { buttonSave_Click(); }); });
}

void FrmJCpz::Form_Load()
{
    // The bar becomes the caption; everything below it moves down by its height.
    QList<QWidget*> below;
    for (const char* name : {"Text1", "Text2", "Label1", "Label2"})
        below.append(findChild<QWidget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly));
    LoadDialogSkin(QStringLiteral("参数设置"), below, {QStringLiteral("buttonBack"), QStringLiteral("buttonSave")});

    text1_->setText(gHospitalName);
    // A report type that cannot be part of a file name has no options file.
    const QString options = OptionsFile(openStatus_);
    text2_->setText(options.isEmpty() ? QString()
                                      : ReadIni(QStringLiteral("parameter"), QStringLiteral("machine"), QString(), options));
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
