// The button's behaviour: the mouse sequences with their events and looks, the parent form's
// Enabled and modal windows, which puts repaint, the Image put, notifications and access keys.
#include "huebtntestsupport.h"

#include "activex/stdfontobject.h"

#include "win/windowservices.h"

#include <QDialog>
#include <QPointer>

using namespace huebtntest;

namespace {

// Drives a button on a shown form with mouse events, key presses and dispatch calls, then checks
// the look it shows, how often it draws and the events it raises. AddButton gives the three looks
// different picture colours and binds handlers that append to events_; Do sends one step, and
// LookOf reads the look back from one rendered pixel. Paint counters are created right before the
// action they measure, since earlier puts may draw as well. init builds a new fixture and button
// for each test function and data row, so hover state and changed properties do not carry over.
constexpr COLORREF kP = 0x0000C0;
// A COLORREF keeps red in its low byte, so 0x0000C0 is red, 0x00C000 green and 0xC00000 blue. The
// three must stay different, or LookOf would take one look for another.
constexpr COLORREF kPmove = 0x00C000;
constexpr COLORREF kPdown = 0xC00000;

enum class Act { MoveTo, Press, Release, DoubleClick, Leave };

// One action and what must hold right after it. Rows fill the fields by position, so moving or
// inserting a field shifts the tables. Leave ignores at, and MoveTo ignores button.
struct Step {
    Act act;
    QPointF at;
    Qt::MouseButton button = Qt::NoButton;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    int look;       // the look shown afterwards (0 normal, 1 mouse over, 2 pressed)
    // An exact count: a step that draws twice fails just like one that should draw and does not.
    int paints;     // how often the step drew the button
    // Events in the order raised, each closed by a semicolon. The numbers after a mouse event are
    // button, shift state, x and y.
    QString events; // what it raised
};

// The name labels the data row; the steps run in order on one button, so each starts from the
// state the previous one left.
struct Scenario {
    const char* name;
    QList<Step> steps;
};

// Two points inside, so that a move can stay within the button, and one to the right of its
// 60-pixel width.
const QPointF kIn(20, 24);
const QPointF kIn2(30, 30);
const QPointF kOut(80, 24);

// The button is 60 x 49 pixels.
const QList<Scenario>& Scenarios()
{
    // Buttons are reported as 1 left, 2 right, 4 middle; the shift state adds 1 for Shift, 2 for
    // Control and 4 for Alt, so Shift with Control gives 3. A left release inside raises Click
    // before MouseUp; outside it draws once and raises nothing. Right and middle raise their
    // events without a Click or a new look. A press does not count as hovering: after a press with
    // no move before it, the next move still draws look 1, whereas after a hover it draws nothing.
    static const QList<Scenario> scenarios = {
        {"hover once, then off",
         {{Act::MoveTo, kIn, {}, {}, 1, 1, {}},
          {Act::MoveTo, kIn2, {}, {}, 1, 0, {}},
          {Act::Leave, {}, {}, {}, 0, 1, {}},
          {Act::MoveTo, kIn, {}, {}, 1, 1, {}}}},
        {"left click",
         {{Act::MoveTo, kIn, {}, {}, 1, 1, {}},
          {Act::Press, kIn, Qt::LeftButton, {}, 2, 1, "MouseDown 1 0 20 24;"},
          {Act::MoveTo, kIn2, {}, {}, 2, 0, {}},
          {Act::Release, kIn2, Qt::LeftButton, {}, 1, 1, "Click;MouseUp 1 0 30 30;"}}},
        {"release outside",
         {{Act::MoveTo, kIn, {}, {}, 1, 1, {}},
          {Act::Press, kIn, Qt::LeftButton, {}, 2, 1, "MouseDown 1 0 20 24;"},
          {Act::MoveTo, kOut, {}, {}, 0, 1, {}},
          {Act::Release, kOut, Qt::LeftButton, {}, 0, 1, {}},
          {Act::MoveTo, kIn, {}, {}, 1, 1, {}}}},
        {"press before any move, then a move",
         {{Act::Press, kIn, Qt::LeftButton, {}, 2, 1, "MouseDown 1 0 20 24;"},
          {Act::MoveTo, kIn2, {}, {}, 1, 1, {}},
          {Act::Release, kIn2, Qt::LeftButton, {}, 1, 1, "Click;MouseUp 1 0 30 30;"}}},
        {"right button",
         {{Act::MoveTo, kIn, {}, {}, 1, 1, {}},
          {Act::Press, kIn, Qt::RightButton, {}, 1, 0, "MouseDown 2 0 20 24;"},
          {Act::Release, kIn, Qt::RightButton, {}, 1, 0, "MouseUp 2 0 20 24;"}}},
        {"middle button with shift and control",
         {{Act::Press, kIn, Qt::MiddleButton, Qt::ShiftModifier | Qt::ControlModifier, 0, 0, "MouseDown 4 3 20 24;"},
          {Act::Release, kIn, Qt::MiddleButton, Qt::AltModifier, 0, 0, "MouseUp 4 4 20 24;"}}},
        {"right and bottom edges are inside",
         {{Act::MoveTo, {60, 49}, {}, {}, 1, 1, {}},
          {Act::Release, {60, 49}, Qt::LeftButton, {}, 1, 1, "Click;MouseUp 1 0 60 49;"},
          {Act::MoveTo, {61, 10}, {}, {}, 0, 1, {}},
          {Act::MoveTo, {-1, 10}, {}, {}, 0, 1, {}}}},
        {"double click: the second press is none",
         {{Act::Press, kIn, Qt::LeftButton, {}, 2, 1, "MouseDown 1 0 20 24;"},
          {Act::Release, kIn, Qt::LeftButton, {}, 1, 1, "Click;MouseUp 1 0 20 24;"},
          {Act::DoubleClick, kIn, Qt::LeftButton, {}, 1, 0, {}},
          {Act::Release, kIn, Qt::LeftButton, {}, 1, 1, "Click;MouseUp 1 0 20 24;"}}},
        {"left release without a press over it still clicks",
         {{Act::Release, kIn, Qt::LeftButton, {}, 1, 1, "Click;MouseUp 1 0 20 24;"}}},
    };
    return scenarios;
}

// Goes through Double so that arguments of different numeric types print alike: an integer 20 and
// a floating-point 20 both give "20".
QString Number(const VbVariant& v)
{
    return QString::number(vb::CDbl(v));
}

} // namespace

// QtTest runs init before and cleanup after each test function or data row; a slot ending in _data
// supplies the rows for the function it is named after.
class HuebtnBehaviourTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> fixture_;
    // Set again by init for each run and not deleted here; it must not be used once the fixture is
    // gone.
    ControlSite* button_ = nullptr;
    // The running log of the handlers bound in AddButton. Tests clear it where they want to see
    // the events of one step alone.
    QString events_;

    // Adds a button with the test colours and logging handlers. The default extent of 900 x 735 is
    // 60 x 49 pixels at 15 units per pixel, the size that the scenario points rely on.
    ControlSite* AddButton(const QString& name, const PropertyBag& extra = {}, const QRect& extent = QRect(0, 0, 900, 735))
    {
        // Works on a copy, so the caller's bag is unchanged. The writes below come after the
        // caller's entries, which may add other properties such as keys.
        PropertyBag bag = extra;
        bag.Write(QStringLiteral("colorpnormal"), int32_t(kP), int32_t(0xC0C0C0)).Check();
        bag.Write(QStringLiteral("colorpmove"), int32_t(kPmove), int32_t(0xC0C0C0)).Check();
        bag.Write(QStringLiteral("colorpdown"), int32_t(kPdown), int32_t(0xC0C0C0)).Check();
        bag.Write(QStringLiteral("persent"), int32_t(50), int32_t(30)).Check();
        ControlSite* site = fixture_->Add(name, bag, extent);
        // Nothing is bound when the control could not be added; the caller must check for null.
        if (!site)
            return nullptr;
        // Builds one handler per event name. The inner lambda holds its own copy of the name,
        // because the handler runs long after this call has returned.
        auto log = [this](const QString& event) {
            return [this, event](EventArgs args) {
                events_ += event;
                for (const VbVariant& a : args)
                    events_ += QLatin1Char(' ') + Number(a);
                events_ += QLatin1Char(';');
            };
        };
        // Click goes without the argument loop, so it is logged as the bare "Click;".
        fixture_->controls->Bind(name, QStringLiteral("Click"), [this] { events_ += QStringLiteral("Click;"); });
        fixture_->controls->Bind(name, QStringLiteral("MouseDown"), log(QStringLiteral("MouseDown")));
        fixture_->controls->Bind(name, QStringLiteral("MouseUp"), log(QStringLiteral("MouseUp")));
        return site;
    }

    // 0, 1 or 2 from the picture part's colour; -1 for anything else.
    int LookOf(const ControlSite* site)
    {
        // Pixel (10, 24) lies in the picture part at half the button's height. The disabled look
        // is not among the three colours tested for, so use this on an enabled button.
        const QRgb c = Render(site).pixel(10, 24);
        return c == Rgb(kP) ? 0 : c == Rgb(kPmove) ? 1 : c == Rgb(kPdown) ? 2 : -1;
    }

    // Sends the event straight to the widget, without moving the real pointer. A move carries no
    // button even between a press and its release, so the pressed look in those steps comes from
    // what the button itself remembers.
    void Do(QWidget* w, const Step& s)
    {
        switch (s.act) {
        case Act::MoveTo: SendMouse(w, QEvent::MouseMove, s.at, Qt::NoButton, s.modifiers); break;
        case Act::Press: SendMouse(w, QEvent::MouseButtonPress, s.at, s.button, s.modifiers); break;
        case Act::Release: SendMouse(w, QEvent::MouseButtonRelease, s.at, s.button, s.modifiers); break;
        case Act::DoubleClick: SendMouse(w, QEvent::MouseButtonDblClick, s.at, s.button, s.modifiers); break;
        case Act::Leave: {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(w, &leave);
            break;
        }
        }
    }

private slots:
    // Registration is checked before a button is added, and the log is emptied before the new
    // handlers can write to it. A failed check here keeps the test function from running.
    void init()
    {
        fixture_ = std::make_unique<Fixture>();
        QVERIFY(fixture_->registered);
        events_.clear();
        button_ = AddButton(QStringLiteral("cmdTest"));
        QVERIFY(button_);
        fixture_->Show();
    }
    // Destroys the fixture before the next init; without this, the assignment there would build
    // the new fixture while the old one still existed.
    void cleanup() { fixture_.reset(); }

    // A row carries just an index into Scenarios(), with the scenario's name as its label.
    void mouseSequence_data()
    {
        QTest::addColumn<int>("scenario");
        for (int i = 0; i < Scenarios().size(); ++i)
            QTest::newRow(Scenarios()[i].name) << i;
    }
    void mouseSequence()
    {
        QFETCH(int, scenario);
        QWidget* widget = WidgetOf(button_);
        // The tables assume a button that has not been touched: normal look, no hover.
        QCOMPARE(LookOf(button_), 0);
        int stepNo = 0;
        for (const Step& step : Scenarios()[scenario].steps) {
            ++stepNo;
            // Cleared per step, so that each step is compared with its own events and not with the
            // whole sequence.
            events_.clear();
            PaintCounter paints(widget);
            Do(widget, step);
            // Read before LookOf renders the button, so that rendering for the check cannot be
            // counted as a draw of the step.
            const int painted = paints.count;
            const QString where = QStringLiteral("step %1").arg(stepNo);
            QVERIFY2(painted == step.paints, qPrintable(where + QStringLiteral(": drawn %1 times").arg(painted)));
            QVERIFY2(LookOf(button_) == step.look, qPrintable(where + QStringLiteral(": look %1").arg(LookOf(button_))));
            QVERIFY2(events_ == step.events, qPrintable(where + QStringLiteral(": events ") + events_));
        }
    }

    // Replays a whole click on a disabled button and compares images, since the disabled drawing
    // is not one of the looks that LookOf knows.
    void disabledButtonIgnoresTheMouse()
    {
        Proxy(button_).SetEnabled(false);
        QWidget* widget = WidgetOf(button_);
        const QImage disabled = Render(button_);
        // Index 1 is the "left click" scenario; here and below the test depends on its place in
        // the list.
        for (const Step& step : Scenarios()[1].steps)
            Do(widget, step);
        QCOMPARE(events_, QString());
        QCOMPARE(Render(button_), disabled);
        Proxy(button_).SetEnabled(true);
        QCOMPARE(LookOf(button_), 0);
        // The ignored moves must not have set the hover flag. Had they done so, this first move
        // after enabling would leave the normal look in place.
        Do(widget, Scenarios()[1].steps[0]);
        QCOMPARE(LookOf(button_), 1);
    }

    // A modal window above the form: the button draws the normal look and raises nothing.
    void parentFormDisabled()
    {
        QWidget* widget = WidgetOf(button_);
        SendMouse(widget, QEvent::MouseMove, kIn);
        QCOMPARE(LookOf(button_), 1);
        // Registered as modal without being shown; it must be popped before it goes out of scope
        // at the end of the function.
        QWidget modal;
        PushModalWindow(&modal);
        // The button notices the modal window at this move, not when the window is pushed, and
        // goes back to the normal look.
        SendMouse(widget, QEvent::MouseMove, kIn2);
        QCOMPARE(LookOf(button_), 0);
        SendMouse(widget, QEvent::MouseButtonPress, kIn, Qt::LeftButton);
        SendMouse(widget, QEvent::MouseButtonRelease, kIn, Qt::LeftButton);
        QCOMPARE(LookOf(button_), 0);
        QCOMPARE(events_, QString());
        PopModalWindow(&modal);
        // The hover flag survived: the next move over the button does not draw the mouse-over look.
        SendMouse(widget, QEvent::MouseMove, kIn);
        QCOMPARE(LookOf(button_), 0);
        // Moving out clears the hover flag, so the move back in counts as a new entry and draws
        // the mouse-over look.
        SendMouse(widget, QEvent::MouseMove, kOut);
        SendMouse(widget, QEvent::MouseMove, kIn);
        QCOMPARE(LookOf(button_), 1);
    }

    // A Click that opens a modal dialog: the button shows its normal look meanwhile.
    void modalDialogFromClick()
    {
        // Lives outside the handler so that the dialog is still open when the checks run. It is
        // destroyed at the end of this function, before cleanup takes down the form that is its
        // parent.
        std::unique_ptr<QDialog> dialog;
        // Takes the place of the Click handler from AddButton: the expected log below holds
        // "Click;" just once.
        fixture_->controls->Bind(QStringLiteral("cmdTest"), QStringLiteral("Click"), [&] {
            events_ += QStringLiteral("Click;");
            dialog = std::make_unique<QDialog>(fixture_->form.get());
            dialog->setModal(true);
            // show() returns at once, unlike exec(), so the handler ends and the release can
            // finish while the dialog is open.
            dialog->show();
        });
        QWidget* widget = WidgetOf(button_);
        SendMouse(widget, QEvent::MouseMove, kIn);
        SendMouse(widget, QEvent::MouseButtonPress, kIn, Qt::LeftButton);
        SendMouse(widget, QEvent::MouseButtonRelease, kIn, Qt::LeftButton);
        QVERIFY(dialog && dialog->isVisible());
        // MouseUp is still raised although the dialog opened during Click, which comes before it.
        QCOMPARE(events_, QStringLiteral("MouseDown 1 0 20 24;Click;MouseUp 1 0 20 24;"));
        QCOMPARE(LookOf(button_), 0);
        dialog->hide();
    }

    // A Click handler that takes the form's controls down: the button outlives its own event,
    // raises nothing more and its window goes afterwards.
    void clickThatRemovesTheButton()
    {
        // Becomes null when the widget is destroyed, which is how the test sees the window go
        // without touching freed memory.
        QPointer<QWidget> widget = WidgetOf(button_);
        fixture_->controls->Bind(QStringLiteral("cmdTest"), QStringLiteral("Click"), [&] {
            events_ += QStringLiteral("Click;");
            // Runs inside the button's own Click. The pointer is set to null next, so that the
            // deleted object cannot be reached through the fixture.
            delete fixture_->controls;
            fixture_->controls = nullptr;
        });
        SendMouse(widget, QEvent::MouseMove, kIn);
        // A release alone is enough, since a left release over the button clicks without a press.
        SendMouse(widget, QEvent::MouseButtonRelease, kIn, Qt::LeftButton);
        // Without the removal, MouseUp would follow Click here.
        QCOMPARE(events_, QStringLiteral("Click;"));
        // The window is still in use while its event unwinds, so its deletion comes later; the
        // macro runs the event loop until the pointer is null or its time is up.
        QTRY_VERIFY(!widget);
    }

    // The pointer is away from the button, so the values for the mouse-over and pressed looks
    // change nothing visible and must not draw. The same holds for ShadowColor, Keys and TipText.
    void repaintingPuts_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("repaints");
        QTest::newRow("Persent") << int(huebtn::kPersent) << true;
        QTest::newRow("Style") << int(huebtn::kStyle) << true;
        QTest::newRow("ImageSize") << int(huebtn::kImageSize) << true;
        QTest::newRow("ColorPnormal") << int(huebtn::kColorPnormal) << true;
        QTest::newRow("ColorPmove") << int(huebtn::kColorPmove) << false;
        QTest::newRow("ColorPdown") << int(huebtn::kColorPdown) << false;
        QTest::newRow("ColorTnormal") << int(huebtn::kColorTnormal) << true;
        QTest::newRow("ColorTmove") << int(huebtn::kColorTmove) << false;
        QTest::newRow("ColorTdown") << int(huebtn::kColorTdown) << false;
        QTest::newRow("bordercolor") << int(huebtn::kBordercolor) << true;
        QTest::newRow("ShadowColor") << int(huebtn::kShadowColor) << false;
        QTest::newRow("ColorFnormal") << int(huebtn::kColorFnormal) << true;
        QTest::newRow("ColorFmove") << int(huebtn::kColorFmove) << false;
        QTest::newRow("ColorFdown") << int(huebtn::kColorFdown) << false;
        QTest::newRow("Caption") << int(huebtn::kCaption) << true;
        QTest::newRow("BorderStyleOut") << int(huebtn::kBorderStyleOut) << true;
        QTest::newRow("BorderStyleMove") << int(huebtn::kBorderStyleMove) << false;
        QTest::newRow("BorderStyleDown") << int(huebtn::kBorderStyleDown) << false;
        QTest::newRow("Enabled") << int(huebtn::kEnabled) << true;
        QTest::newRow("Keys") << int(huebtn::kKeys) << false;
        QTest::newRow("TipText") << int(huebtn::kTipText) << false;
        QTest::newRow("Image") << int(huebtn::kImage) << true;
        QTest::newRow("Font") << int(huebtn::kFont) << true;
    }
    void repaintingPuts()
    {
        QFETCH(int, id);
        QFETCH(bool, repaints);
        const DispatchRef button(button_->Control().Dispatch());
        PaintCounter paints(WidgetOf(button_));
        // Picks a value that the property accepts: objects go by reference, texts as a string,
        // Enabled as a Boolean, and the remaining properties take the number 1. Enabled gets False
        // because the button starts enabled.
        if (id == huebtn::kImage)
            button.PutRef(id, PictureObject(Solid(16, 16, 0x123456)).ToVariant());
        else if (id == huebtn::kFont)
            button.PutRef(id, stdole::MakeFontObject(vb::StdFont()).ToVariant());
        else if (id == huebtn::kCaption || id == huebtn::kKeys || id == huebtn::kTipText)
            button.Put(id, "x");
        else if (id == huebtn::kEnabled)
            button.Put(id, false);
        else
            button.Put(id, int32_t(1));
        // One put must cause one draw; a second, redundant repaint fails too.
        QCOMPARE(paints.count, repaints ? 1 : 0);
    }

    // A repaint while the pointer rests over the button shows the normal look.
    void repaintUnderThePointer()
    {
        QWidget* widget = WidgetOf(button_);
        SendMouse(widget, QEvent::MouseMove, kIn);
        QCOMPARE(LookOf(button_), 1);
        Proxy(button_).SetCaption(QStringLiteral("保存"));
        QCOMPARE(LookOf(button_), 0);
        // The flag for hovering is still set, so a move within the button draws nothing; the
        // pointer has to leave first.
        SendMouse(widget, QEvent::MouseMove, kIn2);
        QCOMPARE(LookOf(button_), 0);
        SendMouse(widget, QEvent::MouseMove, kOut);
        SendMouse(widget, QEvent::MouseMove, kIn);
        QCOMPARE(LookOf(button_), 1);
    }

    // The reported name need not match the member's: bordercolor is announced as "BorderColor",
    // and TipText with an empty name.
    void notifications_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<VbVariant>("value");
        QTest::addColumn<QStringList>("changes");
        QTest::newRow("Caption") << int(huebtn::kCaption) << VbVariant("保存") << QStringList{"Caption"};
        QTest::newRow("bordercolor") << int(huebtn::kBordercolor) << VbVariant(int32_t(5)) << QStringList{"BorderColor"};
        QTest::newRow("TipText: no name") << int(huebtn::kTipText) << VbVariant("提示") << QStringList{QString()};
        QTest::newRow("Keys") << int(huebtn::kKeys) << VbVariant("S") << QStringList{"Keys"};
        QTest::newRow("Enabled") << int(huebtn::kEnabled) << VbVariant(false) << QStringList{"Enabled"};
    }
    void notifications()
    {
        QFETCH(int, id);
        QFETCH(VbVariant, value);
        QFETCH(QStringList, changes);
        // Drops what was recorded while the button was set up, so that the list holds the changes
        // of this one put.
        button_->ClearDirty();
        DispatchRef(button_->Control().Dispatch()).Put(id, value);
        QCOMPARE(button_->PropertyChanges(), changes);
    }

    // The put stores the picture, announces the change and then measures it. The three parts show
    // a normal, an empty and a missing picture.
    void imagePut()
    {
        const HueButtonProxy b = Proxy(button_);
        b.SetImageSize(16);
        button_->ClearDirty();
        b.SetImage(PictureObject(Solid(24, 10, 0x123456)));
        // The 24 x 10 picture replaces the 16 set before with 24, not 10. The change list names
        // Image alone, so the new ImageSize is not announced separately.
        QCOMPARE(b.ImageSize(), 24);
        QCOMPARE(button_->PropertyChanges(), QStringList{QStringLiteral("Image")});
        QCOMPARE(stdole::PictureType(b.Image()), vb::vbPicTypeBitmap);
        // An empty picture measures 0.
        b.SetImage(PictureObject(QImage()));
        QCOMPARE(b.ImageSize(), 0);

        // No picture: stored, then the error; ImageSize and the window stay as they were.
        b.SetImageSize(12);
        button_->ClearDirty();
        PaintCounter paints(WidgetOf(button_));
        VbVariant nothing = VbVariant::Nothing();
        // TryInvoke hands the error back as a result where a plain put would throw. The
        // one-element span is the argument list.
        const vb::Result<VbVariant> put =
            b.Ref().TryInvoke(huebtn::kImage, MemberKind::PropPutRef, std::span<VbVariant>(&nothing, 1));
        QVERIFY(!put.ok());
        QCOMPARE(put.error().number, vb::kErrObjectNotSet);
        QCOMPARE(b.ImageSize(), 12);
        QCOMPARE(paints.count, 0);
        // The previous picture is gone although the put failed: the new value is stored and
        // announced before the error arises.
        QVERIFY(b.Image().IsNothing());
        QCOMPARE(button_->PropertyChanges(), QStringList{QStringLiteral("Image")});
        // Drawing goes on without a picture.
        b.SetCaption(QStringLiteral("保存"));
        QCOMPARE(LookOf(button_), 0);
    }

    void fontPut()
    {
        const HueButtonProxy b = Proxy(button_);
        vb::StdFont font;
        font.SetName(QStringLiteral("黑体"));
        font.SetSize(12);
        font.SetBold(true);
        b.SetFont(stdole::MakeFontObject(font));
        const vb::StdFont read = stdole::ReadFontObject(b.Font());
        // Compares the fonts as a whole after the round trip through the font object; the next
        // check shows that the widget took the font over too.
        QCOMPARE(read, font);
        QCOMPARE(WidgetOf(button_)->font().bold(), true);
        VbVariant nothing = VbVariant::Nothing();
        QCOMPARE(b.Ref().TryInvoke(huebtn::kFont, MemberKind::PropPutRef, std::span<VbVariant>(&nothing, 1)).error().number,
                 vb::kErrObjectNotSet);
    }

    // Layout arithmetic beyond 32 bits is an overflow error for the put that lays out.
    void layoutOverflow()
    {
        const DispatchRef button(button_->Control().Dispatch());
        Proxy(button_).SetImage(PictureObject(Solid(8, 8, 0x123456)));
        VbVariant huge = int32_t(-2147483600); // 30 - ImageSize is beyond 32 bits
        const vb::Result<VbVariant> put =
            button.TryInvoke(huebtn::kImageSize, MemberKind::PropPut, std::span<VbVariant>(&huge, 1));
        QVERIFY(!put.ok());
        QCOMPARE(put.error().number, vb::kErrOverflow);
        QVERIFY(button.Get(huebtn::kImageSize) == huge); // stored all the same
        // The failed put leaves a size that cannot be laid out. Putting a small one must be enough
        // to make the button draw normally again.
        Proxy(button_).SetImageSize(8);
        QCOMPARE(LookOf(button_), 0);
    }

    // The grid dialogs' save "^F5" and quit "F5" share F and 5: the first enabled, visible one in
    // tab order takes the key.
    void accessKeys_data()
    {
        QTest::addColumn<bool>("saveEnabled");
        QTest::addColumn<bool>("saveVisible");
        QTest::addColumn<bool>("quitFirst");
        QTest::addColumn<QChar>("key");
        QTest::addColumn<QString>("clicked");
        QTest::newRow("F: save, first") << true << true << false << QChar('F') << QStringLiteral("save");
        QTest::newRow("f lower case") << true << true << false << QChar('f') << QStringLiteral("save");
        QTest::newRow("5: save, first") << true << true << false << QChar('5') << QStringLiteral("save");
        // Quit comes first here but lacks the ^ character, so the search must go on to save.
        // Characters in Keys count literally, with no special meaning for ^.
        QTest::newRow("^ only save") << true << true << true << QChar('^') << QStringLiteral("save");
        QTest::newRow("quit first in tab order") << true << true << true << QChar('F') << QStringLiteral("quit");
        QTest::newRow("save disabled") << false << true << false << QChar('F') << QStringLiteral("quit");
        QTest::newRow("save hidden") << true << false << false << QChar('5') << QStringLiteral("quit");
        QTest::newRow("nobody") << true << true << false << QChar('X') << QString();
    }
    void accessKeys()
    {
        QFETCH(bool, saveEnabled);
        QFETCH(bool, saveVisible);
        QFETCH(bool, quitFirst);
        QFETCH(QChar, key);
        QFETCH(QString, clicked);
        PropertyBag saveBag, quitBag;
        saveBag.Write(QStringLiteral("keys"), "^F5", QString()).Check();
        quitBag.Write(QStringLiteral("keys"), "F5", QString()).Check();
        // Placed at 80 and 160 pixels, clear of cmdTest and of each other. cmdTest is given no
        // keys and should not answer.
        ControlSite* save = AddButton(QStringLiteral("cmdSave"), saveBag, QRect(1200, 0, 900, 735));
        ControlSite* quit = AddButton(QStringLiteral("cmdQuit"), quitBag, QRect(2400, 0, 900, 735));
        QVERIFY(save && quit);
        QString log;
        // Both handlers write to one log, so a key that clicked both buttons would give "savequit"
        // and fail.
        fixture_->controls->Bind(QStringLiteral("cmdSave"), QStringLiteral("Click"), [&] { log += QStringLiteral("save"); });
        fixture_->controls->Bind(QStringLiteral("cmdQuit"), QStringLiteral("Click"), [&] { log += QStringLiteral("quit"); });
        // Moves save behind quit in the focus order; otherwise save, created first, comes first.
        if (quitFirst)
            QWidget::setTabOrder(WidgetOf(quit), WidgetOf(save));
        Proxy(save).SetEnabled(saveEnabled);
        save->SetVisible(saveVisible);
        // Created after the puts above, because changing Enabled repaints the button.
        PaintCounter savePaints(WidgetOf(save)), quitPaints(WidgetOf(quit));
        // The return value tells whether some button took the key: for X it is false and the log
        // stays empty.
        QCOMPARE(fixture_->controls->HandleAccessKey(key), !clicked.isEmpty());
        QCOMPARE(log, clicked);
        QCOMPARE(savePaints.count + quitPaints.count, 0); // an access key draws nothing
    }

    // Keys put at run time, pressed as Alt + key on the form.
    void accessKeyFromTheKeyboard()
    {
        // Given in lower case; the access key is matched without regard to case.
        Proxy(button_).SetKeys(QStringLiteral("n"));
        fixture_->form->activateWindow();
        // The key is sent once the form is the active window; if it does not become active in
        // time, the test fails here and not at the missing Click.
        QVERIFY(QTest::qWaitForWindowActive(fixture_->form.get()));
        QTest::keyClick(fixture_->form.get(), Qt::Key_N, Qt::AltModifier);
        // An access key raises Click alone, without MouseDown or MouseUp.
        QCOMPARE(events_, QStringLiteral("Click;"));
        // Clearing Keys must also withdraw the key that was in force, so the same press now does
        // nothing.
        Proxy(button_).SetKeys(QString());
        events_.clear();
        QTest::keyClick(fixture_->form.get(), Qt::Key_N, Qt::AltModifier);
        QCOMPARE(events_, QString());
    }
};

// Supplies main with a QApplication. The .moc file has to be included below because the Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(HuebtnBehaviourTest)
#include "huebtn_behaviour_test.moc"
