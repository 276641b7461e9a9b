/*
 * Drags a window by blocking the caller in a nested event loop while a filter on the window
 * follows the grabbed mouse. RunWindowDrag keeps the loop object on its stack, so the filter, the
 * grab and the saved start positions last just as long as the drag.
 */
#include "win/windowdrag.h"

#include <QEvent>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace win {
namespace {

class DragLoop final : public QObject {
public:
    DragLoop(QWidget* window, QPoint startGlobal)
        : window_(window)
        , startGlobal_(startGlobal)
        , startPos_(window->pos())
    {
    }

    void Run()
    {
        // If the window dies during the drag, the loop still ends, and the null window_ then skips
        // the cleanup below.
        connect(window_, &QObject::destroyed, &loop_, &QEventLoop::quit);
        window_->installEventFilter(this);
        window_->grabMouse(); // every mouse event of the window comes to window_ now
        loop_.exec();
        if (window_) {
            window_->releaseMouse();
            window_->removeEventFilter(this);
        }
    }

private:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != window_)
            return false;
        switch (event->type()) {
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->buttons() == Qt::NoButton) // the release went elsewhere
                loop_.quit();
            else
                window_->move(startPos_ + (mouse->globalPosition().toPoint() - startGlobal_));
            return true;
        }
        case QEvent::MouseButtonRelease:
            // On a release, buttons() leaves out the button just let go, so with two held the
            // first release keeps the drag going.
            if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton)
                loop_.quit();
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return true;
        case QEvent::Hide:
            loop_.quit();
            return false;
        default:
            return false;
        }
    }

    QPointer<QWidget> window_;
    QPoint startGlobal_;
    QPoint startPos_;
    QEventLoop loop_;
};

} // namespace

void RunWindowDrag(QWidget* window, QPoint startGlobal)
{
    if (!window || !window->isVisible())
        return;
    DragLoop drag(window, startGlobal);
    drag.Run();
}

} // namespace win
