// The about box: opened modal, its texts and pictures, closed by its button and not by a click on
// the emblem.
#include "msgboxrecorder.h"
#include "componentfixture.h"
#include "windowtestcase.h"
#include "core/frmabout.h"
#include "controls/button/huebtnproxy.h"
#include "controls/titlebar/titlebarproxy.h"
#include "forms/msgbox.h"
#include "forms/vbcolor.h"

#include <QLabel>
#include <QTest>
#include <memory>

class AboutTest : public WindowTestCase {
    Q_OBJECT

    std::unique_ptr<ComponentFixture> fixture_;
    MsgBoxRecorder boxes_;

    static void ClickButton(FrmAbout& form)
    {
        ControlSite* site = form.Controls().Site(QStringLiteral("buttonSave"));
        QVERIFY2(site && site->Control().Widget(), "the button is missing");
        QTest::mouseClick(site->Control().Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    }
    std::unique_ptr<FrmAbout> Open()
    {
        auto form = std::make_unique<FrmAbout>();
        form->show();
        form->EnsureLoaded();
        return form;
    }

private slots:
    void init()
    {
        fixture_ = std::make_unique<ComponentFixture>(false);
        boxes_.clear();
    }
    void cleanup()
    {
        FormBase::SetModalHook(nullptr);
        fixture_.reset();
    }

    // The modal show loads the box with its skinned caption; its button ends the show.
    void showAndClose()
    {
        FrmAbout form;
        QString caption;
        bool loadedInside = false;
        FormBase::SetModalHook([&](FormBase* shown) {
            loadedInside = shown->IsLoaded();
            caption = TitleBarProxy::FromSite(form.Controls().Site(QStringLiteral("UCtitlebar1"))).Caption();
            ClickButton(form);
            return 0;
        });
        form.ShowModal();
        QVERIFY(loadedInside);
        QCOMPARE(caption, QStringLiteral("关于本软件"));
        QVERIFY(!form.IsLoaded());
        QVERIFY(boxes_.isEmpty());
    }

    void texts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("points");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QColor>("colour"); // invalid: the default text colour
        QTest::newRow("title") << QStringLiteral("Label1") << QStringLiteral("影像图文报告系统") << 14.25 << true
                               << vb::ToQColor(0xB08000);
        QTest::newRow("version") << QStringLiteral("Label3") << QStringLiteral("版  本：  V4.2") << 10.5 << false
                                 << QColor();
    }
    // Both labels sit on the white panel, with their own faces.
    void texts()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(double, points);
        QFETCH(bool, bold);
        QFETCH(QColor, colour);
        auto form = Open();
        auto* label = form->findChild<QLabel*>(name);
        QVERIFY(label);
        QCOMPARE(label->parentWidget()->objectName(), QStringLiteral("Picture1"));
        QCOMPARE(label->text(), text);
        QCOMPARE(label->font().pointSizeF(), points);
        QCOMPARE(label->font().bold(), bold);
        if (colour.isValid())
            QCOMPARE(label->palette().color(QPalette::WindowText), colour);
    }

    // The panel is white and holds the emblem at 32 x 32 pixels; a dark line with a light one
    // right below it parts the panel from the button.
    void pictures()
    {
        auto form = Open();
        QTest::qWait(20);
        const QImage shot = form->grab().toImage();
        const QWidget* panel = form->findChild<QWidget*>(QStringLiteral("Picture1"));
        QVERIFY(panel);
        QCOMPARE(shot.pixelColor(panel->geometry().bottomRight() - QPoint(4, 4)), QColor(Qt::white));
        auto* image = form->findChild<QLabel*>(QStringLiteral("Image1"));
        QVERIFY(image && image->parentWidget() == panel);
        QCOMPARE(image->size(), QSize(32, 32));
        QVERIFY(!image->pixmap().isNull());
        const int x = vb::TwipsToPixels(2000);
        const QColor dark = shot.pixelColor(x, vb::TwipsToPixels(3000));
        const QColor light = shot.pixelColor(x, vb::TwipsToPixels(3000) + 1);
        QCOMPARE(dark, vb::ToQColor(0x80000008));
        QCOMPARE(light, vb::ToQColor(0x80000009));
        QVERIFY(dark != light);
        HueButtonProxy button(form->Controls().Site(QStringLiteral("buttonSave"))->Control().Dispatch());
        QCOMPARE(button.Caption(), QStringLiteral("确  定"));
        QCOMPARE(button.TipText(), QStringLiteral("确  定"));
    }

    // A click on the emblem does nothing: the box stays, no message.
    void emblemClick()
    {
        auto form = Open();
        auto* image = form->findChild<QLabel*>(QStringLiteral("Image1"));
        QVERIFY(image);
        QTest::mouseClick(image, Qt::LeftButton, Qt::NoModifier, QPoint(16, 16));
        QTest::mouseDClick(image, Qt::LeftButton, Qt::NoModifier, QPoint(16, 16));
        QVERIFY(form->IsLoaded());
        QVERIFY(form->isVisible());
        QVERIFY(boxes_.isEmpty());
        ClickButton(*form);
        QVERIFY(!form->IsLoaded());
    }
};

QTEST_MAIN(AboutTest)
#include "about_test.moc"
