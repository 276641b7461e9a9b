/*
 * Lets the user choose a folder: picking a mount point gives the tree a new root, and OK copies
 * the path the tree stands on into the caller's field. Form_Load fills the drive list, sets the
 * root through Drive1_Change and only then calls SetPath, since a new root clears the selection
 * and shownPath_. For an unreadable mount point the tree gets an empty model, so Path and SetPath
 * first check which model is in place. Folder rows arrive later, and shownPath_ lets their arrival
 * scroll the chosen folder back into view.
 */
#include "frmpath.h"

#include "forms/guardedhandler.h"

#include "forms/fonts.h"
#include "forms/vbcolor.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStorageInfo>
#include <QTreeView>

namespace {

// The mount points, in name order, with the one holding folder among them.
QStringList MountPoints(const QString& folder)
{
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        roots << volume.rootPath();
    // The list may lack the folder's own mount point; it is added because setCurrentText selects
    // only an entry that exists.
    const QString own = QStorageInfo(folder).rootPath();
    if (!own.isEmpty() && !roots.contains(own))
        roots << own;
    roots.sort();
    roots.removeDuplicates();
    return roots;
}

} // namespace

FrmPath::FrmPath(QLineEdit* target, const QString& folder, QWidget* parent)
    : FormBase(parent)
    , target_(target)
    , folder_(folder)
{
    setObjectName(QStringLiteral("FrmPath"));
    setWindowTitle(QStringLiteral("查找目录"));
    setWindowFlag(Qt::Window);
    setFixedSize(vb::TwipsToPixels(QRect(0, 0, 4500, 3435)).size());
    vb::CentreOnScreen(this);

    drive1_ = new QComboBox(this);
    drive1_->setObjectName(QStringLiteral("Drive1"));
    drive1_->setGeometry(vb::TwipsToPixels(QRect(120, 120, 2895, 300)));

    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    dir1_ = new QTreeView(this);
    dir1_->setObjectName(QStringLiteral("Dir1"));
    dir1_->setGeometry(vb::TwipsToPixels(QRect(120, 480, 2895, 2820)));
    dir1_->setHeaderHidden(true);
    dir1_->setModel(model_);
    for (int column = 1; column < model_->columnCount(); ++column)
        dir1_->hideColumn(column);

    command1_ = new QPushButton(QStringLiteral("确 定"), this);
    command1_->setObjectName(QStringLiteral("Command1"));
    command1_->setGeometry(vb::TwipsToPixels(QRect(3240, 2400, 1095, 375)));
    command2_ = new QPushButton(QStringLiteral("取 消"), this);
    command2_->setObjectName(QStringLiteral("Command2"));
    command2_->setGeometry(vb::TwipsToPixels(QRect(3240, 2880, 1095, 375)));
    command1_->setAutoDefault(false);
    command2_->setAutoDefault(false);

    // The folders are read in the background: the chosen one comes into view once its parents
    // have been read.
    const auto keepInView = [this] {
        // Acts only while the current folder is still the one SetPath chose, so arriving rows do
        // not pull the view back after the user has picked another.
        const QModelIndex current = dir1_->currentIndex();
        if (!shownPath_.isEmpty() && current.isValid() && model_->filePath(current) == shownPath_)
            dir1_->scrollTo(current);
    };
    connect(model_, &QAbstractItemModel::rowsInserted, this, keepInView);
    connect(model_, &QAbstractItemModel::layoutChanged, this, keepInView);
    connect(drive1_, &QComboBox::currentIndexChanged, this, [this] { RunGuarded([this] { Drive1_Change(); }); });
    connect(command1_, &QPushButton::clicked, this, [this] { RunGuarded([this] { Command1_Click(); }); });
    connect(command2_, &QPushButton::clicked, this, [this] { RunGuarded([this] { Unload(); }); });
}

FrmPath::~FrmPath()
{
    UnloadBeforeDestroy();
}

void FrmPath::Form_Load()
{
    // addItems would select an entry and run Drive1_Change early; with the signals blocked it runs
    // once, from the call below.
    const QSignalBlocker quiet(drive1_);
    drive1_->addItems(MountPoints(folder_));
    drive1_->setCurrentText(QStorageInfo(folder_).rootPath());
    Drive1_Change();
    SetPath(folder_);
}

void FrmPath::Drive1_Change()
{
    // A mount point that cannot be listed (gone, or without the right to read it) shows an
    // empty tree.
    const QString drive = drive1_->currentText();
    const QFileInfo info(drive);
    if (!info.isDir() || !info.isReadable()) {
        if (dir1_->model() == model_) {
            auto* empty = new QStandardItemModel(dir1_);
            dir1_->setModel(empty);
        }
        return;
    }
    if (dir1_->model() != model_) {
        // setModel does not delete the model it replaces, so the empty one is remembered here and
        // deleted once the view has let go of it.
        QAbstractItemModel* empty = dir1_->model();
        dir1_->setModel(model_);
        for (int column = 1; column < model_->columnCount(); ++column)
            dir1_->hideColumn(column);
        delete empty;
    }
    dir1_->setRootIndex(model_->setRootPath(drive));
    // With no current folder, Path gives the mount point itself.
    dir1_->setCurrentIndex(QModelIndex());
    shownPath_.clear();
}

QString FrmPath::Path() const
{
    if (dir1_->model() != model_)
        return drive1_->currentText();
    const QModelIndex current = dir1_->currentIndex();
    return current.isValid() ? model_->filePath(current) : model_->rootPath();
}

void FrmPath::SetPath(const QString& folder)
{
    if (dir1_->model() != model_)
        return;
    const QModelIndex index = model_->index(folder);
    if (!index.isValid())
        return;
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        dir1_->expand(parent);
    dir1_->setCurrentIndex(index);
    dir1_->scrollTo(index);
    // Stored in the model's own spelling, because keepInView compares it with filePath as a plain
    // string.
    shownPath_ = model_->filePath(index);
}

void FrmPath::Command1_Click()
{
    // The QPointer is null if the field was destroyed while this window was open.
    if (target_)
        target_->setText(Path());
    Unload();
}
