// The bar under the mouse: the N / F / D pictures of its elements, the minimise, maximise,
// restore and close buttons, the double click, the drag, the events it raises and the buttons
// that bMin and bClose hide.
#include "titlebarfixture.h"

#include <QTimer>
#include <QWindow>

namespace {

// Opaque and all different, so the colour read at an element's centre tells which picture it shows
// at that moment.
constexpr QRgb kN = 0xFF102030, kF = 0xFF405060, kD = 0xFF708090;
constexpr QRgb kMaxN = 0xFFAA0000, kRestoreN = 0xFF00AA00;

// The handler appends to names and args together, so args[i] holds the arguments of the event
// names[i].
struct Events {
    QStringList names;
    QList<QList<VbVariant>> args;
    QPoint windowPosAtMouseDown;
};

// A shown, sizable form with the bar attached to it.
struct AttachedBar : BarOnForm {
    // With attach false the bar gets no window, the case of the withoutAWindow tests. Border style
    // 2 is sizable and 3 is fixed. QVERIFY returns from the constructor when it fails, so the bar
    // is then neither attached nor bound.
    explicit AttachedBar(bool attach = true, int borderStyle = 2)
    {
        form.SetBorderStyle(borderStyle);
        // The tests count on these numbers: the drag starts from 100,100, and x 300 is bare bar,
        // between the title icon at 8 and the minimise button at 544 (600 px wide, button size
        // 16).
        form.setGeometry(100, 100, 600, 300);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        if (attach)
            bar.SetFrm(Window());
        // The spelling counts: the name given here is also what the handler records, so the
        // expected lists say "Mouseup" with a small u.
        for (const char* event : {"MouseDown", "Mouseup", "Click"}) {
            const QString name = QString::fromLatin1(event);
            // The handler keeps this, so an AttachedBar has to stay where it was built, neither
            // copied nor moved.
            controls.Bind(QStringLiteral("UCtitlebar1"), name, [this, name](EventArgs a) {
                events.names << name;
                events.args << QList<VbVariant>(a.begin(), a.end());
                // Read inside the handler, so it tells where the window stood when the event came,
                // which the position after the test's last step could not.
                if (name == QLatin1String("MouseDown"))
                    events.windowPosAtMouseDown = form.pos();
            });
        }
    }
    Events events;
};

// A picture object of another library: only its Handle and Type, by IPictureDisp's ids.
class ForeignPicture final : public DispatchImpl<> {
public:
    explicit ForeignPicture(vb::Picture picture)
        : DispatchImpl(Table())
        , picture_(std::move(picture))
    {
    }

protected:
    // The table lists the ids 0 and 3, so whatever is not 0 here is Type. Handle goes out as a
    // Long and Type as an Integer.
    void Dispatch(DISPID id, MemberKind, std::span<VbVariant>, VbVariant* result) override
    {
        *result = id == 0 ? VbVariant(int32_t(picture_.Handle())) : VbVariant(int16_t(picture_.Type()));
    }

private:
    static const TypeTable& Table()
    {
        // Built on the first call and shared by later objects. Table() is static because the
        // constructor hands it to the base class before picture_ exists.
        static const TypeTable table(QStringLiteral("Picture"), {
            {0, QStringLiteral("Handle"), MemberKind::PropGet, {}, {}},
            {3, QStringLiteral("Type"), MemberKind::PropGet, {}, {}},
        });
        return table;
    }
    vb::Picture picture_;
};

QPoint Centre(QWidget* w)
{
    // In the widget's own coordinates, as Press, Move and Release get them: a 15 x 15 element
    // gives 7,7.
    return w->rect().center();
}

} // namespace

// QtTest runs each private slot as a test, once per row of the slot with the same name and _data.
// The tests build their own fixture, so no window state or picture passes from one row to the
// next.
class TitlebarBehaviourTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before the tests, which need the library registered to create a bar. If it fails,
    // QtTest runs none of them.
    void initTestCase()
    {
        QString error;
        QVERIFY2(RegisterTitlebarLibrary(&error), qPrintable(error));
    }

    // The steps are played in order on the title icon, and shown is the picture after the last
    // one. withF false leaves the F picture out, to show what the bar falls back to.
    void picturesFollowTheMouse_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("withF");
        QTest::addColumn<QRgb>("shown");
        QTest::newRow("left press shows D") << QStringList{"press"} << true << kD;
        QTest::newRow("right press changes nothing") << QStringList{"press-right"} << true << kN;
        QTest::newRow("hover shows F") << QStringList{"hover"} << true << kF;
        QTest::newRow("hover without F keeps N") << QStringList{"hover"} << false << kN;
        // The move does not count as hovering while a button is down; otherwise the icon would
        // turn from D to F under a held press.
        QTest::newRow("moving with a button held keeps D") << QStringList{"press", "move-held"} << true << kD;
        QTest::newRow("release shows F") << QStringList{"press", "release"} << true << kF;
        // D must not stay once the button is up, so without an F picture the release goes back to
        // N.
        QTest::newRow("release without F shows N") << QStringList{"press", "release"} << false << kN;
        // The release does not look at where the pointer is: F shows although it is off the icon,
        // until the bar itself gets a move or a paint.
        QTest::newRow("release outside shows F") << QStringList{"press", "release-outside"} << true << kF;
        QTest::newRow("a move over the bar resets N") << QStringList{"hover", "bar-move"} << true << kN;
        QTest::newRow("a move over the bar with a button held resets N") << QStringList{"press", "bar-move-held"} << true << kN;
        QTest::newRow("a paint of the bar resets N") << QStringList{"hover", "repaint"} << true << kN;
        // The counterpart of the bar-move rows: N comes back through a move or a paint of the bar,
        // not through the icon's own Leave event.
        QTest::newRow("leaving straight out of the bar keeps F") << QStringList{"hover", "leave"} << true << kF;
    }
    void picturesFollowTheMouse()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, withF);
        QFETCH(QRgb, shown);
        AttachedBar f;
        // The title icon: it has all three pictures and no action.
        f.bar.SetImageTitleN(SolidPicture(kN));
        // An empty DispatchRef puts Nothing, which is how a form leaves out the F picture.
        f.bar.SetImageTitleF(withF ? SolidPicture(kF) : DispatchRef());
        f.bar.SetImageTitleD(SolidPicture(kD));
        QWidget* icon = f.Element("Image1");
        // Fixes the starting point, so that a row expecting N at the end knows it began there.
        QCOMPARE(CentreOf(icon), kN);
        // A new step word in the rows needs its own branch in this chain.
        for (const QString& step : steps) {
            if (step == "press")
                Press(icon, Centre(icon));
            else if (step == "press-right")
                Press(icon, Centre(icon), Qt::RightButton);
            else if (step == "hover")
                Move(icon, Centre(icon));
            else if (step == "move-held")
                Move(icon, Centre(icon) + QPoint(1, 0), Qt::LeftButton);
            else if (step == "release")
                Release(icon, Centre(icon));
            else if (step == "release-outside")
                Release(icon, QPoint(200, 10)); // the release goes to the pressed element
            else if (step == "bar-move")
                Move(f.Widget(), QPoint(300, 10));
            else if (step == "bar-move-held")
                Move(f.Widget(), QPoint(300, 10), Qt::LeftButton);
            else if (step == "repaint")
                f.Widget()->repaint();
            else if (step == "leave") {
                // Sent straight to the icon, so that the bar gets no move along with it, which
                // would reset the picture and hide what this step tests.
                QEvent leave(QEvent::Leave);
                QApplication::sendEvent(icon, &leave);
            }
        }
        QCOMPARE(CentreOf(icon), shown);
        // No step on the icon may act on the window: it stays normal (0) and loaded.
        QCOMPARE(f.form.WindowState(), 0);
        QVERIFY(f.form.IsLoaded());
    }

    // The states are 0 normal, 1 minimised and 2 maximised. Image3 is both the maximise and the
    // restore button, and the state before the click decides which: 0 goes to 2, 2 goes to 0, and
    // 1 stays.
    void buttonsActOnTheWindow_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<int>("stateBefore");
        QTest::addColumn<int>("stateAfter");
        QTest::addColumn<bool>("unloaded");
        QTest::newRow("minimise") << "Image2" << 0 << 1 << false;
        QTest::newRow("maximise") << "Image3" << 0 << 2 << false;
        QTest::newRow("restore") << "Image3" << 2 << 0 << false;
        QTest::newRow("maximise while minimised does nothing") << "Image3" << 1 << 1 << false;
        QTest::newRow("close unloads") << "Image4" << 0 << 0 << true;
        QTest::newRow("the icon does nothing") << "Image1" << 0 << 0 << false;
    }
    void buttonsActOnTheWindow()
    {
        QFETCH(QString, element);
        QFETCH(int, stateBefore);
        QFETCH(int, stateAfter);
        QFETCH(bool, unloaded);
        AttachedBar f;
        f.form.SetWindowState(stateBefore);
        // The window system may report a new state later, so this polls while events run. Clicking
        // earlier could let the button act on the old state.
        QTRY_COMPARE(f.form.WindowState(), stateBefore);
        QWidget* button = f.Element(qPrintable(element));
        Press(button, Centre(button));
        Release(button, Centre(button));
        QTRY_COMPARE(f.form.WindowState(), stateAfter);
        // Both are checked: the count shows that the form was unloaded exactly once, and IsLoaded
        // that it is really gone.
        QCOMPARE(f.form.unloads, unloaded ? 1 : 0);
        QCOMPARE(f.form.IsLoaded(), !unloaded);
        // The buttons raise no events to the container.
        QVERIFY(f.events.names.isEmpty());
    }

    // Press and release both reach the pressed button, but the action also needs the release to
    // fall inside it. The close button is used since an unload by mistake is easy to see.
    void aPressOnAButtonReleasedOutsideDoesNothing()
    {
        AttachedBar f;
        f.bar.SetImageCloseN(SolidPicture(kN));
        f.bar.SetImageCloseF(SolidPicture(kF));
        f.bar.SetImageCloseD(SolidPicture(kD));
        QWidget* close = f.Element("Image4");
        Press(close, Centre(close));
        QCOMPARE(CentreOf(close), kD);
        // Left of the button, whose own x starts at 0. The picture still goes from D to F, as on
        // any release, while the form stays loaded.
        Release(close, QPoint(-50, 5));
        QCOMPARE(CentreOf(close), kF);
        QVERIFY(f.form.IsLoaded());
        QCOMPARE(f.form.unloads, 0);
    }

    // Before frm is set the buttons have no window to act on, so clicks and the double click must
    // pass without an error and leave the form alone.
    void withoutAWindowTheButtonsDoNothing()
    {
        AttachedBar f(false);
        for (const char* name : {"Image2", "Image3", "Image4"}) {
            QWidget* button = f.Element(name);
            Press(button, Centre(button));
            Release(button, Centre(button));
        }
        SendMouse(f.Widget(), QEvent::MouseButtonDblClick, QPoint(300, 10), Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(f.form.WindowState(), 0);
        QVERIFY(f.form.IsLoaded());
    }

    // The bar picks the maximise or the restore picture, and the tip with it, when it paints.
    // Image3 must therefore be read after a repaint that follows the change of state.
    void theMaximiseButtonFollowsTheWindowStateAtThePaint_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QRgb>("picture");
        QTest::addColumn<QString>("tip");
        QTest::newRow("maximised: restore") << 2 << kRestoreN << "还原";
        QTest::newRow("normal: maximise") << 0 << kMaxN << "最大化";
        // Minimised: the pictures and the tip stay as the last paint chose them (restore).
        QTest::newRow("minimised: unchanged") << 1 << kRestoreN << "还原";
    }
    void theMaximiseButtonFollowsTheWindowStateAtThePaint()
    {
        QFETCH(int, state);
        QFETCH(QRgb, picture);
        QFETCH(QString, tip);
        AttachedBar f;
        f.bar.SetImageMaxN(SolidPicture(kMaxN));
        f.bar.SetImageRestoreN(SolidPicture(kRestoreN));
        QWidget* max = f.Element("Image3");
        QCOMPARE(CentreOf(max), kMaxN); // an ImageMaxN put shows at once
        // Each row passes through maximised first. The minimised row needs that: the restore
        // picture is then the last choice, and keeping it can be told from going back to the
        // maximise picture.
        f.form.SetWindowState(2);
        f.Widget()->repaint();
        QCOMPARE(CentreOf(max), kRestoreN);
        f.form.SetWindowState(state);
        QTRY_COMPARE(f.form.WindowState(), state);
        f.Widget()->repaint();
        QCOMPARE(CentreOf(max), picture);
        QCOMPARE(max->toolTip(), tip);
    }

    void aPictureObjectOfAnotherLibraryShows()
    {
        AttachedBar f;
        // The new object starts with a reference held by its creator. The Release below gives that
        // one up, after which the DispatchRef keeps the object alive.
        auto* foreign = new ForeignPicture(vb::Picture::FromImage(SolidImage(kD, 15, 15)));
        const DispatchRef picture(foreign);
        foreign->Release();
        f.bar.SetImageCloseN(picture);
        // The bar answers the very object it was given, not a picture of its own made from it.
        QCOMPARE(f.bar.ImageCloseN().get(), picture.get());
        QCOMPARE(CentreOf(f.Element("Image4")), kD);
    }

    // The put goes to the element directly, without asking for the window state, so the restore
    // picture chosen by the repaint gives way to the new one.
    void aMaxPutShowsAtOnceEvenWhenMaximised()
    {
        AttachedBar f;
        f.bar.SetImageRestoreN(SolidPicture(kRestoreN));
        f.form.SetWindowState(2);
        f.Widget()->repaint();
        f.bar.SetImageMaxN(SolidPicture(kMaxN));
        QCOMPARE(CentreOf(f.Element("Image3")), kMaxN);
    }

    // Three conditions must hold for a toggle: bMax is on, the border is sizable (2, not 3) and
    // the window is not minimised. The last three rows break one condition each.
    void doubleClickTogglesMaximise_data()
    {
        QTest::addColumn<bool>("bMax");
        QTest::addColumn<int>("borderStyle");
        QTest::addColumn<int>("stateBefore");
        QTest::addColumn<int>("stateAfter");
        QTest::newRow("sizable: maximise") << true << 2 << 0 << 2;
        QTest::newRow("sizable: restore") << true << 2 << 2 << 0;
        QTest::newRow("minimised stays") << true << 2 << 1 << 1;
        QTest::newRow("fixed border: nothing") << true << 3 << 0 << 0;
        QTest::newRow("no maximise button: nothing") << false << 2 << 0 << 0;
    }
    void doubleClickTogglesMaximise()
    {
        QFETCH(bool, bMax);
        QFETCH(int, borderStyle);
        QFETCH(int, stateBefore);
        QFETCH(int, stateAfter);
        AttachedBar f(true, borderStyle);
        f.bar.SetBMax(bMax);
        f.form.SetWindowState(stateBefore);
        QTRY_COMPARE(f.form.WindowState(), stateBefore);
        const QPoint pos = f.form.pos();
        // A point between the title icon and the buttons, so the double click goes to the bar
        // itself.
        SendMouse(f.Widget(), QEvent::MouseButtonDblClick, QPoint(300, 10), Qt::LeftButton, Qt::LeftButton);
        QTRY_COMPARE(f.form.WindowState(), stateAfter);
        QCOMPARE(f.events.names, QStringList()); // no second press, no drag
        // The position is compared where the window stayed normal: a maximised or minimised window
        // may well report another one.
        if (stateBefore == stateAfter && stateAfter == 0)
            QCOMPARE(f.form.pos(), pos);
    }

    // Unlike the double click, the button does not ask for the border style: a fixed window (3) is
    // maximised too.
    void theMaximiseButtonWorksOnAFixedWindow()
    {
        AttachedBar f(true, 3);
        QWidget* max = f.Element("Image3");
        Press(max, Centre(max));
        Release(max, Centre(max));
        QTRY_COMPARE(f.form.WindowState(), 2);
    }

    void aDoubleClickOnAButtonActsOnce()
    {
        AttachedBar f;
        QWidget* max = f.Element("Image3");
        Press(max, Centre(max));
        Release(max, Centre(max));
        // Qt sends a double click as press, release, double click, release. If the second half
        // counted as another click, the state would go 0, 2 and back to 0.
        SendMouse(max, QEvent::MouseButtonDblClick, Centre(max), Qt::LeftButton, Qt::LeftButton);
        Release(max, Centre(max));
        QTRY_COMPARE(f.form.WindowState(), 2);
        // Gives a late second toggle time to arrive; the check before it could have passed on the
        // way from 2 back to 0.
        QTest::qWait(10);
        QCOMPARE(f.form.WindowState(), 2);
    }

    void pressingTheBarDragsTheWindow_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<int>("vbButton");
        QTest::newRow("left") << Qt::LeftButton << 1;
        QTest::newRow("right") << Qt::RightButton << 2;
    }
    // The press starts a move that runs its own event loop and returns when the button is
    // released. The test queues the mouse moves and the release beforehand, or mousePress would
    // wait for them without end.
    void pressingTheBarDragsTheWindow()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(int, vbButton);
        AttachedBar f;
        QTRY_COMPARE(f.form.pos(), QPoint(100, 100));
        QWindow* window = f.form.windowHandle();
        const QPoint press(300, 10);
        // Taken before the drag, as a fixed point of the screen: the window moves under the
        // pointer, so its local coordinates change with each step.
        const QPoint pressGlobal = f.form.mapToGlobal(press);
        bool released = false;
        // The lambda uses the test's locals by reference, which holds because mousePress returns
        // only after the move has ended.
        QTimer::singleShot(0, &f.form, [&] { // inside the move
            QTest::mouseMove(window, window->mapFromGlobal(pressGlobal + QPoint(10, 5)));
            QTest::mouseMove(window, window->mapFromGlobal(pressGlobal + QPoint(30, 20)));
            QTest::mouseRelease(window, button, {}, window->mapFromGlobal(pressGlobal + QPoint(30, 20)));
            released = true;
        });
        QTest::mousePress(window, button, Qt::ShiftModifier, press);
        // True only if the timer ran inside mousePress, which shows that the press really waited
        // for the move.
        QVERIFY(released);
        // The pointer went 30 right and 20 down from the press, so 100,100 becomes 130,120.
        QTRY_COMPARE(f.form.pos(), QPoint(130, 120));
        // MouseDown comes once the move has ended; the move took the release.
        QCOMPARE(f.events.names, QStringList{"MouseDown"});
        QCOMPARE(f.events.windowPosAtMouseDown, QPoint(130, 120));
        const QList<VbVariant>& a = f.events.args[0];
        QVERIFY(a[0] == VbVariant(int16_t(vbButton)));
        QVERIFY(a[1] == VbVariant(int16_t(1))); // Shift
        // Twips at 15 to the pixel: 300 gives 4500 and 10 gives 150. It is the point of the press,
        // not of the release 30 px further on.
        QVERIFY(a[2] == VbVariant(float(300 * 15)));
        QVERIFY(a[3] == VbVariant(float(10 * 15)));
    }

    // With no window there is no move to take the release, so it reaches the bar, which raises
    // Mouseup and then, if the release is on the bar, Click.
    void withoutAWindowThePressOnlyRaisesItsEvents()
    {
        AttachedBar f(false);
        Press(f.Widget(), QPoint(300, 10));
        Release(f.Widget(), QPoint(300, 10));
        Press(f.Widget(), QPoint(300, 10), Qt::RightButton);
        Release(f.Widget(), QPoint(-5, 10), Qt::RightButton); // released off the bar: no click
        QCOMPARE(f.events.names, (QStringList{"MouseDown", "Mouseup", "Click", "MouseDown", "Mouseup"}));
        QCOMPARE(f.form.pos(), QPoint(100, 100));
        // Index 3 is the second MouseDown, after the three events of the left click; 2 is the
        // right button.
        QVERIFY(f.events.args[3][0] == VbVariant(int16_t(2)));
    }

    void bCloseAndBMinHideTheirButtonsAtOnce_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("element");
        QTest::newRow("bClose") << "bClose" << "Image4";
        QTest::newRow("bMin") << "bMin" << "Image2";
    }
    void bCloseAndBMinHideTheirButtonsAtOnce()
    {
        QFETCH(QString, property);
        QFETCH(QString, element);
        AttachedBar f;
        QWidget* button = f.Element(qPrintable(element));
        const QRect place = button->geometry();
        const QRect others = f.Element("Image3")->geometry();
        // Put by name through the dispatch interface, as a form would do it, so one test body
        // serves both properties.
        f.bar.Object().Put(property, false);
        QVERIFY(button->isHidden());
        QCOMPARE(f.Element("Image3")->geometry(), others); // no new layout
        f.bar.Object().Put(property, true);
        QVERIFY(button->isVisible());
        // The button comes back in its old place: hiding it had not moved it either.
        QCOMPARE(button->geometry(), place);
    }
};

// QTEST_MAIN makes the QApplication that widgets need. The class with Q_OBJECT is defined in this
// .cpp, so its .moc has to be included after it.
QTEST_MAIN(TitlebarBehaviourTest)
#include "titlebar_behaviour_test.moc"
