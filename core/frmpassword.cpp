#include "frmpassword.h"

#include "activex/vberror.h"
#include "controls/skin/skinsequence.h"
#include "controls/titlebar/fontobject.h"
#include "forms/msgbox.h"
#include "forms/vbcolor.h"
#include "mmain.h"
#include "modadoconnect.h"
#include "userpassword.h"
#include "vberror.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <exception>

namespace {

const QString kErrorTitle = QStringLiteral("错误");
const QString kSystemErrorTitle = QStringLiteral("系统错误");

const QString kUserQuery = QStringLiteral("select * from user where userid = ?");
const QString kPasswordUpdate = QStringLiteral("update user set userpassword = ? where userid = ?");

// The window and its controls, in twips. The height is the designed one plus the title bar,
// which takes the place of the system caption.
constexpr int kFormWidth = 4410, kFormHeight = 2835 + kSkinBarHeight;
const QRect kTitleBar(0, 0, kFormWidth, kSkinBarHeight);
constexpr int kFieldLeft = 1920, kFieldWidth = 1935, kFieldHeight = 360;
const QRect kButtonBack(720, 2040, 1500, 495);
const QRect kButtonSave(2400, 2040, 1500, 495);

QRect Px(const QRect& twips)
{
    return QRect(vb::TwipsToPixels(twips.x()), vb::TwipsToPixels(twips.y()), vb::TwipsToPixels(twips.width()),
                 vb::TwipsToPixels(twips.height()));
}

QFont SongTi()
{
    QFont font;
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("AR PL UMing CN")});
    font.setPointSizeF(10.5);
    return font;
}

ControlSite* AddControl(ControlContainer& controls, const QString& progId, const QString& name, const QRect& twips)
{
    QString error;
    ControlSite* site = controls.AddNew(progId, name, twips, &error);
    if (!site)
        throw vb::Error{vb::kErrInternal, error};
    return site;
}

void DesignButton(const HueButtonProxy& button, const QString& caption)
{
    button.SetPersent(40);
    button.SetImageSize(32);
    button.SetColorPnormal(0xE0E0E0);
    button.SetColorTnormal(0xE0E0E0);
    button.SetColorPmove(0xDFDFDF);
    button.SetColorPdown(0xDFDFDF);
    button.SetColorTmove(0xDFDFDF);
    button.SetColorTdown(0xDFDFDF);
    button.SetBordercolor(0x808000);
    button.SetBorderStyleOut(1);
    vb::StdFont font;
    font.SetName(QStringLiteral("宋体"));
    font.SetSize(10.5);
    font.SetCharset(134); // GB2312
    button.SetFont(titlebar::MakeFontObject(font));
    button.SetCaption(caption);
    button.SetTipText(caption);
}

} // namespace

FrmPassword::FrmPassword(QWidget* parent) : FormBase(parent)
{
    setObjectName(QStringLiteral("FrmPassword"));
    setWindowTitle(QStringLiteral("修改密码"));
    BuildControls();
}

FrmPassword::~FrmPassword()
{
    UnloadBeforeDestroy();
}

void FrmPassword::BuildControls()
{
    SetBorderStyle(1);
    setFixedSize(Px(QRect(0, 0, kFormWidth, kFormHeight)).size());
    setFont(SongTi());
    controls_.SetAmbientFont(SongTi());

    bar_ = TitleBarProxy::FromSite(
        AddControl(controls_, QString::fromUtf16(kTitlebarProgId), QStringLiteral("UCtitlebar1"), kTitleBar));
    bar_.SetCaption(QStringLiteral("修改密码"));
    bar_.SetBMax(false);

    struct Row {
        const char* label;
        const char* caption;
        int labelLeft, labelTop;
        const char* field;
        int fieldTop;
        QLineEdit** edit;
    };
    const Row rows[] = {{"Label1", "原密码：", 1080, 360, "Text1", 240, &text1_},
                        {"Label2", "新密码：", 1080, 960, "Text2", 840, &text2_},
                        {"Label3", "确认新密码：", 660, 1440, "Text3", 1320, &text3_}};
    for (const Row& row : rows) {
        auto* label = new QLabel(QString::fromUtf8(row.caption), this);
        label->setObjectName(QString::fromLatin1(row.label));
        label->setFont(SongTi());
        label->adjustSize();
        label->move(vb::TwipsToPixels(row.labelLeft), vb::TwipsToPixels(row.labelTop));
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(row.field));
        edit->setGeometry(Px(QRect(kFieldLeft, row.fieldTop, kFieldWidth, kFieldHeight)));
        edit->setFont(SongTi());
        edit->setEchoMode(QLineEdit::Password);
        edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
        *row.edit = edit;
    }

    buttonBack_ = HueButtonProxy(
        AddControl(controls_, QString::fromUtf16(kHuebtnProgId), QStringLiteral("buttonBack"), kButtonBack)->Control().Dispatch());
    DesignButton(buttonBack_, QStringLiteral("返 回"));
    buttonSave_ = HueButtonProxy(
        AddControl(controls_, QString::fromUtf16(kHuebtnProgId), QStringLiteral("buttonSave"), kButtonSave)->Control().Dispatch());
    DesignButton(buttonSave_, QStringLiteral("保  存"));
    controls_.Bind(QStringLiteral("buttonBack"), QStringLiteral("Click"), [this] { Guarded([this] { Unload(); }); });
    controls_.Bind(QStringLiteral("buttonSave"), QStringLiteral("Click"), [this] { Guarded([this] { buttonSave_Click(); }); });

    setTabOrder(text1_, text2_);
    setTabOrder(text2_, text3_);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect place(QPoint(0, 0), size());
        place.moveCenter(screen->availableGeometry().center());
        move(place.topLeft());
    }
}

void FrmPassword::Guarded(const std::function<void()>& handler)
{
    QString text;
    try {
        handler();
        return;
    } catch (const vb::Error& error) {
        text = error.description;
    } catch (const VbError& error) {
        text = error.description;
    } catch (const std::exception& error) {
        text = QString::fromLocal8Bit(error.what());
    } catch (...) {
        text = QStringLiteral("未知错误");
    }
    MsgBox(text, vb::vbCritical, kErrorTitle);
}

void FrmPassword::Form_Load()
{
    const int barHeight = LoadSkinBar(this, bar_, QStringLiteral("修改密码"), QString::fromLatin1(kSkinIconCT), AppFolder());
    const int down = vb::TwipsToPixels(barHeight);
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QLabel*>(w))
            w->move(w->x(), w->y() + down);
    for (const QString& name : {QStringLiteral("buttonBack"), QStringLiteral("buttonSave")}) {
        ControlSite* site = controls_.Site(name);
        site->Move(site->Left(), site->Top() + barHeight, site->Width(), site->Height());
    }
    DrawSkinFrame(this, bar_);
    framed_ = true;
}

void FrmPassword::Form_Paint()
{
    PaintSkin(this, bar_, AppFolder());
}

void FrmPassword::Form_Resize()
{
    ResizeSkin(this, bar_);
}

void FrmPassword::Form_Unload()
{
    if (framed_) {
        framed_ = false;
        UnloadSkin(this, bar_);
    }
}

void FrmPassword::buttonSave_Click()
{
    // 1.
    if (gUserId.isEmpty()) {
        MsgBox(QStringLiteral("请用户登陆后再进行密码修改"), vb::vbCritical | vb::vbOKOnly, kErrorTitle);
        return;
    }
    // 2.
    if (text2_->text() != text3_->text()) {
        MsgBox(QStringLiteral("两次输入的新密码不一致，请从新输入"), vb::vbCritical, kErrorTitle);
        text2_->clear();
        text3_->clear();
        text2_->setFocus();
        return;
    }
    // 3., 4. The old password against the stored one (a hash, or plain text from elsewhere).
    const DbResult user = QueryReportDatabase(kUserQuery, {gUserId});
    if (user.number != 0) {
        MsgBox(user.text, vb::vbCritical, kSystemErrorTitle);
        return;
    }
    if (!userpassword::Matches(user.data->Field(2), text1_->text())) {
        MsgBox(QStringLiteral("输入的原密码不正确，请重新输入"), vb::vbCritical, kErrorTitle);
        text1_->setFocus();
        return;
    }
    // 5., 6. Null for an empty password, else its hash. A row that went away in between changes
    // nothing, which is no success.
    const DbResult written = ExecReportDatabase(kPasswordUpdate, {userpassword::StoredForm(text2_->text()), gUserId});
    if (written.number == 0 && written.rowsAffected == 0) {
        MsgBox(kNoRowsText, vb::vbCritical, kSystemErrorTitle);
        return;
    }
    // 7.
    if (written.number != 0)
        MsgBox(written.text, vb::vbCritical, kSystemErrorTitle);
}
