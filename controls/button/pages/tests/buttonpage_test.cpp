// The colour button page against a real button: what it shows, what it writes and in which
// order, values it cannot show or apply, and the changed flag.
#include "activex/controlcontainer.h"
#include "activex/dispatchref.h"
#include "controls/button/huebtnids.h"
#include "controls/button/huebtnproxy.h"
#include "controls/button/pages/buttonpage.h"
#include "pagetestsupport.h"
#include "forms/fonts.h"
#include "forms/formbase.h"
#include "regsvr/selfregister.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

using namespace huebtn;

namespace {

const QList<DISPID> kOrder = {kKeys, kTipText, kEnabled, kBorderStyleDown, kBorderStyleMove,
                              kBorderStyleOut, kCaption, kImageSize, kStyle, kPersent};

// Two buttons on a form, the first seen through a recorder, with known values.
struct Fixture : PageFixture<HueButtonProxy, ButtonPage> {
    Fixture() : PageFixture(kHuebtnProgId, {"cmdSave", "cmdQuit"}, QRect(0, 0, 1200, 450))
    {
        first.SetKeys(QStringLiteral("^F5"));
        first.SetTipText(QStringLiteral("保存报告"));
        first.SetEnabled(true);
        first.SetBorderStyleDown(3);
        first.SetBorderStyleMove(2);
        first.SetBorderStyleOut(1);
        first.SetCaption(QStringLiteral("保存"));
        first.SetImageSize(16);
        first.SetStyle(1);
        first.SetPersent(40);
        buttons[1].SetCaption(QStringLiteral("退出"));
        buttons[1].SetPersent(70);
        recorder->gets.clear();
        recorder->puts.clear();
    }
    QCheckBox* Enabled() const { return Field<QCheckBox>("chkEnabled"); }

    QList<HueButtonProxy>& buttons = items;
};

} // namespace

class ButtonPageTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(RegisterControlLibrary(registry_.path(), QStringLiteral(HUEBTN_PATH), &error), qPrintable(error));
    }

    void layout_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("twips");
        QTest::addColumn<QString>("text");
        QTest::newRow("lblPersent") << "lblPersent" << QRect(90, 120, 2565, 240) << "Persent:(图形部分所占百分比)";
        QTest::newRow("txtPersent") << "txtPersent" << QRect(90, 375, 2445, 330) << "";
        QTest::newRow("lblStyle") << "lblStyle" << QRect(90, 765, 2565, 240) << "Style:(图标和文字的布局)";
        QTest::newRow("txtStyle") << "txtStyle" << QRect(90, 1035, 2445, 300) << "";
        QTest::newRow("lblImageSize") << "lblImageSize" << QRect(90, 1425, 2700, 240) << "ImageSize:(bmp为图标的大小)";
        QTest::newRow("txtImageSize") << "txtImageSize" << QRect(90, 1665, 2445, 330) << "";
        QTest::newRow("lblCaption") << "lblCaption" << QRect(90, 2070, 2700, 240) << "Caption:(按扭文字)";
        QTest::newRow("txtCaption") << "txtCaption" << QRect(90, 2325, 2445, 330) << "";
        QTest::newRow("lblKeys") << "lblKeys" << QRect(120, 2760, 3180, 240) << "Keys:(快捷键)";
        QTest::newRow("txtKeys") << "txtKeys" << QRect(120, 3000, 2445, 330) << "";
        QTest::newRow("lblBorderStyleOut") << "lblBorderStyleOut" << QRect(2760, 120, 3060, 240)
                                           << "BorderStyleOut: (常态下边框样式)";
        QTest::newRow("txtBorderStyleOut") << "txtBorderStyleOut" << QRect(2760, 390, 2895, 300) << "";
        QTest::newRow("lblBorderStyleMove") << "lblBorderStyleMove" << QRect(2760, 765, 3060, 360)
                                            << "BorderStyleMove:(得到焦点边框样式)";
        QTest::newRow("txtBorderStyleMove") << "txtBorderStyleMove" << QRect(2760, 1035, 2895, 300) << "";
        QTest::newRow("lblBorderStyleDown") << "lblBorderStyleDown" << QRect(2760, 1440, 3060, 360)
                                            << "BorderStyleDown:(鼠标按下边框样式)";
        QTest::newRow("txtBorderStyleDown") << "txtBorderStyleDown" << QRect(2760, 1680, 2895, 300) << "";
        QTest::newRow("lblToolTipText") << "lblToolTipText" << QRect(2760, 2085, 2700, 240) << "ToolTipText:(按扭说明文字)";
        QTest::newRow("txtTipText") << "txtTipText" << QRect(2760, 2325, 2865, 330) << "";
        QTest::newRow("chkEnabled") << "chkEnabled" << QRect(2760, 3000, 2340, 285) << "是否有效";
    }
    void layout() { CheckPageLayoutRow<ButtonPage>(QStringLiteral("PropertyPagebotton")); }

    void listEntries()
    {
        ButtonPage page;
        const QStringList borders = {"0 - 无边框", "1 - FLAT边框", "2 - 3D凸边框", "3 - 3D凹边框",
                                     "4 - 3D凸边框+FLAT边框", "5 - 3D凹边框+FLAT边框"};
        const auto entries = [&](const char* name) {
            QStringList texts;
            auto* list = page.findChild<QComboBox*>(QLatin1String(name));
            for (int i = 0; i < list->count(); ++i)
                texts << list->itemText(i);
            return texts;
        };
        QCOMPARE(entries("txtBorderStyleOut"), borders);
        QCOMPARE(entries("txtBorderStyleMove"), borders);
        QCOMPARE(entries("txtBorderStyleDown"), borders);
        QCOMPARE(entries("txtStyle"), (QStringList{"0 - 左右", "1 - 上下"}));
    }

    void tabOrder()
    {
        ButtonPage page;
        QStringList order;
        QWidget* w = page.findChild<QWidget*>(QStringLiteral("txtPersent"));
        for (int i = 0; i < 10; ++i, w = w->nextInFocusChain()) {
            while (!(w->focusPolicy() & Qt::TabFocus))
                w = w->nextInFocusChain();
            order << w->objectName();
        }
        QCOMPARE(order, (QStringList{"txtPersent", "txtImageSize", "txtCaption", "chkEnabled", "txtTipText",
                                     "txtBorderStyleOut", "txtBorderStyleMove", "txtBorderStyleDown", "txtStyle",
                                     "txtKeys"}));
    }

    void showsTheFirstButtonInOrder()
    {
        Fixture f;
        f.Show();
        QCOMPARE(f.recorder->gets, kOrder);
        QCOMPARE(f.Text("txtKeys")->text(), QStringLiteral("^F5"));
        QCOMPARE(f.Text("txtTipText")->text(), QStringLiteral("保存报告"));
        QCOMPARE(f.Enabled()->checkState(), Qt::Checked);
        QCOMPARE(f.List("txtBorderStyleDown")->currentText(), QStringLiteral("3 - 3D凹边框"));
        QCOMPARE(f.List("txtBorderStyleMove")->currentText(), QStringLiteral("2 - 3D凸边框"));
        QCOMPARE(f.List("txtBorderStyleOut")->currentText(), QStringLiteral("1 - FLAT边框"));
        QCOMPARE(f.Text("txtCaption")->text(), QStringLiteral("保存"));
        QCOMPARE(f.Text("txtImageSize")->text(), QStringLiteral("16"));
        QCOMPARE(f.List("txtStyle")->currentText(), QStringLiteral("1 - 上下"));
        QCOMPARE(f.Text("txtPersent")->text(), QStringLiteral("40"));
        QVERIFY(f.page.Changed());

        const QString png = SavePagePicture(&f.page, QStringLiteral("buttonpage"));
        QVERIFY(!png.isEmpty());
        qInfo("page rendered to %s", qPrintable(png));
    }

    // A value with no entry stops the showing there: the fields after it keep their content.
    void valueWithoutEntry_data()
    {
        QTest::addColumn<int>("property");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("untouched"); // the first field after the refused one
        QTest::newRow("Down 6") << int(kBorderStyleDown) << 6 << "txtBorderStyleMove";
        QTest::newRow("Move -1") << int(kBorderStyleMove) << -1 << "txtBorderStyleOut";
        QTest::newRow("Out 9") << int(kBorderStyleOut) << 9 << "txtCaption";
        QTest::newRow("Style 7") << int(kStyle) << 7 << "txtPersent";
    }
    void valueWithoutEntry()
    {
        QFETCH(int, property);
        QFETCH(int, value);
        QFETCH(QString, untouched);
        Fixture f;
        f.first.Ref().Put(property, int32_t(value));
        MsgBoxRecorder boxes;
        f.Show();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].prompt, vb::ErrorText(vb::kErrInvalidPropertyValue));
        QCOMPARE(boxes[0].icon(), vb::vbCritical);
        QCOMPARE(boxes[0].title, QStringLiteral("PropertyPagebotton"));
        QCOMPARE(f.recorder->gets.last(), DISPID(property));
        QWidget* next = f.page.findChild<QWidget*>(untouched);
        if (auto* edit = qobject_cast<QLineEdit*>(next))
            QCOMPARE(edit->text(), QString());
        else
            QCOMPARE(qobject_cast<QComboBox*>(next)->currentIndex(), -1);
    }

    void appliesToTheFirstButtonInOrder()
    {
        Fixture f;
        f.Show();
        f.Text("txtKeys")->setText(QStringLiteral("F5"));
        f.Text("txtTipText")->setText(QStringLiteral("退出程序"));
        f.Enabled()->setChecked(false);
        f.List("txtBorderStyleDown")->setCurrentIndex(5);
        f.List("txtBorderStyleMove")->setCurrentIndex(0);
        f.List("txtBorderStyleOut")->setCurrentIndex(4);
        f.Text("txtCaption")->setText(QStringLiteral("退出"));
        f.Text("txtImageSize")->setText(QStringLiteral("24"));
        f.List("txtStyle")->setCurrentIndex(0);
        f.Text("txtPersent")->setText(QStringLiteral("55"));
        MsgBoxRecorder boxes;
        f.page.ApplyChanges();
        QVERIFY(boxes.isEmpty());
        QCOMPARE(f.recorder->puts, kOrder);
        QCOMPARE(f.first.Keys(), QStringLiteral("F5"));
        QCOMPARE(f.first.TipText(), QStringLiteral("退出程序"));
        QCOMPARE(f.first.Enabled(), false);
        QCOMPARE(f.first.BorderStyleDown(), 5);
        QCOMPARE(f.first.BorderStyleMove(), 0);
        QCOMPARE(f.first.BorderStyleOut(), 4);
        QCOMPARE(f.first.Caption(), QStringLiteral("退出"));
        QCOMPARE(f.first.ImageSize(), 24);
        QCOMPARE(f.first.Style(), 0);
        QCOMPARE(f.first.Persent(), 55);
        QVERIFY(!f.page.Changed());
        QCOMPARE(f.buttons[1].Caption(), QStringLiteral("退出"));
        QCOMPARE(f.buttons[1].Persent(), 70);
    }

    // A text that is no number stops the apply there; what came before it is written.
    void numberText_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lastPut"); // the last property written before the refusal
        QTest::newRow("ImageSize letters") << "txtImageSize" << "x" << int(kCaption);
        QTest::newRow("ImageSize empty") << "txtImageSize" << "" << int(kCaption);
        QTest::newRow("Persent letters") << "txtPersent" << "x" << int(kStyle);
    }
    void numberText()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(int, lastPut);
        Fixture f;
        f.Show();
        f.page.ApplyChanges();
        f.recorder->puts.clear();
        f.Text("txtCaption")->setText(QStringLiteral("新"));
        f.page.findChild<QLineEdit*>(field)->setText(text);
        MsgBoxRecorder boxes;
        f.page.ApplyChanges();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].prompt, vb::ErrorText(vb::kErrTypeMismatch));
        QCOMPARE(boxes[0].icon(), vb::vbCritical);
        QCOMPARE(f.recorder->puts.last(), DISPID(lastPut));
        QCOMPARE(f.first.Caption(), QStringLiteral("新"));
        QCOMPARE(f.first.ImageSize(), 16);
        QCOMPARE(f.first.Persent(), 40);
        QVERIFY(f.page.Changed());
    }

    void editsMarkThePageChanged_data()
    {
        QTest::addColumn<QString>("field");
        for (const char* name : {"txtPersent", "txtStyle", "txtImageSize", "txtCaption", "txtKeys",
                                 "txtBorderStyleOut", "txtBorderStyleMove", "txtBorderStyleDown", "txtTipText",
                                 "chkEnabled"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void editsMarkThePageChanged()
    {
        QFETCH(QString, field);
        Fixture f;
        f.Show();
        f.page.ApplyChanges();
        QVERIFY(!f.page.Changed());
        QWidget* w = f.page.findChild<QWidget*>(field);
        if (auto* box = qobject_cast<QCheckBox*>(w))
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        else if (auto* list = qobject_cast<QComboBox*>(w))
            QTest::keyClick(list, Qt::Key_Up); // chooses the entry before
        else
            qobject_cast<QLineEdit*>(w)->insert(QStringLiteral("1"));
        QVERIFY(f.page.Changed());
    }

private:
    QTemporaryDir registry_;
};

QTEST_MAIN(ButtonPageTest)
#include "buttonpage_test.moc"
