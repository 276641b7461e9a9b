// Watches for the report window (the visible top-level widget named "DataRecord") while the
// plug-in's blocking call runs: its timer fires inside the report's modal loop. Once the window
// has been shown for a while it is grabbed into a PNG file, and it can be closed a given time
// after it appeared. For the print preview's picture the watcher clicks the window's print button
// (the shown report must be a saved one), grabs the preview "Frmreport" once it has settled and
// closes it; the report window is closed only after that.
#pragma once

#include "output.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class ReportWindowWatcher : public QObject {
    Q_OBJECT
public:
    explicit ReportWindowWatcher(LineSink out = PrintLine, QObject* parent = nullptr);

    void SetScreenshotFile(const QString& file) { screenshotFile_ = file; }
    void SetPreviewScreenshotFile(const QString& file) { previewFile_ = file; }
    void SetCloseAfter(int ms) { closeAfterMs_ = ms; } // < 0: never
    bool Enabled() const { return !screenshotFile_.isEmpty() || !previewFile_.isEmpty() || closeAfterMs_ >= 0; }

    void Start();
    void Stop();
    // False when a screenshot was asked for and none was written since Start.
    bool ScreenshotDone() const
    {
        return (screenshotFile_.isEmpty() || shotTaken_) && (previewFile_.isEmpty() || previewTaken_);
    }

    static constexpr int kPollMs = 100;
    static constexpr int kSettleMs = 500;

private:
    void Poll();
    void Grab(QWidget* window);
    // The preview's part of a poll; true while the report window must stay open for it.
    bool PollPreview(QWidget* report);

    LineSink out_;
    QString screenshotFile_;
    int closeAfterMs_ = -1;
    QTimer timer_;
    QPointer<QWidget> window_;
    QElapsedTimer shownFor_;
    bool shotTried_ = false;
    bool shotTaken_ = false;
    bool closeSent_ = false;
    QString previewFile_;
    bool printClicked_ = false;
    bool previewTried_ = false;
    bool previewTaken_ = false;
    QElapsedTimer previewFor_;
};
