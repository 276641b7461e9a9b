// The menu page against a real menu control: what it shows, what it writes and in which order,
// typed style texts, values it cannot show or convert, and the changed flag.
#include "activex/controlcontainer.h"
#include "activex/dispatchref.h"
#include "controls/menu/menuproxy.h"
#include "controls/menu/pages/menupage.h"
#include "controls/menu/qnmenuids.h"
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

using namespace qnmenu;

namespace {

// Drives the menu property page against two live menu controls and checks what it loads, writes
// and reports. Fixture places the controls on a form and watches the first through a recorder of
// property reads and writes, while the second serves to show that it is left alone. Its Show and
// Apply empty the matching log first, so a comparison sees one load or one apply. The list here is
// the order expected of both, and the failure tests rely on it to tell how far the page got before
// it stopped.
const QList<DISPID> kOrder = {DISPID_SetFont, DISPID_ColSytleSel, DISPID_BorderSytleSel, DISPID_ItemHeight,
                              DISPID_BitmapWidth};

// Two new menu controls on a form, the first seen through a recorder.
struct Fixture : PageFixture<MenuProxy, MenuPage> {
    Fixture() : PageFixture(kProgId, {"UCqnmenu1", "UCqnmenu2"}, QRect(0, 0, 915, 315)) {}
    void Show()
    {
        // Reads made while the test was being set up must not count as part of the load.
        recorder->gets.clear();
        PageFixture::Show();
    }
    void Apply()
    {
        // Calls ApplyChanges directly, whatever the changed flag says, and leaves only the writes
        // of this apply in the log.
        recorder->puts.clear();
        page.ApplyChanges();
    }
    QCheckBox* SetFont() const { return Field<QCheckBox>("chkSetFont"); }

    QList<MenuProxy>& menus = items;
};

} // namespace

// Qt Test runs initTestCase first, then the other private slots in the order of declaration; a
// slot ending in _data supplies the rows for the slot of the same name.
class MenuPageTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QString error;
        // The fixtures create their controls by ProgID, so registration has to come first. A
        // failure here makes Qt Test skip every test function.
        QVERIFY2(RegisterControlLibrary(registry_.path(), QStringLiteral(QNMENU_PATH), &error), qPrintable(error));
    }

    // Positions are in twips, as the page's constructor gives them, not in pixels. At 96 dpi 15
    // twips make one pixel, so 90 is 6 pixels, while 370 falls between 24 and 25.
    void layout_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("twips");
        QTest::addColumn<QString>("text");
        QTest::newRow("lblBitmapWidth") << "lblBitmapWidth" << QRect(90, 120, 3645, 240)
                                        << "BitmapWidth:(菜单图标的宽度，一般为16)";
        QTest::newRow("txtBitmapWidth") << "txtBitmapWidth" << QRect(90, 370, 2700, 330) << "";
        QTest::newRow("lblItemHeight") << "lblItemHeight" << QRect(90, 765, 4365, 240)
                                       << "ItemHeight:(菜单项的高度，一般要大于BitmapWidth)";
        QTest::newRow("txtItemHeight") << "txtItemHeight" << QRect(90, 1020, 2700, 330) << "";
        QTest::newRow("lblBorderSytleSel") << "lblBorderSytleSel" << QRect(90, 1440, 4845, 240)
                                           << "BorderSytleSel:(高亮度显示被选中菜单的边框样式)";
        QTest::newRow("lblColSytleSel") << "lblColSytleSel" << QRect(90, 2070, 5085, 240)
                                        << "ColSytleSel:(高亮度显示被选中菜单的颜色填充样式)";
        QTest::newRow("chkSetFont") << "chkSetFont" << QRect(90, 2720, 5085, 285)
                                    << "SetFont(是否把窗体的FONT属性应用于菜单文字)";
        // "Combo1" is the text both lists start with while no entry is chosen, before any control
        // has been loaded.
        QTest::newRow("txtBorderSytleSel") << "txtBorderSytleSel" << QRect(120, 1680, 2775, 300) << "Combo1";
        QTest::newRow("txtColSytleSel") << "txtColSytleSel" << QRect(120, 2280, 2775, 300) << "Combo1";
    }
    void layout() { CheckPageLayoutRow<MenuPage>(QStringLiteral("PropertyPagemenu")); }

    // The entry's position is the number written to the control, so the order matters as much as
    // the wording: an entry inserted in the middle would shift the styles after it.
    void listEntries()
    {
        MenuPage page;
        const auto entries = [&](const char* name) {
            QStringList texts;
            auto* list = page.findChild<QComboBox*>(QLatin1String(name));
            for (int i = 0; i < list->count(); ++i)
                texts << list->itemText(i);
            return texts;
        };
        QCOMPARE(entries("txtBorderSytleSel"),
                 (QStringList{"0 - 无边框", "1 - FLAT边框", "2 - 3D凸边框", "3 - 3D凹边框",
                              "4 - 3D凸边框+FLAT边框", "5 - 3D凹边框+FLAT边框"}));
        QCOMPARE(entries("txtColSytleSel"), (QStringList{"0 - 直接填充", "1 - 左右渐变填充", "2 - 上下渐变填充",
                                                         "3 - 上下到中间渐变填充", "4 - 左右到中间渐变填充"}));
    }

    void showsTheFirstControlInOrder_data()
    {
        QTest::addColumn<bool>("setFont");
        QTest::addColumn<int>("itemHeight");
        QTest::addColumn<int>("border");
        QTest::addColumn<int>("fill");
        QTest::addColumn<QString>("borderText");
        QTest::addColumn<QString>("fillText");
        // These values are the defaults of MenuSettings, so the row shows a control nobody has set
        // up.
        QTest::newRow("new control") << false << 24 << 1 << 0 << "1 - FLAT边框" << "0 - 直接填充";
        QTest::newRow("report window's") << false << 26 << 4 << 0 << "4 - 3D凸边框+FLAT边框" << "0 - 直接填充";
        // Style -1 is allowed and chooses no entry; the page then empties the edit field, which
        // replaces "Combo1".
        QTest::newRow("no styles, window font") << true << 30 << -1 << -1 << "" << "";
    }
    void showsTheFirstControlInOrder()
    {
        QFETCH(bool, setFont);
        QFETCH(int, itemHeight);
        QFETCH(int, border);
        QFETCH(int, fill);
        QFETCH(QString, borderText);
        QFETCH(QString, fillText);
        Fixture f;
        f.first.SetSetFont(setFont);
        f.first.SetItemHeight(int16_t(itemHeight));
        f.first.SetBorderSytleSel(border);
        f.first.SetColSytleSel(fill);
        // A height that no row uses: if the page read the second control, 40 would appear in the
        // height field.
        f.menus[1].SetItemHeight(40);
        f.Show();
        // Equality of the whole list also proves that each property is read once and nothing else
        // is read.
        QCOMPARE(f.recorder->gets, kOrder);
        QCOMPARE(f.SetFont()->isChecked(), setFont);
        QCOMPARE(f.List("txtBorderSytleSel")->currentIndex(), border);
        QCOMPARE(f.List("txtBorderSytleSel")->currentText(), borderText);
        QCOMPARE(f.List("txtColSytleSel")->currentIndex(), fill);
        QCOMPARE(f.List("txtColSytleSel")->currentText(), fillText);
        QCOMPARE(f.Text("txtItemHeight")->text(), QString::number(itemHeight));
        // No row sets the width, so the default must come through.
        QCOMPARE(f.Text("txtBitmapWidth")->text(), QStringLiteral("16"));
        // Loading itself changes the edit texts from empty to numbers, and that marks the page
        // changed.
        QVERIFY(f.page.Changed());
        // One row is enough for the picture; the row's name is the condition, so renaming it would
        // silently end the rendering.
        if (QTest::currentDataTag() == QLatin1String("report window's")) {
            const QString png = SavePagePicture(&f.page, QStringLiteral("menupage"));
            QVERIFY(!png.isEmpty());
            qInfo("page rendered to %s", qPrintable(png));
        }
    }

    // A position outside its list stops the loading there; the editors after it keep their text.
    void positionOutsideTheList_data()
    {
        // The dispatch id travels as an int, so that one test body can set either style property.
        QTest::addColumn<int>("property");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("borderText"); // what the border list shows afterwards
        // The fill list has positions 0 to 4 and the border list 0 to 5, so 5 and 6 are the first
        // values too high, and -2 is the first below the permitted -1. The border list keeps
        // "Combo1" in each row: either it is not reached, or its own value is refused before the
        // list is touched.
        QTest::newRow("fill 5") << int(DISPID_ColSytleSel) << 5 << "Combo1";
        QTest::newRow("fill -2") << int(DISPID_ColSytleSel) << -2 << "Combo1";
        QTest::newRow("border 6") << int(DISPID_BorderSytleSel) << 6 << "Combo1";
    }
    void positionOutsideTheList()
    {
        QFETCH(int, property);
        QFETCH(int, value);
        QFETCH(QString, borderText);
        Fixture f;
        // The control takes the number as it is; the range is checked only when the page chooses
        // the list entry.
        f.first.Ref().Put(property, int32_t(value));
        // The recorder has to exist before Show, because the message comes up during loading.
        MsgBoxRecorder boxes;
        f.Show();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].prompt, vb::ErrorText(vb::kErrInvalidPropertyValue));
        QCOMPARE(boxes[0].icon(), vb::vbCritical);
        QCOMPARE(boxes[0].title, QStringLiteral("PropertyPagemenu"));
        // The refused property is the last one read, which shows that loading stopped there.
        QCOMPARE(f.recorder->gets.last(), DISPID(property));
        QCOMPARE(f.List("txtBorderSytleSel")->currentText(), borderText);
        QCOMPARE(f.Text("txtItemHeight")->text(), QString());
        QCOMPARE(f.Text("txtBitmapWidth")->text(), QString());
    }

    void appliesToTheFirstControlInOrder()
    {
        Fixture f;
        f.Show();
        // Each of the five values differs from the control's default (off, 0, 1, 24, 16), so
        // reading it back proves that it was written.
        f.SetFont()->setChecked(true);
        f.List("txtColSytleSel")->setCurrentIndex(3);
        f.List("txtBorderSytleSel")->setCurrentIndex(5);
        f.Text("txtItemHeight")->setText(QStringLiteral("28"));
        f.Text("txtBitmapWidth")->setText(QStringLiteral("20"));
        MsgBoxRecorder boxes;
        f.Apply();
        QVERIFY(boxes.isEmpty());
        QCOMPARE(f.recorder->puts, kOrder);
        QCOMPARE(f.first.SetFont(), true);
        QCOMPARE(f.first.ColSytleSel(), 3);
        QCOMPARE(f.first.BorderSytleSel(), 5);
        QCOMPARE(f.first.ItemHeight(), int16_t(28));
        QCOMPARE(f.first.BitmapWidth(), int16_t(20));
        // Only an apply that gets through all five writes clears the flag.
        QVERIFY(!f.page.Changed());
        // The second control still has the default height and border style.
        QCOMPARE(f.menus[1].ItemHeight(), int16_t(24));
        QCOMPARE(f.menus[1].BorderSytleSel(), 1);
    }

    // What stands in a style list's edit field decides the written position.
    void typedStyleText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        // The text must match a whole entry: "2 - 上下渐变填充" is found at position 2, whereas "2"
        // alone matches nothing and writes -1, not 2.
        QTest::newRow("an entry's text") << "2 - 上下渐变填充" << 2;
        QTest::newRow("a number") << "2" << -1;
        QTest::newRow("other text") << "渐变" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void typedStyleText()
    {
        QFETCH(QString, text);
        QFETCH(int, position);
        Fixture f;
        f.Show();
        QComboBox* fill = f.List("txtColSytleSel");
        QCOMPARE(fill->currentIndex(), 0); // the loaded entry; the typed text replaces it
        // Setting the edit field leaves currentIndex at 0, so this also shows that the page goes
        // by the text and not by the index.
        fill->lineEdit()->setText(text);
        f.Apply();
        QCOMPARE(f.first.ColSytleSel(), position);
        // The untouched border list writes back the position it loaded.
        QCOMPARE(f.first.BorderSytleSel(), 1);
    }

    // A text that does not convert to a 16-bit integer stops the apply at its property.
    void numberText_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("lastPut");
        // The text is converted before the property is written, so the last write is the property
        // before it in kOrder: the border style when the height fails, the height when the width
        // fails.
        QTest::newRow("height letters") << "txtItemHeight" << "abc" << int(vb::kErrTypeMismatch)
                                        << int(DISPID_BorderSytleSel);
        QTest::newRow("height empty") << "txtItemHeight" << "" << int(vb::kErrTypeMismatch)
                                      << int(DISPID_BorderSytleSel);
        // The 16-bit range ends at 32767 and -32768, so 40000 is well beyond it and -32769 in the
        // last row is just one too low.
        QTest::newRow("height too big") << "txtItemHeight" << "40000" << int(vb::kErrOverflow)
                                        << int(DISPID_BorderSytleSel);
        QTest::newRow("width too small") << "txtBitmapWidth" << "-32769" << int(vb::kErrOverflow)
                                         << int(DISPID_ItemHeight);
    }
    void numberText()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(int, error);
        QFETCH(int, lastPut);
        Fixture f;
        f.Show();
        // These two are written before the numbers. They are changed here to show below that an
        // apply which stops halfway keeps what it has already written.
        f.SetFont()->setChecked(true);
        f.List("txtColSytleSel")->setCurrentIndex(2);
        f.page.findChild<QLineEdit*>(field)->setText(text);
        MsgBoxRecorder boxes;
        f.Apply();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].prompt, vb::ErrorText(error));
        QCOMPARE(boxes[0].icon(), vb::vbCritical);
        QCOMPARE(f.recorder->puts.last(), DISPID(lastPut));
        QCOMPARE(f.first.SetFont(), true);
        QCOMPARE(f.first.ColSytleSel(), 2);
        // The width stays at its default in each row, because it is either never reached or
        // refused itself.
        QCOMPARE(f.first.BitmapWidth(), int16_t(16));
        // The flag stays set after a failure, so the edits still count as not applied.
        QVERIFY(f.page.Changed());
    }

    void editsMarkThePageChanged_data()
    {
        QTest::addColumn<QString>("field");
        // Separates the two ways of changing a style list, typing into it or choosing an entry;
        // the check box branch ignores it.
        QTest::addColumn<bool>("typed");
        QTest::newRow("txtBitmapWidth") << "txtBitmapWidth" << true;
        QTest::newRow("txtItemHeight") << "txtItemHeight" << true;
        QTest::newRow("chkSetFont") << "chkSetFont" << false;
        QTest::newRow("txtBorderSytleSel typed") << "txtBorderSytleSel" << true;
        QTest::newRow("txtBorderSytleSel chosen") << "txtBorderSytleSel" << false;
        QTest::newRow("txtColSytleSel typed") << "txtColSytleSel" << true;
        QTest::newRow("txtColSytleSel chosen") << "txtColSytleSel" << false;
    }
    void editsMarkThePageChanged()
    {
        QFETCH(QString, field);
        QFETCH(bool, typed);
        Fixture f;
        f.Show();
        // Loading has already marked the page changed, so an apply must clear the flag before the
        // edit under test can prove anything.
        f.Apply();
        QVERIFY(!f.page.Changed());
        QWidget* w = f.page.findChild<QWidget*>(field);
        // The click goes near the left end at half height, where the box itself is drawn. A list
        // moves on by one entry, from border 1 to 2 or fill 0 to 1, which stays inside both lists
        // and changes the shown text.
        if (auto* box = qobject_cast<QCheckBox*>(w))
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        else if (auto* list = qobject_cast<QComboBox*>(w); list && !typed)
            list->setCurrentIndex(list->currentIndex() + 1);
        else if (list)
            QTest::keyClicks(list->lineEdit(), QStringLiteral("x"));
        else
            QTest::keyClicks(qobject_cast<QLineEdit*>(w), QStringLiteral("1"));
        QVERIFY(f.page.Changed());
    }

private:
    // A member rather than a local of initTestCase: the directory is deleted with the object, and
    // the registration has to last through all the tests.
    QTemporaryDir registry_;
};

// Supplies main with the application object that widgets need. The moc file follows because the
// Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(MenuPageTest)
#include "menupage_test.moc"
