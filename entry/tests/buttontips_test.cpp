// Every colour button of every window shows the tip its window gives it: a button left with the
// stored default tip would show "0" under the pointer.
#include "catalog/catalogwindows.h"
#include "catalog/frmmbmanager.h"
#include "catalog/grideditor.h"
#include "core/frmabout.h"
#include "core/frmjcpz.h"
#include "core/frmpassword.h"
#include "activex/controlcontainer.h"
#include "core/openreport.h"
#include "describedprinters.h"
#include "editorfixture.h"
#include "entry/login.h"
#include "printing/frmprintset.h"
#include "printing/frmreport.h"
#include "statistics/frmtj2.h"
#include "statistics/frmtjpset.h"

#include <QDate>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// The saved report a print preview is opened for.
class ShownReport : public OpenReport {
public:
    // Empty until initTestCase stores the fixture report's key. UpdateIdout reads it at call time,
    // so a preview made later sees the filled value.
    QString key;
    QString UpdateIdout() const override { return key; }
};

// A window made, shown and loaded as its opener does it.
template <class Form>
std::unique_ptr<FormBase> Loaded(std::unique_ptr<Form> form)
{
    // The window is shown before EnsureLoaded, the reverse of the order in the Escape test. After
    // both calls the caller can count on finished controls and tips.
    form->show();
    form->EnsureLoaded();
    // The pointer to the concrete form converts to one to FormBase, and the caller becomes the
    // sole owner of the window.
    return form;
}

// For windows that depend on a report type: SetOpenStatus must come before Loaded, because the
// load may already read the type.
template <class Form>
std::unique_ptr<FormBase> OfType(const QString& type)
{
    auto form = std::make_unique<Form>();
    form->SetOpenStatus(type);
    return Loaded(std::move(form));
}

using Opener = std::function<std::unique_ptr<FormBase>(EditorFixture&, ShownReport&)>;

} // namespace

// QTest keeps the column's values in QVariant, which needs the type declared. The macro has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Opener)

class ButtonTipsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<DescribedPrinters> printers_;
    // Declared after printers_, so that even without cleanupTestCase the members are destroyed in
    // the right order: fixture first, then printers.
    std::unique_ptr<EditorFixture> fixture_;
    ShownReport report_;

private slots:
    void initTestCase()
    {
        // The described printers are in place before the fixture and before the first print window
        // is made.
        printers_ = std::make_unique<DescribedPrinters>(
            QList<DescribedPrinter>{{QStringLiteral("Laser"), {{QStringLiteral("A4"), 9}}, 9}});
        fixture_ = std::make_unique<EditorFixture>();
        const qint64 ctid = fixture_->InsertReport(
            {{"obligate5", "CR0001"}, {"brname", "王某"}, {"sex", "男"}, {"Modality", "CR"},
             {"rpdate", QDate::currentDate().toString("yyyy-MM-dd")}, {"checksymptom", "两肺纹理清晰。"}});
        // The key is the report's number with a leading space: a ctid of 7 gives " 7".
        report_.key = QStringLiteral(" %1").arg(ctid);
    }
    void cleanupTestCase()
    {
        // Reverse of initTestCase: the fixture goes while the described printers still exist.
        fixture_.reset();
        printers_.reset();
    }

    void noButtonShowsTheStoredDefault_data()
    {
        // The rows carry functions, not windows. Each window is made only when its own row runs,
        // so no two rows' windows are alive together.
        QTest::addColumn<Opener>("open");
        QTest::newRow("login") << Opener([](EditorFixture&, ShownReport&) { return Loaded(std::make_unique<login>()); });
        QTest::newRow("password") << Opener([](EditorFixture&, ShownReport&) { return Loaded(std::make_unique<FrmPassword>()); });
        QTest::newRow("parameters") << Opener([](EditorFixture&, ShownReport&) { return OfType<FrmJCpz>(QStringLiteral("CR")); });
        QTest::newRow("about") << Opener([](EditorFixture&, ShownReport&) { return Loaded(std::make_unique<FrmAbout>()); });
        // Opened with "update" and the stored key, so this row looks at the buttons of a saved
        // report rather than a new one.
        QTest::newRow("report window") << Opener([](EditorFixture& fixture, ShownReport& report) -> std::unique_ptr<FormBase> {
            return fixture.Open(QStringLiteral("CR"), QStringLiteral("update"), report.key);
        });
        // Walks the enum by its integer values with both ends included, so a catalog window
        // numbered outside Departments to Categories gets no row from here.
        for (int w = int(CatalogWindow::Departments); w <= int(CatalogWindow::Categories); ++w)
            QTest::newRow(qPrintable(CatalogSpec(CatalogWindow(w)).formName)) << Opener([w](EditorFixture&, ShownReport&) {
                // w is captured by value: the lambda runs long after the loop has ended.
                auto window = std::make_unique<GridEditor>(CatalogSpec(CatalogWindow(w)));
                window->SetOpenStatus(QStringLiteral("CR"));
                return Loaded(std::move(window));
            });
        QTest::newRow("template manager") << Opener([](EditorFixture&, ShownReport&) {
            // The template manager takes its type through a static call, which has to precede the
            // construction.
            FrmMBmanager::SetOpenModality(QStringLiteral("CR"));
            return Loaded(std::make_unique<FrmMBmanager>());
        });
        QTest::newRow("print preview") << Opener([](EditorFixture&, ShownReport& report) {
            // The preview receives the address of the test's own report_ member, which outlives
            // the window.
            auto preview = std::make_unique<Frmreport>(&report);
            preview->SetOpenStatus(QStringLiteral("CR"));
            return Loaded(std::move(preview));
        });
        QTest::newRow("print layout") << Opener([](EditorFixture&, ShownReport&) { return OfType<Frmprintset>(QStringLiteral("CR")); });
        QTest::newRow("statistics") << Opener([](EditorFixture&, ShownReport&) { return OfType<FrmTJ2>(QStringLiteral("CR")); });
        QTest::newRow("statistics print settings")
            << Opener([](EditorFixture&, ShownReport&) { return Loaded(std::make_unique<FrmTJpset>()); });
    }
    void noButtonShowsTheStoredDefault()
    {
        QFETCH(Opener, open);
        std::unique_ptr<FormBase> window = open(*fixture_, report_);
        QVERIFY(window && window->IsLoaded());
        // Counted so that a window in which no colour button is found fails instead of passing
        // with nothing checked.
        int buttons = 0;
        for (const ControlContainer* controls : window->findChildren<ControlContainer*>())
            for (const ControlSite* site : controls->Sites()) {
                // Other controls, such as title bars, are passed over. ProgIDs do not depend on
                // case, hence the insensitive comparison.
                if (site->ProgId().compare(QStringLiteral("huebtn.qnhuebtn"), Qt::CaseInsensitive) != 0)
                    continue;
                ++buttons;
                // The tip belongs to the site's extender, not to the button control itself.
                const vb::Result<VbVariant> tip = site->ExtenderGet(QStringLiteral("TipText"));
                QVERIFY2(tip, qPrintable(site->Name()));
                QVERIFY2(vb::CStr(*tip) != QLatin1String("0"), qPrintable(site->Name() + QStringLiteral(" shows the tip \"0\"")));
            }
        QVERIFY(buttons > 0);
        window->Unload();
        // The result is dropped: boxes raised while a window opened or closed do not decide this
        // test.
        fixture_->TakeBoxes();
    }
};

QTEST_MAIN(ButtonTipsTest)
#include "buttontips_test.moc"
