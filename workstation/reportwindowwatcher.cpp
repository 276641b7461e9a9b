/*
 * Takes pictures of a report window and closes it from timer ticks, which go on firing inside the
 * modal loops that the windows run. Each tick looks the window up afresh by its object name and
 * does the step that is due: first the preview's picture, then the window's own picture, then the
 * close. PollPreview holds the other two back for as long as it returns true. Progress lives in
 * flags that Start resets. At least one of the three jobs has to be set before Start, or the timer
 * does not run.
 */
#include "reportwindowwatcher.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>

ReportWindowWatcher::ReportWindowWatcher(LineSink out, QObject* parent) : QObject(parent), out_(std::move(out))
{
    timer_.setInterval(kPollMs);
    connect(&timer_, &QTimer::timeout, this, &ReportWindowWatcher::Poll);
}

void ReportWindowWatcher::Start()
{
    window_.clear();
    shotTaken_ = false;
    shotTried_ = false;
    closeSent_ = false;
    printClicked_ = false;
    previewTried_ = false;
    previewTaken_ = false;
    previewFor_.invalidate();
    if (Enabled())
        timer_.start();
}

void ReportWindowWatcher::Stop() { timer_.stop(); }

void ReportWindowWatcher::Poll()
{
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String("DataRecord")) {
            found = w;
            break;
        }
    if (!found) {
        // A window that is hidden and shown again then counts as a new one, with its time running
        // from zero.
        window_.clear();
        return;
    }
    if (found != window_) { // a new report window: its time starts now
        window_ = found;
        shownFor_.start();
        closeSent_ = false;
    }
    const qint64 elapsed = shownFor_.elapsed();
    if (!previewFile_.isEmpty() && elapsed >= kSettleMs && PollPreview(found))
        return;
    // Worked out before the picture is taken, so that an early close still gets one: with a close
    // time of 0 the window is grabbed at once instead of after 500 ms, and closed in the same
    // tick.
    const bool closeDue = closeAfterMs_ >= 0 && !closeSent_ && elapsed >= closeAfterMs_;
    if (!screenshotFile_.isEmpty() && !shotTried_ && (elapsed >= kSettleMs || closeDue))
        Grab(found);
    if (closeDue) {
        // Set before close(), which may run an event loop of its own: a tick from in there must
        // not close the window a second time.
        closeSent_ = true;
        out_(QStringLiteral("closing DataRecord after %1 ms").arg(elapsed));
        found->close();
    }
}

void ReportWindowWatcher::Grab(QWidget* window)
{
    // One attempt per report window: a failure is reported, not retried every tick.
    shotTried_ = true;
    shotTaken_ = window->grab().save(screenshotFile_, "PNG");
    out_(shotTaken_ ? QStringLiteral("screenshot: %1").arg(screenshotFile_)
                    : QStringLiteral("screenshot failed: cannot write %1").arg(screenshotFile_));
}

bool ReportWindowWatcher::PollPreview(QWidget* report)
{
    if (previewTried_)
        return false;
    QWidget* preview = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String("Frmreport"))
            preview = w;
    if (!preview) {
        if (!printClicked_) {
            printClicked_ = true;
            QWidget* button = report->findChild<QWidget*>(QStringLiteral("ButtnPrint"));
            if (!button) {
                previewTried_ = true;
                out_(QStringLiteral("preview screenshot failed: the report window has no print button"));
                return false;
            }
            out_(QStringLiteral("clicking ButtnPrint"));
            // From the event loop: the click opens the preview's modal loop, inside which this
            // watcher goes on polling.
            QPointer<QWidget> target(button);
            QTimer::singleShot(0, button, [target] {
                if (!target)
                    return;
                const QPointF at = QPointF(target->rect().center());
                QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                                  Qt::NoModifier);
                QApplication::sendEvent(target, &press);
                QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                                    Qt::NoModifier);
                QApplication::sendEvent(target, &release);
            });
            previewFor_.invalidate();
            return true;
        }
        // Clicked, and no preview came up (a box said why): give up after a while.
        if (!previewFor_.isValid())
            previewFor_.start();
        if (previewFor_.elapsed() < 5000)
            return true;
        previewTried_ = true;
        out_(QStringLiteral("preview screenshot failed: no print preview opened"));
        return false;
    }
    // The property marks a preview whose time is already running. Without this restart, a preview
    // that opened about 2000 ms after the click would be grabbed in its first tick, because
    // previewFor_ would already be past the 500 ms.
    if (!previewFor_.isValid() || !preview->property("watchedPreview").toBool()) {
        preview->setProperty("watchedPreview", true);
        previewFor_.start();
    }
    if (previewFor_.elapsed() < kSettleMs)
        return true;
    previewTried_ = true;
    previewTaken_ = preview->grab().save(previewFile_, "PNG");
    out_(previewTaken_ ? QStringLiteral("preview screenshot: %1").arg(previewFile_)
                       : QStringLiteral("preview screenshot failed: cannot write %1").arg(previewFile_));
    out_(QStringLiteral("closing Frmreport"));
    preview->close();
    // With a close time of 800 the report window thus stays open for 800 ms after the preview has
    // gone.
    shownFor_.start(); // the report window's own time starts again
    return true;
}
