// The skin sequence on a window made like the system's: the real skin pictures of the build,
// the bar "UCtitlebar1" at 0,0, a control moved below it. The window is grabbed to a PNG in
// the test's temporary folder (kept when SKINDEMO_KEEP is set, to look at it).
#include "activex/controlcontainer.h"
#include "com/com.h"
#include "controls/skin/skinsequence.h"
#include "activex/stdfontobject.h"
#include "controls/titlebar/titlebarids.h"
#include "forms/fonts.h"
#include "forms/formbase.h"
#include "regsvr/selfregister.h"
#include "win/wndproc.h"

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

using stdole::MakeFontObject;

namespace {

// BUILD_DIR names the build tree; when it is unset the path is relative, "component" under the
// current directory.
QString ComponentFolder()
{
    return QDir(qEnvironmentVariable("BUILD_DIR")).filePath(QStringLiteral("component"));
}

// Converted to RGB32 like the grabbed window, so that pixels compare as plain numbers with equal
// alpha bits.
QImage SkinPicture(const char* relative)
{
    return QImage(QDir(ComponentFolder()).filePath(QString::fromLatin1(relative))).convertToFormat(QImage::Format_RGB32);
}

// Runs the four skin calls from its handlers as a real window does. bar, label, barHeight and
// procedureBeforeLoad are public so that the tests can read what the load left in them.
class DemoForm : public FormBase {
public:
    DemoForm(QString folder, int borderStyle)
        : folder_(std::move(folder))
        , borderStyle_(borderStyle)
    {
    }
    // The unload has to run here, while this class's Form_Unload can still be reached and bar
    // still exists; from the base destructor the virtual call would no longer land in this class.
    ~DemoForm() override { UnloadBeforeDestroy(); }

    TitleBarProxy bar;
    QLabel* label = nullptr;
    int barHeight = 0;
    WNDPROC procedureBeforeLoad = nullptr;

protected:
    void Form_Load() override
    {
        SetBorderStyle(borderStyle_);
        resize(480, 320);
        // Taken before LoadSkin frames the window, so that the tests can tell whether the window
        // procedure was replaced and later put back.
        procedureBeforeLoad = GetWindowProc(hWnd());
        QString error;
        ControlSite* site = controls_.AddNew(QString::fromUtf16(kTitlebarProgId), QStringLiteral("UCtitlebar1"),
                                             QRect(0, 0, 4665, 330), &error);
        if (!site)
            throw vb::Error{vb::kErrInternal, error};
        bar = TitleBarProxy::FromSite(site);
        vb::StdFont font; // what every window stores for its bar
        font.SetName(QStringLiteral("宋体"));
        font.SetSize(10.5);
        bar.SetFont(MakeFontObject(font));
        label = new QLabel(QStringLiteral("病人姓名"), this);
        label->setGeometry(20, 10, 120, 20);
        barHeight = LoadSkin(this, bar, QStringLiteral("影像图文报告系统"), QString::fromLatin1(kSkinIconCT), folder_);
        // Twips to pixels at 15 to one: 330 / 15 = 22, so the label goes from y 10 to 32.
        label->move(label->x(), label->y() + barHeight / 15);
    }
    void Form_Paint() override { PaintSkin(this, bar, folder_); }
    void Form_Resize() override { ResizeSkin(this, bar); }
    void Form_Unload() override
    {
        // A load that failed before the bar was sited leaves bar empty, and then there is no skin
        // to undo.
        if (bar)
            UnloadSkin(this, bar);
    }

private:
    ControlContainer controls_{this};
    QString folder_;
    int borderStyle_;
};

// The colours are 0x00BBGGRR, red in the low byte, so 0xB08000 becomes red 0, green 128, blue 176.
QRgb Ole(uint32_t c)
{
    return qRgb(c & 0xFF, c >> 8 & 0xFF, c >> 16 & 0xFF);
}

} // namespace

class SkinSequenceTest : public QObject {
    Q_OBJECT
    QTemporaryDir registry_;

private slots:
    void initTestCase()
    {
        // The temporary registry folder has to be in the environment before the bar is registered,
        // and the registration has to precede the first DemoForm, which makes its bar by ProgID.
        qputenv("REPCORE_REGISTRY", registry_.path().toUtf8());
        CoInitialize(nullptr);
        QString error;
        QVERIFY2(SUCCEEDED(RunSelfRegistration(QStringLiteral(QNTITLEBAR_PATH), false, &error)), qPrintable(error));
        RegisterFontSubstitutes();
        QVERIFY2(QFile::exists(QDir(ComponentFolder()).filePath(QStringLiteral("skin/close.bmp"))),
                 "the build makes the skin pictures");
    }

    void theSkinnedWindowAsTheUserSeesIt()
    {
        DemoForm form(ComponentFolder(), 2);
        form.EnsureLoaded();
        form.move(40, 40);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.barHeight, 330);
        QCOMPARE(form.label->y(), 10 + 22); // moved down by the bar's height
        // The bar was sited 4665 twips wide; border style 2 lets ResizeSkin stretch it to the
        // form's 480 px, 7200 twips.
        QCOMPARE(form.bar.Width(), form.ScaleWidth());
        QTRY_COMPARE(form.bar.Object().Get(titlebar::kBtnsize) == VbVariant(int32_t(15)), true);

        const QImage image = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QTemporaryDir out;
        if (qEnvironmentVariableIsSet("SKINDEMO_KEEP"))
            out.setAutoRemove(false);
        const QString png = out.filePath(QStringLiteral("skindemo.png"));
        QVERIFY(image.save(png, "PNG"));
        qInfo("skin demo: %s", qPrintable(png));

        // The frame: blue, white, blue, blue.
        const QRgb blue = Ole(kSkinBorderColor1), white = Ole(kSkinBorderColor2);
        // In a 480 x 320 window the far edges count back from 479 and 319: (476, 316) is the
        // bottom right corner of the fourth ring.
        for (const QPoint& p : {QPoint(0, 160), QPoint(2, 160), QPoint(3, 160), QPoint(479, 160), QPoint(240, 0),
                                QPoint(240, 3), QPoint(240, 319), QPoint(476, 316)})
            QCOMPARE(image.pixel(p), blue);
        for (const QPoint& p : {QPoint(1, 160), QPoint(478, 160), QPoint(240, 1), QPoint(240, 318)})
            QCOMPARE(image.pixel(p), white);

        // The buttons: b = 225 twips on a bar 7200 twips wide at 6405, 6660 and 6915 twips, top
        // 52.5 twips (4 px).
        const struct { const char* picture; int left; } buttons[] = {
            {"skin/min.bmp", 427}, {"skin/max.bmp", 444}, {"skin/close.bmp", 461}};
        // Dividing by 15 gives the left edges: 6405 / 15 = 427, 6660 / 15 = 444, 6915 / 15 = 461.
        // The three points lie within the 15 px picture.
        for (const auto& b : buttons) {
            const QImage skin = SkinPicture(b.picture);
            for (const QPoint& q : {QPoint(7, 7), QPoint(4, 11), QPoint(11, 5)})
                QVERIFY2(image.pixel(b.left + q.x(), 4 + q.y()) == skin.pixel(q), b.picture);
        }
        // The bar's background tiles Caption.bmp, away from the caption and the buttons.
        const QImage caption = SkinPicture("skin/Caption.bmp");
        QCOMPARE(image.pixel(380, 12), caption.pixel(380 % caption.width(), 12 % caption.height()));
        // The window's background tiles Bkground.BMP.
        const QImage background = SkinPicture("skin/Bkground.BMP");
        for (const QPoint& p : {QPoint(200, 150), QPoint(300, 250), QPoint(37, 290)})
            QCOMPARE(image.pixel(p), background.pixel(p.x() % background.width(), p.y() % background.height()));
        // The caption is drawn (dark glyphs in its rectangle, 25 to 415).
        int ink = 0;
        // The scan starts at y 4, inside the rings, because their blue has a qGray of 91 and would
        // count as ink under the limit of 100.
        for (int x = 25; x < 415; ++x)
            for (int y = 4; y < 20; ++y)
                ink += qGray(image.pixel(x, y)) < 100;
        QVERIFY2(ink > 100, qPrintable(QString::number(ink)));
        for (int y = 4; y < 20; ++y)
            QVERIFY(qGray(image.pixel(416, y)) >= 100 || image.pixel(416, y) == caption.pixel(416 % caption.width(), y));
    }

    void resizeAndUnload_data()
    {
        QTest::addColumn<int>("borderStyle");
        QTest::addColumn<bool>("barFollows");
        QTest::newRow("sizable") << 2 << true;
        QTest::newRow("fixed dialog") << 3 << false;
    }
    void resizeAndUnload()
    {
        QFETCH(int, borderStyle);
        QFETCH(bool, barFollows);
        DemoForm form(ComponentFolder(), borderStyle);
        form.EnsureLoaded();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const WNDPROC framed = GetWindowProc(form.hWnd());
        QVERIFY(framed != form.procedureBeforeLoad);
        const int before = form.bar.Width();
        form.resize(600, 320);
        QTRY_COMPARE(form.width(), 600);
        // 600 px are 9000 twips; the fixed dialog is resized by code as well, but its bar keeps
        // the width it had.
        QCOMPARE(form.bar.Width(), barFollows ? 9000 : before);
        // The close button unloads the window, whose unload ends the framing.
        QWidget* close = form.bar.Site()->Control().Widget()->findChild<QWidget*>(QStringLiteral("Image4"));
        QVERIFY(close);
        QTest::mouseClick(close, Qt::LeftButton, {}, QPoint(7, 7));
        QVERIFY(!form.IsLoaded());
        QVERIFY(GetWindowProc(form.hWnd()) == form.procedureBeforeLoad);
    }

    void aMissingSkinPictureFailsTheLoad()
    {
        QTemporaryDir empty;
        DemoForm form(empty.path(), 3);
        // The folder has no pictures, so LoadSkin throws before the frame step and the error comes
        // out of EnsureLoaded.
        try {
            form.EnsureLoaded();
            QFAIL("the load went through");
        } catch (const vb::Error& e) {
            QCOMPARE(e.number, vb::kErrFileNotFound);
        }
        QVERIFY(!form.IsLoaded());
        QVERIFY(GetWindowProc(form.hWnd()) == form.procedureBeforeLoad); // never framed
    }
};

QTEST_MAIN(SkinSequenceTest)
#include "skin_sequence_test.moc"
