// The editing aids of the report window: phrase hints, Enter moving through the fields, the
// requesting physicians of a department, the two pages and their tabs, the strips' separators.
#include "editorfixture.h"

#include "com/com.h"
#include "core/mmain.h"
#include "core/modcreatedns.h"

#include "editor/formwidgets.h"
#include "core/vbcontrols.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>
#include <memory>

// Gives the tests ShowPage itself, so they can pass page numbers that belong to no tab, such as 0
// and 3. Another test program defines a struct of the same name with other members; each has its
// own main, so the two are never linked together.
struct DataRecordTestAccess {
    static void ShowPage(DataRecord& window, int16_t page) { window.ShowPage(page); }
};

namespace {

// The field that has the focus (an editable combo box, not its line edit).
QWidget* FocusField()
{
    QWidget* focus = QApplication::focusWidget();
    // The step up to the parent makes the result comparable with the object names in the tests,
    // which are those of the combo boxes. Without any focus the result is null.
    if (focus && qobject_cast<QComboBox*>(focus->parentWidget()))
        return focus->parentWidget();
    return focus;
}

void PressEnter(QWidget* field)
{
    QTest::keyClick(field, Qt::Key_Return);
    QApplication::processEvents(); // the queued move of the focus
}

} // namespace

class EditingAidsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<EditorFixture> fixture_;

    EditorFixture& F() { return *fixture_; }
    // Before Open this fills the tables the window reads; after Open it drops a table to make the
    // window's next query fail.
    void Exec(const QString& sql, const QVariantList& parameters = {}) { F().Component().ExecReport(sql, parameters); }

private slots:
    void init()
    {
        fixture_ = std::make_unique<EditorFixture>();
    }
    void cleanup() { fixture_.reset(); }

    void phraseHints_data()
    {
        // Rows follow from the search as the expected hints show it: the last character of the
        // field is looked up in phrase and keyword, and each phrase found is added with a blank
        // before it. For 双肺 the 肺 finds 肺纹理增粗 and 双肺清晰, giving " 肺纹理增粗 双肺清晰".
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");  // typed at the end of the empty field
        QTest::addColumn<QString>("hints");  // the hint box afterwards
        QTest::newRow("findings: the last character") << "Text15" << "双肺" << " 肺纹理增粗 双肺清晰";
        QTest::newRow("each character replaces the hints") << "Text15" << "肺心" << " 心影不大";
        QTest::newRow("the keyword alone matches") << "Text16" << "x" << " a b";
        QTest::newRow("diagnosis") << "Text16" << "影" << " 心影不大";
        // In Text14 a field of one blank searches for 建议 and finds both phrases with that keyword.
        // Once another character stands before the blank, as in the next row, the blank itself is
        // searched and finds 'a b'.
        QTest::newRow("advice: one blank means 建议") << "Text14" << " " << " 建议复查 建议随访";
        QTest::newRow("advice ending in a blank") << "Text14" << "复 " << " a b";
        QTest::newRow("findings: a lone blank is a blank") << "Text15" << " " << " a b";
        // The expected hit and the check for no boxes together show that an apostrophe does not
        // break the SQL text.
        QTest::newRow("apostrophe is a plain character") << "Text15" << "it'" << " it's";
        // As wildcards, % and _ match all eight phrases, listed in the order of insertion.
        QTest::newRow("percent is a wildcard") << "Text15" << "%" << " 肺纹理增粗 心影不大 建议复查 a b it's 双肺清晰 建议随访 未见骨折";
        QTest::newRow("underscore is a wildcard") << "Text16" << "_" << " 肺纹理增粗 心影不大 建议复查 a b it's 双肺清晰 建议随访 未见骨折";
        QTest::newRow("nothing found") << "Text15" << "无" << "";
        // 肺 alone would give two hints. The line break typed after it becomes the last character,
        // matches nothing and empties the box.
        QTest::newRow("a line break is the last character") << "Text15" << "肺\r" << "";
    }
    void phraseHints()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, hints);
        // The order of these rows fixes the order of the hints expected above. The doubled
        // apostrophe is SQL's way to write it's.
        Exec(QStringLiteral("insert into zymc (name, fl) values ('肺纹理增粗', '肺'), ('心影不大', '心'), "
                            "('建议复查', '建议'), ('a b', 'x'), ('it''s', 'y'), ('双肺清晰', '肺'), "
                            "('建议随访', '建议'), ('未见骨折', '骨')"));
        auto window = F().Open(QStringLiteral("CT"), QStringLiteral("insert"));
        auto* box = window->findChild<QPlainTextEdit*>(field);
        box->setFocus();
        // Typed one at a time so that the hints are searched after each character, as for a user.
        // Return needs a real key press, since TypeText sends key code 0 with a text.
        for (const QChar c : typed) {
            if (c == u'\r')
                QTest::keyClick(box, Qt::Key_Return);
            else
                TypeText(box, QString(c));
        }
        QCOMPARE(window->Ui().Textmc->toPlainText(), hints);
        QCOMPARE(F().Boxes().size(), 0);
    }

    void noHintsWithoutInput_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("text"); // set by code
        QTest::newRow("a report only shown") << false << "肺";
        QTest::newRow("a field cleared") << true << "";
    }
    void noHintsWithoutInput()
    {
        QFETCH(bool, enabled);
        QFETCH(QString, text);
        Exec(QStringLiteral("insert into zymc (name, fl) values ('肺纹理增粗', '肺')"));
        auto window = F().Open(QStringLiteral("CT"), QStringLiteral("insert"));
        QPlainTextEdit* findings = window->Ui().Text15;
        // Hints must be there first, or the empty box at the end would prove nothing.
        SetTextOf(findings, QStringLiteral("双肺"));
        QCOMPARE(window->Ui().Textmc->toPlainText(), QStringLiteral(" 肺纹理增粗"));
        findings->setEnabled(enabled);
        // No query at all: a broken phrase table would show an error box.
        Exec(QStringLiteral("drop table zymc"));
        SetTextOf(findings, text);
        QCOMPARE(window->Ui().Textmc->toPlainText(), QString());
        QCOMPARE(F().Boxes().size(), 0);
    }

    void failingHintQuery()
    {
        auto window = F().Open(QStringLiteral("CT"), QStringLiteral("insert"));
        // The old text shows that a failed query also empties the hint box.
        SetTextOf(window->Ui().Textmc, QStringLiteral("old"));
        Exec(QStringLiteral("drop table zymc"));
        SetTextOf(window->Ui().Text16, QStringLiteral("肺"));
        const QList<MsgBoxRecord> boxes = F().TakeBoxes();
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].prompt.contains(QStringLiteral("zymc")), qPrintable(boxes[0].prompt));
        QCOMPARE(boxes[0].title, QStringLiteral("错误"));
        // The mask 0xF0 keeps the icon bits of the button value, so the test does not depend on
        // which buttons the box has.
        QCOMPARE(boxes[0].buttons & 0xF0, int(vb::vbCritical));
        QCOMPARE(window->Ui().Textmc->toPlainText(), QString());
    }

    void enterMovesOn_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("visits"); // the focus after each Enter, from Text1
        // The order is that of the form, not of the numbers: Text12 comes before Text11. A CR
        // report has three more fields, Combo4 to Combo6, between head and tail, so it makes 24
        // stops and MR makes 21.
        const QStringList head{"Text1", "Text2", "Text3", "ComboAge", "Text5", "Text6", "Text7", "Text17", "Text8",
                               "Text18", "Text19", "Text9", "Text10", "Text12", "Text11", "Text13"};
        const QStringList tail{"Combo7", "Combopart", "Combojs", "Text22", "Text15"};
        QTest::newRow("CR") << "CR" << head + QStringList{"Combo4", "Combo5", "Combo6"} + tail;
        QTest::newRow("MR") << "MR" << head + tail;
    }
    void enterMovesOn()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, visits);
        auto window = F().Open(type, QStringLiteral("insert"));
        QWidget* first = window->findChild<QWidget*>(visits.first());
        first->setFocus();
        QApplication::processEvents();
        QCOMPARE(FocusField(), first);
        for (int i = 1; i < visits.size(); ++i) {
            QWidget* from = FocusField();
            PressEnter(from);
            QWidget* now = FocusField();
            QVERIFY2(now && now->objectName() == visits[i],
                     qPrintable(QStringLiteral("Enter in %1 went to %2, not %3")
                                    .arg(from->objectName(), now ? now->objectName() : QStringLiteral("nothing"), visits[i])));
        }
        // Enter in the findings makes a new line and stays there.
        QPlainTextEdit* findings = window->Ui().Text15;
        TypeText(findings, QStringLiteral("a"));
        PressEnter(findings);
        QCOMPARE(FocusField(), findings);
        QCOMPARE(findings->toPlainText(), QStringLiteral("a\n"));
        // Enter reached the combo boxes as well, and put nothing into their lists.
        QCOMPARE(window->Ui().Text3->count(), 2);
        // An editable QComboBox by default adds its text to the list on Return, which would make
        // these counts grow.
        QCOMPARE(window->Ui().Text19->count(), 2);
    }

    void physiciansByDepartment()
    {
        // Codes are compared as numbers, so department 012 owns the physicians with ksid 12. A1 is
        // no number and brings the full list, although 李医师 carries the same code.
        Exec(QStringLiteral("insert into section (ksid, ksname) values ('012', '放射科'), ('7', '内科'), ('A1', '外科')"));
        Exec(QStringLiteral("insert into doctor (dcid, dcname, ksid) values ('1', '赵医师', '12'), ('2', '钱医师', '7'), "
                            "('3', '孙医师', '12'), ('4', '李医师', 'A1')"));
        auto window = F().Open(QStringLiteral("CT"), QStringLiteral("insert"));
        QComboBox* department = window->Ui().Text6;
        QComboBox* physician = window->Ui().Text7;
        const QStringList all{"赵医师", "钱医师", "孙医师", "李医师"};
        QCOMPARE(Items(physician), all);
        // A name that is in no list, so that its survival after each step shows that the edit text
        // is kept apart from the items.
        SetTextOf(physician, QStringLiteral("周医师"));

        struct Step {
            const char* what;
            std::function<void()> act;
            QStringList expected;
        };
        // The steps run in this order on one window, so each starts from the list the former one
        // left. Typing comes after 内科 to show the list growing from one name back to four.
        const QList<Step> steps{
            {"choose 放射科 (code 012 -> 12)", [&] { department->setCurrentIndex(0); emit department->activated(0); },
             {"赵医师", "孙医师"}},
            {"choose 内科", [&] { department->setCurrentIndex(1); emit department->activated(1); }, {"钱医师"}},
            {"type into the department", [&] { department->setFocus(); TypeText(department, QStringLiteral("科")); },
             all},
            {"choose a department whose code is no number", [&] { department->setCurrentIndex(2); emit department->activated(2); },
             all},
        };
        for (const Step& step : steps) {
            step.act();
            QVERIFY2(Items(physician) == step.expected, step.what);
            QCOMPARE(TextOf(physician), QStringLiteral("周医师")); // only the list changes
        }
        QCOMPARE(F().Boxes().size(), 0);
    }

    void physiciansQueryFails()
    {
        Exec(QStringLiteral("insert into doctor (dcid, dcname, ksid) values ('1', '赵医师', '12')"));
        auto window = F().Open(QStringLiteral("CT"), QStringLiteral("insert"));
        QCOMPARE(Items(window->Ui().Text7), QStringList{"赵医师"});
        Exec(QStringLiteral("drop table doctor"));
        SetTextOf(window->Ui().Text6, QStringLiteral("放射科"));
        const QList<MsgBoxRecord> boxes = F().TakeBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].title, QStringLiteral("错误"));
        QCOMPARE(Items(window->Ui().Text7), QStringList{"赵医师"}); // left as it was
    }

    void pages_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("imagePage"); // Picpic and strip A visible, strip B hidden
        QTest::addColumn<bool>("changes");
        QTest::newRow("1 text page") << 1 << false << true;
        QTest::newRow("2 image page") << 2 << true << true;
        QTest::newRow("3 nothing") << 3 << false << false;
        QTest::newRow("0 nothing") << 0 << false << false;
    }
    void pages()
    {
        QFETCH(int, page);
        QFETCH(bool, imagePage);
        QFETCH(bool, changes);
        auto window = F().Open(QStringLiteral("CT"), QStringLiteral("insert"));
        const DataRecordUi& ui = window->Ui();
        // Visibility is asked relative to the window, so it does not depend on the window itself
        // being on the screen.
        const auto visible = [&](QWidget* w) { return w->isVisibleTo(window.get()); };
        const QList<QWidget*> stripA{ui.Shapea1, ui.Shapea2, ui.Linea1, ui.Linea2};
        const QList<QWidget*> stripB{ui.Shapeb1, ui.Shapeb2, ui.Lineb1, ui.Lineb2};
        // From the other page, so that a page that does nothing shows.
        DataRecordTestAccess::ShowPage(*window, page == 2 ? 1 : 2);
        const bool before = visible(ui.Picpic);
        DataRecordTestAccess::ShowPage(*window, int16_t(page));
        // Pages 0 and 3 start from page 2, so before is true and must stay true; their imagePage
        // value is not used. Page 1 also starts from page 2 and must hide Picpic.
        const bool image = changes ? imagePage : before;
        QCOMPARE(visible(ui.Picpic), image);
        for (QWidget* w : stripA)
            QVERIFY2(visible(w) == image, qPrintable(w->objectName()));
        for (QWidget* w : stripB)
            QVERIFY2(visible(w) == !image, qPrintable(w->objectName()));
        for (QWidget* w : {ui.Picdata, ui.Picdata2, ui.Picmc})
            QVERIFY(visible(w));
    }

    void tabClicks()
    {
        auto window = F().Open(QStringLiteral("CT"), QStringLiteral("insert"));
        const DataRecordUi& ui = window->Ui();
        QVERIFY(!ui.Picpic->isVisibleTo(window.get()));
        QTest::mouseClick(ui.Labelshape2, Qt::LeftButton);
        QVERIFY(ui.Picpic->isVisibleTo(window.get()));
        QVERIFY(!ui.Shapeb1->isVisibleTo(window.get()));
        QTest::mouseClick(ui.Labelshape1, Qt::LeftButton);
        QVERIFY(!ui.Picpic->isVisibleTo(window.get()));
        QVERIFY(ui.Shapeb1->isVisibleTo(window.get()));
    }

    void separators_data()
    {
        QTest::addColumn<QString>("strip");
        QTest::addColumn<bool>("greyLine");
        QTest::newRow("menu strip: white and grey") << "Picmenu" << true;
        QTest::newRow("tool strip: white") << "Pictool" << false;
    }
    void separators()
    {
        QFETCH(QString, strip);
        QFETCH(bool, greyLine);
        auto window = F().Open(QStringLiteral("CT"), QStringLiteral("insert"));
        QWidget* widget = window->findChild<QWidget*>(strip);
        // RGB32 gives each pixel an alpha of 0xFF, as qRgb does, so the values can be compared
        // directly.
        const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const int h = image.height();
        const QRgb background = qRgb(0xE0, 0xE0, 0xE0);
        // Sample the columns that no child covers.
        QList<int> columns;
        for (int x = 0; x < image.width(); ++x)
            if (!widget->childAt(x, h - 1) && !widget->childAt(x, h - 2) && !widget->childAt(x, h - 3))
                columns << x;
        // Without enough free columns the loop below would pass with nothing checked.
        QVERIFY(columns.size() > 10);
        for (int x : columns) {
            // At 15 twips a pixel, 10 twips up falls into the last row and 30 twips up is two
            // pixels up, which is row h - 2.
            QCOMPARE(image.pixel(x, h - 1), qRgb(0xFF, 0xFF, 0xFF));           // 10 twips up
            QCOMPARE(image.pixel(x, h - 2), greyLine ? qRgb(0x80, 0x80, 0x80) : background); // 30 twips up
            QCOMPARE(image.pixel(x, h - 3), background);
        }
    }
};

QTEST_MAIN(EditingAidsTest)
#include "editingaids_test.moc"
