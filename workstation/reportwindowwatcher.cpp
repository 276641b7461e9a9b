#include "reportwindowwatcher.h"

#include <QApplication>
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
        window_.clear();
        return;
    }
    if (found != window_) { // a new report window: its time starts now
        window_ = found;
        shownFor_.start();
        closeSent_ = false;
    }
    const qint64 elapsed = shownFor_.elapsed();
    const bool closeDue = closeAfterMs_ >= 0 && !closeSent_ && elapsed >= closeAfterMs_;
    if (!screenshotFile_.isEmpty() && !shotTried_ && (elapsed >= kSettleMs || closeDue))
        Grab(found);
    if (closeDue) {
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
