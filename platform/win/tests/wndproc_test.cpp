/*
 * Checks how window messages travel through a chain of procedures placed over Qt widgets, and how
 * handles, commands and form events hang on it. A message enters at the procedure SetWindowProc
 * made the head, may be passed on or swallowed, and at the bottom DefWindowProc runs the window's
 * own handling: a command handler, or a form's Paint, Resize or unload. The procedures are plain
 * functions, so they report through globals that init clears before each data row. Those that use
 * CallWindowProc find the next procedure in g_previous, which a test fills from what SetWindowProc
 * returned.
 */
#include "forms/formbase.h"
#include "win/windowservices.h"
#include "win/wndproc.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QtTest>

#include <memory>
#include <set>

namespace {

// Counts the form events that reach the bottom of the chain, so a test can tell a passed message
// from a swallowed one.
class TestForm : public FormBase {
public:
    TestForm()
    {
        resize(120, 80);
        EnsureLoaded();
    }
    // Must run while the object is still a TestForm; from the base destructor the Form_Unload
    // override below would no longer be reached.
    ~TestForm() override { UnloadBeforeDestroy(); }

    int paints = 0;
    int resizes = 0;
    int unloads = 0;
    QImage picture; // painted at twips (150, 150) on every paint when set

protected:
    void Form_Paint() override
    {
        // Counted before the picture is looked at, so a form without one still shows that it
        // painted. At 15 twips to the pixel, 150 twips put the picture at pixel (10, 10).
        ++paints;
        if (!picture.isNull())
            PaintPicture(picture, 150, 150);
    }
    void Form_Resize() override { ++resizes; }
    void Form_Unload() override { ++unloads; }
};

// Procedures A, B, C: each records its name for WM_COMMAND and passes every message on to the
// procedure it replaced, as a subclassing procedure does.
QStringList g_trace;
// Slot N holds what procedure N replaced. A null slot sends the message straight to the window's
// own handling.
WNDPROC g_previous[3] = {};

// Each N makes a separate function with its own address and its own slot, since a plain function
// pointer cannot carry state. That lets three links of one chain share this body.
template <int N>
LRESULT Recording(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Recorded before the message is passed on, so the trace reads from the head down: B over A
    // gives "B,A".
    if (message == WM_COMMAND)
        g_trace << QString(QChar('A' + N));
    return CallWindowProc(g_previous[N], hwnd, message, wParam, lParam);
}

// The index ties together the procedure, its slot in g_previous and its letter, so the order here
// must stay 0, 1, 2.
constexpr WNDPROC kProcedures[3] = {&Recording<0>, &Recording<1>, &Recording<2>};

// Turns a procedure into a letter so that a failed comparison prints something readable. Null or
// an unknown procedure gives "?".
QString NameOf(WNDPROC procedure)
{
    if (procedure == &DefWindowProc)
        return QStringLiteral("Def");
    for (int i = 0; i < 3; ++i) {
        if (procedure == kProcedures[i])
            return QString(QChar('A' + i));
    }
    return QStringLiteral("?");
}

// DefWindowProc is what makes the form paint, so returning early for WM_PAINT keeps Form_Paint
// from running.
LRESULT SwallowPaint(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return message == WM_PAINT ? 0 : DefWindowProc(hwnd, message, wParam, lParam);
}

// Answers WM_CLOSE without passing it on, which keeps the window open and loaded.
LRESULT SwallowClose(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return message == WM_CLOSE ? 0 : DefWindowProc(hwnd, message, wParam, lParam);
}

// Paints the top-left pixel after the window's own painting, as a frame procedure does.
LRESULT PaintCornerAfter(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The window has to paint first, or its own painting would cover the corner. A QPainter may be
    // opened on the widget here because WM_PAINT arrives during its paint event, the only time Qt
    // allows that.
    const LRESULT result = DefWindowProc(hwnd, message, wParam, lParam);
    if (message == WM_PAINT) {
        QPainter painter(WidgetOf(hwnd));
        painter.fillRect(0, 0, 1, 1, Qt::blue);
    }
    return result;
}

// The start values cannot come from a real message, as an unpacked width or height lies between 0
// and 65535.
struct SizeMessage {
    WPARAM type = -1;
    int width = -1;
    int height = -1;
};
SizeMessage g_lastSize;
int g_sizeMessages = 0;
// Every message RecordSize receives, in order of arrival, for tests that only ask whether one
// came.
QList<UINT> g_seen;

LRESULT RecordSize(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SIZE) {
        // The width is in the low 16 bits of lParam and the height in the next 16: 321 x 123
        // arrives as 0x7B0141, where 0x141 is 321 and 0x7B is 123.
        g_lastSize = {wParam, int(lParam & 0xFFFF), int((lParam >> 16) & 0xFFFF)};
        ++g_sizeMessages;
    }
    g_seen << message;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Stops WM_SIZE above the form. The widget has its new size all the same; only the form's own
// reaction is lost.
LRESULT SwallowSize(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return message == WM_SIZE ? 0 : DefWindowProc(hwnd, message, wParam, lParam);
}

// An opaque format, so the colours can be compared exactly after painting.
QImage Solid(QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

} // namespace

class WndProcTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        g_trace.clear();
        g_seen.clear();
        g_lastSize = {};
        g_sizeMessages = 0;
        // An old entry would link a procedure to one from an earlier row's chain.
        std::fill(std::begin(g_previous), std::end(g_previous), nullptr);
    }

    void handlesAreStableUniqueAndClearedOnDestroy()
    {
        auto first = std::make_unique<QWidget>();
        auto second = std::make_unique<QWidget>();
        const HWND h1 = HwndOf(first.get());
        const HWND h2 = HwndOf(second.get());
        QVERIFY(h1 != 0);
        QVERIFY(h2 != 0);
        QVERIFY(h1 != h2);
        // Asking again must give the same handle, not a new one.
        QCOMPARE(HwndOf(first.get()), h1);
        QCOMPARE(WidgetOf(h1), first.get());
        QCOMPARE(WidgetOf(h2), second.get());

        // From here h1 names a window that is gone. Every call with it has to do nothing and
        // return null or 0, since callers may keep a handle longer than the window lives.
        first.reset();
        QCOMPARE(WidgetOf(h1), nullptr);
        QVERIFY(GetWindowProc(h1) == nullptr);
        QVERIFY(SetWindowProc(h1, &SwallowPaint) == nullptr);
        QCOMPARE(SendMessage(h1, WM_COMMAND, 1, 0), LRESULT(0));
        QCOMPARE(DefWindowProc(h1, WM_CLOSE, 0, 0), LRESULT(0));

        // A window made now does not take the value of the one just gone.
        auto third = std::make_unique<QWidget>();
        const HWND h3 = HwndOf(third.get());
        // If the value were used again, a handle kept from the first window would now reach a
        // different one.
        QVERIFY(h3 != h1 && h3 != h2);
        QCOMPARE(WidgetOf(h2), second.get());

        QCOMPARE(HwndOf(nullptr), HWND(0));
        // Zero and a value no window was given are both answered with null.
        QCOMPARE(WidgetOf(0), nullptr);
        QCOMPARE(WidgetOf(0x7ABCDEF0), nullptr);
    }

    void manyWindowsGetDistinctHandles()
    {
        std::vector<std::unique_ptr<QWidget>> widgets;
        std::set<HWND> handles;
        for (int i = 0; i < 200; ++i) {
            widgets.push_back(std::make_unique<QWidget>());
            handles.insert(HwndOf(widgets.back().get()));
            // Destroys the oldest window on every third step, so that memory is freed and may be
            // used again for a later widget. The set still has to hold 200 values, which shows
            // that handles do not repeat even when an address does.
            if (i % 3 == 0)
                widgets.erase(widgets.begin());
        }
        QCOMPARE(handles.size(), size_t(200));
    }

    void aFormHasItsHandleFromConstruction()
    {
        TestForm form;
        // The form has not been shown, so the handle cannot depend on a native window being on
        // screen.
        QVERIFY(form.hWnd() != 0);
        QCOMPARE(WidgetOf(form.hWnd()), static_cast<QWidget*>(&form));
        QVERIFY(GetWindowProc(form.hWnd()) == &DefWindowProc);
    }

    void chainOrder_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("calls");
        QTest::addColumn<QString>("head");
        // +X installs X and keeps what it replaced; -X puts back what X replaced; =X makes X the
        // head again, keeping its stored previous procedure.
        using L = QStringList;
        // P0 is the command handler at the bottom, called with id 0; with no procedure installed
        // it is the only entry.
        QTest::newRow("none") << L{} << "P0" << "Def";
        QTest::newRow("one") << L{"+A"} << "A,P0" << "A";
        QTest::newRow("two") << L{"+A", "+B"} << "B,A,P0" << "B";
        QTest::newRow("removed in reverse order") << L{"+A", "+B", "-B", "-A"} << "P0" << "Def";
        // A replaced Def, so putting that back makes Def the head and drops B, although B was
        // never removed.
        QTest::newRow("removing the earlier cuts the later out") << L{"+A", "+B", "-A"} << "P0" << "Def";
        // B replaced A, so removing B makes A the head and C is no longer called.
        QTest::newRow("middle removed, the last is cut out") << L{"+A", "+B", "+C", "-B"} << "A,P0" << "A";
        // A's slot still holds Def, so the chain is A, then the window. Storing the replaced B
        // there instead would make A call B and B call A without end.
        QTest::newRow("earlier procedure made head again") << L{"+A", "+B", "=A"} << "A,P0" << "A";
        // Removing A leaves Def at the head; removing B then puts back A, which B had replaced. A
        // is live again although it was removed first.
        QTest::newRow("removing a cut-out one brings back its previous")
            << L{"+A", "+B", "-A", "-B"} << "A,P0" << "A";
    }
    void chainOrder()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, calls);
        QFETCH(QString, head);

        QWidget window;
        const HWND hwnd = HwndOf(&window);
        SetCommandHandler(&window, [](int id) { g_trace << QStringLiteral("P%1").arg(id); });
        for (const QString& step : steps) {
            // The letter gives the index: "+B" is 'B' - 'A' = 1.
            const int n = step.at(1).unicode() - 'A';
            if (step.at(0) == u'+')
                g_previous[n] = SetWindowProc(hwnd, kProcedures[n]);
            else if (step.at(0) == u'-')
                SetWindowProc(hwnd, g_previous[n]);
            else
                SetWindowProc(hwnd, kProcedures[n]);
        }
        // A single message is enough: it passes once through whatever chain the steps have left.
        SendMessage(hwnd, WM_COMMAND, 0, 0);
        QCOMPARE(g_trace.join(u','), calls);
        QCOMPARE(NameOf(GetWindowProc(hwnd)), head);
    }

    void setWindowProcReturnsTheReplacedProcedure()
    {
        QWidget window;
        const HWND hwnd = HwndOf(&window);
        // The first call returns DefWindowProc and not null, so a caller always has a procedure to
        // put back.
        QVERIFY(SetWindowProc(hwnd, kProcedures[0]) == &DefWindowProc);
        QVERIFY(SetWindowProc(hwnd, kProcedures[1]) == kProcedures[0]);
        QVERIFY(GetWindowProc(hwnd) == kProcedures[1]);
        // A null procedure leaves the window its own handling.
        QVERIFY(SetWindowProc(hwnd, nullptr) == kProcedures[1]);
        // The head reads as DefWindowProc, not as null, after a null was set.
        QVERIFY(GetWindowProc(hwnd) == &DefWindowProc);
    }

    void callWindowProcWithoutPreviousReachesTheWindow()
    {
        QWidget window;
        int commands = 0;
        SetCommandHandler(&window, [&](int id) { commands += id; });
        CallWindowProc(nullptr, HwndOf(&window), WM_COMMAND, 0x10007, 0); // high word: notification
        // Only the low word is the id. Passing on the whole of wParam would give 65543 instead of
        // 7.
        QCOMPARE(commands, 7);
    }

    void paintGoesThroughTheChain()
    {
        TestForm form;
        // Two pixels square at (10, 10), so pixels 10 and 11 are red and 12 is the first one
        // outside.
        form.picture = Solid({2, 2}, Qt::red);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const HWND hwnd = form.hWnd();

        const WNDPROC previous = SetWindowProc(hwnd, &PaintCornerAfter);
        const int before = form.paints;
        // grab renders the form through its paint event, so the chain runs and the result can be
        // read pixel by pixel.
        const QImage painted = form.grab().toImage();
        QVERIFY(form.paints > before);
        QCOMPARE(painted.pixelColor(0, 0), QColor(Qt::blue)); // painted after the form's own
        QCOMPARE(painted.pixelColor(10, 10), QColor(Qt::red)); // the form's PaintPicture
        QCOMPARE(painted.pixelColor(11, 11), QColor(Qt::red));
        QVERIFY(painted.pixelColor(12, 12) != QColor(Qt::red));

        // A procedure that does not pass WM_PAINT on keeps the form from painting.
        SetWindowProc(hwnd, &SwallowPaint);
        // Taken after the swap, so the count must stand still through both the grab and the
        // repaint.
        const int swallowed = form.paints;
        form.grab();
        form.repaint();
        QCOMPARE(form.paints, swallowed);

        // Puts back what the first SetWindowProc call replaced, which takes out both procedures in
        // one step.
        SetWindowProc(hwnd, previous);
        form.repaint();
        QVERIFY(form.paints > swallowed);
    }

    void paintPictureStretchesAndIgnoresCallsOutsidePaint()
    {
        TestForm form;
        QImage checker(2, 1, QImage::Format_RGB32);
        checker.setPixelColor(0, 0, Qt::red);
        checker.setPixelColor(1, 0, Qt::green);
        // Stretches a 2 x 1 picture to twice its size in each direction: source pixel 0 fills
        // columns 0 and 1, source pixel 1 fills columns 2 and 3, and column 4 stays outside.
        struct Stretching : TestForm {
            QImage source;
            void Form_Paint() override { PaintPicture(source, 0, 0, 60, 30); } // 4 x 2 pixels
        } stretching;
        // Set before the show so that the first paint already has the picture.
        stretching.source = checker;
        stretching.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stretching));
        const QImage painted = stretching.grab().toImage();
        QCOMPARE(painted.pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(painted.pixelColor(1, 1), QColor(Qt::red));
        QCOMPARE(painted.pixelColor(2, 0), QColor(Qt::green));
        QCOMPARE(painted.pixelColor(3, 1), QColor(Qt::green));
        QVERIFY(painted.pixelColor(4, 0) != QColor(Qt::green));

        // Has to be announced before the call. The test fails if the warning does not come, so
        // this also checks that it is given.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("outside its Paint event"));
        form.PaintPicture(checker, 0, 0);
    }

    void sizeMessages_data()
    {
        QTest::addColumn<std::function<void(TestForm&)>>("action");
        QTest::addColumn<int>("type");
        QTest::addColumn<QSize>("size");
        using F = std::function<void(TestForm&)>;
        const QSize available = QGuiApplication::primaryScreen()->availableGeometry().size();
        QTest::newRow("resize") << F([](TestForm& f) { f.resize(321, 123); }) << int(SIZE_RESTORED) << QSize(321, 123);
        // A minimised window still reports its 200 x 100 size; only the type tells it from a
        // restored one.
        QTest::newRow("minimise") << F([](TestForm& f) { f.SetWindowState(1); }) << int(SIZE_MINIMIZED) << QSize(200, 100);
        QTest::newRow("restore from minimised") << F([](TestForm& f) {
            // This action changes the state twice, and the checks look at the last message only.
            f.SetWindowState(1);
            f.SetWindowState(0);
        }) << int(SIZE_RESTORED) << QSize(200, 100);
        QTest::newRow("own maximise") << F([](TestForm& f) {
            f.SetBorderStyle(3);
            f.SetWindowState(2);
        }) << int(SIZE_MAXIMIZED) << available;
        QTest::newRow("restore from own maximise") << F([](TestForm& f) {
            f.SetBorderStyle(3);
            f.SetWindowState(2);
            f.SetWindowState(0);
        }) << int(SIZE_RESTORED) << QSize(200, 100);
    }
    void sizeMessages()
    {
        QFETCH(std::function<void(TestForm&)>, action);
        QFETCH(int, type);
        QFETCH(QSize, size);
        TestForm form;
        // The size that the minimise and restore rows expect to find again.
        form.resize(200, 100);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        SetWindowProc(form.hWnd(), &RecordSize);
        const int resizes = form.resizes;
        // Cleared after the show and the install, so that only messages caused by the action
        // count.
        g_sizeMessages = 0;
        action(form);
        QTRY_VERIFY(g_sizeMessages > 0);
        // Waits for the width of the final message. Height and type are written in the same
        // assignment, so they are compared without waiting.
        QTRY_COMPARE(g_lastSize.width, size.width());
        QCOMPARE(g_lastSize.height, size.height());
        QCOMPARE(int(g_lastSize.type), type);
        QVERIFY(form.resizes > resizes); // the bottom of the chain runs the form's Resize
    }

    void aSwallowedSizeMessageSkipsTheFormsResize()
    {
        TestForm form;
        form.show();
        SetWindowProc(form.hWnd(), &SwallowSize);
        const int resizes = form.resizes;
        form.resize(250, 150);
        // The widget is resized before its procedures hear of it, so swallowing the message cannot
        // hold back the size itself.
        QCOMPARE(form.size(), QSize(250, 150));
        QCOMPARE(form.resizes, resizes);
    }

    void closeMessage_data()
    {
        QTest::addColumn<bool>("swallow");
        QTest::addColumn<bool>("sentByCode");
        QTest::newRow("window manager close") << false << false;
        QTest::newRow("WM_CLOSE sent") << false << true;
        QTest::newRow("window manager close, kept open by a procedure") << true << false;
        QTest::newRow("WM_CLOSE sent, kept open by a procedure") << true << true;
    }
    void closeMessage()
    {
        QFETCH(bool, swallow);
        QFETCH(bool, sentByCode);
        TestForm form;
        form.show();
        // RecordSize passes WM_CLOSE on, so it shows that a procedure in the chain does not by
        // itself keep the form open.
        SetWindowProc(form.hWnd(), swallow ? &SwallowClose : &RecordSize);
        // Both ways of closing must go through the chain. close also returns whether the window
        // did close, so a swallowed WM_CLOSE has to come back as false.
        if (sentByCode)
            SendMessage(form.hWnd(), WM_CLOSE, 0, 0);
        else
            QCOMPARE(form.close(), !swallow);
        QCOMPARE(form.isVisible(), swallow);
        QCOMPARE(form.IsLoaded(), swallow);
        // A form that closes unloads exactly once. The count is read before the form's destructor
        // asks for an unload again.
        QCOMPARE(form.unloads, swallow ? 0 : 1);
    }

    void systemCommands_data()
    {
        QTest::addColumn<QList<int>>("commands");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("visible");
        using L = QList<int>;
        QTest::newRow("maximise") << L{int(SC_MAXIMIZE)} << 2 << true;
        QTest::newRow("minimise") << L{int(SC_MINIMIZE)} << 1 << true;
        QTest::newRow("restore a maximised window") << L{int(SC_MAXIMIZE), int(SC_RESTORE)} << 0 << true;
        // SC_RESTORE steps back from minimised to the maximised state the window had before, where
        // setting state 0 would go straight to normal.
        QTest::newRow("restore a minimised maximised window")
            << L{int(SC_MAXIMIZE), int(SC_MINIMIZE), int(SC_RESTORE)} << 2 << true;
        // The low four bits of a system command are not part of its number, so 0xF032 has to act
        // as SC_MAXIMIZE, 0xF030.
        QTest::newRow("low bits ignored") << L{int(SC_MAXIMIZE) | 2} << 2 << true;
        QTest::newRow("close") << L{int(SC_CLOSE)} << 0 << false;
    }
    void systemCommands()
    {
        QFETCH(QList<int>, commands);
        QFETCH(int, state);
        QFETCH(bool, visible);
        TestForm form;
        form.SetBorderStyle(3);
        form.show();
        for (int command : commands)
            SendMessage(form.hWnd(), WM_SYSCOMMAND, command, 0);
        QCOMPARE(form.WindowState(), state);
        QCOMPARE(form.isVisible(), visible);
        // Only the close row hides the form, and it must unload it once; the other rows leave it
        // loaded.
        QCOMPARE(form.unloads, visible ? 0 : 1);
    }

    void paletteAndFontChangesReachTheChain()
    {
        TestForm form;
        form.show();
        SetWindowProc(form.hWnd(), &RecordSize);
        // Palette and font belong to the whole application, so both are kept here and put back at
        // the end for the tests that follow.
        const QPalette palette = QApplication::palette();
        const QFont font = QApplication::font();

        QPalette changed = palette;
        changed.setColor(QPalette::Window, QColor(1, 2, 3));
        QApplication::setPalette(changed);
        // The form is told through events, so the message is waited for.
        QTRY_VERIFY(g_seen.contains(WM_SYSCOLORCHANGE));
        QCOMPARE(form.palette().color(QPalette::Window), QColor(1, 2, 3)); // passed on to the form

        QFont bigger = font;
        bigger.setPointSize(font.pointSize() + 3);
        QApplication::setFont(bigger);
        QTRY_VERIFY(g_seen.contains(WM_SETTINGCHANGE));

        QApplication::setPalette(palette);
        QApplication::setFont(font);
    }

    void aWindowDestroyedInsideItsOwnMessage()
    {
        // A bare pointer, because the command handler deletes the window; an owning pointer would
        // delete it a second time.
        auto* window = new QWidget;
        QPointer<QWidget> guard(window);
        const HWND hwnd = HwndOf(window);
        // The window dies while SendMessage, the procedure and this handler are still running, so
        // none of them may touch it on the way back.
        SetCommandHandler(window, [window](int) { delete window; });
        // The returned procedure is not stored, so the slot stays null and Recording<0> passes the
        // command straight to the window's own handling.
        SetWindowProc(hwnd, kProcedures[0]);
        SendMessage(hwnd, WM_COMMAND, 1, 0);
        QVERIFY(!guard);
        QCOMPARE(WidgetOf(hwnd), nullptr);
        // The same message sent to the dead handle finds no window and gives 0.
        QCOMPARE(SendMessage(hwnd, WM_COMMAND, 1, 0), LRESULT(0));
    }

    void aFailingCommandHandlerIsLogged()
    {
        QWidget window;
        // The exception has to be caught below SendMessage and logged with its text; if it got
        // out, the test would fail here.
        SetCommandHandler(&window, [](int) { throw std::runtime_error("click failed"); });
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("click failed"));
        SendMessage(HwndOf(&window), WM_COMMAND, 3, 0);
    }
};

QTEST_MAIN(WndProcTest)
#include "wndproc_test.moc"
