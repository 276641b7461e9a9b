#include "login.h"

#include "controls/skin/skinsequence.h"
#include "editor/datarecord.h"
#include "forms/msgbox.h"
#include "forms/vbcolor.h"
#include "forms/guardedhandler.h"
#include "core/mmain.h"
#include "core/modadoconnect.h"
#include "core/modini.h"
#include "core/userpassword.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <memory>

namespace {

const QString kErrorTitle = QStringLiteral("错误");
const QString kSystemErrorTitle = QStringLiteral("系统错误");
const QString kInitialUserHint = QStringLiteral("初始用户ID为“1”,密码为空");

const QString kTypesQuery = QStringLiteral("select * from ICPModalityConfig");
const QString kUserQuery = QStringLiteral("select * from user where userid = ?");
const QString kPasswordUpdate = QStringLiteral("update user set userpassword = ? where userid = ?");

// The window and its controls, in twips. The height is the designed one plus the title bar,
// which takes the place of the system caption.
constexpr int kFormWidth = 4005, kFormHeight = 2895 + kSkinBarHeight;
const QRect kTitleBar(0, 0, kFormWidth, kSkinBarHeight);
const QRect kText1(1440, 720, 1815, 360);
const QRect kText2(1440, 1155, 1815, 360);
const QRect kCboModality(1440, 1680, 1815, 330);
const QRect kButtonquit(480, 2160, 1275, 480);
const QRect kButtonlogin(1980, 2160, 1275, 480);
constexpr int kHeadingWidth = 5205;

QLabel* MakeLabel(QWidget* form, const QString& name, const QString& text, int left, int top, double points,
                  uint32_t colour)
{
    auto* label = new QLabel(text, form);
    label->setObjectName(name);
    label->setFont(SongTiFont(points, true));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, vb::ToQColor(colour));
    label->setPalette(palette);
    label->adjustSize();
    label->move(vb::TwipsToPixels(left), vb::TwipsToPixels(top));
    return label;
}

bool IsEnter(const QKeyEvent* key)
{
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace

login::login(QWidget* parent) : SkinnedDialog(parent)
{
    setObjectName(QStringLiteral("login"));
    setWindowTitle(QStringLiteral("系统登录"));
    BuildControls();
}

login::~login()
{
    UnloadBeforeDestroy();
}

void login::BuildControls()
{
    SetBorderStyle(1);
    setFixedSize(TwipsToPixels(QRect(0, 0, kFormWidth, kFormHeight)).size());
    setFont(SongTiFont(10.5, false));
    controls_.SetAmbientFont(SongTiFont(10.5, false));

    ControlSite* barSite = AddDesignedControl(controls_, QString::fromUtf16(kTitlebarProgId), QStringLiteral("UCtitlebar1"), kTitleBar);
    bar_ = TitleBarProxy::FromSite(barSite);
    bar_.SetBMax(false);

    // The shadow first, so that the black heading lies on it.
    for (QLabel* heading : {MakeLabel(this, QStringLiteral("Label4"), QStringLiteral("影像图文报告系统"), 465, 465, 15.75, 0xC0C0C0),
                            MakeLabel(this, QStringLiteral("Label3"), QStringLiteral("影像图文报告系统"), 480, 480, 15.75, 0x000000)})
        heading->resize(vb::TwipsToPixels(kHeadingWidth), heading->height());
    MakeLabel(this, QStringLiteral("Label1"), QStringLiteral("代  号："), 480, 810, 10.5, 0x404040);
    MakeLabel(this, QStringLiteral("Label2"), QStringLiteral("密  码："), 480, 1245, 10.5, 0x404040);
    MakeLabel(this, QStringLiteral("Label6"), QStringLiteral("报告类别："), 300, 1740, 10.5, 0x404040);

    text1_ = new QLineEdit(this);
    text1_->setObjectName(QStringLiteral("Text1"));
    text1_->setGeometry(TwipsToPixels(kText1));
    text1_->setFont(SongTiFont(10.5, false));
    text2_ = new QLineEdit(this);
    text2_->setObjectName(QStringLiteral("Text2"));
    text2_->setGeometry(TwipsToPixels(kText2));
    text2_->setFont(SongTiFont(10.5, false));
    text2_->setEchoMode(QLineEdit::Password);
    text2_->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    cboModality_ = new QComboBox(this);
    cboModality_->setObjectName(QStringLiteral("CboModality"));
    cboModality_->setGeometry(TwipsToPixels(kCboModality));
    cboModality_->setFont(SongTiFont(10.5, true));
    cboModality_->setEditable(true);
    cboModality_->setInsertPolicy(QComboBox::NoInsert);
    text1_->installEventFilter(this);
    text2_->installEventFilter(this);
    // A pick from the list, by mouse or keyboard; typing into the edit field is no pick.
    connect(cboModality_, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { RunGuarded([this, index] { CboModality_Click(index); }); });

    ControlSite* quitSite = AddDesignedControl(controls_, QString::fromUtf16(kHuebtnProgId), QStringLiteral("buttonquit"), kButtonquit);
    buttonquit_ = HueButtonProxy(quitSite->Control().Dispatch());
    DesignDialogButton(buttonquit_, QStringLiteral("退 出"), 50, ButtonFont::SongTi);
    ControlSite* loginSite = AddDesignedControl(controls_, QString::fromUtf16(kHuebtnProgId), QStringLiteral("buttonlogin"), kButtonlogin);
    buttonlogin_ = HueButtonProxy(loginSite->Control().Dispatch());
    DesignDialogButton(buttonlogin_, QStringLiteral("登 录"), 50, ButtonFont::SongTi);
    controls_.Bind(QStringLiteral("buttonlogin"), QStringLiteral("Click"), [this] { RunGuarded([this] { buttonlogin_Click(); }); });
    controls_.Bind(QStringLiteral("buttonquit"), QStringLiteral("Click"), [this] { RunGuarded([this] { buttonquit_Click(); }); });

    // Tab order: buttonlogin, buttonquit, the title bar, Text1, Text2, CboModality.
    QList<QWidget*> order{loginSite->Control().Widget(), quitSite->Control().Widget(), barSite->Control().Widget(),
                          text1_, text2_, cboModality_};
    order.removeAll(nullptr);
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    CentreOnScreen(this);
}

void login::Form_Load()
{
    // The skin; every control but the heading goes below the bar.
    QList<QWidget*> below;
    for (const char* name : {"Label1", "Label2", "Label6"})
        below.append(findChild<QLabel*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly));
    below.append({text1_, text2_, cboModality_});
    LoadDialogSkin(QStringLiteral("系统登录"), below, {QStringLiteral("buttonlogin"), QStringLiteral("buttonquit")});

    // A connection error leaves the load (and the show that loaded the window).
    OpenReportDatabase();

    // The report types in the table's order.
    const DbResult types = QueryReportDatabase(kTypesQuery);
    if (types.number == 0) {
        ado::Recordset& rows = *types.data;
        for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext())
            cboModality_->addItem(rows.Text(1));
    } else if (types.number != kNoRows) {
        MsgBox(types.text, vb::vbCritical, kErrorTitle);
        return;
    }

    // The type of the last login; it need not be in the list. Filling the list selected its
    // first entry, which must not show when pz.ini has none.
    cboModality_->setCurrentIndex(-1);
    cboModality_->setEditText(ReadIni(QStringLiteral("system"), QStringLiteral("Modality"), QString(),
                                      AppFile(QStringLiteral("\\pz.ini"))));
    chosenModality_ = cboModality_->currentText();
}

void login::showEvent(QShowEvent* event)
{
    FormBase::showEvent(event);
    // The first show only: a later paint or show must not pull the typing out of the password.
    if (!focusPlaced_ && IsLoaded()) {
        focusPlaced_ = true;
        text1_->setFocus(Qt::OtherFocusReason);
    }
}

bool login::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && IsEnter(static_cast<QKeyEvent*>(event))) {
        if (watched == text1_) {
            event->accept();
            focusNextChild(); // as a Tab: on to Text2
            return true;
        }
        if (watched == text2_) {
            event->accept();
            RunGuarded([this] { buttonlogin_Click(); });
            return true;
        }
    }
    return FormBase::eventFilter(watched, event);
}

void login::CboModality_Click(int index)
{
    if (index >= 0)
        chosenModality_ = cboModality_->itemText(index);
}

void login::buttonquit_Click()
{
    Unload();
}

void login::buttonlogin_Click()
{
    // A type picked from the list or read at load, and still in the box.
    if (cboModality_->currentText().isEmpty() || chosenModality_.isEmpty()) {
        MsgBox(QStringLiteral("请选择报告类别"), vb::vbCritical, kErrorTitle);
        cboModality_->setFocus();
        return;
    }
    if (text1_->text().isEmpty()) {
        MsgBox(QStringLiteral("用户名不能为空，请输入") + QChar(10) + kInitialUserHint, vb::vbCritical, kErrorTitle);
        text1_->setFocus();
        return;
    }
    // The user's row by its ID; the password is checked here, not in the statement.
    const QString typedPassword = text2_->text();
    const DbResult user = QueryReportDatabase(kUserQuery, {text1_->text()});
    if (user.number != 0 && user.number != kNoRows) {
        MsgBox(user.text, vb::vbCritical, kSystemErrorTitle);
        return;
    }
    // An unknown ID and a wrong password give the same answer.
    const QVariant stored = user.number == 0 ? user.data->Field(2) : QVariant();
    if (user.number == kNoRows || !userpassword::Matches(stored, typedPassword)) {
        MsgBox(QStringLiteral("用户登录的用户ID或密码错误") + QChar(10) + kInitialUserHint, vb::vbCritical, kErrorTitle);
        return;
    }
    const QString storedId = user.data->Text(0);
    const QString userName = user.data->Text(1);
    // A password kept in plain text (a database brought from elsewhere) is replaced by its hash.
    // Should that fail, the login goes on and the next one tries again.
    if (!userpassword::IsHash(stored) && !typedPassword.isEmpty())
        ExecReportDatabase(kPasswordUpdate, {userpassword::StoredForm(typedPassword), storedId});

    gUserId = storedId;
    gUserName = userName;
    setEnabled(false);
    auto record = std::make_unique<DataRecord>();
    record->SetSavebj(QStringLiteral("insert"));
    WriteIni(QStringLiteral("system"), QStringLiteral("Modality"), chosenModality_, AppFile(QStringLiteral("\\pz.ini")));
    record->SetOpenStatus(chosenModality_);
    Unload();
    record->ShowModal();
}
