/*
 * Edits two settings, an installation folder and a plug-in file, and stores them where they are
 * read back from. The constructor builds the controls and binds the three buttons; Form_Load adds
 * the skin, prepares the file dialog and fills the fields from pz.ini and the registry. One button
 * opens a FrmPath, which writes into text1_ itself, the other a file dialog for text2_. Saving
 * checks both fields before it touches anything, then writes the registry, pz.ini and, if the
 * folder holds the database, a data source, and reports the outcome in one box.
 */
#include "frmpz.h"

#include "frmpath.h"
#include "forms/guardedhandler.h"
#include "modreg.h"

#include "activex/stdfontobject.h"
#include "com/vberror.h"
#include "controls/button/huebtnproxy.h"
#include "controls/skin/skinsequence.h"
#include "forms/fonts.h"
#include "forms/msgbox.h"
#include "forms/vbcolor.h"
#include "ini/profile.h"
#include "odbc/accessdsn.h"

#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

namespace {

const QString kErrorTitle = QStringLiteral("错误");
const QString kInfoTitle = QStringLiteral("提示");
const QString kPzIni = QStringLiteral("/pz.ini");
const QString kDatabase = QStringLiteral("/database/DICOMdb.mdb");

// The design, in twips. The window's client area is 5415 x 2685, the frame's margins all round;
// the title bar takes the place of the system caption, so the window keeps its height on top.
constexpr int kClientWidth = 5415, kClientHeight = 2685;
constexpr int kFormWidth = kClientWidth, kFormHeight = kClientHeight + kSkinBarHeight;
// The frame keeps 120 on every side: 120 + 5175 + 120 = 5415 across and 120 + 2445 + 120 = 2685
// down.
const QRect kShape1(120, 120, 5175, 2445);
const QRect kLabel1(240, 210, 1695, 255);
const QRect kText1(240, 480, 4335, 360);
const QRect kQnbuttonselect(4680, 480, 495, 360);
const QRect kLabel2(240, 975, 2295, 255);
const QRect kText2(240, 1240, 4335, 360);
const QRect kQnbuttondll(4680, 1240, 495, 360);
const QRect kButtonSave(3120, 1920, 1500, 495);
constexpr uint32_t kText1Colour = 0x000000;
constexpr uint32_t kText2Colour = 0x80000006; // the system colour of window frames
constexpr int32_t kSaveFace = 0xE0E0E0, kSaveActive = 0xDFDFDF, kSaveBorder = 0x808000;
constexpr int kGb2312 = 134;

// The button controls take their font as a COM object, while the Qt widgets get theirs from
// vb::SongTiFont.
DispatchRef SongTiObject(double points)
{
    vb::StdFont font;
    font.SetName(QStringLiteral("宋体"));
    font.SetSize(points);
    font.SetCharset(kGb2312);
    return stdole::MakeFontObject(font);
}

} // namespace

Frmpz::Frmpz(const QString& folder, QWidget* parent) : SkinnedForm(parent, kSkinIconSetup), folder_(folder)
{
    setObjectName(QStringLiteral("Frmpz"));
    setWindowTitle(QStringLiteral("Efilm接口配置"));
    BuildControls();
}

Frmpz::~Frmpz()
{
    UnloadBeforeDestroy();
}

void Frmpz::BuildControls()
{
    setFont(vb::SongTiFont(9));
    controls_.SetAmbientFont(vb::SongTiFont(9));
    SetBorderStyle(1);
    setFixedSize(vb::TwipsToPixels(QRect(0, 0, kFormWidth, kFormHeight)).size());
    vb::CentreOnScreen(this);

    // A control that cannot be made (its library not registered) ends the window's making.
    auto checked = [](ControlSite* site, const QString& error) {
        // This runs within the constructor, so after a throw ~Frmpz never runs; the bases and
        // members already made are destroyed, and the child widgets with them.
        if (!site)
            throw vb::Error{vb::kErrInternal, error};
        return site;
    };
    // checked takes this by reference: Add fills it while the arguments are being evaluated, so a
    // parameter taken by value could be copied before the text is there.
    QString error;
    bar_ = TitleBarProxy::FromSite(checked(controls_.Add(SkinBarDesign(kFormWidth, false), &error), error));

    auto* shape = new QFrame(this);
    shape->setObjectName(QStringLiteral("Shape1"));
    shape->setFrameStyle(QFrame::Box | QFrame::Plain);
    shape->setGeometry(vb::TwipsToPixels(kShape1));
    // Puts the frame beneath its siblings so that it does not cover them.
    shape->lower();

    auto label = [this](const QString& name, const QRect& twips, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        l->setFont(vb::SongTiFont(10.5));
        l->setGeometry(vb::TwipsToPixels(twips));
    };
    auto edit = [this](const QString& name, const QRect& twips, uint32_t colour) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setGeometry(vb::TwipsToPixels(twips));
        QPalette palette = e->palette();
        palette.setColor(QPalette::Text, vb::ToQColor(colour));
        e->setPalette(palette);
        return e;
    };
    label(QStringLiteral("Label1"), kLabel1, QStringLiteral("Efilm安装目录："));
    text1_ = edit(QStringLiteral("Text1"), kText1, kText1Colour);
    label(QStringLiteral("Label2"), kLabel2, QStringLiteral("Efilm接口DLL文件："));
    text2_ = edit(QStringLiteral("Text2"), kText2, kText2Colour);

    auto button = [&](const QString& name, const QRect& twips, const QString& caption, int persent, double points) {
        // Made from stored data, as every control of a running window is: the load starts its tool tip.
        ControlSite* site = checked(
            controls_.Add(ControlDesign{QString::fromUtf16(kHuebtnProgId), name, twips, PropertyBag{}}, &error), error);
        HueButtonProxy b(site->Control().Dispatch());
        b.SetPersent(persent);
        b.SetBorderStyleOut(2);
        b.SetFont(SongTiObject(points));
        b.SetCaption(caption);
        b.SetTipText(caption);
        return b;
    };
    button(QStringLiteral("qnbuttonselect"), kQnbuttonselect, QStringLiteral("选择"), 0, 9);
    button(QStringLiteral("qnbuttondll"), kQnbuttondll, QStringLiteral("选择"), 0, 9);
    const HueButtonProxy save = button(QStringLiteral("buttonSave"), kButtonSave, QStringLiteral("保 存"), 40, 10.5);
    save.SetImageSize(32);
    save.SetColorPnormal(kSaveFace);
    save.SetColorTnormal(kSaveFace);
    save.SetColorPmove(kSaveActive);
    save.SetColorPdown(kSaveActive);
    save.SetColorTmove(kSaveActive);
    save.SetColorTdown(kSaveActive);
    save.SetBordercolor(kSaveBorder);

    // The names must match those given to button(): they are plain strings, so the compiler cannot
    // catch a difference.
    controls_.Bind(QStringLiteral("buttonSave"), QStringLiteral("Click"), [this] { RunGuarded([this] { buttonSave_Click(); }); });
    controls_.Bind(QStringLiteral("qnbuttondll"), QStringLiteral("Click"), [this] { RunGuarded([this] { qnbuttondll_Click(); }); });
    controls_.Bind(QStringLiteral("qnbuttonselect"), QStringLiteral("Click"),
                   [this] { RunGuarded([this] { qnbuttonselect_Click(); }); });
}

void Frmpz::Form_Load()
{
    // The bar becomes the caption; everything below it moves down by its height.
    QList<QWidget*> below;
    // Looked up by object name among the direct children; a name changed only in BuildControls
    // would put a null pointer into this list.
    for (const char* name : {"Text1", "Text2", "Label1", "Label2", "Shape1"})
        below.append(findChild<QWidget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly));
    LoadDialogSkin(QStringLiteral(" Efilm接口配置"), below,
                   {QStringLiteral("buttonSave"), QStringLiteral("qnbuttonselect"), QStringLiteral("qnbuttondll")});

    // The plug-in is a shared library here; its dialog starts in the program's folder.
    commonDialog1_.cancelError = false;
    commonDialog1_.filter = QStringLiteral("*.so|*.so|All Files (*.*)|*.*");
    commonDialog1_.initDir = folder_;
    commonDialog1_.flags = 0x80004;
    commonDialog1_.property27 = 255;

    LoadCurrentSettings();
}

void Frmpz::LoadCurrentSettings()
{
    // folder_ is the program's folder, where pz.ini lies; the folder the user picks is the value
    // stored inside it. A missing entry gives an empty field.
    text1_->setText(profile::ReadText(QStringLiteral("system"), QStringLiteral("path"), QString(), folder_ + kPzIni));
    text2_->setText(ReadRegString(Hive::LocalMachine, kEfilmKey, kEfilmValue));
}

QString Frmpz::SkinFolder() const
{
    return folder_;
}

void Frmpz::buttonSave_Click()
{
    const QString folder = text1_->text();
    const QString plugin = text2_->text();
    // Tested apart from the next check because an empty path is no directory either and would get
    // the message about a folder that does not exist.
    if (folder.isEmpty()) {
        MsgBox(QStringLiteral("Efilm目录不能为空"), vb::vbCritical, kErrorTitle);
        return;
    }
    if (!QFileInfo(folder).isDir()) {
        MsgBox(QStringLiteral("你输入的目录不存在"), vb::vbCritical, kErrorTitle);
        return;
    }
    // An empty field ends here too, since an empty path is not a file. Nothing has been written
    // yet, so a refused entry leaves the stores as they were.
    if (!QFileInfo(plugin).isFile()) {
        MsgBox(QStringLiteral("你输入的文件不存在"), vb::vbCritical, kErrorTitle);
        text2_->setFocus();
        return;
    }

    // Every store is written even when one before it failed; the box names each that was not.
    QStringList failed;
    if (!WriteRegString(Hive::LocalMachine, kEfilmKey, kEfilmValue, plugin))
        failed << QStringLiteral("注册表写入失败");
    if (!profile::WriteString(QStringLiteral("system"), QStringLiteral("path"), folder, folder_ + kPzIni))
        failed << QStringLiteral("pz.ini写入失败");
    const QString database = folder + kDatabase;
    // A folder without the database is still saved: the data source is skipped and the last box
    // says so. For the folder /opt/x the file looked for is /opt/x/database/DICOMdb.mdb.
    const bool withDatabase = QFileInfo(database).isFile();
    if (withDatabase && !odbc::CreateAccessDsn(kEfilmDataSource, database))
        failed << QStringLiteral("数据源注册失败");

    // Failures take precedence, each on its own line, so a registered data source is not announced
    // when another store failed.
    if (!failed.isEmpty())
        MsgBox(failed.join(u'\n'), vb::vbCritical, kErrorTitle);
    else if (withDatabase)
        MsgBox(QStringLiteral("数据已经保存,与efilm数据库连接成功"), vb::vbInformation, kInfoTitle);
    else
        MsgBox(QStringLiteral("未找到此目录下“") + kDatabase + QStringLiteral("”文件,efilm数据库未连接"), vb::vbInformation,
               kInfoTitle);
}

void Frmpz::qnbuttondll_Click()
{
    // A cancelled dialog leaves the field as it was.
    const QString file = ShowOpenDialog(commonDialog1_);
    if (!file.isEmpty())
        text2_->setText(file);
}

FrmPath* Frmpz::PathWindow() const
{
    return frmPath_;
}

void Frmpz::qnbuttonselect_Click()
{
    if (!frmPath_) {
        // The window writes into text1_ itself, so no result comes back here. It starts at
        // folder_, not at the folder typed in the field.
        frmPath_ = new FrmPath(text1_, folder_, this);
        frmPath_->setAttribute(Qt::WA_DeleteOnClose);
    }
    frmPath_->EnsureLoaded();
    frmPath_->show();
    frmPath_->raise();
    frmPath_->activateWindow();
}
