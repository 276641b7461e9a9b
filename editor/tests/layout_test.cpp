// The report window's design: places and parents of the regions and key controls (twips at 15 per
// pixel), what is hidden or disabled when the window is made, the kinds of combo box, the report
// list's columns, and the tab order that Enter navigation follows.
#include "editorfixture.h"

#include "com/vberror.h"
#include "com/com.h"
#include "core/modcreatedns.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

namespace {

// Each edge is rounded by itself. Dividing by 15.0 keeps the fraction: 1238 twips are 82.53 and
// become 83 pixels, where an integer division would give 82.
QRect FromTwips(int left, int top, int width, int height)
{
    return QRect(qRound(left / 15.0), qRound(top / 15.0), qRound(width / 15.0), qRound(height / 15.0));
}

// findChild searches the descendants but not the window itself, hence the separate comparison with
// the window's own name. The result is null when no widget has the name.
QWidget* Find(const DataRecord& window, const QString& name)
{
    if (window.objectName() == name)
        return const_cast<DataRecord*>(&window);
    return window.findChild<QWidget*>(name);
}

// The widget that stands for the control that has the focus (an editable combo's line edit
// counts as its combo).
QWidget* FocusedControl()
{
    // The focus widget belongs to the whole application and is null while none of its windows is
    // active, which is why the tab tests wait for activation before they use this.
    QWidget* w = QApplication::focusWidget();
    if (w && w->parentWidget() && qobject_cast<QComboBox*>(w->parentWidget()))
        return w->parentWidget();
    return w;
}

// A window as the constructor makes it, not loaded; null (with the reason logged) when it fails.
std::unique_ptr<DataRecord> Build()
{
    // Turning the error into null lets the caller's QVERIFY fail the one row, instead of an
    // exception leaving the test slot. Only vb::Error is caught here.
    try {
        return std::make_unique<DataRecord>();
    } catch (const vb::Error& error) {
        qWarning("construction failed: %s", qPrintable(error.description));
    }
    return nullptr;
}

// Moves the focus as Tab does, without a key event that a multi-line box would keep as text.
struct FocusAccess : QWidget {
    using QWidget::focusNextChild;
};
bool FocusNext(QWidget* window)
{
    // focusNextChild is protected in QWidget. The using-declaration makes the name public, but it
    // still names QWidget's own member, so the pointer has the type of a QWidget member and can be
    // called on a window that is not a FocusAccess.
    bool (QWidget::*next)() = &FocusAccess::focusNextChild;
    return (window->*next)();
}

} // namespace

// Tests of the constructed state call Build() anew for each row, so what one row changes cannot
// reach the next. The two tab tests need a loaded, active window and open it through the shared
// fixture.
class LayoutTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void placesAndParents_data();
    void placesAndParents();
    void hiddenAtConstruction_data();
    void hiddenAtConstruction();
    void inputsDisabledAtConstruction();
    void colourButtons_data();
    void colourButtons();
    void comboKinds_data();
    void comboKinds();
    void multiLineBoxes();
    void reportList();
    void tabOrder_data();
    void tabOrder();
    void tabLeavesTheTextBoxes();

private:
    std::unique_ptr<EditorFixture> fixture_;
};

// Qt Test calls a slot of this name once, before the first test, so the fixture also exists while
// the other tests build their windows.
void LayoutTest::initTestCase()
{
    fixture_ = std::make_unique<EditorFixture>();
}

// A default QRect() in the third column means that the place is not fixed: only the parent and the
// containment in it are then checked.
void LayoutTest::placesAndParents_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("pixels");
    // Regions as designed, before the load moves them down by the title bar.
    QTest::newRow("Picmenu") << "Picmenu" << "DataRecord" << FromTwips(0, 0, 11295, 375);
    // The top of 375 is the height of Picmenu, so the tool strip starts right below the menu
    // strip: at 25 pixels, 65 pixels high.
    QTest::newRow("Pictool") << "Pictool" << "DataRecord" << FromTwips(0, 375, 15135, 975);
    QTest::newRow("PictureBOX") << "PictureBOX" << "DataRecord" << FromTwips(60, 1440, 10785, 9615);
    // PictureBOX ends at 60 + 10785 = 10845, so 45 twips, or 3 pixels, stay free between the two
    // regions.
    QTest::newRow("Picture3") << "Picture3" << "DataRecord" << FromTwips(10890, 1440, 4300, 9615);
    // Menu strip: five buttons of 840 x 315 side by side.
    QTest::newRow("menubutton1") << "menubutton1" << "Picmenu" << FromTwips(60, 30, 840, 315);
    // The fifth button has four widths to its left: 60 + 3360 = 3420 twips, or 228 pixels.
    QTest::newRow("menubutton5") << "menubutton5" << "Picmenu" << FromTwips(60 + 4 * 840, 30, 840, 315);
    // Tool strip: 900 x 735, the two template buttons 930 wide.
    QTest::newRow("ButtnNew") << "ButtnNew" << "Pictool" << FromTwips(60, 120, 900, 735);
    QTest::newRow("ButtnPrint") << "ButtnPrint" << "Pictool" << FromTwips(3660, 120, 900, 735);
    // The template buttons form a group of their own: ButtnPrint ends at 4560, 120 twips before
    // this one; 4680 + 930 = 5610 is where ButtnSwmb begins, and ButtnTJ follows after another
    // 120.
    QTest::newRow("Buttnmbzr") << "Buttnmbzr" << "Pictool" << FromTwips(4680, 120, 930, 735);
    QTest::newRow("ButtnSwmb") << "ButtnSwmb" << "Pictool" << FromTwips(5610, 120, 930, 735);
    QTest::newRow("ButtnTJ") << "ButtnTJ" << "Pictool" << FromTwips(6660, 120, 900, 735);
    // Panels of the pages and the right-hand side.
    QTest::newRow("Picdata") << "Picdata" << "PictureBOX" << QRect();
    QTest::newRow("Picdata2") << "Picdata2" << "PictureBOX" << QRect();
    QTest::newRow("Picmc") << "Picmc" << "PictureBOX" << QRect();
    QTest::newRow("Picpic") << "Picpic" << "PictureBOX" << QRect();
    QTest::newRow("Labelshape1") << "Labelshape1" << "PictureBOX" << QRect();
    QTest::newRow("Shapeb1") << "Shapeb1" << "PictureBOX" << QRect();
    QTest::newRow("Textmc") << "Textmc" << "Picmc" << QRect();
    QTest::newRow("Text1") << "Text1" << "Picdata" << QRect();
    QTest::newRow("Combo7") << "Combo7" << "Picdata" << QRect();
    QTest::newRow("Text15") << "Text15" << "Picdata2" << QRect();
    QTest::newRow("Picture1") << "Picture1" << "Picture3" << QRect();
    QTest::newRow("ButtnFind") << "ButtnFind" << "Picture1" << QRect();
    QTest::newRow("Txtcxdate2") << "Txtcxdate2" << "Picture1" << QRect();
    QTest::newRow("MSHFlexGrid1") << "MSHFlexGrid1" << "Picture3" << QRect();
    // Image page: viewer 7500 x 7500, thumbnails 2000 x 2000, badge 315 x 315.
    QTest::newRow("ezDICOMX1") << "ezDICOMX1" << "Picpic" << FromTwips(60, 1635, 7500, 7500);
    // 2000 is no multiple of 15: 133.33 is rounded to 133 pixels.
    QTest::newRow("Picload0") << "Picload0" << "Picpic" << FromTwips(7740, 390, 2000, 2000);
    QTest::newRow("buttnbz") << "buttnbz" << "Picpic" << FromTwips(5400, 1238, 315, 315);
    QTest::newRow("Addpic") << "Addpic" << "Picpic" << QRect();
    QTest::newRow("buttndelpic3") << "buttndelpic3" << "Picpic" << QRect();
}

void LayoutTest::placesAndParents()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, pixels);
    const std::unique_ptr<DataRecord> built = Build();
    QVERIFY(built);
    DataRecord& window = *built;
    QWidget* w = Find(window, name);
    QVERIFY2(w, qPrintable(name));
    QVERIFY(w->parentWidget());
    QCOMPARE(w->parentWidget()->objectName(), parent);
    // geometry() is relative to the parent, as are the twips in the table, so the parent has to be
    // confirmed first. isNull() is true for a rectangle whose width and height are both 0, as in
    // the rows without a place.
    if (!pixels.isNull())
        QCOMPARE(w->geometry(), pixels);
    // Nothing sticks out of its panel (the regions fill the maximised window).
    if (parent != QLatin1String("DataRecord"))
        QVERIFY2(w->parentWidget()->rect().contains(w->geometry()), qPrintable(name));
}

void LayoutTest::hiddenAtConstruction_data()
{
    QTest::addColumn<QString>("name");
    // One row per control, so that a failure names the control and the remaining ones are still
    // checked.
    for (const char* name : {"Text21", "Label49", "Label4", "Label41", "Combo4", "Combo5", "Combo6", "Combo7",
                             "Label57", "Label53", "Label56", "Label42", "Txtdicompic0", "Txtdicomxh3", "Picpic",
                             "Shapea1", "Shapea2", "Linea1", "Linea2", "buttnDcmpic2"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void LayoutTest::hiddenAtConstruction()
{
    QFETCH(QString, name);
    const std::unique_ptr<DataRecord> built = Build();
    QVERIFY(built);
    DataRecord& window = *built;
    QWidget* w = Find(window, name);
    QVERIFY2(w, qPrintable(name));
    // The window is never shown here, so isVisible() would be false for all its controls.
    // isHidden() is true only for a control that was itself hidden, not for one that merely sits
    // in a panel that is not shown.
    QVERIFY(w->isHidden());
}

void LayoutTest::inputsDisabledAtConstruction()
{
    const std::unique_ptr<DataRecord> built = Build();
    QVERIFY(built);
    DataRecord& window = *built;
    const QList<QWidget*> inputs = window.Ui().Inputs();
    QCOMPARE(inputs.size(), 29);
    // The set drops duplicates, so an equal size proves that no control is listed twice; a
    // repeated entry could otherwise make up for a forgotten one.
    QCOMPARE(QSet<QWidget*>(inputs.begin(), inputs.end()).size(), 29);
    for (QWidget* input : inputs) {
        QVERIFY(input);
        QVERIFY2(!input->isEnabled(), qPrintable(input->objectName()));
    }
    // The report list and the search panel are not inputs.
    QVERIFY(window.Ui().MSHFlexGrid1->isEnabled());
    // isEnabled() also turns false when a parent is disabled, so these two checks cover the panels
    // around the list and the search box as well.
    QVERIFY(window.Ui().Txtcx1->isEnabled());
}

using ButtonOf = const HueButtonProxy& (*)(const DataRecordUi&);
// Needed for a function pointer to travel through the test table, which stores its cells by
// meta-type. The table holds functions and not buttons because the window is built only later,
// once for each row.
Q_DECLARE_METATYPE(ButtonOf)

void LayoutTest::colourButtons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<ButtonOf>("proxy");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("tip");
    // The captions and tips are Chinese and go through fromUtf8; fromLatin1 would make one
    // character of each byte. The lambdas passed as proxy capture nothing, which is what lets them
    // convert to ButtonOf.
    auto row = [](const char* name, ButtonOf proxy, const char* caption, const char* tip) {
        QTest::newRow(name) << QString::fromLatin1(name) << proxy << QString::fromUtf8(caption) << QString::fromUtf8(tip);
    };
    // The menu names count from 1 and the array from 0, so menubutton1 is menubutton[0]. The
    // buttndelpic and buttnDcmpic rows below use the same number in name and index.
    row("menubutton1", [](const DataRecordUi& ui) -> const HueButtonProxy& { return ui.menubutton[0]; }, "报告(R)", "报告");
    row("menubutton2", [](const DataRecordUi& ui) -> const HueButtonProxy& { return ui.menubutton[1]; }, "设置(S)", "设置");
    row("menubutton3", [](const DataRecordUi& ui) -> const HueButtonProxy& { return ui.menubutton[2]; }, "模板(M)", "模板");
    row("menubutton4", [](const DataRecordUi& ui) -> const HueButtonProxy& { return ui.menubutton[3]; }, "维护(F)", "维护");
    row("menubutton5", [](const DataRecordUi& ui) -> const HueButtonProxy& { return ui.menubutton[4]; }, "系统(D)", "系统");
    row("ButtnNew", [](const DataRecordUi& ui) -> const HueButtonProxy& { return ui.ButtnNew; }, "新建(F2)", "新建报告");
    row("ButtnEnable", [](const DataRecordUi& ui) -> const HueButtonProxy& { return ui.ButtnEnable; }, "修改(F3)", "修改报告");
    row("ButtnSave", [](const DataRecordUi& ui) -> const HueButtonProxy& { return ui.ButtnSave; }, "保存(F5)", "保存报告");
    row("ButtnDel", [](const DataRecordUi& ui) -> const HueButtonProxy& { return ui.ButtnDel; }, "删除(Del)", "删除报告");
    row("ButtnPrint", [](const DataRecordUi& ui) -> const HueButtonProxy& { return ui.ButtnPrint; }, "打印(F8)", "打印报告");
    row("Buttnmbzr", [](const DataRecordUi& ui) -> const HueButtonProxy& { return ui.Buttnmbzr; }, "模板(F10)", "载入模板");
    row("ButtnSwmb", [](const DataRecordUi& ui) -> const HueButtonProxy& { return ui.ButtnSwmb; }, "设为模板", "设为模板");
    row("ButtnTJ", [](const DataRecordUi& ui) -> const HueButtonProxy& { return ui.ButtnTJ; }, "统计查询", "统计查询");
    row("ButtnFind", [](const DataRecordUi& ui) -> const HueButtonProxy& { return ui.ButtnFind; }, "查 询", "查 询");
    row("Addpic", [](const DataRecordUi& ui) -> const HueButtonProxy& { return ui.Addpic; }, "加入报告图像", "加入报告图像");
    row("buttndelpic0", [](const DataRecordUi& ui) -> const HueButtonProxy& { return ui.buttndelpic[0]; }, "X", "删除");
    row("buttndelpic3", [](const DataRecordUi& ui) -> const HueButtonProxy& { return ui.buttndelpic[3]; }, "X", "删除");
    row("buttnDcmpic1", [](const DataRecordUi& ui) -> const HueButtonProxy& { return ui.buttnDcmpic[1]; }, "D",
        "查看对应DICOM图象");
}

void LayoutTest::colourButtons()
{
    QFETCH(QString, name);
    QFETCH(ButtonOf, proxy);
    QFETCH(QString, caption);
    QFETCH(QString, tip);
    const std::unique_ptr<DataRecord> window = Build();
    QVERIFY(window);
    // The proxy drives the control of that name, made in the window's container.
    ControlSite* site = window->Controls().Site(name);
    QVERIFY(site);
    const HueButtonProxy& button = proxy(window->Ui());
    QVERIFY(button);
    // Compares the interface pointers, not their properties. This proves that the proxy drives the
    // very control found by name, so the caption and tip read below belong to it.
    QCOMPARE(button.Ref().get(), site->Control().Dispatch());
    QCOMPARE(button.Caption(), caption);
    QCOMPARE(button.TipText(), tip);
    // The tool-strip buttons carry a picture above the caption.
    if (site->Control().Widget()->parentWidget() == window->Ui().Pictool) {
        QCOMPARE(button.Style(), 1);
        QVERIFY(button.Image());
    }
}

void LayoutTest::comboKinds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("editable");
    // These combos take free text besides their list; those in the second loop only offer a
    // choice.
    for (const char* name : {"Text3", "Text4", "Text6", "Text7", "Text11", "Text12", "Text19", "Text22", "Combopart",
                             "Combojs"})
        QTest::newRow(name) << QString::fromLatin1(name) << true;
    for (const char* name : {"Combo4", "Combo5", "Combo6", "Combo7", "dcmCombo1", "dcmCombo4"})
        QTest::newRow(name) << QString::fromLatin1(name) << false;
}

void LayoutTest::comboKinds()
{
    QFETCH(QString, name);
    QFETCH(bool, editable);
    const std::unique_ptr<DataRecord> built = Build();
    QVERIFY(built);
    DataRecord& window = *built;
    // The lookup also filters by type, so it gives null when the name belongs to some other kind
    // of widget.
    auto* combo = window.findChild<QComboBox*>(name);
    QVERIFY(combo);
    QCOMPARE(combo->isEditable(), editable);
    if (editable) {
        // Typing a text and Enter must not add it to the list.
        combo->setEnabled(true);
        // The combo is enabled first because a disabled widget ignores keys. The text set next
        // differs from the single entry, so a combo that inserts on Enter, as an editable
        // QComboBox does by default, would end with 2 entries instead of 1.
        combo->addItem(QStringLiteral("甲"));
        combo->setEditText(QStringLiteral("乙"));
        // The key goes to the inner line edit, which is the part of an editable combo that
        // receives typing.
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
        QCOMPARE(combo->count(), 1);
    }
}

void LayoutTest::multiLineBoxes()
{
    const std::unique_ptr<DataRecord> built = Build();
    QVERIFY(built);
    DataRecord& window = *built;
    const DataRecordUi& ui = window.Ui();
    // The scroll bar has to be there even for a short or empty text.
    for (QPlainTextEdit* box : {ui.Text14, ui.Text15, ui.Text16, ui.Textmc})
        QCOMPARE(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(ui.Textmc->isReadOnly());
    // QColor takes red, green and blue in this order: a very dark blue text on light grey.
    QCOMPARE(ui.Textmc->palette().color(QPalette::Text), QColor(0x00, 0x00, 0x40));
    QCOMPARE(ui.Textmc->palette().color(QPalette::Base), QColor(0xE0, 0xE0, 0xE0));
    QVERIFY(ui.Text23->isReadOnly());
    // alignment() also carries the vertical flags. The mask removes them, so the comparison looks
    // at the horizontal part alone.
    QCOMPARE(ui.Text23->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(ui.Text23->palette().color(QPalette::Text), QColor(0xFF, 0, 0));
}

void LayoutTest::reportList()
{
    const std::unique_ptr<DataRecord> built = Build();
    QVERIFY(built);
    DataRecord& window = *built;
    QTableView* grid = window.Ui().MSHFlexGrid1;
    const QStringList headers = {QStringLiteral("ID"), QStringLiteral("病人姓名"), QStringLiteral("性别"),
                                 QStringLiteral("科室"), QStringLiteral("序号")};
    // Four widths for five columns, as the last column is hidden. In pixels they come to 60, 77,
    // 50 and 80, since 1150 / 15 = 76.67 and 745 / 15 = 49.67 are rounded up.
    const int widths[] = {900, 1150, 745, 1200};
    QCOMPARE(grid->model()->columnCount(), 5);
    for (int c = 0; c < 5; ++c)
        QCOMPARE(grid->model()->headerData(c, Qt::Horizontal).toString(), headers[c]);
    for (int c = 0; c < 4; ++c) {
        QVERIFY(!grid->isColumnHidden(c));
        QCOMPARE(grid->columnWidth(c), qRound(widths[c] / 15.0));
    }
    // A hidden column reports a width of 0, which is why the width loop stops before it. Its
    // header and cells remain in the model and can still be read there.
    QVERIFY(grid->isColumnHidden(4));
    // One empty data row: the sign of an empty list.
    QCOMPARE(grid->model()->rowCount(), 1);
    QVERIFY(grid->model()->index(0, 0).data().toString().isEmpty());
    QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
}

// The row with the CR lists puts three names between head and tail, giving 27 stops; without them
// there are 24. Text4 is missing from both lists because tabOrder() looks for it after Text20.
void LayoutTest::tabOrder_data()
{
    QTest::addColumn<bool>("crFields");
    QTest::addColumn<QStringList>("expected");
    const QStringList head = {"Text1", "Text2", "Text3", "ComboAge", "Text5", "Text6", "Text7", "Text17",
                              "Text8", "Text18", "Text19", "Text9", "Text10", "Text12", "Text11", "Text13"};
    const QStringList tail = {"Combo7", "Combopart", "Combojs", "Text22", "Text15", "Text16", "Text14", "Textmc"};
    QTest::newRow("CR lists shown") << true << head + QStringList{"Combo4", "Combo5", "Combo6"} + tail;
    QTest::newRow("CR lists hidden") << false << head + tail;
}

void LayoutTest::tabOrder()
{
    QFETCH(bool, crFields);
    QFETCH(QStringList, expected);
    std::unique_ptr<DataRecord> window = fixture_->Open(QStringLiteral("CR"), QStringLiteral("insert"));
    // Without an active window the focus widget is null and the walk could not start.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    const DataRecordUi& ui = window->Ui();
    // Moving the focus passes over disabled and hidden widgets, so the inputs are enabled to make
    // the walk show the full order.
    for (QWidget* input : ui.Inputs())
        input->setEnabled(true);
    for (QWidget* w : {static_cast<QWidget*>(ui.Combo4), static_cast<QWidget*>(ui.Combo5),
                       static_cast<QWidget*>(ui.Combo6)})
        w->setVisible(crFields);
    // Combo7 is hidden by the constructor but expected in both rows, so it is shown here. Hiding
    // Picpic takes the controls on it out of the walk.
    ui.Combo7->setVisible(true);
    ui.Picpic->hide();
    ui.Text1->setFocus();
    QCOMPARE(FocusedControl(), static_cast<QWidget*>(ui.Text1));
    QStringList walked = {FocusedControl()->objectName()};
    // Starts at 1 because the first name is already in the list, so the walk makes one move less
    // than there are names.
    for (qsizetype i = 1; i < expected.size(); ++i) {
        QVERIFY(FocusNext(window.get()));
        // The placeholder keeps the walk going when the focus is lost, so the comparison below
        // reports the whole order and not just a null pointer.
        walked << (FocusedControl() ? FocusedControl()->objectName() : QStringLiteral("(none)"));
    }
    QCOMPARE(walked, expected);
    // The examination time and the age unit come only after everything else.
    ui.Text20->setFocus();
    // The result is not tested here; the next line checks where the focus went.
    FocusNext(window.get());
    QCOMPARE(FocusedControl(), static_cast<QWidget*>(ui.Text4));
}

// A Tab typed in findings, diagnosis or advice moves on in the tab order and adds no character.
void LayoutTest::tabLeavesTheTextBoxes()
{
    std::unique_ptr<DataRecord> window = fixture_->Open(QStringLiteral("CT"), QStringLiteral("insert"));
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    const DataRecordUi& ui = window->Ui();
    for (QWidget* input : ui.Inputs())
        input->setEnabled(true);
    ui.Picpic->hide();
    const QList<QPlainTextEdit*> boxes = {ui.Text15, ui.Text16, ui.Text14, ui.Textmc};
    // Each box is paired with its successor: Text15 to Text16, Text16 to Text14, Text14 to Textmc.
    // The last box serves only as a target, hence i + 1 in the condition.
    for (qsizetype i = 0; i + 1 < boxes.size(); ++i) {
        boxes[i]->setFocus();
        // A real key event and not FocusNext, because the box itself must pass the Tab on. By
        // default a QPlainTextEdit keeps it and inserts a tab character.
        QTest::keyClick(boxes[i], Qt::Key_Tab);
        // Relies on the boxes being empty in a window opened for a new report; an inserted tab
        // would make the text differ from the empty string.
        QCOMPARE(boxes[i]->toPlainText(), QString());
        QCOMPARE(FocusedControl(), static_cast<QWidget*>(boxes[i + 1]));
    }
}

QTEST_MAIN(LayoutTest)
#include "layout_test.moc"
