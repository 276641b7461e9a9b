// The folder window "查找目录": a list of mount points above a tree of folders; OK copies the
// chosen folder into the setup window's field.
#pragma once

#include "forms/formbase.h"

#include <QPointer>

class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QPushButton;
class QTreeView;

class FrmPath : public FormBase {
    Q_OBJECT
public:
    // target: the field OK writes into; folder: the folder shown first.
    FrmPath(QLineEdit* target, const QString& folder, QWidget* parent = nullptr);
    ~FrmPath() override;

    QComboBox* Drive1() const { return drive1_; }
    QTreeView* Dir1() const { return dir1_; }
    QPushButton* Command1() const { return command1_; }
    QPushButton* Command2() const { return command2_; }
    // The folder the tree stands on: the chosen one, else the top of the tree.
    QString Path() const;
    // Opens the tree at folder (within its mount point's tree).
    void SetPath(const QString& folder);

protected:
    void Form_Load() override;

private:
    void Drive1_Change();
    void Command1_Click();

    QPointer<QLineEdit> target_;
    QString folder_;
    QString shownPath_; // the folder SetPath chose, kept in view while the tree is read
    QComboBox* drive1_ = nullptr;
    QTreeView* dir1_ = nullptr;
    QFileSystemModel* model_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* command2_ = nullptr;
};
