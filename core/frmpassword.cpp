/*
 * Lets the logged-in user change the password. The constructor builds the controls, the load
 * applies the skin and moves the fields below the bar, and the save handler checks the input,
 * verifies the old password and writes the new one. The user comes from the process-wide gUserId,
 * not from a field of the window. Each check that fails shows a message and returns before
 * anything is written.
 */
#include "frmpassword.h"

#include "controls/skin/skinsequence.h"
#include "forms/msgbox.h"
#include "forms/vbcolor.h"
#include "forms/guardedhandler.h"
#include "mmain.h"
#include "modadoconnect.h"
#include "userpassword.h"

#include <QLabel>
#include <QLineEdit>

namespace {

const QString kErrorTitle = QStringLiteral("错误");
const QString kSystemErrorTitle = QStringLiteral("系统错误");

// The save handler reads the password from this result by position, as Field(2), so the column
// order of the table matters to it.
const QString kUserQuery = QStringLiteral("select * from user where userid = ?");
const QString kPasswordUpdate = QStringLiteral("update user set userpassword = ? where userid = ?");

// The window and its controls, in twips. The height is the designed one plus the title bar,
// which takes the place of the system caption.
constexpr int kFormWidth = 4410, kFormHeight = 2835 + kSkinBarHeight;
const QRect kTitleBar(0, 0, kFormWidth, kSkinBarHeight);
// The three fields share their left edge, width and height; only the top differs from row to row.
constexpr int kFieldLeft = 1920, kFieldWidth = 1935, kFieldHeight = 360;
const QRect kButtonBack(720, 2040, 1500, 495);
const QRect kButtonSave(2400, 2040, 1500, 495);

} // namespace

FrmPassword::FrmPassword(QWidget* parent) : SkinnedDialog(parent)
{
    setObjectName(QStringLiteral("FrmPassword"));
    setWindowTitle(QStringLiteral("修改密码"));
    BuildControls();
}

// The unload is run from this destructor because virtual calls still reach this class's overrides
// here; in a base class destructor they no longer would.
FrmPassword::~FrmPassword()
{
    UnloadBeforeDestroy();
}

void FrmPassword::BuildControls()
{
    SetBorderStyle(1);
    setFixedSize(TwipsToPixels(QRect(0, 0, kFormWidth, kFormHeight)).size());
    setFont(SongTiFont(10.5));
    controls_.SetAmbientFont(SongTiFont(10.5));

    bar_ = TitleBarProxy::FromSite(
        AddDesignedControl(controls_, QString::fromUtf16(kTitlebarProgId), QStringLiteral("UCtitlebar1"), kTitleBar));
    bar_.SetCaption(QStringLiteral("修改密码"));
    bar_.SetBMax(false);

    struct Row {
        const char* label;
        const char* caption;
        int labelLeft, labelTop;
        const char* field;
        int fieldTop;
        // Address of the member that receives the new field, so the loop can fill text1_, text2_
        // and text3_ alike.
        QLineEdit** edit;
    };
    // Each field starts 120 twips above its label, such as 240 against 360 in the first row, which
    // lines the taller field up with the text. The third label starts further left, at 660,
    // because its caption is longer.
    const Row rows[] = {{"Label1", "原密码：", 1080, 360, "Text1", 240, &text1_},
                        {"Label2", "新密码：", 1080, 960, "Text2", 840, &text2_},
                        {"Label3", "确认新密码：", 660, 1440, "Text3", 1320, &text3_}};
    for (const Row& row : rows) {
        auto* label = new QLabel(QString::fromUtf8(row.caption), this);
        label->setObjectName(QString::fromLatin1(row.label));
        label->setFont(SongTiFont(10.5));
        label->adjustSize();
        label->move(vb::TwipsToPixels(row.labelLeft), vb::TwipsToPixels(row.labelTop));
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(row.field));
        edit->setGeometry(TwipsToPixels(QRect(kFieldLeft, row.fieldTop, kFieldWidth, kFieldHeight)));
        edit->setFont(SongTiFont(10.5));
        edit->setEchoMode(QLineEdit::Password);
        // Qt takes this value as a Unicode code; 42 is the asterisk, shown in place of the style's
        // own mask character.
        edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
        *row.edit = edit;
    }

    buttonBack_ = HueButtonProxy(
        AddDesignedControl(controls_, QString::fromUtf16(kHuebtnProgId), QStringLiteral("buttonBack"), kButtonBack)->Control().Dispatch());
    DesignDialogButton(buttonBack_, QStringLiteral("返 回"), 40, ButtonFont::SongTi);
    buttonSave_ = HueButtonProxy(
        AddDesignedControl(controls_, QString::fromUtf16(kHuebtnProgId), QStringLiteral("buttonSave"), kButtonSave)->Control().Dispatch());
    DesignDialogButton(buttonSave_, QStringLiteral("保  存"), 40, ButtonFont::SongTi);
    controls_.Bind(QStringLiteral("buttonBack"), QStringLiteral("Click"), [this] { RunGuarded([this] { Unload(); }); });
    controls_.Bind(QStringLiteral("buttonSave"), QStringLiteral("Click"), [this] { RunGuarded([this] { buttonSave_Click(); }); });

    setTabOrder(text1_, text2_);
    setTabOrder(text2_, text3_);

    // Centring needs the final size, so it comes after setFixedSize.
    CentreOnScreen(this);
}

void FrmPassword::Form_Load()
{
    // The labels and the fields go below the bar.
    QList<QWidget*> below;
    // Only direct children count: a label or field nested inside another control moves with its
    // parent and must not be shifted twice. The buttons are left out here and handed to the skin
    // loader by name.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QLabel*>(w))
            below.append(w);
    LoadDialogSkin(QStringLiteral("修改密码"), below, {QStringLiteral("buttonBack"), QStringLiteral("buttonSave")});
}

void FrmPassword::buttonSave_Click()
{
    // Without a logged-in user there is no row to check or update, so this test precedes any
    // database access.
    if (gUserId.isEmpty()) {
        MsgBox(QStringLiteral("请用户登陆后再进行密码修改"), vb::vbCritical | vb::vbOKOnly, kErrorTitle);
        return;
    }
    // Two empty fields agree as well, so an empty new password passes this test and goes on to be
    // stored.
    if (text2_->text() != text3_->text()) {
        MsgBox(QStringLiteral("两次输入的新密码不一致，请从新输入"), vb::vbCritical, kErrorTitle);
        // Only the new password is cleared; the old one stays, so the user need not type it again.
        text2_->clear();
        text3_->clear();
        text2_->setFocus();
        return;
    }
    // The old password against the stored one (a hash, or plain text from elsewhere).
    const DbResult user = QueryReportDatabase(kUserQuery, {gUserId});
    // A non-zero number means the query failed; it is tested first because user.data is read only
    // after a query that worked.
    if (user.number != 0) {
        MsgBox(user.text, vb::vbCritical, kSystemErrorTitle);
        return;
    }
    // The comparison is left to userpassword::Matches because the stored value may be a hash,
    // which a plain string comparison would not match.
    if (!userpassword::Matches(user.data->Field(2), text1_->text())) {
        MsgBox(QStringLiteral("输入的原密码不正确，请重新输入"), vb::vbCritical, kErrorTitle);
        text1_->setFocus();
        return;
    }
    // Null for an empty password, else its hash. A row that went away in between changes
    // nothing, which is no success.
    const DbResult written = ExecReportDatabase(kPasswordUpdate, {userpassword::StoredForm(text2_->text()), gUserId});
    // The row count means something only when the statement itself succeeded; a failed statement
    // skips this branch and is reported below with its own text.
    if (written.number == 0 && written.rowsAffected == 0) {
        MsgBox(kNoRowsText, vb::vbCritical, kSystemErrorTitle);
        return;
    }
    if (written.number != 0)
        MsgBox(written.text, vb::vbCritical, kSystemErrorTitle);
}
