// The report window's load: the insert and update paths, the report-type fields, the defaults,
// the machine name, the empty report type, the item captions, the pick lists, the resize, and a
// load that fails after the window has hooked itself in.
#include "editorfixture.h"

#include "com/com.h"
#include "core/mmain.h"
#include "core/modcreatedns.h"

#include "core/mmain.h"
#include "core/modadoconnect.h"
#include "editor/formwidgets.h"
#include "editor/mhotkey.h"
#include "core/vbcontrols.h"
#include "win/hotkey.h"
#include "win/wndproc.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTableView>
#include <QTime>
#include <QtTest>
#include <memory>

// Forwards to the window's own LoadPickLists, so that oneListRefilled can run a single selector
// again on a window that has already loaded.
struct DataRecordTestAccess {
    static void LoadPickLists(DataRecord& window, int selector) { window.LoadPickLists(selector); }
};

namespace {

// Looks through the whole child tree for a control with this object name and class. A name that
// exists with another class counts as missing. A miss ends the test run through qFatal, so callers
// use the result without a null check.
template <class W>
W* Find(DataRecord& window, const QString& name)
{
    W* control = window.findChild<W*>(name);
    if (!control)
        qFatal("no control %s", qPrintable(name));
    return control;
}

// The captions of every numbered label, by number.
QMap<int, QString> Captions(const DataRecord& window)
{
    QMap<int, QString> captions;
    // The number is what follows the first five characters of the object name: "Label42" gives 42.
    // A suffix that is no number would give key 0.
    for (const QLabel* label : window.Ui().labels)
        captions[label->objectName().mid(5).toInt()] = label->text();
    return captions;
}

// Whether another window could take each of the report window's hot keys now.
bool HotkeysFree()
{
    // The trial registrations need an owner other than the report window, so that a key still held
    // by that window makes them fail.
    QWidget probe;
    const HWND other = HwndOf(&probe);
    bool free = true;
    for (const HotkeyEntry& key : kReportHotkeys) {
        // Entries with id 0 are passed over and have no say in the result.
        if (key.id == 0)
            continue;
        // A key that could be taken is given back at once, so that asking leaves nothing
        // registered and a second call gets the same answer. One refusal settles the result, but
        // the later keys are still tried.
        if (RegisterHotKey(other, key.id, key.modifiers, key.vk))
            UnregisterHotKey(other, key.id);
        else
            free = false;
    }
    return free;
}

// A connection object that does not exist counts as closed, so a test passes whether the unload
// closes the connection or drops it.
bool ReportDatabaseOpen()
{
    return gReportConn && gReportConn->IsOpen();
}

} // namespace

// Most tests open the window through the fixture. Those that must see it before its load build a
// DataRecord themselves and repeat the steps in order: open the report database, set the report
// type and the mode, then call Text1, which runs the load. Changes to the tables go in before that
// call, because the load reads them.
class LoadTest : public QObject {
    Q_OBJECT
    std::unique_ptr<EditorFixture> fixture_;

    // Valid only between init and cleanup; outside them the pointer is null.
    EditorFixture& F() { return *fixture_; }
    // Runs one statement on the report tables through the fixture's component. Values for the ?
    // marks are given in order.
    void Exec(const QString& sql, const QVariantList& parameters = {}) { F().Component().ExecReport(sql, parameters); }
    // Item captions "c01" .. "c27" for a report type, so that a caption taken from them shows.
    void NumberCaptions(const QString& type)
    {
        // The ids are two-digit texts, so item '05' gets the caption "c05". itemCaptions builds
        // its expected captions with the same padding.
        Exec(QStringLiteral("update bgxm set xmmc = 'c' || xmid where bglx = ?"), {type});
    }

private slots:
    void init()
    {
        fixture_ = std::make_unique<EditorFixture>();
    }
    void cleanup() { fixture_.reset(); }

    void insertAndUpdatePaths_data()
    {
        QTest::addColumn<QString>("savebj");
        QTest::addColumn<bool>("inputsEnabled");
        QTest::newRow("insert: inputs open, list closed") << "insert" << true;
        QTest::newRow("update: inputs closed, list open") << "update" << false;
        // Differs from "insert" only in its capital letter, which pins down that the mode is
        // compared with case and that a value that does not match is handled as an update.
        QTest::newRow("other mode acts as update") << "Insert" << false;
    }
    void insertAndUpdatePaths()
    {
        QFETCH(QString, savebj);
        QFETCH(bool, inputsEnabled);
        auto window = F().Open(QStringLiteral("CT"), savebj);
        const QList<QWidget*> inputs = window->Ui().Inputs();
        // The count comes first because the loop below would pass without checking anything on an
        // empty list, and would not notice an input that had dropped out of it.
        QCOMPARE(inputs.size(), 29);
        for (QWidget* input : inputs)
            QVERIFY2(input->isEnabled() == inputsEnabled, qPrintable(input->objectName()));
        // The report list is the opposite of the inputs: while a new report is typed in no other
        // can be picked, and while one can be picked the inputs are closed.
        QCOMPARE(window->Ui().MSHFlexGrid1->isEnabled(), !inputsEnabled);
    }

    void reportTypeFields_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("crFields");
        QTest::newRow("CR shows the four lists") << "CR" << true;
        QTest::newRow("MR shows only the positive finding") << "MR" << false;
        QTest::newRow("CT shows only the positive finding") << "CT" << false;
    }
    void reportTypeFields()
    {
        QFETCH(QString, type);
        QFETCH(bool, crFields);
        auto window = F().Open(type, QStringLiteral("insert"));
        const DataRecordUi& ui = window->Ui();
        // isVisibleTo asks whether the control would show if the window did, so the answer does
        // not depend on the window being on screen. A hidden parent in between would still make it
        // false.
        QVERIFY(ui.Combo7->isVisibleTo(window.get()));
        QVERIFY(ui.Label(42)->isVisibleTo(window.get()));
        for (QWidget* w : std::initializer_list<QWidget*>{ui.Combo4, ui.Label(57), ui.Combo5, ui.Label(53), ui.Combo6,
                                                         ui.Label(56)})
            QVERIFY2(w->isVisibleTo(window.get()) == crFields, qPrintable(w->objectName()));
        // The lists' captions are fixed, whatever the item captions say.
        QCOMPARE(ui.Label(57)->text(), QStringLiteral("检查方式"));
        QCOMPARE(ui.Label(42)->text(), QStringLiteral("是否阳性"));
    }

    void defaults_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("items"); // empty: not compared
        QTest::newRow("report type") << "Text23" << "CR" << QStringList{};
        QTest::newRow("examination count") << "Text10" << "1" << QStringList{};
        QTest::newRow("reporting physician") << "Text12" << "张医生" << QStringList{};
        QTest::newRow("sex") << "Text3" << "男" << QStringList{"男", "女"};
        QTest::newRow("age unit") << "Text4" << "岁" << QStringList{"岁", "月", "天"};
        QTest::newRow("arrears") << "Text19" << "否" << QStringList{"否", "是"};
        QTest::newRow("way") << "Combo4" << "透视" << QStringList{"透视", "摄片", "造影"};
        // The default is the second entry of the list. The row therefore also tells a text that
        // was set from a combo box that merely shows its first item; Combo7 does the same.
        QTest::newRow("first-class film") << "Combo5" << "否" << QStringList{"是", "否"};
        QTest::newRow("agreement") << "Combo6" << "是" << QStringList{"是", "否"};
        QTest::newRow("positive") << "Combo7" << "否" << QStringList{"是", "否"};
        QTest::newRow("palette") << "dcmCombo1" << "黑白" << QStringList{"黑白", "增强", "黑白[反]", "增强[反]"};
        QTest::newRow("zoom") << "dcmCombo2" << "合适" << QStringList{"合适", "50%", "100%", "200%", "300%", "400%"};
        QTest::newRow("mouse") << "dcmCombo3" << "对照" << QStringList{"对照", "区域对照", "放大镜", "拖动", "测量"};
        QTest::newRow("tiles") << "dcmCombo4" << "1x1"
                               << QStringList{"1x1", "1x2", "2x2", "2x3", "3x3", "3x4", "4x4", "4x5", "5x5", "5x6"};
    }
    void defaults()
    {
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        auto window = F().Open(QStringLiteral("CR"), QStringLiteral("insert"), {}, QStringLiteral("1.2.840.99"));
        // Fetched as a plain QWidget because the rows name both line edits and combo boxes; TextOf
        // reads either kind.
        QWidget* field = Find<QWidget>(*window, control);
        QCOMPARE(TextOf(field), text);
        // A row that gives items must name a combo box, since the cast yields null for other
        // controls.
        if (!items.isEmpty())
            QCOMPARE(Items(qobject_cast<QComboBox*>(field)), items);
    }

    void datesAndStateOfTheLoad()
    {
        // The day is taken before the load and again in the check, so a load that runs across
        // midnight passes with either date.
        const QDate before = QDate::currentDate();
        auto window = F().Open(QStringLiteral("CR"), QStringLiteral("insert"), {}, QStringLiteral("1.2.840.99"));
        const DataRecordUi& ui = window->Ui();
        const QDate date = QDate::fromString(ui.Text9->text(), QStringLiteral("yyyy-MM-dd"));
        QVERIFY2(date == before || date == QDate::currentDate(), qPrintable(ui.Text9->text()));
        const QTime time = QTime::fromString(ui.Text20->text(), QStringLiteral("hh:mm:ss"));
        // Validity is tested first because secsTo returns 0 for an invalid time, which would look
        // like a perfect match.
        QVERIFY2(time.isValid() && std::abs(time.secsTo(QTime::currentTime())) < 60, qPrintable(ui.Text20->text()));
        QCOMPARE(ui.Txtcxdate1->date(), date);
        QCOMPARE(ui.Txtcxdate2->date(), date);
        // The fourth argument given to Open comes back unchanged on this label.
        QCOMPARE(ui.Label41->text(), QStringLiteral("1.2.840.99"));
        QCOMPARE(ui.Labelzc->text(), QStringLiteral("测试医院"));
        // State 2 is maximised. The tests that measure the window set state 0 first for this
        // reason.
        QCOMPARE(window->WindowState(), 2);
        QVERIFY(!ui.Picpic->isVisibleTo(window.get())); // the text page
        QCOMPARE(window->CommonDialog1().cancelError, true);
        QCOMPARE(window->CommonDialog1().initDir, AppFolder());
        QCOMPARE(window->CommonDialog1().flags, 0x80004);
        const QMap<int, QVariant>& viewer = window->ViewerSettings();
        QCOMPARE(viewer.value(204).toInt(), 1);
        QCOMPARE(viewer.value(242).toBool(), false);
        QCOMPARE(viewer.value(246).toBool(), true);
        QCOMPARE(viewer.value(244).toBool(), true);
        QCOMPARE(viewer.value(223).toBool(), false);
        // value() on a missing key gives an empty QVariant, whose toBool is false. The two
        // settings expected to be false would pass unset without this check.
        QVERIFY(viewer.contains(242) && viewer.contains(223));
        QCOMPARE(F().Boxes().size(), 0);
    }

    void skinAndRegions()
    {
        // Built by hand rather than through the fixture, because the design positions have to be
        // read before the load moves the regions.
        DataRecord window;
        const DataRecordUi& ui = window.Ui();
        QMap<QString, int> designTops;
        for (QWidget* region : {ui.Pictool, ui.Picture3, ui.PictureBOX, ui.Picmenu})
            designTops[region->objectName()] = region->y();
        OpenReportDatabase();
        window.SetOpenStatus(QStringLiteral("CT"));
        window.SetSavebj(QStringLiteral("insert"));
        // Calling Text1 sets off the load, so the type and the mode have to be set before it.
        window.Text1();
        QVERIFY(window.IsLoaded());
        QCOMPARE(ui.UCtitlebar1.Caption(), QStringLiteral("影像图文报告系统"));
        QCOMPARE(ui.UCtitlebar1.Btnsize(), 15);
        QCOMPARE(ui.UCtitlebar1.BackColor(), 0xE0E0E0u);
        QCOMPARE(ui.UCtitlebar1.Height(), 330);
        for (QWidget* region : {ui.Pictool, ui.Picture3, ui.PictureBOX, ui.Picmenu})
            QCOMPARE(region->y(), designTops[region->objectName()] + 22);
        window.Unload();
    }

    void machineName_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("fileText"); // written as options_<type>.ini; empty: no file
        QTest::addColumn<QString>("machine");
        QTest::newRow("from the options file") << "CT" << "[parameter]\r\nmachine=CT-Room 3\r\n" << "CT-Room 3";
        QTest::newRow("file without the key") << "CT" << "[parameter]\r\nZoom=1\r\n" << "";
        QTest::newRow("no options file") << "XA" << "" << "";
        // A type that is no file name never reads a file, not even one at the path it would name.
        QTest::newRow("type unsafe as a file name") << "CT\t" << "[parameter]\r\nmachine=other\r\n" << "";
    }
    void machineName()
    {
        QFETCH(QString, type);
        QFETCH(QString, fileText);
        QFETCH(QString, machine);
        const QString file = F().Component().ComponentFolder() + QStringLiteral("/option/options_") + type +
                             QStringLiteral(".ini");
        // A file already at this path would decide the result, so it goes first; the row without a
        // file text then really runs without one.
        QFile::remove(file);
        if (!fileText.isEmpty()) {
            // The block closes the file before the window opens, so the load finds the complete
            // text. Opened without the Text flag, it keeps the \r\n as given.
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(fileText.toLatin1());
        }
        auto window = F().Open(type, QStringLiteral("insert"));
        QCOMPARE(window->MachineName(), machine);
    }

    void shippedMachineName()
    {
        // Writes no file, unlike machineName, so the name has to come from the options that the
        // fixture provides for CR.
        auto window = F().Open(QStringLiteral("CR"), QStringLiteral("insert"));
        QVERIFY(!window->MachineName().isEmpty());
    }

    void emptyReportType()
    {
        OpenReportDatabase();
        DataRecord window;
        // Taken before the load as the reference for the check below: a load that stops early must
        // leave the window with the procedure it had.
        const WNDPROC procedureBefore = GetWindowProc(window.hWnd());
        // The report type is deliberately left unset here; setting the mode alone is what leads to
        // the message.
        window.SetSavebj(QStringLiteral("insert"));
        window.Text1();
        const QList<MsgBoxRecord> boxes = F().TakeBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].prompt, QStringLiteral("你没有选择报告类别，请重新进入系统"));
        QCOMPARE(boxes[0].title, QStringLiteral("错误"));
        // The mask keeps only the icon bits of the button value. With vbCritical being 0x10, a
        // value of 0x11 gives 0x10 and matches, whatever buttons the low bits ask for.
        QCOMPARE(boxes[0].buttons & 0xF0, int(vb::vbCritical));
        // The fixed lists are there; nothing after the check ran.
        QCOMPARE(TextOf(window.Ui().Text3), QStringLiteral("男"));
        QCOMPARE(window.Ui().Text23->text(), QString());
        QCOMPARE(window.Ui().Text6->count(), 0);
        QVERIFY(!window.Ui().Text1->isEnabled());
        // No frame, menu engine or hot-key procedure, and no hot key held.
        QVERIFY(GetWindowProc(window.hWnd()) == procedureBefore);
        QVERIFY(HotkeysFree());
        window.Unload();
        // A load that was broken off still owes the closing of the report database when the window
        // is unloaded.
        QVERIFY(!ReportDatabaseOpen());
    }

    void itemCaptions_data()
    {
        QTest::addColumn<QString>("change"); // a statement on the items of type MR
        QTest::addColumn<bool>("captioned");
        QTest::addColumn<bool>("box");
        QTest::newRow("27 items caption the labels") << "" << true << false;
        // With the row after next, this puts one count on either side of 27, so that a check for
        // "at least" or "at most" 27 would fail one of them.
        QTest::newRow("26 items: error, design kept") << "delete from bgxm where bglx = 'MR' and xmid = '27'" << false
                                                      << true;
        QTest::newRow("28 items: error, design kept")
            << "insert into bgxm (xmid, xmmc, xmlx, bglx) values ('28', 'c28', '文本', 'MR')" << false << true;
        QTest::newRow("no items: silent, design kept") << "delete from bgxm where bglx = 'MR'" << false << false;
    }
    void itemCaptions()
    {
        QFETCH(QString, change);
        QFETCH(bool, captioned);
        QFETCH(bool, box);
        // The numbering runs before the row's own statement, so the items that remain carry
        // captions that differ from the design and a wrongly applied one is noticed.
        NumberCaptions(QStringLiteral("MR"));
        if (!change.isEmpty())
            Exec(change);
        OpenReportDatabase();
        DataRecord window;
        // Read before the load, as the design captions are compared with the loaded ones further
        // down.
        const QMap<int, QString> design = Captions(window);
        window.SetOpenStatus(QStringLiteral("MR"));
        window.SetSavebj(QStringLiteral("insert"));
        window.Text1();
        const QList<MsgBoxRecord> boxes = F().TakeBoxes();
        QCOMPARE(boxes.size(), box ? 1 : 0);
        if (box) {
            QCOMPARE(boxes[0].prompt, QStringLiteral("打印项目设置错误"));
            QCOMPARE(boxes[0].title, QStringLiteral("错误"));
            QCOMPARE(boxes[0].buttons & 0xF0, int(vb::vbCritical));
        }
        const QMap<int, QString> shown = Captions(window);
        if (!captioned) {
            // Comparing the whole map shows that a wrong count changes no caption at all, rather
            // than applying the first ones and stopping at the error.
            QCOMPARE(shown, design);
        } else {
            // label -> item: the fields' labels, the search labels, hidden labels, the last item.
            const QList<QPair<int, int>> expected{{1, 1},   {52, 1},  {2, 2},   {51, 2},  {3, 3},   {4, 4},
                                                  {38, 5},  {5, 6},   {6, 7},   {7, 8},   {32, 9},  {8, 10},
                                                  {55, 10}, {33, 11}, {54, 11}, {34, 12}, {9, 13},  {39, 14},
                                                  {10, 15}, {12, 16}, {11, 17}, {13, 18}, {18, 19}, {14, 20},
                                                  {48, 21}, {49, 22}, {15, 23}, {17, 24}, {16, 25}};
            // Pads the item to two digits, so label 38 with item 5 has to show "c05".
            for (const auto& [label, item] : expected)
                QCOMPARE(shown.value(label), QStringLiteral("c%1").arg(item, 2, 10, QLatin1Char('0')));
            // These labels take no item and must keep their design text even when the item count
            // is right.
            for (int fixed : {57, 53, 56, 42, 41})
                QCOMPARE(shown.value(fixed), design.value(fixed));
            // Items 26 and 27 count towards the 27 that are required, yet their captions must
            // appear on no label.
            QVERIFY(!shown.values().contains(QStringLiteral("c26")));
            QVERIFY(!shown.values().contains(QStringLiteral("c27")));
        }
        window.Unload();
    }

    void pickListsInOrder()
    {
        // The ids run 12, 7, 3 as numbers and are out of order as text too, so the expected list
        // can only come from the order in which the rows were inserted.
        Exec(QStringLiteral("insert into section (ksid, ksname) values ('12', '放射科'), ('007', '内科'), ('3', '外科')"));
        Exec(QStringLiteral("insert into \"user\" (userid, username) values ('2', '李四'), ('3', '王五')"));
        Exec(QStringLiteral("insert into doctor (dcid, dcname, ksid) values ('1', '赵医师', '12'), ('2', '钱医师', '7')"));
        Exec(QStringLiteral("insert into checkjs (smjsid, smjs) values ('1', '平扫'), ('2', '增强')"));
        Exec(QStringLiteral("insert into checkxl (xlid, xlname) values ('1', 'T1'), ('2', 'T2')"));
        // The CR row sits between two CT rows, to show that the body parts are filtered by the
        // report type and keep their order.
        Exec(QStringLiteral("insert into bodypart (partname, Modality) values ('头颅', 'CT'), ('胸部', 'CR'), ('腹部', 'CT')"));
        auto window = F().Open(QStringLiteral("CT"), QStringLiteral("insert"));
        const DataRecordUi& ui = window->Ui();
        QCOMPARE(Items(ui.Text6), (QStringList{"放射科", "内科", "外科"}));
        // The department code is stored with the entry as a number, not as the text of the column:
        // '007' is found as 7.
        QCOMPARE(ui.Text6->itemData(0), QVariant(12));
        QCOMPARE(ui.Text6->itemData(1), QVariant(7));
        // The first name is not inserted here; the fixture's tables already hold that user, which
        // is why the ids above start at 2.
        QCOMPARE(Items(ui.Text11), (QStringList{"管理员", "李四", "王五"}));
        QCOMPARE(Items(ui.Text12), Items(ui.Text11));
        QCOMPARE(Items(ui.Text7), (QStringList{"赵医师", "钱医师"}));
        QCOMPARE(Items(ui.Combojs), (QStringList{"平扫", "增强"}));
        QCOMPARE(Items(ui.Text22), (QStringList{"T1", "T2"}));
        QCOMPARE(Items(ui.Combopart), (QStringList{"头颅", "腹部"}));
        // Filling the lists leaves what the fields show.
        QCOMPARE(TextOf(ui.Text12), QStringLiteral("张医生"));
        QCOMPARE(TextOf(ui.Text11), QString());
        QCOMPARE(TextOf(ui.Combopart), QString());
        QCOMPARE(F().Boxes().size(), 0);
    }

    // A department code becomes the entry's number only if the whole text is an integer that fits
    // 32 bits. 2147483647 is the last that does; 2147483648 is one more and leaves the entry
    // without a number. The entry itself stays in the list in either case.
    void departmentCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QVariant>("data");
        QTest::newRow("number") << "12" << QVariant(12);
        QTest::newRow("leading zeros") << "007" << QVariant(7);
        QTest::newRow("negative") << "-3" << QVariant(-3);
        QTest::newRow("largest 32-bit") << "2147483647" << QVariant(2147483647);
        QTest::newRow("too large") << "2147483648" << QVariant();
        QTest::newRow("letters") << "A1" << QVariant();
        QTest::newRow("fraction") << "1.5" << QVariant();
        QTest::newRow("exponent") << "1e3" << QVariant();
    }
    void departmentCodes()
    {
        QFETCH(QString, code);
        QFETCH(QVariant, data);
        // A second department with a plain code follows the one under test, to show that an
        // unusable code does not end the filling early.
        Exec(QStringLiteral("insert into section (ksid, ksname) values (?, '科室'), ('5', '其他')"), {code});
        auto window = F().Open(QStringLiteral("CT"), QStringLiteral("insert"));
        QCOMPARE(F().Boxes().size(), 0); // never a failure of the load
        const QComboBox* list = window->Ui().Text6;
        QCOMPARE(Items(list), (QStringList{"科室", "其他"}));
        // An entry without a usable code holds an invalid QVariant, not 0, so it cannot be
        // mistaken for a department numbered 0.
        QCOMPARE(list->itemData(0), data);
        QCOMPARE(list->itemData(1), QVariant(5));
    }

    // The lists are filled in a fixed order: departments, users, requesting physicians, methods,
    // series, body parts. Dropping the table of the third one leaves the first two filled and the
    // last three empty, while the rest of the load continues.
    void failingListStopsTheLaterOnes()
    {
        Exec(QStringLiteral("insert into section (ksid, ksname) values ('1', '放射科')"));
        // The later lists have rows waiting, so a count of 0 below means that they were not read,
        // not that there was nothing to read.
        Exec(QStringLiteral("insert into checkjs (smjsid, smjs) values ('1', '平扫')"));
        Exec(QStringLiteral("insert into checkxl (xlid, xlname) values ('1', 'T1')"));
        Exec(QStringLiteral("insert into bodypart (partname, Modality) values ('头颅', 'CT')"));
        Exec(QStringLiteral("drop table doctor"));
        auto window = F().Open(QStringLiteral("CT"), QStringLiteral("insert"));
        const QList<MsgBoxRecord> boxes = F().TakeBoxes();
        QVERIFY(!boxes.isEmpty());
        // Only the first message is pinned down, and only by the table it names, because the
        // wording comes from the database.
        QVERIFY2(boxes[0].prompt.contains(QStringLiteral("doctor")), qPrintable(boxes[0].prompt));
        QCOMPARE(boxes[0].title, QStringLiteral("错误"));
        QCOMPARE(boxes[0].buttons & 0xF0, int(vb::vbCritical));
        const DataRecordUi& ui = window->Ui();
        QCOMPARE(ui.Text6->count(), 1);
        // The one entry is the user the fixture brings; this test adds none.
        QCOMPARE(ui.Text11->count(), 1);
        QCOMPARE(ui.Combojs->count(), 0);
        QCOMPARE(ui.Text22->count(), 0);
        QCOMPARE(ui.Combopart->count(), 0);
        // The load went on: captions and defaults are there.
        QCOMPARE(ui.Label(1)->text(), QStringLiteral("病人编号"));
        QCOMPARE(ui.Text10->text(), QStringLiteral("1"));
    }

    // Selectors 1 to 6 follow the order in which the load fills the lists. A selector refills its
    // own list and leaves the others as they were; selector 2 serves both Text11 and Text12.
    void oneListRefilled_data()
    {
        QTest::addColumn<int>("selector");
        QTest::addColumn<QString>("refilled"); // the control whose list takes the new row
        QTest::newRow("1 departments") << 1 << "Text6";
        QTest::newRow("2 users") << 2 << "Text11";
        QTest::newRow("3 requesting physicians") << 3 << "Text7";
        QTest::newRow("4 methods") << 4 << "Combojs";
        QTest::newRow("5 series") << 5 << "Text22";
        QTest::newRow("6 body parts") << 6 << "Combopart";
    }
    void oneListRefilled()
    {
        QFETCH(int, selector);
        QFETCH(QString, refilled);
        auto window = F().Open(QStringLiteral("CT"), QStringLiteral("insert"));
        // A name that is in no list, set so that the last check can tell whether a refill
        // overwrites the shown text.
        SetTextOf(window->Ui().Text12, QStringLiteral("报告人"));
        const QStringList lists{"Text6", "Text11", "Text12", "Text7", "Combojs", "Text22", "Combopart"};
        QMap<QString, int> counts;
        // The counts before are the base, because the fixture's tables already hold rows of their
        // own.
        for (const QString& name : lists)
            counts[name] = Find<QComboBox>(*window, name)->count();
        // Each table gets a new row, not only the one the selector reads, so that refilling a
        // wrong list shows up as one entry too many there.
        Exec(QStringLiteral("insert into section (ksid, ksname) values ('9', 'new')"));
        Exec(QStringLiteral("insert into \"user\" (userid, username) values ('9', 'new')"));
        Exec(QStringLiteral("insert into doctor (dcid, dcname, ksid) values ('9', 'new', '9')"));
        Exec(QStringLiteral("insert into checkjs (smjsid, smjs) values ('9', 'new')"));
        Exec(QStringLiteral("insert into checkxl (xlid, xlname) values ('9', 'new')"));
        Exec(QStringLiteral("insert into bodypart (partname, Modality) values ('new', 'CT')"));
        DataRecordTestAccess::LoadPickLists(*window, selector);
        for (const QString& name : lists) {
            const bool takes = name == refilled || (selector == 2 && name == QStringLiteral("Text12"));
            const QComboBox* list = Find<QComboBox>(*window, name);
            // Exactly one more also proves that a list is cleared before it is filled. The user
            // list starts with one name: cleared and refilled it has 2, while appending to the old
            // entries would give 3.
            QVERIFY2(list->count() == counts[name] + (takes ? 1 : 0), qPrintable(name));
            if (takes)
                QCOMPARE(list->itemText(list->count() - 1), QStringLiteral("new"));
        }
        QCOMPARE(TextOf(window->Ui().Text12), QStringLiteral("报告人")); // a refill keeps the shown name
        QCOMPARE(F().Boxes().size(), 0);
    }

    // The limit lies at 4800 twips, which is 320 pixels at 15 twips each. At that width the
    // contents stay put; one pixel more, 4815 twips, and they follow the window.
    void resize_data()
    {
        QTest::addColumn<int>("width"); // pixels
        QTest::addColumn<bool>("stretched");
        QTest::newRow("4800 twips: nothing moves") << 320 << false;
        QTest::newRow("4815 twips") << 321 << true;
        QTest::newRow("9000 twips") << 600 << true;
        QTest::newRow("wider than designed") << 1200 << true;
    }
    void resize()
    {
        QFETCH(int, width);
        QFETCH(bool, stretched);
        auto window = F().Open(QStringLiteral("CT"), QStringLiteral("insert"));
        const DataRecordUi& ui = window->Ui();
        // The load leaves the window maximised, so it is restored before Move sets its size.
        window->SetWindowState(0);
        window->Move(0, 0, 2000 * 15, 700 * 15); // from a known width
        // The resize has to be handled before the geometry is read, or the positions would still
        // belong to the old width.
        QApplication::processEvents();
        // Measured at 2000 pixels. The 320 row must keep exactly these positions, even those that
        // now lie beyond the window's edge.
        const QRect tool = ui.Pictool->geometry(), menu = ui.Picmenu->geometry();
        const QRect type = ui.Text23->geometry(), hospital = ui.Labelzc->geometry();
        window->Move(0, 0, width * 15, 700 * 15);
        QApplication::processEvents();
        QCOMPARE(window->width(), width);
        if (!stretched) {
            QCOMPARE(ui.Pictool->geometry(), tool);
            QCOMPARE(ui.Picmenu->geometry(), menu);
            QCOMPARE(ui.Text23->geometry(), type);
            QCOMPARE(ui.Labelzc->geometry(), hospital);
        } else {
            // The two bars keep their corner and height and take the full width of the window.
            QCOMPARE(ui.Pictool->geometry(), QRect(tool.topLeft(), QSize(width, tool.height())));
            QCOMPARE(ui.Picmenu->geometry(), QRect(menu.topLeft(), QSize(width, menu.height())));
            // Text23 keeps its right edge 20 pixels from the window's, so its own width counts.
            // Labelzc is placed by its left edge, 147 pixels from the right: in a window 600 wide
            // it starts at 453.
            QCOMPARE(ui.Text23->geometry(), QRect(QPoint(width - type.width() - 20, type.y()), type.size()));
            QCOMPARE(ui.Labelzc->geometry(), QRect(QPoint(width - 147, hospital.y()), hospital.size()));
        }
        // Holds for the narrow row too: the title bar follows the window even where the contents
        // stay. Its width is in twips, so 320 pixels read as 4800.
        QCOMPARE(ui.UCtitlebar1.Width(), width * 15); // a sizable window stretches its bar
    }

    // A saved report is shown locked, its text in the system's grey on the button face, not in
    // a pale grey hard to read.
    void lockedReportIsReadable()
    {
        const qint64 key = F().InsertReport({{QStringLiteral("brname"), QStringLiteral("王晓明")},
                                             {QStringLiteral("obligate5"), QStringLiteral("CT0001")},
                                             {QStringLiteral("checksymptom"), QStringLiteral("双肺纹理清晰")},
                                             {QStringLiteral("Modality"), QStringLiteral("CT")}});
        auto window = F().Open(QStringLiteral("CT"), QStringLiteral("update"), QString::number(key));
        const DataRecordUi& ui = window->Ui();
        window->SetWindowState(0);
        QApplication::processEvents();
        QCOMPARE(ui.Text2->text(), QStringLiteral("王晓明"));
        QVERIFY(!ui.Text2->isEnabled());
        // A fixed pixel format makes the colours comparable whatever format the grab delivers.
        const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The pictures go below BUILD_DIR if it is set, otherwise below the temporary folder.
        const QString folder = qEnvironmentVariable("BUILD_DIR", QDir::tempPath()) + QStringLiteral("/screenshots");
        QDir().mkpath(folder);
        QVERIFY(shot.save(folder + QStringLiteral("/report-saved.png")));
        for (QWidget* field : {static_cast<QWidget*>(ui.Text2), static_cast<QWidget*>(ui.Text15)}) {
            // Inside the field's frame: the face around the text, and the text itself at its darkest.
            const QRect inside = QRect(field->mapTo(window.get(), QPoint(0, 0)), field->size()).adjusted(4, 4, -20, -4);
            int darkest = 255;
            QMap<QRgb, int> counts;
            for (int y = inside.top(); y <= inside.bottom(); ++y)
                for (int x = inside.left(); x <= inside.right(); ++x) {
                    const QRgb pixel = shot.pixel(x, y);
                    darkest = qMin(darkest, qGray(pixel));
                    // The mask drops the alpha byte, so that pixels are counted by colour alone.
                    ++counts[pixel & 0xFFFFFF];
                }
            // The most frequent colour is taken as the face. Starting from 0 works even if no
            // pixel is black, because value() then gives a count of 0 and the first colour found
            // replaces it.
            QRgb face = 0;
            for (auto it = counts.cbegin(); it != counts.cend(); ++it)
                if (it.value() > counts.value(face))
                    face = it.key();
            QCOMPARE(QColor(face), QColor(0xF0, 0xF0, 0xF0));
            // The grey must match exactly: paler text gives a higher value, black text a lower
            // one, and a field without text would give 0xF0, the face itself.
            QCOMPARE(darkest, 0x6D);
        }
    }

    // Restored from the maximised load, the window stands in the middle of the screen and every
    // region lies inside its frame, below the title bar.
    void restoredWindowShowsTheWholeDesign()
    {
        auto window = F().Open(QStringLiteral("CT"), QStringLiteral("insert"));
        const DataRecordUi& ui = window->Ui();
        QCOMPARE(window->WindowState(), 2);
        window->SetWindowState(0);
        QApplication::processEvents();
        QCOMPARE(window->WindowState(), 0);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // One pixel of tolerance, as the centre of a rectangle is rounded when its size is even.
        QVERIFY2(qAbs(window->geometry().center().x() - screen.center().x()) <= 1 &&
                     qAbs(window->geometry().center().y() - screen.center().y()) <= 1,
                 qPrintable(QStringLiteral("%1,%2").arg(window->x()).arg(window->y())));
        const QRect inner = window->rect().adjusted(0, 22, 0, -4); // below the bar, above the rings
        for (QWidget* region : {ui.Picmenu, ui.Pictool, ui.PictureBOX, ui.Picture3})
            QVERIFY2(inner.contains(region->geometry().adjusted(0, 0, region == ui.Pictool || region == ui.Picmenu ? -1 : 0, 0)),
                     qPrintable(region->objectName()));
        // The viewer's tool row and the last key-image slot are on screen.
        ui.Picpic->show();
        for (QWidget* w : {static_cast<QWidget*>(ui.dcmCombo1), static_cast<QWidget*>(ui.Txtpic[3])}) {
            const QRect place(w->mapTo(window.get(), QPoint(0, 0)), w->size());
            QVERIFY2(inner.contains(place), qPrintable(w->objectName()));
        }
        const QString folder = qEnvironmentVariable("BUILD_DIR", QDir::tempPath()) + QStringLiteral("/screenshots");
        QDir().mkpath(folder);
        QVERIFY(window->grab().save(folder + QStringLiteral("/report-restored.png")));
    }

    void unloadReleasesWhatTheLoadTook()
    {
        OpenReportDatabase();
        DataRecord window;
        const WNDPROC procedureBefore = GetWindowProc(window.hWnd());
        window.SetOpenStatus(QStringLiteral("CT"));
        window.SetSavebj(QStringLiteral("insert"));
        window.Text1();
        QVERIFY(window.IsLoaded());
        // Without this check the comparison after the unload would pass for a load that never
        // hooked the window.
        QVERIFY(GetWindowProc(window.hWnd()) != procedureBefore);
        window.Unload();
        // Every procedure the load put in front of the window is gone, and so are its hot keys.
        QVERIFY(GetWindowProc(window.hWnd()) == procedureBefore);
        QVERIFY(HotkeysFree());
        QVERIFY(!ReportDatabaseOpen());
    }

    // An error out of the load after the window hooked itself in: the window, its hot keys and
    // both connections are released before the error reaches the caller.
    void failedLoadReleasesWhatItTook()
    {
        // Departments are the first list to be filled, so their missing table brings up the first
        // message while the window is already hooked in.
        Exec(QStringLiteral("drop table section"));
        OpenReportDatabase();
        QVERIFY(ReportDatabaseOpen());
        // The first message of the load (the failed department list) raises instead.
        SetMsgBoxHook([](const MsgBoxRecord&) -> int { throw vb::Error{5, QStringLiteral("stopped")}; });
        {
            DataRecord window;
            const WNDPROC procedureBefore = GetWindowProc(window.hWnd());
            window.SetOpenStatus(QStringLiteral("CT"));
            window.SetSavebj(QStringLiteral("insert"));
            bool thrown = false;
            try {
                window.Text1();
            } catch (const vb::Error& error) {
                // The text is compared so that another vb::Error raised during the load does not
                // count as the one thrown by the hook.
                thrown = error.description == QStringLiteral("stopped");
            }
            QVERIFY(thrown);
            QVERIFY(!window.IsLoaded());
            // Unload is not called in this test: the failed load itself has to give back the
            // procedure, the hot keys and the database before Text1 passes the error on.
            QVERIFY(GetWindowProc(window.hWnd()) == procedureBefore);
            QVERIFY(HotkeysFree());
            QVERIFY(!ReportDatabaseOpen());
        }
        SetMsgBoxHook(nullptr);
    }
};

QTEST_MAIN(LoadTest)
#include "load_test.moc"
