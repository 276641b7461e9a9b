// The report window's road on a real X server: key presses come from another client (xdotool),
// so the hot keys go through the server's grabs. Another client in front keeps the keys from
// acting and does not get them either; once the report window has closed it gets them again.
// Templates on that road: F10 on a report being written opens the template manager, a click on a
// category and on "载入模板" append the template to the report unsaved; "设为模板" and "保存模板"
// add the report as a template to the tree; F10 on a saved report only says why it does nothing.
#include "msgboxrecorder.h"
#include "democontent.h"
#include "forms/formbase.h"
#include "forms/msgbox.h"
#include "installedworkstation.h"
#include "xdotool.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>
#include <functional>

namespace {
// The X keysym of F2. Got() turns it into lower-case hex, so the log is searched for "press
// 0xffbf".
constexpr unsigned kKeysymF2 = 0xffbf;

using xdotool::Settle;
using xdotool::WaitFor;

// The other client: a bare X window that takes the focus and logs the keys it gets.
class OtherClient {
public:
    // Succeeds only once the client has printed "ready", so no key is sent before it can log one.
    // Each read empties the pipe, so the pieces are collected in output_.
    bool Start()
    {
        process_.start(qEnvironmentVariable("BUILD_DIR") + QStringLiteral("/tests/hotkeyclient"), {});
        return process_.waitForStarted(3000) &&
               WaitFor([this] { return output_.append(process_.readAllStandardOutput()).contains("ready"); });
    }
    // Settles first so that a key just sent can reach the client and its log. The search covers
    // everything since Start(), so a key from an earlier step would count too; use a new client
    // for a fresh answer.
    bool Got(unsigned keysym)
    {
        Settle();
        output_.append(process_.readAllStandardOutput());
        return output_.contains(QByteArray("press 0x") + QByteArray::number(keysym, 16));
    }
    // Ends the client's window and waits, since a QProcess must not be destroyed while its program
    // runs.
    ~OtherClient()
    {
        process_.kill();
        process_.waitForFinished(3000);
    }

private:
    QProcess process_;
    QByteArray output_;
};
// Shows the window and waits until it has the focus.
bool Activate(QWidget* window)
{
    window->show();
    window->activateWindow();
    // Sets the input focus directly at the server, which works without a window manager;
    // activateWindow() alone may not.
    xdotool::Run({QStringLiteral("windowfocus"), QString::number(window->winId())});
    return WaitFor([window] { return QGuiApplication::focusWindow() == window->windowHandle(); });
}

// A left click of the X server in the middle of a rectangle of the widget.
void Click(QWidget* widget, const QRect& place)
{
    const QPoint at = widget->mapToGlobal(place.center());
    xdotool::Run({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
             QStringLiteral("1")});
}

void Click(QWidget* widget)
{
    Click(widget, widget->rect());
}

// Expands the tree and clicks the node of that text.
void ClickNode(QTreeWidget* tree, const QString& text)
{
    // An item under a collapsed parent has no visible rectangle to click.
    tree->expandAll();
    Settle();
    // The item's rectangle is in viewport coordinates, so the click is mapped through viewport()
    // and not through the tree itself.
    Click(tree->viewport(), tree->visualItemRect(tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive).value(0)));
}

template <class W>
W* Field(QWidget* form, const char* name)
{
    // Null when no child has both this name and type W, so W must be the control's class or one of
    // its bases.
    return form->findChild<W*>(QString::fromLatin1(name));
}

// Text edits return bare "\n" while the database texts hold "\r\n"; this brings both to one form.
// The input must not contain "\r\n" already, or the "\r" would double.
QString CrLf(QString text)
{
    return text.replace(u'\n', QStringLiteral("\r\n"));
}

} // namespace

// CreateReport runs the modal hook, which runs drive_ on the report window before the call
// returns. The steps therefore note what they saw in locals, and the test checks them afterwards.
class X11RoadTest : public QObject {
    Q_OBJECT
    InstalledWorkstation installed_;
    MsgBoxRecorder boxes_;
    // Either may be empty; the hook then just unloads the form.
    std::function<void(FormBase*)> drive_, manager_; // the report window's step, the template manager's

    // QVERIFY2 leaves only this function, so after a failed statement the caller still goes on,
    // with the failure recorded.
    void Exec(const QString& sql)
    {
        auto connection = installed_.OpenReports();
        ado::Error error;
        qint64 rows = 0;
        QVERIFY2(connection->Execute(sql, {}, &rows, &error), qPrintable(error.description));
    }

private slots:
    void initTestCase()
    {
        // A skip here skips every test of the class.
        if (const char* missing = xdotool::Missing())
            QSKIP(missing);
        QString error;
        QVERIFY2(installed_.SetUp(&error), qPrintable(error));
        // The three rows make one path through the template tree: part 1 holds category 10, which
        // holds template 5. The last query of the template test tells a newly saved template from
        // this one by the id 5.
        Exec(QStringLiteral("insert into bodypart (partid, partname, Modality) values (1, '胸部', 'CR')"));
        Exec(QStringLiteral("insert into assortpart (assortid, assortname, partid) values (10, '胸片', 1)"));
        // char(13, 10) puts a line break inside the findings, so loading the template also shows
        // how line ends are carried over.
        Exec(QStringLiteral("insert into templet (mbid, assortid, checkname, checksymptom, checkconclusion, obligate1) "
                            "values (5, 10, '胸部正位', '两肺纹理清晰。' || char(13, 10) || '心影不大。', '未见异常。', "
                            "'正常胸片')"));
        // Runs the step for the form in the same call. It can be entered again while it runs: F10
        // pressed within drive_ opens the template manager, whose step then runs inside the report
        // window's.
        FormBase::SetModalHook([this](FormBase* form) {
            if (drive_ && form->objectName() == u"DataRecord")
                drive_(form);
            else if (manager_ && form->objectName() == u"FrmMBmanager")
                manager_(form);
            // Also closes a form whose step left it open or that had no step.
            form->Unload();
            return 0;
        });
    }

    void cleanupTestCase()
    {
        // The hook captures this object, so it has to go before the object does.
        FormBase::SetModalHook(nullptr);
    }

    void keysFromTheServer()
    {
        const QString study = demo::StudyUid(2);
        // A QVERIFY inside the lambda would leave only the lambda, hence these flags. They start
        // as false, so a step that never ran fails the checks that expect true.
        bool focused = false, enterMoved = false, saved = false, otherGotF2 = false, newRanBehindOther = false;
        bool closed = false;
        QString savedKey;
        drive_ = [&](FormBase* form) {
            form->show();
            form->activateWindow();
            focused = WaitFor([] {
                return QGuiApplication::focusWindow() && QGuiApplication::focusWindow()->title() == u"Lumora Report";
            });
            auto field = [form](const char* name) { return form->findChild<QWidget*>(QString::fromLatin1(name)); };
            field("Text1")->setFocus();
            xdotool::Run({QStringLiteral("key"), QStringLiteral("Return")});
            enterMoved = WaitFor([&] { return QApplication::focusWidget() == field("Text2"); }, 1500);
            if (!enterMoved)
                qWarning("focus after Enter: %s", QApplication::focusWidget()
                                                      ? qPrintable(QApplication::focusWidget()->objectName())
                                                      : "none");
            // Only the keys under test go through the server; the texts are set directly.
            qobject_cast<QComboBox*>(field("Combopart"))->setEditText(QStringLiteral("胸部"));
            qobject_cast<QPlainTextEdit*>(field("Text15"))->setPlainText(QStringLiteral("两肺纹理清晰。"));
            qobject_cast<QPlainTextEdit*>(field("Text16"))->setPlainText(QStringLiteral("心肺未见异常。"));
            field("Text15")->setFocus();
            xdotool::Run({QStringLiteral("key"), QStringLiteral("F5")});
            // UpdateIdout is blank until the report is saved, then holds its key.
            saved = WaitFor([form] { return !form->property("UpdateIdout").toString().trimmed().isEmpty(); });
            savedKey = form->property("UpdateIdout").toString();

            // Another client in front: F2 neither reaches it nor starts a new report here.
            {
                // The inner scope ends this client before the report window takes the focus back.
                OtherClient other;
                if (other.Start()) {
                    // A null focus window means that no window of this application has the focus.
                    WaitFor([] { return QGuiApplication::focusWindow() == nullptr; }, 1000);
                    xdotool::Run({QStringLiteral("key"), QStringLiteral("F2")});
                    otherGotF2 = other.Got(kKeysymF2);
                    // Read after Got(), which has let the events arrive. Text1 should be disabled
                    // after the save; if it were enabled, F2 would have started a new report.
                    newRanBehindOther = field("Text1")->isEnabled();
                }
            }
            // Without a window manager the focus comes back by the server's current time.
            xdotool::Run({QStringLiteral("windowfocus"), QString::number(form->winId())});
            if (!WaitFor([] { return QGuiApplication::focusWindow() != nullptr; }))
                qWarning("the report window did not get the focus back");
            xdotool::Run({QStringLiteral("key"), QStringLiteral("Escape")});
            closed = WaitFor([form] { return !form->isVisible(); });
        };
        QCOMPARE(installed_.Host().CreateReport(study, QStringLiteral("1")), 1);
        // The lambda refers to locals of this function, so it must not outlive them.
        drive_ = nullptr;
        // first() needs a non-empty list, and the macro may evaluate its message even when the
        // check passes.
        QVERIFY2(boxes_.isEmpty(), boxes_.isEmpty() ? "" : qPrintable(boxes_.first().prompt));
        QVERIFY(focused);
        QVERIFY(enterMoved);
        QVERIFY(saved);
        QVERIFY(!otherGotF2);
        QVERIFY(!newRanBehindOther);
        QVERIFY(closed);

        // The window has gone: the other client gets F2 again.
        OtherClient after;
        QVERIFY(after.Start());
        xdotool::Run({QStringLiteral("key"), QStringLiteral("F2")});
        // Also shows that the client does log F2, which gives the earlier negative check its
        // meaning.
        QVERIFY(after.Got(kKeysymF2));

        auto connection = installed_.OpenReports();
        auto rows = ado::Recordset::Create();
        ado::Error error;
        QVERIFY(rows->Open(QStringLiteral("select ctid from reports where StudyInstanceUID = ?"), {study}, connection,
                           ado::CursorType::Keyset, ado::LockType::ReadOnly, 0, &error));
        QCOMPARE(rows->RecordCount(), 1);
        // The window's key is the ctid with a space in front: a ctid of 7 gives " 7".
        QCOMPARE(u' ' + rows->Text(0), savedKey);
    }

    void templatesOnTheRoad()
    {
        boxes_.clear();
        bool reportFocused = false, managerFocused = false, loadShownOnF10 = false, closedByLoad = false;
        bool swmbShown = false, newTemplateInTree = false, closed = false;
        QStringList reportTexts;
        // Not blank on purpose: if the step never ran, the check for a blank key fails.
        QString reportKeyAfterLoad = QStringLiteral("?");
        drive_ = [&](FormBase* report) {
            reportFocused = Activate(report);
            Field<QComboBox>(report, "Combopart")->setEditText(QStringLiteral("胸部"));
            // Text already in the field shows whether loading appends or replaces.
            Field<QPlainTextEdit>(report, "Text15")->setPlainText(QStringLiteral("旧的所见"));
            Field<QWidget>(report, "Text15")->setFocus();

            // F10: pick the category, then load.
            manager_ = [&](FormBase* manager) {
                managerFocused = Activate(manager);
                loadShownOnF10 = Field<QWidget>(manager, "ButtnLoad")->isVisible();
                ClickNode(Field<QTreeWidget>(manager, "TreeView1"), QStringLiteral("胸片"));
                Click(Field<QWidget>(manager, "ButtnLoad"));
                closedByLoad = WaitFor([manager] { return !manager->isVisible(); });
            };
            // manager_ must be set before this key. The fields are read right after it, so the
            // manager has to be finished by the time Run returns.
            xdotool::Run({QStringLiteral("key"), QStringLiteral("F10")});
            reportTexts = QStringList{Field<QComboBox>(report, "Combopart")->currentText(),
                                      Field<QLineEdit>(report, "Text21")->text(),
                                      CrLf(Field<QPlainTextEdit>(report, "Text15")->toPlainText()),
                                      CrLf(Field<QPlainTextEdit>(report, "Text16")->toPlainText())};
            // Taken now, because the F5 further down fills the key.
            reportKeyAfterLoad = report->property("UpdateIdout").toString();

            // "设为模板": choose where the template belongs and save it.
            manager_ = [&](FormBase* manager) {
                Activate(manager);
                swmbShown = true;
                auto* part = Field<QComboBox>(manager, "Combopart");
                part->setCurrentIndex(part->findText(QStringLiteral("胸部")));
                // setCurrentIndex() does not emit activated(), which Qt sends for a user's choice,
                // so it is emitted by hand. The part comes first, before the category is looked
                // up.
                emit part->activated(part->currentIndex());
                auto* category = Field<QComboBox>(manager, "Comboassort");
                category->setCurrentIndex(category->findText(QStringLiteral("胸片")));
                emit category->activated(category->currentIndex());
                Click(Field<QWidget>(manager, "ButtnSave"));
                ClickNode(Field<QTreeWidget>(manager, "TreeView1"), QStringLiteral("胸片"));
                auto* grid = manager->findChild<QWidget*>(QStringLiteral("MSHFlexGrid1"));
                // The category began with the one seeded template; the saved one is the second.
                newTemplateInTree = grid && grid->property("rowCount").toInt() == 2;
                Click(Field<QWidget>(manager, "ButtnQuit"));
            };
            Activate(report);
            Click(Field<QWidget>(report, "ButtnSwmb"));

            // Saved, the report is no longer being written: F10 only tells why.
            manager_ = nullptr;
            Activate(report);
            Field<QWidget>(report, "Text15")->setFocus();
            xdotool::Run({QStringLiteral("key"), QStringLiteral("F5")});
            // F10 must find the report already saved, so the key waits for it.
            WaitFor([report] { return !report->property("UpdateIdout").toString().trimmed().isEmpty(); });
            xdotool::Run({QStringLiteral("key"), QStringLiteral("F10")});
            xdotool::Run({QStringLiteral("key"), QStringLiteral("Escape")});
            closed = WaitFor([report] { return !report->isVisible(); });
        };
        QCOMPARE(installed_.Host().CreateReport(demo::StudyUid(1), QStringLiteral("1")), 1);
        drive_ = nullptr;
        manager_ = nullptr;

        QVERIFY(reportFocused);
        QVERIFY(managerFocused);
        QVERIFY(loadShownOnF10);
        QVERIFY(closedByLoad);
        // The typed part is followed by two spaces and the template's part. The findings follow
        // the old text after an empty line. Text16 was empty, so it gets the conclusion with no
        // separator.
        QCOMPARE(reportTexts, (QStringList{"胸部  胸部", "胸部正位", "旧的所见\r\n\r\n两肺纹理清晰。\r\n心影不大。",
                                           "未见异常。"}));
        QVERIFY(reportKeyAfterLoad.trimmed().isEmpty()); // the hand-over saved nothing
        QVERIFY(swmbShown);
        QVERIFY(newTemplateInTree);
        QVERIFY(closed);
        // Loading and saving raised no box; the one here comes from the last F10.
        QCOMPARE(boxes_.size(), 1);
        QCOMPARE(boxes_[0].prompt, QStringLiteral("请在可编辑状态载入模板"));
        QCOMPARE(boxes_[0].title, QStringLiteral("提示"));

        auto connection = installed_.OpenReports();
        auto rows = ado::Recordset::Create();
        ado::Error error;
        QVERIFY(rows->Open(QStringLiteral("select assortid, checkname, checksymptom, obligate1 from templet "
                                          "where mbid <> 5"),
                           {}, connection, ado::CursorType::Keyset, ado::LockType::ReadOnly, 0, &error));
        QCOMPARE(rows->RecordCount(), 1);
        QCOMPARE(rows->Field(0).toLongLong(), 10);
        QCOMPARE(rows->Text(1), QStringLiteral("胸部正位"));
        QCOMPARE(rows->Text(2), QStringLiteral("旧的所见\r\n\r\n两肺纹理清晰。\r\n心影不大。"));
        // The new template's obligate1 equals the conclusion text, unlike the seeded row, which
        // has a text of its own there.
        QCOMPARE(rows->Text(3), QStringLiteral("未见异常。"));
    }
};

QTEST_MAIN(X11RoadTest)
#include "x11road_test.moc"
