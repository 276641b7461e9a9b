// The reference-data commands of the demo's report window on a real X server. Each window is
// opened by its hot key or, without one, through the report window's own menu, all pressed by
// another client (xdotool); the entry is typed by xdotool too and saved and the window quit by
// clicks on its buttons. Once the window has closed the report window offers the new entry.
#include "democontent.h"
#include "forms/formbase.h"
#include "installedworkstation.h"
#include "modaldriver.h"
#include "msgboxrecorder.h"
#include "formtesting.h"
#include "xdotool.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

namespace {

// Where the report window shows the new entry once the command's window has closed.
enum class Offered {
    PickList, // an entry of the report window's box
    Hint,     // a hint for text typed into the findings
    Stored,   // nowhere in the report window: a row of the table
};

struct Case {
    const char* keys; // the hot key, or the menu's hot key then the keys that choose the item
    const char* form; // the window it opens
    QList<std::pair<const char*, QString>> typed; // field, text typed after New (a pick: its entry to choose)
    const char* pick; // the pick field, when the window has one
    Offered offered;
    const char* where; // the report window's box; for Stored the check's query, bound to the typed values
    QString entry;     // what the report window offers
};

using testing::Items;

} // namespace

class X11CatalogTest : public QObject {
    Q_OBJECT
    InstalledWorkstation installed_;
    MsgBoxRecorder boxes_;
    std::unique_ptr<ModalDriver> driver_;
    std::function<void(FormBase*)> driveReport_;
    std::function<void(FormBase*)> driveCatalog_;

    // The button's widget of the window, by its name.
    static QWidget* Button(FormBase* form, const char* name)
    {
        return form->findChild<QWidget*>(QString::fromLatin1(name));
    }

    // Chooses the pick field's entry with the Down key, as a user steps through the list.
    static bool ChooseByKeys(QComboBox* box, const QString& entry)
    {
        xdotool::Click(box);
        for (int i = 0; i <= box->count() && box->currentText() != entry; ++i)
            xdotool::Keys({QStringLiteral("Down")});
        return box->currentText() == entry;
    }

    // Save and Quit clicked; true once the window has gone.
    static bool SaveAndQuit(FormBase* form)
    {
        xdotool::Click(Button(form, "ButtnSave"));
        xdotool::Click(Button(form, "ButtnQuit"));
        return xdotool::WaitFor([form] { return !form->isVisible(); });
    }

    // New, the typed values, Save, Quit; the window is gone when it returns true.
    static bool AddEntry(FormBase* form, const Case& c)
    {
        if (!xdotool::FocusWindow(form))
            return false;
        xdotool::Click(Button(form, "ButtnNew"));
        for (const auto& [field, text] : c.typed) {
            const QString name = QString::fromLatin1(field);
            if (c.pick && name == QLatin1String(c.pick)) {
                if (!ChooseByKeys(form->findChild<QComboBox*>(name), text))
                    return false;
                continue;
            }
            xdotool::Click(form->findChild<QWidget*>(name));
            xdotool::Type(text);
        }
        return SaveAndQuit(form);
    }

    // Renames the last item: its row clicked, Update, the caption typed over the old, Save, Quit.
    static bool RenameLastItem(FormBase* form, const QString& caption, QString* before)
    {
        if (!xdotool::FocusWindow(form))
            return false;
        auto* grid = form->findChild<QTableWidget*>(QStringLiteral("MSHFlexGrid1"));
        const int row = grid ? grid->rowCount() - 1 : -1;
        if (row < 0 || !grid->item(row, 1))
            return false;
        *before = grid->item(row, 1)->text();
        const QRect cell = grid->visualItemRect(grid->item(row, 1));
        xdotool::ClickAt(grid->viewport()->mapToGlobal(cell.center()));
        xdotool::Click(Button(form, "ButtnUpdate"));
        xdotool::Type(caption);
        return SaveAndQuit(form);
    }

    // Presses the command's keys and waits until its window has been driven and closed. A menu's
    // item is chosen while the pop-up tracks the keys in a loop of its own.
    static bool RunCommand(const char* command, const bool& closed)
    {
        const QStringList keys = QString::fromLatin1(command).split(u' ');
        QTimer menuKeys;
        menuKeys.setInterval(20);
        connect(&menuKeys, &QTimer::timeout, &menuKeys, [&] {
            if (QApplication::activePopupWidget()) {
                menuKeys.stop();
                xdotool::Keys(keys.mid(1));
            }
        });
        if (keys.size() > 1)
            menuKeys.start();
        xdotool::Keys({keys.first()});
        return xdotool::WaitFor([&] { return closed; }, 15000);
    }

    qint64 Count(const QString& sql, const QVariantList& parameters)
    {
        auto rows = ado::Recordset::Create();
        ado::Error error;
        if (!rows->Open(sql, parameters, installed_.OpenReports(), ado::CursorType::Keyset, ado::LockType::ReadOnly,
                        0, &error))
            return -1;
        return rows->RecordCount();
    }

private slots:
    void initTestCase()
    {
        if (const char* missing = xdotool::Missing())
            QSKIP(missing);
        QString error;
        QVERIFY2(installed_.SetUp(&error), qPrintable(error));
        driver_ = std::make_unique<ModalDriver>([this](FormBase* form) {
            if (form->objectName() == u"DataRecord") {
                if (driveReport_)
                    driveReport_(form);
            } else if (driveCatalog_) {
                form->show();
                driveCatalog_(form);
            }
            return 0;
        });
    }

    void cleanupTestCase() { driver_.reset(); }

    void commandsOfferTheirEntries()
    {
        const Case cases[] = {
            {"ctrl+k", "FrmJCsection", {{"Text1", "77"}, {"Text2", "放射二科"}}, nullptr, Offered::PickList, "Text6",
             "放射二科"},
            {"ctrl+u", "FrmJCdoctor", {{"Text1", "u77"}, {"Text2", "钱医生"}}, nullptr, Offered::PickList, "Text12",
             "钱医生"},
            {"ctrl+d", "FrmJCbgdc", {{"Text1", "d77"}, {"Text2", "孙医生"}, {"Comboks", "放射二科"}}, "Comboks",
             Offered::PickList, "Text7", "孙医生"},
            {"ctrl+j", "FrmJCsmjs", {{"Text1", "m77"}, {"Text2", "增强扫描"}}, nullptr, Offered::PickList, "Combojs",
             "增强扫描"},
            {"alt+s Down Down Down Down Down Return", "FrmJCxl", {{"Text1", "x77"}, {"Text2", "T2加权"}}, nullptr,
             Offered::PickList, "Text22", "T2加权"},
            {"ctrl+b", "FrmMBpart", {{"Text1", "膝关节"}}, nullptr, Offered::PickList, "Combopart", "膝关节"},
            {"ctrl+l", "FrmMBassort", {{"Text1", "侧位"}, {"Text2", "膝关节"}}, "Text2", Offered::Stored,
             "select * from assortpart a join bodypart p on p.partid = a.partid where a.assortname = ? and p.partname = ?",
             "侧位"},
            {"alt+m Up Return", "Frmck", {{"Text1", "肺纹理增多"}}, nullptr, Offered::Hint, "Textmc", "肺纹理增多"},
        };
        QStringList failures;
        QString renamedBefore;
        const QString renamed = QStringLiteral("部位名称");
        driveReport_ = [&](FormBase* report) {
            report->show();
            if (!xdotool::FocusWindow(report)) {
                failures << QStringLiteral("the report window got no focus");
                report->Unload();
                return;
            }
            for (const Case& c : cases) {
                QString shown;
                bool closed = false;
                driveCatalog_ = [&](FormBase* form) {
                    shown = form->objectName();
                    closed = AddEntry(form, c);
                    if (!closed)
                        form->Unload();
                };
                if (!RunCommand(c.keys, closed))
                    failures << QStringLiteral("%1: %2 did not open or close (shown: %3)").arg(c.keys, c.form, shown);
                else if (shown != QLatin1String(c.form))
                    failures << QStringLiteral("%1 opened %2, not %3").arg(c.keys, shown, c.form);
                driveCatalog_ = nullptr;
                xdotool::FocusWindow(report);

                const QString& entry = c.entry;
                switch (c.offered) {
                case Offered::PickList: {
                    const auto* box = report->findChild<QComboBox*>(QString::fromLatin1(c.where));
                    if (!box || !Items(box).contains(entry))
                        failures << QStringLiteral("%1: %2 not offered by %3 (%4)")
                                        .arg(c.form, entry, c.where, box ? Items(box).join(u' ') : QString());
                    break;
                }
                case Offered::Hint: {
                    auto* findings = report->findChild<QPlainTextEdit*>(QStringLiteral("Text15"));
                    xdotool::Click(findings);
                    xdotool::Type(QStringLiteral("两肺纹理"));
                    const auto* hints = report->findChild<QPlainTextEdit*>(QString::fromLatin1(c.where));
                    if (!xdotool::WaitFor([&] { return hints->toPlainText().contains(entry); }, 2000))
                        failures << QStringLiteral("%1: no hint %2 for \"%3\" (%4)")
                                        .arg(c.form, entry, findings->toPlainText(), hints->toPlainText());
                    break;
                }
                case Offered::Stored:
                    if (Count(QString::fromUtf8(c.where), {c.typed[0].second, c.typed[1].second}) != 1)
                        failures << QStringLiteral("%1: %2 not stored").arg(c.form, entry);
                    break;
                }
            }

            // An item renamed: the new caption of its field.
            QString shown;
            bool closed = false;
            driveCatalog_ = [&](FormBase* form) {
                shown = form->objectName();
                closed = RenameLastItem(form, renamed, &renamedBefore);
                if (!closed)
                    form->Unload();
            };
            if (!RunCommand("alt+s Up Up Return", closed) || shown != u"Frmbgxm")
                failures << QStringLiteral("项目设置: Frmbgxm did not open or close (shown: %1)").arg(shown);
            driveCatalog_ = nullptr;
            bool captioned = false;
            for (const QLabel* label : report->findChildren<QLabel*>())
                captioned = captioned || label->text() == renamed;
            if (!captioned)
                failures << QStringLiteral("项目设置: no field captioned %1 (was %2)").arg(renamed, renamedBefore);
            report->Unload();
        };
        QCOMPARE(installed_.Host().CreateReport(demo::StudyUid(2), QStringLiteral("1")), 1);
        driveReport_ = nullptr;
        QVERIFY2(failures.isEmpty(), qPrintable((failures + boxes_.Prompts()).join(u'\n')));
        QVERIFY2(boxes_.isEmpty(), qPrintable(boxes_.Prompts().join(u'\n')));
    }
};

QTEST_MAIN(X11CatalogTest)
#include "x11catalog_test.moc"
