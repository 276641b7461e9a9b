// The title bar page against a real bar: what it shows, what it writes and in which order,
// refused values and the changed flag.
#include "activex/controlcontainer.h"
#include "activex/dispatchref.h"
#include "pagetestsupport.h"
#include "controls/titlebar/pages/titlebarpage.h"
#include "controls/titlebar/titlebarids.h"
#include "controls/titlebar/titlebarproxy.h"
#include "forms/fonts.h"
#include "forms/formbase.h"
#include "regsvr/selfregister.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace titlebar;

namespace {

// Two bars on a form, the first seen through a recorder.
struct Fixture : PageFixture<TitleBarProxy, TitleBarPage> {
    // Both bars are made from one set of arguments, and each test then gives them different values
    // so that a mix-up of the two shows.
    Fixture() : PageFixture(kTitlebarProgId, {"UCtitlebar1", "UCtitlebar2"}, QRect(0, 0, 9000, 330)) {}

    // A second name for the base's items, not a copy: bars[1] is the second bar of the selection,
    // and a value set through it lands in the list the page is given.
    QList<TitleBarProxy>& bars = items;
};

} // namespace

class TitleBarPageTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this before every other slot and runs none of them if it fails, so no fixture
    // asks for a bar whose class could not be registered.
    void initTestCase()
    {
        QString error;
        QVERIFY2(RegisterControlLibrary(registry_.path(), QStringLiteral(QNTITLEBAR_PATH), &error), qPrintable(error));
    }

    // The rectangles repeat the PlaceTwips arguments of the page's constructor, so moving a field
    // there means changing its row here. The text boxes expect an empty text because no selection
    // has filled them yet.
    void layout_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("twips");
        QTest::addColumn<QString>("text");
        QTest::newRow("lblBtnsize") << "lblBtnsize" << QRect(1530, 240, 2700, 240) << "Btnsize:(标题栏图标的大小)";
        QTest::newRow("txtBtnsize") << "txtBtnsize" << QRect(1530, 495, 2700, 330) << "";
        QTest::newRow("chkbMin") << "chkbMin" << QRect(1560, 1920, 3660, 285) << "bMin(标题栏是否有最小化按扭)";
        QTest::newRow("chkbMax") << "chkbMax" << QRect(1560, 2400, 3660, 285) << "bMax(标题栏是否有最大化按扭)";
        QTest::newRow("lblCaption") << "lblCaption" << QRect(1560, 1080, 2700, 240) << "Caption:(标题栏文字)";
        QTest::newRow("txtCaption") << "txtCaption" << QRect(1530, 1320, 2700, 330) << "";
        QTest::newRow("chkbClose") << "chkbClose" << QRect(1560, 2880, 3660, 285) << "bClose(标题栏是否有关闭按扭)";
    }
    void layout() { CheckPageLayoutRow<TitleBarPage>(QStringLiteral("PropertyPageqn")); }

    // The recorder sits on the first bar, and the second gets another caption, so both the order
    // of the reads and their source are checked.
    void showsTheFirstBarInOrder()
    {
        Fixture f;
        f.first.SetCaption(QStringLiteral("放射科报告"));
        f.first.SetBClose(true);
        f.first.SetBMax(false);
        f.first.SetBMin(true);
        f.first.SetBtnsize(20);
        f.bars[1].SetCaption(QStringLiteral("second"));
        // Drops whatever was read during the setup, so that the list compared below holds the
        // reads of Show alone.
        f.recorder->gets.clear();
        // The constructor connects the fields after they are built, so building them leaves the
        // flag down.
        QVERIFY(!f.page.Changed());

        f.Show();
        // This is the order of the statements in SelectionChanged. Reordering them there breaks
        // this comparison even when every field ends up right.
        QCOMPARE(f.recorder->gets, (QList<DISPID>{kBClose, kCaption, kBMax, kBMin, kBtnsize}));
        QCOMPARE(f.Field<QCheckBox>("chkbClose")->checkState(), Qt::Checked);
        QCOMPARE(f.Field<QLineEdit>("txtCaption")->text(), QStringLiteral("放射科报告"));
        QCOMPARE(f.Field<QCheckBox>("chkbMax")->checkState(), Qt::Unchecked);
        QCOMPARE(f.Field<QCheckBox>("chkbMin")->checkState(), Qt::Checked);
        QCOMPARE(f.Field<QLineEdit>("txtBtnsize")->text(), QStringLiteral("20"));
        // The empty text boxes took values: the page counts as changed at once.
        QVERIFY(f.page.Changed());

        const QString png = SavePagePicture(&f.page, QStringLiteral("titlebarpage"));
        QVERIFY(!png.isEmpty());
        qInfo("page rendered to %s", qPrintable(png));
    }

    // Each field is edited after Show, since showing the selection would overwrite earlier edits
    // with the bar's values.
    void appliesToTheFirstBarInOrder()
    {
        Fixture f;
        f.first.SetCaption(QStringLiteral("old"));
        f.bars[1].SetCaption(QStringLiteral("second"));
        // 17 differs from the 18 typed below, so a size written to the wrong bar cannot pass
        // unnoticed.
        f.bars[1].SetBtnsize(17);
        f.Show();
        f.Field<QCheckBox>("chkbClose")->setChecked(false);
        f.Field<QLineEdit>("txtCaption")->setText(QStringLiteral("新标题"));
        f.Field<QCheckBox>("chkbMax")->setChecked(true);
        f.Field<QCheckBox>("chkbMin")->setChecked(false);
        f.Field<QLineEdit>("txtBtnsize")->setText(QStringLiteral("18"));
        // Forgets the setup's writes, SetCaption among them, which would otherwise stand before
        // the five of ApplyChanges.
        f.recorder->puts.clear();

        // Has to exist before ApplyChanges, so that the box of a refused value would be caught and
        // counted.
        MsgBoxRecorder boxes;
        f.page.ApplyChanges();
        QVERIFY(boxes.isEmpty());
        QCOMPARE(f.recorder->puts, (QList<DISPID>{kBClose, kCaption, kBMax, kBMin, kBtnsize}));
        QCOMPARE(f.first.BClose(), false);
        QCOMPARE(f.first.Caption(), QStringLiteral("新标题"));
        QCOMPARE(f.first.BMax(), true);
        QCOMPARE(f.first.BMin(), false);
        QCOMPARE(f.first.Btnsize(), 18);
        // ApplyChanges lowers the flag as its last step, after all five writes went through.
        QVERIFY(!f.page.Changed());
        // The second bar of the selection is left alone.
        QCOMPARE(f.bars[1].Caption(), QStringLiteral("second"));
        QCOMPARE(f.bars[1].Btnsize(), 17);
    }

    // Checks the round trip through the fields: the size 21 becomes the text "21" and comes back
    // through CLng as 21.
    void applyWithoutEditWritesTheSameValues()
    {
        Fixture f;
        f.first.SetCaption(QStringLiteral("标题"));
        f.first.SetBMax(false);
        f.first.SetBtnsize(21);
        // Read from the bar instead of being set, so the test holds whatever a new bar starts
        // with.
        const bool close = f.first.BClose(), min = f.first.BMin();
        f.Show();
        f.page.ApplyChanges();
        QCOMPARE(f.first.Caption(), QStringLiteral("标题"));
        QCOMPARE(f.first.BMax(), false);
        QCOMPARE(f.first.BClose(), close);
        QCOMPARE(f.first.BMin(), min);
        QCOMPARE(f.first.Btnsize(), 21);
    }

    void buttonSizeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("error"); // 0: applied
        QTest::addColumn<int>("size");
        QTest::newRow("whole") << "24" << 0 << 24;
        // Taken together, the two half rows pin down the rounding: always up would give 3 and 4,
        // always down 2 and 3, to even gives 2 and 4.
        QTest::newRow("half rounds down to even") << "2.5" << 0 << 2;
        QTest::newRow("half rounds up to even") << "3.5" << 0 << 4;
        // The conversion throws before SetBtnsize is called, so the bar keeps the 16 it was given
        // at the start of the test.
        QTest::newRow("letters") << "abc" << int(vb::kErrTypeMismatch) << 16;
        QTest::newRow("empty") << "" << int(vb::kErrTypeMismatch) << 16;
    }
    void buttonSizeText()
    {
        QFETCH(QString, text);
        QFETCH(int, error);
        QFETCH(int, size);
        Fixture f;
        f.first.SetBtnsize(16);
        f.first.SetCaption(QStringLiteral("old"));
        f.Show();
        // The caption is edited in every row because it is written before the size, which shows
        // that a refused size does not undo the earlier writes.
        f.Field<QLineEdit>("txtCaption")->setText(QStringLiteral("new"));
        f.Field<QLineEdit>("txtBtnsize")->setText(text);
        MsgBoxRecorder boxes;
        f.page.ApplyChanges();
        QCOMPARE(f.first.Btnsize(), size);
        // The properties before the size are applied either way.
        QCOMPARE(f.first.Caption(), QStringLiteral("new"));
        // A refused size gives one critical box titled with the page's caption. The flag stays up
        // because ApplyChanges returns before lowering it, so the user can correct the text and
        // apply again.
        if (error) {
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes[0].prompt, vb::ErrorText(error));
            QCOMPARE(boxes[0].icon(), vb::vbCritical);
            QCOMPARE(boxes[0].title, QStringLiteral("PropertyPageqn"));
            QVERIFY(f.page.Changed());
        } else {
            QVERIFY(boxes.isEmpty());
            QVERIFY(!f.page.Changed());
        }
    }

    // An empty caption is a value like any other; it must not be taken for a field left alone.
    void emptyCaptionIsApplied()
    {
        Fixture f;
        f.first.SetCaption(QStringLiteral("old"));
        f.Show();
        f.Field<QLineEdit>("txtCaption")->clear();
        f.page.ApplyChanges();
        QCOMPARE(f.first.Caption(), QString());
    }

    void editsMarkThePageChanged_data()
    {
        QTest::addColumn<QString>("field");
        for (const char* name : {"txtBtnsize", "txtCaption", "chkbMin", "chkbMax", "chkbClose"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void editsMarkThePageChanged()
    {
        QFETCH(QString, field);
        Fixture f;
        f.Show();
        // Show has already raised the flag by filling the size box. Applying lowers it, so that
        // the edit below is what raises it again.
        f.page.ApplyChanges();
        QVERIFY(!f.page.Changed());
        // Created after the apply, so the signals of showing and applying are not counted.
        QSignalSpy spy(&f.page, &PropertyPage::ChangedChanged);
        QWidget* w = f.page.findChild<QWidget*>(field);
        // Clicks near the left edge, where the indicator is, and not in the middle of the box.
        // With a width of 244 the centre is at 121, and 121 - (122 - 6) gives x = 5.
        if (auto* box = qobject_cast<QCheckBox*>(w))
            QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center() - QPoint(box->width() / 2 - 6, 0));
        else
            qobject_cast<QLineEdit*>(w)->insert(QStringLiteral("1"));
        QVERIFY(f.page.Changed());
        QCOMPARE(spy.count(), 1);
    }

private:
    // A member, so that the registration outlasts all tests; the directory is deleted with the
    // test object.
    QTemporaryDir registry_;
};

QTEST_MAIN(TitleBarPageTest)
#include "titlebarpage_test.moc"
