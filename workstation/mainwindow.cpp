/*
 * Shows the studies of one database in a table and runs the plug-in for a chosen one. A double
 * click, the Report button and main's --study option all end in RunReport, which loads the plug-in
 * when needed, hangs the watcher's start and stop around the report call and hands the study to
 * the host. Problems are shown at once and also remembered in flags that are never reset, so
 * ExitCode covers the whole session.
 */
#include "mainwindow.h"

#include "demostore.h"
#include "pluginhost.h"
#include "reportwindowwatcher.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "forms/msgbox.h"

MainWindow::MainWindow(const QString& home, PluginHost& host, ReportWindowWatcher& watcher, QWidget* parent)
    : QMainWindow(parent), home_(home), host_(host), watcher_(watcher)
{
    setObjectName(QStringLiteral("Workstation"));
    setWindowTitle(QLatin1String(kWorkstationTitle));

    table_ = new QTableWidget(0, 7);
    table_->setObjectName(QStringLiteral("StudyTable"));
    table_->setHorizontalHeaderLabels({QStringLiteral("Patient ID"), QStringLiteral("Name"), QStringLiteral("Sex"),
                                       QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("Modality"),
                                       QStringLiteral("Study Instance UID")});
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    connect(table_, &QTableWidget::cellDoubleClicked, this, &MainWindow::ReportSelected);

    user_ = new QLineEdit(QStringLiteral("1"));
    user_->setObjectName(QStringLiteral("UserId"));
    report_ = new QPushButton(QStringLiteral("Report"));
    report_->setObjectName(QStringLiteral("ReportButton"));
    connect(report_, &QPushButton::clicked, this, &MainWindow::ReportSelected);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("User ID:")));
    bar->addWidget(user_);
    bar->addStretch();
    bar->addWidget(report_);
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(table_);
    layout->addLayout(bar);
    setCentralWidget(central);
    resize(900, 420);
}

bool MainWindow::LoadStudies(QString* error)
{
    QVector<demo::StudyRow> rows;
    const bool ok = demo::ReadStudyList(demo::DatabasePath(home_), &rows, error);
    // The old rows go even when reading failed, so the table never shows studies from an earlier
    // load.
    table_->setRowCount(0);
    for (const demo::StudyRow& row : rows) {
        const int r = table_->rowCount();
        table_->insertRow(r);
        // Same order as the header labels. SelectedStudy reads the UID back from column 6, so
        // moving it means changing both places.
        const QString cells[] = {row.patientId, row.patientsName, row.patientsSex, row.studyDate,
                                 row.studyTime,  row.modality,     row.studyInstanceUid};
        for (int c = 0; c < 7; ++c)
            table_->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    if (table_->rowCount() > 0)
        table_->selectRow(0);
    table_->resizeColumnsToContents();
    statusBar()->showMessage(ok ? QStringLiteral("%1 studies in %2").arg(rows.size()).arg(home_)
                                : (error ? *error : QString()));
    return ok;
}

QString MainWindow::SelectedStudy() const
{
    // currentRow is -1 when no row is current, as with an empty table; the result is then an empty
    // string.
    const int row = table_->currentRow();
    const QTableWidgetItem* item = row >= 0 ? table_->item(row, 6) : nullptr;
    return item ? item->text() : QString();
}

QString MainWindow::UserId() const { return user_->text(); }

void MainWindow::SetUserId(const QString& user) { user_->setText(user); }

void MainWindow::ReportSelected()
{
    const QString uid = SelectedStudy();
    if (uid.isEmpty()) {
        ShowError(QStringLiteral("Select a study first."));
        return;
    }
    RunReport(uid);
}

void MainWindow::RunReport(const QString& studyUid)
{
    if (busy_) // the report window is modal; this only guards against re-entry from a queued event
        return;
    busy_ = true;
    QString error;
    // Returns true at once when the plug-in is already loaded, so only the first successful report
    // pays for loading it.
    if (!host_.Load(&error)) {
        loadFailed_ = true;
        ShowError(error);
        busy_ = false;
        return;
    }
    // The hooks fire inside RunStudy, just before and after the plug-in's CreateReport. They
    // capture this and are cleared again below, so none outlives this run.
    host_.beforeCreateReport = [this] { watcher_.Start(); };
    host_.afterCreateReport = [this] {
        watcher_.Stop();
        if (!watcher_.ScreenshotDone()) {
            screenshotMissing_ = true;
            PrintErrorLine(QStringLiteral("error: no screenshot of the report window was written"));
        }
    };
    const auto outcome = host_.RunStudy(studyUid, UserId(), intptr_t(winId()), &error);
    host_.beforeCreateReport = nullptr;
    host_.afterCreateReport = nullptr;
    // Anything but Done means the host refused before it made a call. A call with an unexpected
    // result still ends in Done and is counted by the host.
    if (outcome != PluginHost::Outcome::Done) {
        refused_ = true;
        ShowError(error);
    }
    busy_ = false;
}

int MainWindow::ExitCode() const
{
    // The gravest problem wins: a refused study together with a missing screenshot gives 3, not 4.
    if (loadFailed_)
        return 2;
    if (refused_ || !host_.AllExpected())
        return 3;
    if (screenshotMissing_)
        return 4;
    return 0;
}

void MainWindow::ShowError(const QString& text)
{
    PrintErrorLine(QStringLiteral("error: %1").arg(text));
    MsgBox(text, vb::vbOKOnly | vb::vbCritical, QLatin1String(kWorkstationTitle));
}
