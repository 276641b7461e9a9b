/*
 * Tests the control container with a real test control that is registered and then created by its
 * ProgID. Before each test init sets up a fresh registry directory, a COM apartment, a form and a
 * container, in that order; cleanup destroys the form before it leaves the apartment, so the
 * controls go while COM is still initialized. The tests drive a control from two sides, through
 * its ControlSite and through its own dispatch interface, and check that properties, events,
 * ambient values and access keys cross between them.
 */
#include "activex/controlcontainer.h"
#include "activex/dispatchref.h"
#include "testcontrol.h"
#include "com/registration.h"
#include "win/windowservices.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

using namespace testctl;

namespace {

const QString kProgId = QString::fromUtf16(kTestControlProgId);

// DispatchRef holds its own reference to the control, so a kept one can outlive the site.
DispatchRef Dispatch(const ControlSite* site)
{
    return DispatchRef(site->Control().Dispatch());
}

} // namespace

class ContainerTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> registry_;
    // Owns the container, which is created as its child, so controls_ is valid only while the form
    // lives.
    std::unique_ptr<QWidget> form_;
    ControlContainer* controls_ = nullptr;

    ControlSite* AddNew(const QString& name, const QRect& extent = QRect(0, 0, 1500, 375))
    {
        QString error;
        ControlSite* site = controls_->AddNew(kProgId, name, extent, &error);
        if (!site)
            qWarning("%s", qPrintable(error));
        return site;
    }

private slots:
    void init()
    {
        registry_ = std::make_unique<QTemporaryDir>();
        // Must be set before the class is registered, so that the registration goes into this
        // test's own directory.
        qputenv("REPCORE_REGISTRY", registry_->path().toUtf8());
        QCOMPARE(RegisterClass({CLSID_ActiveXTestControl, kProgId, QStringLiteral("test control"),
                                QStringLiteral(TESTCONTROL_PATH)}),
                 S_OK);
        CoInitialize(nullptr);
        form_ = std::make_unique<QWidget>();
        form_->resize(400, 300);
        controls_ = new ControlContainer(form_.get());
    }
    void cleanup()
    {
        form_.reset(); // takes the container and its controls with it
        // A test may have left the apartment already, as createNeedsAnApartment does, so the depth
        // is read instead of assuming one CoInitialize.
        while (CoApartmentDepth() > 0)
            CoUninitialize();
        // Error info left by one test must not be read by the next.
        ClearErrorInfo();
    }

    void createByProgId_data()
    {
        QTest::addColumn<QString>("progId");
        QTest::addColumn<bool>("created");
        QTest::newRow("as registered") << kProgId << true;
        QTest::newRow("other case") << QStringLiteral("工程1.ucTESTctl") << true;
        QTest::newRow("not registered") << QStringLiteral("工程1.UCother") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void createByProgId()
    {
        QFETCH(QString, progId);
        QFETCH(bool, created);
        QString error;
        const ControlHolder holder = CreateControl(progId, form_.get(), QStringLiteral("ctl1"), nullptr, &error);
        QCOMPARE(bool(holder), created);
        if (!created) {
            QVERIFY(error.contains(progId));
            QVERIFY(!holder.Control());
            return;
        }
        QVERIFY(holder.Control());
        QCOMPARE(holder.Widget()->parentWidget(), form_.get());
        QCOMPARE(holder.Widget()->objectName(), QStringLiteral("ctl1"));
        QVERIFY(DispatchRef(holder.Dispatch()).Get(kUserMode) == VbVariant(false)); // no site
    }

    void createNeedsAnApartment()
    {
        CoUninitialize();
        QString error;
        QVERIFY(!CreateControl(kProgId, form_.get(), QStringLiteral("ctl1"), nullptr, &error));
        QVERIFY2(error.contains(QStringLiteral("CoInitialize")), qPrintable(error));
    }

    void loadAndSave()
    {
        ControlDesign design{kProgId, QStringLiteral("cmdSave"), QRect(150, 300, 1500, 375), {}};
        design.bag.Write(QStringLiteral("caption"), "保存", "标题").Check(); // stored in lower case
        // Both names differ in case from the control's own, and both values differ from the
        // defaults given here, 标题 and 16; a value equal to its default would not be stored.
        design.bag.Write(QStringLiteral("SIZE"), int16_t(20), int16_t(16)).Check();
        StoredFont font{QStringLiteral("黑体"), 12, true, false, false, false, 134};
        design.bag.WriteFont(QStringLiteral("Font"), font, StoredFont{});
        QString error;
        ControlSite* site = controls_->Add(design, &error);
        QVERIFY2(site, qPrintable(error));
        QVERIFY(Dispatch(site).Get(QStringLiteral("Caption")) == VbVariant("保存"));
        QVERIFY(Dispatch(site).Get(kSize) == VbVariant(int16_t(20)));
        QVERIFY(Dispatch(site).Get(kFontName) == VbVariant("黑体"));
        QVERIFY(!site->IsDirty());

        ControlDesign saved;
        QVERIFY2(controls_->SaveDesign(site, &saved, &error), qPrintable(error));
        QCOMPARE(saved.progId, kProgId);
        QCOMPARE(saved.name, QStringLiteral("cmdSave"));
        QCOMPARE(saved.extent, design.extent);
        // The three properties given in the design are the ones that differ from their defaults;
        // the control's others leave no entry.
        QCOMPARE(saved.bag.Entries().size(), 3);
        QVERIFY(saved.bag.Read(QStringLiteral("Caption"), "") == VbVariant("保存"));
        QCOMPARE(saved.bag.ReadFont(QStringLiteral("font"), StoredFont{}), font);

        // Back to the defaults: nothing is stored.
        Dispatch(site).Put(kCaption, "标题");
        Dispatch(site).Put(kSize, int16_t(16));
        QVERIFY(controls_->SaveDesign(site, &saved, &error));
        // saved is reused, so this also shows that the entries of the first save don't linger.
        QCOMPARE(saved.bag.Entries().size(), 1); // the font
    }

    void newInstanceTakesTheAmbientFont()
    {
        QFont ambient(QStringLiteral("WenQuanYi Micro Hei"));
        ambient.setPointSizeF(10.5);
        controls_->SetAmbientFont(ambient);
        ControlSite* site = AddNew(QStringLiteral("ctl1"));
        QVERIFY(site);
        QVERIFY(Dispatch(site).Get(kFontName) == VbVariant(ambient.family()));
        QVERIFY(Dispatch(site).Get(kCaption) == VbVariant("标题"));
        QVERIFY(Dispatch(site).Get(kTipText) == VbVariant("0"));
        ControlDesign saved;
        QVERIFY(controls_->SaveDesign(site, &saved, nullptr));
        // The ambient font is not StoredFont's default, yet no entry appears: a font taken from
        // the form is not saved as the control's own choice.
        QVERIFY(saved.bag.IsEmpty());
    }

    void addFailures()
    {
        QVERIFY(AddNew(QStringLiteral("ctl1")));
        QString error;
        // Control names are unique without regard to case, so CTL1 clashes with ctl1.
        QVERIFY(!controls_->AddNew(kProgId, QStringLiteral("CTL1"), QRect(), &error));
        QVERIFY(error.contains(QStringLiteral("already")));
        QVERIFY(!controls_->AddNew(QStringLiteral("no.such"), QStringLiteral("ctl2"), QRect(), &error));

        // An error of the control's Load reaches the container; nothing stays behind.
        ControlDesign bad{kProgId, QStringLiteral("ctl3"), QRect(), {}};
        // The bag takes the text as it is; "abc" fails only when the control needs a number from
        // it during Load.
        bad.bag.Write(QStringLiteral("Size"), "abc", int16_t(16)).Check();
        QVERIFY(!controls_->Add(bad, &error));
        QVERIFY2(error.contains(QStringLiteral("error 13")), qPrintable(error));
        QCOMPARE(controls_->Sites().size(), 1);
        QVERIFY(!controls_->Site(QStringLiteral("ctl3")));
        QCOMPARE(form_->findChildren<QWidget*>().size(), 1);
    }

    void extender()
    {
        ControlSite* site = AddNew(QStringLiteral("cmd1"), QRect(150, 300, 1500, 375));
        QVERIFY(site);
        QWidget* widget = site->Control().Widget();
        // Extents use 15 units to a pixel: 150 / 15 = 10, 300 / 15 = 20, 1500 / 15 = 100, 375 / 15
        // = 25.
        QCOMPARE(widget->geometry(), QRect(10, 20, 100, 25));
        QCOMPARE(site->Left(), 150);
        QCOMPARE(site->Height(), 375);
        QVERIFY(*site->ExtenderGet(QStringLiteral("name")) == VbVariant("cmd1"));
        QVERIFY(*site->ExtenderGet(QStringLiteral("WIDTH")) == VbVariant(1500.0f));
        // The form is not shown in this test, so this is the control's own setting, not whether it
        // can be seen on screen.
        QVERIFY(*site->ExtenderGet(QStringLiteral("Visible")) == VbVariant(true));
        QCOMPARE(site->Parent(), form_.get());

        QVERIFY(site->ExtenderPut(QStringLiteral("Left"), int32_t(300)).ok());
        QCOMPARE(widget->x(), 20);
        QCOMPARE(site->Left(), 300);
        QCOMPARE(site->ExtenderPut(QStringLiteral("Name"), "x").error().number, 383);
        QCOMPARE(site->ExtenderPut(QStringLiteral("Width"), "wide").error().number, vb::kErrTypeMismatch);
        QVERIFY(site->ExtenderPut(QStringLiteral("visible"), false).ok());
        // isHidden() is used because isVisible() would be false anyway under a form that is not
        // shown.
        QVERIFY(widget->isHidden());
        QVERIFY(*site->ExtenderGet(QStringLiteral("Visible")) == VbVariant(false));

        // The control resized its own widget: the extender follows.
        widget->resize(61, 21);
        // 61 * 15 = 915 and 21 * 15 = 315: the extent follows the widget's new size and is not
        // kept from AddNew.
        QCOMPARE(site->Width(), 915);
        QCOMPARE(site->Height(), 315);
    }

    void extenderForwardsUnknownNames()
    {
        ControlSite* site = AddNew(QStringLiteral("cmd1"));
        QVERIFY(site);
        QVERIFY(*site->ExtenderGet(QStringLiteral("TipText")) == VbVariant("0")); // a new button's tip
        QVERIFY(site->ExtenderPut(QStringLiteral("tiptext"), "保存报告").ok());
        QVERIFY(*site->ExtenderGet(QStringLiteral("TIPTEXT")) == VbVariant("保存报告"));
        // The control's own way there: it reads TipText through its site's extender.
        QVERIFY(Dispatch(site).Call(kExtenderTip) == VbVariant("保存报告"));
        // A name that neither the extender nor the control knows fails, and a value that the
        // control refuses fails with the control's own error number.
        QCOMPARE(site->ExtenderGet(QStringLiteral("NoSuchProperty")).error().number, vb::kErrNoSuchMember);
        QCOMPARE(site->ExtenderPut(QStringLiteral("Size"), int16_t(-1)).error().number, vb::kErrInvalidPropertyValue);
    }

    void ambientUserMode()
    {
        QVERIFY(controls_->UserMode());
        ControlSite* running = AddNew(QStringLiteral("ctl1"));
        QVERIFY(Dispatch(running).Get(kUserMode) == VbVariant(true));
        controls_->SetUserMode(false); // design time: the property-page tool
        // The control made before the switch must see the new mode too, not just one created
        // afterwards.
        QVERIFY(Dispatch(running).Get(kUserMode) == VbVariant(false));
        QVERIFY(Dispatch(AddNew(QStringLiteral("ctl2"))).Get(kUserMode) == VbVariant(false));
    }

    void propertyChangesAreCounted()
    {
        ControlSite* site = AddNew(QStringLiteral("ctl1"));
        QVERIFY(!site->IsDirty());
        Dispatch(site).Put(kCaption, "a");
        Dispatch(site).Put(QStringLiteral("size"), int16_t(3));
        Dispatch(site).Put(kTipText, "tip"); // notifies without a name
        VbVariant negative[] = {int16_t(-1)};
        // The refused value raises an error and must not appear in the list below.
        QVERIFY(!Dispatch(site).TryInvoke(kSize, MemberKind::PropPut, negative).ok());
        Dispatch(site).Put(kCaption, "b");
        // One entry per successful put, in order: the second Caption is not merged with the first,
        // and "size" comes out as the control spells it.
        QCOMPARE(site->PropertyChanges(),
                 (QStringList{QStringLiteral("Caption"), QStringLiteral("Size"), QString(), QStringLiteral("Caption")}));
        QVERIFY(site->IsDirty());
        site->ClearDirty();
        QVERIFY(site->PropertyChanges().isEmpty());
    }

    void eventsReachTheBoundHandler()
    {
        ControlSite* site = AddNew(QStringLiteral("menubutton1"));
        AddNew(QStringLiteral("other"));
        QList<VbVariant> seen;
        int otherCalls = 0;
        controls_->Bind(QStringLiteral("MenuButton1"), QStringLiteral("mousedown"), [&](EventArgs args) {
            seen = QList<VbVariant>(args.begin(), args.end());
        });
        controls_->Bind(QStringLiteral("other"), QStringLiteral("MouseDown"), [&] { ++otherCalls; });
        QVERIFY(Dispatch(site).Call(kFire, {int16_t(1)}) == VbVariant(false)); // no Closing handler: not cancelled
        QCOMPARE(seen, (QList<VbVariant>{int16_t(1), int16_t(0), 1.5f, 2.5f}));
        QCOMPARE(otherCalls, 0);

        // A by-reference argument changed by the handler reaches the control.
        controls_->Bind(QStringLiteral("menubutton1"), QStringLiteral("Closing"), [](EventArgs args) { args[0] = true; });
        // Fire returns what Closing left in its argument: false when no handler ran, true after
        // this handler set it.
        QVERIFY(Dispatch(site).Call(QStringLiteral("Fire"), {int16_t(2)}) == VbVariant(true));

        // An error of the handler comes back to the control, which raises it to its caller.
        controls_->Bind(QStringLiteral("menubutton1"), QStringLiteral("Closing"),
                        [](EventArgs) { throw vb::MakeError(vb::kErrInvalidCall); });
        VbVariant button[] = {int16_t(1)};
        // TryInvoke returns the error instead of throwing it, so its number can be compared.
        const auto outcome = Dispatch(site).TryInvoke(kFire, MemberKind::Method, button);
        QCOMPARE(outcome.error().number, vb::kErrInvalidCall);

        controls_->Events().Unbind(QStringLiteral("MENUBUTTON1"), QStringLiteral("closing"));
        QVERIFY(!controls_->Events().IsBound(QStringLiteral("menubutton1"), QStringLiteral("Closing")));
        QVERIFY(Dispatch(site).Call(kFire, {int16_t(1)}) == VbVariant(false));
    }

    void accessKeys()
    {
        ControlSite* a = AddNew(QStringLiteral("a"));
        ControlSite* b = AddNew(QStringLiteral("b"));
        ControlSite* c = AddNew(QStringLiteral("c"));
        Dispatch(a).Put(kKeys, "F");
        Dispatch(b).Put(kKeys, "^f5"); // every character is a key
        Dispatch(c).Put(kKeys, "x");
        QCOMPARE(b->AccessKeys(), QStringLiteral("^f5"));
        auto presses = [](ControlSite* s) { return vb::CLng(Dispatch(s).Get(kAccessKeyCount)); };

        QVERIFY(controls_->HandleAccessKey(QLatin1Char('f'))); // both claim F: the first in tab order
        // a was created first and claims F; b's lower-case f matches as well but gets nothing.
        QCOMPARE(presses(a), 1);
        QCOMPARE(presses(b), 0);
        QVERIFY(controls_->HandleAccessKey(QLatin1Char('5')));
        QCOMPARE(presses(b), 1);

        a->Control().Widget()->setEnabled(false); // a disabled control takes no key
        QVERIFY(controls_->HandleAccessKey(QLatin1Char('F')));
        // b counts '5' once and then the F that a can't take: 1 + 1 = 2.
        QCOMPARE(presses(b), 2);
        a->Control().Widget()->setEnabled(true);
        a->SetVisible(false); // nor a hidden one
        QVERIFY(controls_->HandleAccessKey(QLatin1Char('F')));
        QCOMPARE(presses(b), 3);
        a->SetVisible(true);
        for (ControlSite* s : {a, b, c}) // setTabOrder leaves widgets without focus where they are
            s->Control().Widget()->setFocusPolicy(Qt::TabFocus);
        QWidget::setTabOrder(b->Control().Widget(), a->Control().Widget()); // tab order, not creation order
        QVERIFY(controls_->HandleAccessKey(QLatin1Char('F')));
        // b now comes before a, so it takes F although a is enabled and visible again; a stays at
        // its first press.
        QCOMPARE(presses(b), 4);
        QCOMPARE(presses(a), 1);

        QVERIFY(!controls_->HandleAccessKey(QLatin1Char('Q')));
        controls_->SetUserMode(false);
        // c claims x, but outside user mode access keys do nothing.
        QVERIFY(!controls_->HandleAccessKey(QLatin1Char('x')));
        QCOMPARE(presses(c), 0);
    }

    void altKeyOnTheForm()
    {
        ControlSite* c = AddNew(QStringLiteral("c"));
        Dispatch(c).Put(kKeys, "X");
        form_->show();
        form_->activateWindow();
        // Waits until the form is really active: activateWindow() only asks for it, and the window
        // system may answer later.
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        QTest::keyClick(form_.get(), Qt::Key_X, Qt::AltModifier);
        QCOMPARE(vb::CLng(Dispatch(c).Get(kAccessKeyCount)), 1);
        QTest::keyClick(form_.get(), Qt::Key_X); // without Alt: nothing
        Dispatch(c).Put(kKeys, "");
        QTest::keyClick(form_.get(), Qt::Key_X, Qt::AltModifier); // the key is no longer claimed
        QCOMPARE(vb::CLng(Dispatch(c).Get(kAccessKeyCount)), 1);
    }

    void parentEnabledFollowsTheModalStack()
    {
        ControlSite* site = AddNew(QStringLiteral("cmd1"));
        auto parentEnabled = [&] { return vb::CBool(Dispatch(site).Get(kParentEnabled)); };
        QVERIFY(parentEnabled());
        QWidget dialog;
        // The dialog is never shown; being on the modal stack is enough to make the parent count
        // as disabled. It is popped again before it is destroyed.
        PushModalWindow(&dialog); // a modal window above the form
        QVERIFY(!parentEnabled());
        PopModalWindow(&dialog);
        QVERIFY(parentEnabled());
        // Disabling the form itself counts as well, without a modal window.
        form_->setEnabled(false);
        QVERIFY(!parentEnabled());
    }

    void teardownReleasesTheControls()
    {
        ControlSite* site = AddNew(QStringLiteral("ctl1"));
        // QPointer turns null by itself when the widget is destroyed, which is how the end of the
        // control is seen below.
        const QPointer<QWidget> widget = site->Control().Widget();
        DispatchRef kept(site->Control().Dispatch()); // a proxy that outlives the form's container
        // QObject's destructor takes the container off the form's child list, so cleanup does not
        // delete it a second time.
        delete controls_;
        QVERIFY(widget); // the proxy still holds the control
        // A sited control reports true here by default, so false shows that it no longer asks the
        // deleted container.
        QVERIFY(kept.Get(kUserMode) == VbVariant(false)); // detached from its site
        kept = DispatchRef();
        QVERIFY(!widget); // the last reference took the control and its widget
    }
};

QTEST_MAIN(ContainerTest)
#include "container_test.moc"
