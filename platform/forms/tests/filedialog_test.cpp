// The windows' file dialogs: the filter in Qt's form, the dialog the settings make, the
// real dialog answered and cancelled, and the hook that answers instead of showing it.
#include "forms/filedialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
// Labels and patterns alternate between the bars, so this is two pairs.
const QString kBackupFilter = QStringLiteral("自定义数据库文件(*.BAK)|*.BAK|All Files (*.*)|*.*");

// The settings the report window makes for its backup or restore command.
CommonDialogSettings Settings(const QString& folder, const QString& title)
{
    // Both commands share these settings; save or open is chosen by the function they are passed
    // to, not by a field.
    CommonDialogSettings settings;
    settings.cancelError = true;
    settings.property27 = 255;
    settings.initDir = folder;
    settings.flags = 0x80004;
    settings.filter = kBackupFilter;
    settings.dialogTitle = title;
    return settings;
}
} // namespace

// The temporary folder is shared by the tests and their rows and goes away with the test object,
// so a file made by one row is still there for the next.
class FileDialogTest : public QObject {
    Q_OBJECT
    QTemporaryDir folder_;

private slots:
    // The hook outlives the test that sets it. Left in place it would answer realDialog, which
    // needs the dialog shown, and it would refer to locals that are gone.
    void cleanup() { SetFileDialogHook(nullptr); }

    void filterInQtForm_data()
    {
        QTest::addColumn<QString>("vb");
        QTest::addColumn<QString>("qt");
        // The label keeps its own "(*.BAK)" and the patterns follow in a second pair of
        // parentheses. "*.*" turns into "*", so that names without a dot match as well.
        QTest::newRow("backup files") << kBackupFilter
                                      << QStringLiteral("自定义数据库文件(*.BAK) (*.BAK);;All Files (*.*) (*)");
        // Semicolons become single spaces, and the blank before "*.png" is trimmed.
        QTest::newRow("several patterns") << QStringLiteral("图像|*.jpg;*.bmp; *.png")
                                          << QStringLiteral("图像 (*.jpg *.bmp *.png)");
        // Three parts make one pair and a leftover label; the leftover is dropped.
        QTest::newRow("label without patterns dropped") << QStringLiteral("Text|*.txt|Other")
                                                        << QStringLiteral("Text (*.txt)");
        QTest::newRow("trailing bar") << QStringLiteral("Text|*.txt|") << QStringLiteral("Text (*.txt)");
        // " ; " splits into blanks only, so the whole pair goes, label included, and the next pair
        // is still read.
        QTest::newRow("empty patterns skipped") << QStringLiteral("None| ; |Text|*.txt") << QStringLiteral("Text (*.txt)");
        QTest::newRow("no filter") << QString() << QString();
    }
    void filterInQtForm()
    {
        QFETCH(QString, vb);
        QFETCH(QString, qt);
        QCOMPARE(ToQtNameFilter(vb), qt);
    }

    void flagsShapeTheDialog_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("acceptMode");
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<bool>("confirmOverwrite");
        // The enum values are held as int to fit the int columns; the test casts the request's
        // modes the same way.
        const int open = QFileDialog::AcceptOpen, save = QFileDialog::AcceptSave;
        const int any = QFileDialog::AnyFile, existing = QFileDialog::ExistingFile;
        QTest::newRow("save, the window's flags") << true << 0x80004 << save << any << false;
        QTest::newRow("open, the window's flags") << false << 0x80004 << open << any << false;
        // 0x80006 is 0x80004 with bit 0x2 added, and that bit alone turns on the question before
        // replacing a file.
        QTest::newRow("save asking before replacing") << true << 0x80006 << save << any << true;
        // 0x81004 adds bit 0x1000 to 0x80004; an open dialog then accepts existing files only.
        QTest::newRow("open of existing files only") << false << 0x81004 << open << existing << false;
        // The same bit leaves a save dialog at AnyFile, since a save must be able to name a new
        // file.
        QTest::newRow("save ignores must-exist") << true << 0x81004 << save << any << false;
    }
    void flagsShapeTheDialog()
    {
        QFETCH(bool, save);
        QFETCH(int, flags);
        QFETCH(int, acceptMode);
        QFETCH(int, fileMode);
        QFETCH(bool, confirmOverwrite);
        CommonDialogSettings settings = Settings(folder_.path(), QStringLiteral("备份数据库"));
        settings.flags = flags;
        const FileDialogRequest request = MakeFileDialogRequest(settings, save);
        QCOMPARE(int(request.acceptMode), acceptMode);
        QCOMPARE(int(request.fileMode), fileMode);
        // Qt's option is worded the other way round: set means no question, so it is negated to
        // match the column.
        QCOMPARE(!request.options.testFlag(QFileDialog::DontConfirmOverwrite), confirmOverwrite);
    }

    // The hook sees the dialog each command asks for and answers it; empty is Cancel.
    void hookAnswers_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("answer");
        QTest::newRow("backup chosen") << true << QStringLiteral("备份数据库") << QStringLiteral("/tmp/a.BAK");
        QTest::newRow("backup cancelled") << true << QStringLiteral("备份数据库") << QString();
        QTest::newRow("restore chosen") << false << QStringLiteral("恢复数据库") << QStringLiteral("/tmp/b.BAK");
        QTest::newRow("restore cancelled") << false << QStringLiteral("恢复数据库") << QString();
    }
    void hookAnswers()
    {
        QFETCH(bool, save);
        QFETCH(QString, title);
        QFETCH(QString, answer);
        QList<FileDialogRequest> asked;
        // The lambda refers to this function's locals, so it must not be called after the function
        // returns; cleanup() removes it.
        SetFileDialogHook([&](const FileDialogRequest& request) {
            asked << request;
            return answer;
        });
        const CommonDialogSettings settings = Settings(folder_.path(), title);
        // In the cancelled rows the answer is an empty string, and it comes back as such although
        // cancelError is set.
        QCOMPARE(save ? ShowSaveDialog(settings) : ShowOpenDialog(settings), answer);
        // Exactly one request per command. A failed QCOMPARE leaves the function, so asked[0]
        // below is not read from an empty list.
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].acceptMode, save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        QCOMPARE(asked[0].title, title);
        QCOMPARE(asked[0].folder, folder_.path());
        QCOMPARE(asked[0].nameFilter, ToQtNameFilter(kBackupFilter));
    }

    // The dialog itself, answered from inside its modal loop.
    void realDialog_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("accept");
        QTest::newRow("save accepted") << true << true;
        QTest::newRow("save cancelled") << true << false;
        QTest::newRow("open accepted") << false << true;
        QTest::newRow("open cancelled") << false << false;
    }
    void realDialog()
    {
        QFETCH(bool, save);
        QFETCH(bool, accept);
        const QString file = folder_.filePath(QStringLiteral("reports.BAK"));
        // Only the open rows create the file, to give the dialog something to select; a save may
        // name a file that is not there.
        if (!save) {
            QFile existing(file);
            QVERIFY(existing.open(QIODevice::WriteOnly));
        }
        const QString title = save ? QStringLiteral("备份数据库") : QStringLiteral("恢复数据库");
        QString seenTitle, seenFolder;
        QStringList seenFilters;
        // No accept mode is -1, so the comparison below fails if the timer never saw the dialog.
        int seenMode = -1;
        // Has to be armed before the dialog is shown, because that call blocks until the dialog
        // ends. The timer then fires from the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                // Some other modal window is closed, so that the test goes on to fail in the
                // comparisons instead of waiting for an answer.
                if (QWidget* other = QApplication::activeModalWidget()) other->close();
                return;
            }
            seenTitle = dialog->windowTitle();
            seenFolder = dialog->directory().absolutePath();
            seenFilters = dialog->nameFilters();
            seenMode = dialog->acceptMode();
            if (accept) {
                dialog->selectFile(file);
                // accept() is protected in QFileDialog, so it is called by name through the
                // meta-object.
                QMetaObject::invokeMethod(dialog, "accept"); // the Open/Save button
            } else {
                dialog->reject();
            }
        });
        const CommonDialogSettings settings = Settings(folder_.path(), title);
        const QString chosen = save ? ShowSaveDialog(settings) : ShowOpenDialog(settings);
        QCOMPARE(seenTitle, title);
        // Both sides go through QDir, so that a difference in how the path is written does not
        // count.
        QCOMPARE(seenFolder, QDir(folder_.path()).absolutePath());
        QCOMPARE(seenFilters, (QStringList{QStringLiteral("自定义数据库文件(*.BAK) (*.BAK)"), QStringLiteral("All Files (*.*) (*)")}));
        QCOMPARE(seenMode, int(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen));
        QCOMPARE(chosen, accept ? file : QString());
    }
};

QTEST_MAIN(FileDialogTest)
#include "filedialog_test.moc"
