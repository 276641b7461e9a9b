// The cursor lock on a real X server: the pointer stays pinned at the bottom-right pixel of the
// root window while locked, whoever tries to move it, and moves freely once unlocked.
#include "forms/cursorlock.h"

#include <QApplication>
#include <QCursor>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// A second client on the same display, as another program (or the user's mouse) would be.
class OtherClient {
public:
    OtherClient()
    {
        int screenNumber = 0;
        connection_ = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(connection_))
            return;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        for (int i = 0; i < screenNumber && it.rem; ++i)
            xcb_screen_next(&it);
        screen_ = it.data;
    }
    ~OtherClient() { xcb_disconnect(connection_); }

    bool Ok() const { return screen_ != nullptr; }
    QPoint Corner() const { return {screen_->width_in_pixels - 1, screen_->height_in_pixels - 1}; }

    QPoint Pointer()
    {
        xcb_query_pointer_reply_t* r =
            xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, screen_->root), nullptr);
        const QPoint p = r ? QPoint(r->root_x, r->root_y) : QPoint(-1, -1);
        std::free(r);
        return p;
    }

    void Warp(QPoint to)
    {
        xcb_warp_pointer(connection_, XCB_NONE, screen_->root, 0, 0, 0, 0, int16_t(to.x()), int16_t(to.y()));
        Sync();
    }

    // Whether this client could take the pointer grab (it cannot while another client holds one).
    bool CanGrab()
    {
        auto* r = xcb_grab_pointer_reply(
            connection_,
            xcb_grab_pointer(connection_, 0, screen_->root, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                             XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
            nullptr);
        const bool ok = r && r->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(r);
        if (ok)
            xcb_ungrab_pointer(connection_, XCB_CURRENT_TIME);
        Sync();
        return ok;
    }

private:
    void Sync() { std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }

    xcb_connection_t* connection_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
};

} // namespace

class CursorLockX11Test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs the xcb platform (run under Xvfb)");
    }

    void pinnedWhileLockedAndFreeAfter()
    {
        OtherClient other;
        QVERIFY(other.Ok());
        other.Warp({10, 10});
        QCOMPARE(other.Pointer(), QPoint(10, 10));
        QVERIFY(other.CanGrab());

        cursor::Lock();
        QCOMPARE(other.Pointer(), other.Corner());
        other.Warp({10, 10});
        QCOMPARE(other.Pointer(), other.Corner());
        QCursor::setPos(20, 20);
        QTest::qWait(100);
        QCOMPARE(other.Pointer(), other.Corner());

        // The X server lifts the confinement when another client only tries to grab; the lock
        // puts it back.
        QVERIFY(!other.CanGrab());
        QTest::qWait(300);
        other.Warp({10, 10});
        QCOMPARE(other.Pointer(), other.Corner());

        cursor::Lock(); // locking what is locked changes nothing
        cursor::Unlock();
        QVERIFY(!cursor::IsLocked());
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(other.CanGrab());
        other.Warp({10, 10});
        QCOMPARE(other.Pointer(), QPoint(10, 10));

        cursor::Unlock(); // a second unlock must not disturb anything
        other.Warp({30, 40});
        QCOMPARE(other.Pointer(), QPoint(30, 40));
    }

    void pinnedAgainOnTheNextLock()
    {
        OtherClient other;
        QVERIFY(other.Ok());
        cursor::Lock();
        other.Warp({0, 0});
        QCOMPARE(other.Pointer(), other.Corner());
        cursor::Unlock();
        other.Warp({0, 0});
        QCOMPARE(other.Pointer(), QPoint(0, 0));
    }
};

QTEST_MAIN(CursorLockX11Test)
#include "cursorlock_x11_test.moc"
