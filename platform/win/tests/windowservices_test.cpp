// Runs offscreen and on a bare X server (no window manager): the window services must behave the
// same on both.
#include "forms/formbase.h"
#include "win/windowservices.h"
#include "win/wndproc.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <stdexcept>

namespace {

// Loads the form as soon as it is built, so a test can call its window services before or after
// the show.
class TestForm : public FormBase {
public:
    TestForm() { EnsureLoaded(); }
    // The unload runs from this destructor because once it returns the object counts as a plain
    // FormBase, and virtual calls no longer reach a derived class.
    ~TestForm() override { UnloadBeforeDestroy(); }
};

// A size-limit procedure in the manner of a skinned window's: answers WM_GETMINMAXINFO itself.
struct Limits {
    // A null pair of track points means no limits are given; LimitProc then leaves the sender's
    // values in place.
    QPoint minTrack, maxTrack, maxPosition, maxSize;
    // A separate flag is needed because (0, 0) is a valid maximised position and cannot also mean
    // "not set".
    bool setMaximized = false;
};
Limits g_limits;
// What SetWindowProc returned when LimitProc went in. Until a test stores it, CallWindowProc gets
// null, which reaches the window's own handling.
WNDPROC g_limitsPrevious = nullptr;
// Stays at 0 as long as LimitProc sits above WatchingProc and answers the size query itself.
int g_previousSawMinMax = 0;

LRESULT LimitProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_GETMINMAXINFO)
        return CallWindowProc(g_limitsPrevious, hwnd, message, wParam, lParam);
    // lParam carries the address of the sender's structure. Fields not written here keep the
    // defaults it came with.
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    // isNull is true for (0, 0) alone. One non-null point is enough to write both, so a test that
    // sets only one would send (0, 0) as the other.
    if (!g_limits.minTrack.isNull() || !g_limits.maxTrack.isNull()) {
        info->ptMinTrackSize = g_limits.minTrack;
        info->ptMaxTrackSize = g_limits.maxTrack;
    }
    if (g_limits.setMaximized) {
        info->ptMaxPosition = g_limits.maxPosition;
        info->ptMaxSize = g_limits.maxSize;
    }
    // Returns without calling the previous procedure, which is what hides the query from the rest
    // of the chain.
    return 1;
}

// Sits below LimitProc in the chain and counts the size queries that get through to it.
LRESULT WatchingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETMINMAXINFO)
        ++g_previousSawMinMax;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// The area a frameless maximised window is expected to fill when no procedure names another.
QRect Available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// A strip that starts the window move on a press of any button, as the title bar does, and
// notes where the window was when the move had ended.
class DragStrip : public QWidget {
public:
    using QWidget::QWidget;
    QPoint windowPosAfterDrag;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        ++presses;
        // SendMessage returns only when the move loop has ended, so the position read on the next
        // line is the final one. Reading it later in the test would not show that the press had
        // waited.
        SendMessage(HwndOf(window()), WM_NCLBUTTONDOWN, HTCAPTION, 0);
        windowPosAfterDrag = window()->pos();
    }
};

class Tracker : public QWidget {
public:
    explicit Tracker(QWidget* parent)
        : QWidget(parent)
    {
        // Without tracking, Qt delivers move events only while a button is down, and the test
        // moves the pointer with none pressed.
        setMouseTracking(true);
    }
    int moves = 0;

protected:
    void mouseMoveEvent(QMouseEvent*) override { ++moves; }
};

} // namespace

class WindowServicesTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // The procedures are plain functions and share these globals, so limits left by one data
        // row would otherwise apply to the next.
        g_limits = {};
        g_limitsPrevious = nullptr;
        g_previousSawMinMax = 0;
    }

    void sizeLimitsComeFromTheChain_data()
    {
        QTest::addColumn<bool>("installBeforeShow");
        QTest::newRow("installed before the show") << true;
        QTest::newRow("installed on a shown window") << false;
    }
    void sizeLimitsComeFromTheChain()
    {
        QFETCH(bool, installBeforeShow);
        TestForm form;
        form.SetBorderStyle(3);
        form.setGeometry(40, 40, 300, 200);
        const HWND hwnd = form.hWnd();
        // Goes in first so that it ends up beneath LimitProc: a query meets LimitProc, then
        // WatchingProc, then DefWindowProc.
        SetWindowProc(hwnd, &WatchingProc);
        // The limits are filled in before LimitProc is installed, so that the first query it
        // answers already gives them.
        g_limits.minTrack = {200, 150};
        g_limits.maxTrack = {600, 400};
        if (installBeforeShow)
            g_limitsPrevious = SetWindowProc(hwnd, &LimitProc);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        if (!installBeforeShow) {
            g_limitsPrevious = SetWindowProc(hwnd, &LimitProc);
            g_previousSawMinMax = 0; // it was the head at the show
        }

        // Waits, because the limits of a window already on screen need not be applied by the time
        // SetWindowProc returns.
        QTRY_COMPARE(form.minimumSize(), QSize(200, 150));
        QCOMPARE(form.maximumSize(), QSize(600, 400));
        // Qt clamps a resize to the widget's limits: 100 x 100 grows to 200 x 150, and 1000 x 1000
        // below shrinks to 600 x 400.
        form.resize(100, 100);
        QCOMPARE(form.size(), QSize(200, 150));
        form.resize(1000, 1000);
        QCOMPARE(form.size(), QSize(600, 400));
        QCOMPARE(g_previousSawMinMax, 0); // answered above it, never passed on

        // Taking the procedure out releases the limits.
        SetWindowProc(hwnd, g_limitsPrevious);
        // WatchingProc is the head again, so a rising count shows that the window was asked anew.
        // The comparisons after it do not wait: the new limits must be in place once the query has
        // been answered.
        QTRY_VERIFY(g_previousSawMinMax > 0);
        QCOMPARE(form.minimumSize(), QSize(0, 0));
        QCOMPARE(form.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        form.resize(100, 100);
        QCOMPARE(form.size(), QSize(100, 100));
    }

    void theFormsOwnLimitsAreTheDefaults()
    {
        TestForm form;
        // The form's own minimum has to survive a procedure's limits: 120 x 90 becomes 200 x 150
        // and then 120 x 90 again. Resetting to zero, or taking the applied limits for the form's
        // own, would fail the last check.
        form.setMinimumSize(120, 90);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.minimumSize(), QSize(120, 90)); // asked at the show, nothing changed

        g_limits.minTrack = {200, 150};
        g_limits.maxTrack = {600, 400};
        g_limitsPrevious = SetWindowProc(form.hWnd(), &LimitProc);
        QTRY_COMPARE(form.minimumSize(), QSize(200, 150));
        SetWindowProc(form.hWnd(), g_limitsPrevious);
        QTRY_COMPARE(form.minimumSize(), QSize(120, 90));
    }

    void frameLessWindowStateRoundTrip_data()
    {
        QTest::addColumn<bool>("answerMaximized");
        QTest::newRow("screen's available area") << false;
        QTest::newRow("area answered by WM_GETMINMAXINFO") << true;
    }
    void frameLessWindowStateRoundTrip()
    {
        QFETCH(bool, answerMaximized);
        const QRect normal(50, 60, 300, 200);
        QRect maximized = Available();
        TestForm form;
        form.SetBorderStyle(3);
        form.setGeometry(normal);
        if (answerMaximized) {
            // The track points stay null, so LimitProc answers only the maximised position and
            // size. The offset and the 500 x 300 size differ from both the available area and the
            // normal geometry, so neither can pass for the answer.
            g_limits.setMaximized = true;
            g_limits.maxPosition = maximized.topLeft() + QPoint(10, 20);
            g_limits.maxSize = {500, 300};
            maximized = QRect(g_limits.maxPosition, QSize(500, 300));
            g_limitsPrevious = SetWindowProc(form.hWnd(), &LimitProc);
        }
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_COMPARE(form.geometry(), normal);
        QCOMPARE(form.WindowState(), 0);

        // States are 0 for normal, 1 for minimised and 2 for maximised. The state must read back
        // at once; the geometry may follow later.
        form.SetWindowState(2);
        QCOMPARE(form.WindowState(), 2);
        QTRY_COMPARE(form.geometry(), maximized);

        form.SetWindowState(1);
        QCOMPARE(form.WindowState(), 1);
        // Maximises a second time without passing through normal. The normal rectangle must not be
        // replaced by the maximised one here, or the return to state 0 below would end at the
        // wrong place.
        form.SetWindowState(2);
        QCOMPARE(form.WindowState(), 2);
        QTRY_COMPARE(form.geometry(), maximized);

        form.SetWindowState(0);
        QCOMPARE(form.WindowState(), 0);
        QTRY_COMPARE(form.geometry(), normal);

        form.SetWindowState(1);
        QCOMPARE(form.WindowState(), 1);
        form.SetWindowState(0);
        QCOMPARE(form.WindowState(), 0);
        QTRY_COMPARE(form.geometry(), normal);
    }

    void framedWindowMaximisesThroughQt()
    {
        // No border style is set, so the form keeps its initial style 2 and the maximised state
        // shows in Qt's own window state.
        TestForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.SetWindowState(2);
        QCOMPARE(form.WindowState(), 2);
        QVERIFY(form.windowState() & Qt::WindowMaximized);
        form.SetWindowState(1);
        QCOMPARE(form.WindowState(), 1); // minimised while maximised reads 1
        // State 0 clears both the minimised and the maximised flag; it does not step back to
        // maximised.
        form.SetWindowState(0);
        QCOMPARE(form.WindowState(), 0);
        QCOMPARE(form.windowState(), Qt::WindowNoState);
    }

    void invalidStatesAndStylesAreRefused()
    {
        TestForm form;
        // The values tried lie just outside the ranges, 0 to 2 for states and 0 to 5 for styles. A
        // refused call must leave the earlier values, as the last two checks show.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, form.SetWindowState(3));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, form.SetWindowState(-1));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, form.SetBorderStyle(6));
        QCOMPARE(form.BorderStyle(), 2);
        QCOMPARE(form.WindowState(), 0);
    }

    void borderStyles_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("tool");
        QTest::newRow("none") << 0 << false;
        QTest::newRow("fixed single") << 1 << false;
        QTest::newRow("sizable") << 2 << false;
        QTest::newRow("fixed dialog") << 3 << false;
        QTest::newRow("fixed tool window") << 4 << true;
        QTest::newRow("sizable tool window") << 5 << true;
    }
    void borderStyles()
    {
        QFETCH(int, style);
        QFETCH(bool, tool);
        TestForm form;
        // Shown first, because Qt hides a visible widget when its window flags change and the
        // style setter has to bring it back.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.SetBorderStyle(style);
        QCOMPARE(form.BorderStyle(), style);
        QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
        // windowType leaves out hint bits such as the frameless one, so it can be compared with a
        // plain type.
        QCOMPARE(form.windowType(), tool ? Qt::Tool : Qt::Dialog);
        QVERIFY(form.isVisible()); // shown again after the change of flags
        // From a tool window back to a plain one.
        form.SetBorderStyle(3);
        QCOMPARE(form.windowType(), Qt::Dialog);
    }

    void dragByTheCaptionMovesTheWindow_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("left button") << Qt::LeftButton;
        QTest::newRow("right button") << Qt::RightButton;
    }
    void dragByTheCaptionMovesTheWindow()
    {
        QFETCH(Qt::MouseButton, button);
        TestForm form;
        form.SetBorderStyle(3);
        form.setGeometry(100, 100, 300, 200);
        auto* strip = new DragStrip(&form);
        // The strip covers the press at (10, 10); the tracker starts at y = 50 and lies under the
        // later move to (50, 100).
        strip->setGeometry(0, 0, 300, 22);
        auto* tracker = new Tracker(&form);
        tracker->setGeometry(0, 50, 300, 150);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_COMPARE(form.pos(), QPoint(100, 100));
        QWindow* window = form.windowHandle();

        // Fixed in screen coordinates before the move, because window coordinates shift as the
        // window follows the pointer.
        const QPoint pressGlobal = form.mapToGlobal(QPoint(10, 10));
        bool released = false;
        // Runs inside the move loop that the press starts.
        QTimer::singleShot(0, &form, [&] {
            // Each position is mapped at the moment it is sent. Once the window has followed this
            // first step of (12, 7), the next target (30, 20) from the press is (28, 23) in the
            // window, not (40, 30).
            QTest::mouseMove(window, window->mapFromGlobal(pressGlobal + QPoint(12, 7)));
            QTest::mouseMove(window, window->mapFromGlobal(pressGlobal + QPoint(30, 20)));
            QTest::mouseRelease(window, button, {}, window->mapFromGlobal(pressGlobal + QPoint(30, 20)));
            released = true;
        });
        // Does not return until the release has ended the move loop, so the timer had to be armed
        // before it.
        QTest::mousePress(window, button, {}, QPoint(10, 10));
        QVERIFY(released);
        QCOMPARE(strip->presses, 1);
        // The window moves as far as the pointer: (100, 100) plus (30, 20).
        QCOMPARE(strip->windowPosAfterDrag, QPoint(130, 120)); // the press returned after the move
        QTRY_COMPARE(form.pos(), QPoint(130, 120));

        // Once the move has ended, mouse events reach the widget under the pointer again.
        QTest::mouseMove(window, QPoint(50, 100));
        QTRY_VERIFY(tracker->moves > 0);
        QCOMPARE(form.pos(), QPoint(130, 120));
    }

    void aMaximisedWindowDoesNotMove()
    {
        TestForm form;
        form.SetBorderStyle(3);
        auto* strip = new DragStrip(&form);
        strip->setGeometry(0, 0, 300, 22);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.SetWindowState(2);
        QTRY_COMPARE(form.geometry(), Available());
        QWindow* window = form.windowHandle();
        // The release is sent only after this call returns, so a move loop started here would wait
        // for it in vain. The press on a maximised window must therefore come back at once.
        QTest::mousePress(window, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseMove(window, QPoint(40, 40));
        QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(40, 40));
        QCOMPARE(strip->presses, 1);
        QCOMPARE(form.geometry(), Available());
    }
};

QTEST_MAIN(WindowServicesTest)
#include "windowservices_test.moc"
