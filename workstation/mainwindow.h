// The workstation's main window: the studies of its database, the user ID and the Report command,
// which drives the plug-in for the selected study.
#pragma once

#include <QMainWindow>

class PluginHost;
class ReportWindowWatcher;
class QLineEdit;
class QPushButton;
class QTableWidget;

inline constexpr char kWorkstationTitle[] = "eFilm Workstation (stand-in)";

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(const QString& home, PluginHost& host, ReportWindowWatcher& watcher, QWidget* parent = nullptr);

    // Rereads the study list; false (with *error) when the database cannot be read.
    bool LoadStudies(QString* error);
    QString SelectedStudy() const;
    QString UserId() const;
    void SetUserId(const QString& user);

    // The workstation's call sequence for one study. Problems are shown in an error box.
    void RunReport(const QString& studyUid);

    // 0 while every call went as expected; 2 after a load or resolve error; 3 after a call returned
    // other than expected; 4 when a requested screenshot was not written.
    int ExitCode() const;

private:
    void ReportSelected();
    void ShowError(const QString& text);

    QString home_;
    PluginHost& host_;
    ReportWindowWatcher& watcher_;
    QTableWidget* table_ = nullptr;
    QLineEdit* user_ = nullptr;
    QPushButton* report_ = nullptr;
    bool busy_ = false;
    bool loadFailed_ = false;
    bool refused_ = false;
    bool screenshotMissing_ = false;
};
