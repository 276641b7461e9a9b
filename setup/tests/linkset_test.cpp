// The setup window: what it shows at start, the three checks of its save, the three stores with
// and without the workstation's database, a store that cannot be written, the file dialog and
// the folder window.
#include "frmpath.h"
#include "frmpz.h"
#include "modreg.h"
#include "setupfixture.h"
#include "windowtestcase.h"

#include "forms/msgbox.h"
#include "forms/vbcolor.h"
#include "ini/profile.h"
#include "formtesting.h"
#include "msgboxrecorder.h"
#include "readonlyfolder.h"
#include "odbc/odbcinst.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <memory>
#include <optional>

namespace {

const QString kSaved = QStringLiteral("数据已经保存,与efilm数据库连接成功");
const QString kNoDatabase = QStringLiteral("未找到此目录下“/database/DICOMdb.mdb”文件,efilm数据库未连接");

} // namespace

class LinksetTest : public WindowTestCase {
    Q_OBJECT

    std::unique_ptr<SetupFixture> fixture_;
    std::unique_ptr<MsgBoxRecorder> recorder_;
    QList<FileDialogRequest> dialogs_;
    const QList<MsgBoxRecord>& Boxes() const { return recorder_->Boxes(); }

    std::unique_ptr<Frmpz> Open()
    {
        auto form = std::make_unique<Frmpz>(fixture_->ProgramFolder());
        form->show();
        form->EnsureLoaded();
        return form;
    }
    void Click(Frmpz& form, const QString& button) { QVERIFY2(testing::ClickControl(form.Controls(), button), "no button"); }
    // Types the two fields and presses Save.
    void Save(Frmpz& form, const QString& folder, const QString& plugin)
    {
        testing::TypeText(form.Text1(), folder);
        testing::TypeText(form.Text2(), plugin);
        Click(form, QStringLiteral("buttonSave"));
    }
    QString StoredPlugin() const { return ReadRegString(Hive::LocalMachine, kEfilmKey, kEfilmValue); }
    QString StoredFolder() const
    {
        return profile::ReadText(QStringLiteral("system"), QStringLiteral("path"), QString(), fixture_->PzIni());
    }

private slots:
    void init()
    {
        fixture_ = std::make_unique<SetupFixture>();
        recorder_ = std::make_unique<MsgBoxRecorder>();
        dialogs_.clear();
    }
    void cleanup()
    {
        recorder_.reset();
        SetFileDialogHook(nullptr);
        fixture_.reset();
    }

    // The fields show what is stored: the INI key and the registry's string value, up to a NUL;
    // nothing stored, a value of another type or an empty value give an empty field.
    void start_data()
    {
        QTest::addColumn<QString>("iniPath");  // null: no pz.ini
        QTest::addColumn<int>("valueKind");    // 0 none, 1 string, 2 dword
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text1");
        QTest::addColumn<QString>("text2");
        QTest::newRow("first start") << QString() << 0 << QString() << QString() << QString();
        QTest::newRow("both stored") << QStringLiteral("/srv/efilm") << 1 << QStringLiteral("/opt/x/libhostbridge.so")
                                     << QStringLiteral("/srv/efilm") << QStringLiteral("/opt/x/libhostbridge.so");
        QTest::newRow("chinese folder") << QStringLiteral("/srv/影像工作站") << 0 << QString()
                                        << QStringLiteral("/srv/影像工作站") << QString();
        QTest::newRow("value of another type") << QString() << 2 << QStringLiteral("7") << QString() << QString();
        QTest::newRow("value with a NUL") << QString() << 1 << QStringLiteral("/a.so") + QChar(0) + QStringLiteral("junk")
                                          << QString() << QStringLiteral("/a.so");
        QTest::newRow("blanks kept") << QStringLiteral(" /srv/efilm") << 1 << QStringLiteral(" /b.so ") << QStringLiteral("/srv/efilm")
                                     << QStringLiteral(" /b.so ");
    }
    void start()
    {
        QFETCH(QString, iniPath);
        QFETCH(int, valueKind);
        QFETCH(QString, value);
        QFETCH(QString, text1);
        QFETCH(QString, text2);
        if (!iniPath.isNull())
            QVERIFY(profile::WriteString(QStringLiteral("system"), QStringLiteral("path"), iniPath, fixture_->PzIni()));
        if (valueKind == 1)
            QVERIFY(reg::SetString(Hive::LocalMachine, kEfilmKey, kEfilmValue, value));
        if (valueKind == 2)
            QVERIFY(reg::SetDword(Hive::LocalMachine, kEfilmKey, kEfilmValue, value.toUInt()));
        auto form = Open();
        QCOMPARE(form->Text1()->text(), text1); // an INI value loses its outer blanks, as the profile API reads it
        QCOMPARE(form->Text2()->text(), text2);
        QVERIFY(Boxes().isEmpty());
        // The bar took the caption's place: everything below it moved down.
        QCOMPARE(form->windowTitle(), QStringLiteral("Efilm接口配置"));
        QCOMPARE(form->Text1()->y(), vb::TwipsToPixels(480) + vb::TwipsToPixels(330));
        QCOMPARE(form->Controls().Site(QStringLiteral("buttonSave"))->Top(), 1920 + 330);
    }

    // Each check shows its box and writes nothing; the plug-in's check puts the focus into Text2.
    void checks_data()
    {
        QTest::addColumn<QString>("folder");   // relative to the root; "" stays empty
        QTest::addColumn<bool>("plugin");      // the fixture's plug-in, else a missing file
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("focusText2");
        QTest::newRow("empty folder, plug-in filled") << QString() << true << QStringLiteral("Efilm目录不能为空") << false;
        QTest::newRow("missing folder") << QStringLiteral("/nowhere") << true << QStringLiteral("你输入的目录不存在") << false;
        QTest::newRow("leading blank") << QStringLiteral(" /efilm") << true << QStringLiteral("你输入的目录不存在") << false;
        QTest::newRow("a file as folder") << QStringLiteral("/plugin/libhostbridge.so") << true
                                          << QStringLiteral("你输入的目录不存在") << false;
        QTest::newRow("missing plug-in") << QStringLiteral("/efilm") << false << QStringLiteral("你输入的文件不存在") << true;
        QTest::newRow("folder as plug-in") << QStringLiteral("/efilm") << false << QStringLiteral("你输入的文件不存在") << true;
    }
    void checks()
    {
        QFETCH(QString, folder);
        QFETCH(bool, plugin);
        QFETCH(QString, message);
        QFETCH(bool, focusText2);
        fixture_->Workstation(QStringLiteral("efilm"), true);
        QVERIFY(reg::SetString(Hive::LocalMachine, kEfilmKey, kEfilmValue, QStringLiteral("/old.so")));
        const QByteArray before = fixture_->Stores();
        auto form = Open();
        QApplication::setActiveWindow(form.get());
        const QString text1 = folder.isEmpty() ? QString() : folder.startsWith(u' ') ? u' ' + fixture_->Root() + folder.mid(1)
                                                                                   : fixture_->Root() + folder;
        const QString text2 = plugin ? fixture_->Plugin()
                              : QTest::currentDataTag() == QByteArrayLiteral("folder as plug-in") ? fixture_->Root()
                                                                                                 : fixture_->Root() + QStringLiteral("/none.so");
        Save(*form, text1, text2);
        QCOMPARE(Boxes().size(), 1);
        QCOMPARE(Boxes()[0].prompt, message);
        QCOMPARE(Boxes()[0].icon(), vb::vbCritical);
        QCOMPARE(Boxes()[0].title, QStringLiteral("错误"));
        QCOMPARE(fixture_->Stores(), before);
        QVERIFY(!FindDataSource(kEfilmDataSource));
        if (focusText2)
            QCOMPARE(QApplication::focusWidget(), form->Text2());
    }

    // A save writes the plug-in's path and the folder as typed; the data source only when the
    // database is there, joined to the folder without any change.
    void save_data()
    {
        QTest::addColumn<QString>("name");   // the workstation folder under the root
        QTest::addColumn<QString>("suffix"); // typed after the folder
        QTest::addColumn<bool>("database");
        QTest::addColumn<QString>("message");
        QTest::newRow("with the database") << QStringLiteral("efilm") << QString() << true << kSaved;
        QTest::newRow("without the database") << QStringLiteral("efilm") << QString() << false << kNoDatabase;
        QTest::newRow("chinese folder") << QStringLiteral("影像工作站") << QString() << true << kSaved;
        QTest::newRow("trailing slash kept") << QStringLiteral("efilm") << QStringLiteral("/") << true << kSaved;
    }
    void save()
    {
        QFETCH(QString, name);
        QFETCH(QString, suffix);
        QFETCH(bool, database);
        QFETCH(QString, message);
        const QString folder = fixture_->Workstation(name, database) + suffix;
        auto form = Open();
        Save(*form, folder, fixture_->Plugin());
        QCOMPARE(Boxes().size(), 1);
        QCOMPARE(Boxes()[0].prompt, message);
        QCOMPARE(Boxes()[0].icon(), vb::vbInformation);
        QCOMPARE(Boxes()[0].title, QStringLiteral("提示"));
        QCOMPARE(StoredPlugin(), fixture_->Plugin());
        QCOMPARE(StoredFolder(), folder);
        const auto source = FindDataSource(kEfilmDataSource);
        QCOMPARE(bool(source), database);
        if (source) {
            QCOMPARE(source->dbq, folder + QStringLiteral("/database/DICOMdb.mdb"));
            QCOMPARE(source->description, kEfilmDataSource);
            QCOMPARE(source->driver, QStringLiteral("Microsoft Access Driver (*.mdb)"));
        }
        // The window stays for another save.
        QVERIFY(form->isVisible());
    }

    // Every save writes everything again: a second one leaves the same stores, and a new start
    // shows what was saved.
    void saveTwice()
    {
        const QString folder = fixture_->Workstation(QStringLiteral("efilm"), true);
        auto form = Open();
        Save(*form, folder, fixture_->Plugin());
        const QByteArray first = fixture_->Stores();
        Click(*form, QStringLiteral("buttonSave"));
        QCOMPARE(fixture_->Stores(), first);
        QCOMPARE(Boxes().size(), 2);
        QCOMPARE(Boxes()[1].prompt, kSaved);
        form.reset();
        auto again = Open();
        QCOMPARE(again->Text1()->text(), folder);
        QCOMPARE(again->Text2()->text(), fixture_->Plugin());
    }

    // A store that cannot be written is named in a critical box and the success text is not
    // shown; the stores that could be written are. A path taken by a folder fails one store; a
    // read-only registry fails the plug-in's value and the data source, a read-only program
    // folder pz.ini.
    void failedStore_data()
    {
        QTest::addColumn<QString>("blocked"); // under the root
        QTest::addColumn<bool>("readOnly");   // the folder made read-only, else a folder made at the path
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("pluginStored");
        QTest::addColumn<bool>("folderStored");
        QTest::addColumn<bool>("sourceStored");
        QTest::newRow("registry value") << QStringLiteral("registry/HKLM.reg") << false << QStringLiteral("注册表写入失败")
                                        << false << true << true;
        QTest::newRow("pz.ini") << QStringLiteral("component/pz.ini") << false << QStringLiteral("pz.ini写入失败") << true
                                << false << true;
        QTest::newRow("data source") << QStringLiteral("registry/HKCU.reg") << false << QStringLiteral("数据源注册失败") << true
                                     << true << false;
        QTest::newRow("read-only registry") << QStringLiteral("registry") << true
                                            << QStringLiteral("注册表写入失败\n数据源注册失败") << false << true << false;
        QTest::newRow("read-only program folder") << QStringLiteral("component") << true << QStringLiteral("pz.ini写入失败")
                                                  << true << false << true;
    }
    void failedStore()
    {
        QFETCH(QString, blocked);
        QFETCH(bool, readOnly);
        QFETCH(QString, message);
        QFETCH(bool, pluginStored);
        QFETCH(bool, folderStored);
        QFETCH(bool, sourceStored);
        const QString folder = fixture_->Workstation(QStringLiteral("efilm"), true);
        auto form = Open();
        std::optional<ReadOnlyFolder> locked;
        if (readOnly) {
            locked.emplace(fixture_->Root() + u'/' + blocked);
            QVERIFY2(locked->Holds(), qPrintable(locked->Failure()));
        } else {
            QVERIFY(QDir().mkpath(fixture_->Root() + u'/' + blocked));
        }
        Save(*form, folder, fixture_->Plugin());
        locked.reset();
        QCOMPARE(Boxes().size(), 1);
        QCOMPARE(Boxes()[0].prompt, message);
        QCOMPARE(Boxes()[0].icon(), vb::vbCritical);
        QCOMPARE(Boxes()[0].title, QStringLiteral("错误"));
        QCOMPARE(StoredPlugin() == fixture_->Plugin(), pluginStored);
        QCOMPARE(StoredFolder() == folder, folderStored);
        QCOMPARE(bool(FindDataSource(kEfilmDataSource)), sourceStored);
    }

    // The file dialog asks for a shared library from the program's folder; a pick replaces the
    // field, a cancel leaves it as it was, whether it came from the registry or was typed.
    void fileDialog_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed"); // null: nothing typed
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("text2");
        QTest::newRow("pick") << QStringLiteral("/old.so") << QString() << QStringLiteral("/new/libhostbridge.so")
                              << QStringLiteral("/new/libhostbridge.so");
        QTest::newRow("cancel keeps the stored path") << QStringLiteral("/old.so") << QString() << QString()
                                                      << QStringLiteral("/old.so");
        QTest::newRow("cancel keeps the typed path") << QStringLiteral("/old.so") << QStringLiteral("/typed.so") << QString()
                                                     << QStringLiteral("/typed.so");
        QTest::newRow("cancel at first use") << QString() << QString() << QString() << QString();
    }
    void fileDialog()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(QString, answer);
        QFETCH(QString, text2);
        if (!stored.isEmpty())
            QVERIFY(reg::SetString(Hive::LocalMachine, kEfilmKey, kEfilmValue, stored));
        SetFileDialogHook([&](const FileDialogRequest& request) {
            dialogs_ << request;
            return answer;
        });
        auto form = Open();
        if (!typed.isNull())
            testing::TypeText(form->Text2(), typed);
        Click(*form, QStringLiteral("qnbuttondll"));
        QCOMPARE(dialogs_.size(), 1);
        QCOMPARE(dialogs_[0].acceptMode, QFileDialog::AcceptOpen);
        QCOMPARE(dialogs_[0].nameFilter, QStringLiteral("*.so (*.so);;All Files (*.*) (*)"));
        QCOMPARE(dialogs_[0].folder, fixture_->ProgramFolder());
        QCOMPARE(form->Text2()->text(), text2);
        QVERIFY(Boxes().isEmpty());
    }

    // The folder window: one window while it is open, starting at the program's folder; OK
    // copies the chosen folder into Text1 and saves nothing; Cancel and its own close box leave
    // Text1; a later click opens it afresh.
    void folderWindow_data()
    {
        QTest::addColumn<int>("close"); // 0 OK, 1 Cancel, 2 close box
        QTest::addColumn<bool>("copied");
        QTest::newRow("OK") << 0 << true;
        QTest::newRow("Cancel") << 1 << false;
        QTest::newRow("close box") << 2 << false;
    }
    void folderWindow()
    {
        QFETCH(int, close);
        QFETCH(bool, copied);
        const QString chosen = fixture_->Workstation(QStringLiteral("影像"), false);
        const QByteArray before = fixture_->Stores();
        auto form = Open();
        testing::TypeText(form->Text1(), QStringLiteral("/typed"));
        Click(*form, QStringLiteral("qnbuttonselect"));
        QPointer<FrmPath> window = form->PathWindow();
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("查找目录"));
        QCOMPARE(window->Path(), fixture_->ProgramFolder());
        // The folders are read in the background; the program's folder stays in view meanwhile.
        QTreeView* tree = window->Dir1();
        QTRY_VERIFY(tree->viewport()->rect().contains(tree->visualRect(tree->currentIndex())));
        QVERIFY(form->isEnabled()); // modeless: the setup window stays usable
        Click(*form, QStringLiteral("qnbuttonselect"));
        QCOMPARE(form->PathWindow(), window.data());
        QCOMPARE(form->findChildren<FrmPath*>().size(), 1);

        window->SetPath(chosen);
        QCOMPARE(window->Path(), chosen);
        if (close == 0)
            QTest::mouseClick(window->Command1(), Qt::LeftButton);
        else if (close == 1)
            QTest::mouseClick(window->Command2(), Qt::LeftButton);
        else
            window->close();
        QTRY_VERIFY(!window);
        QCOMPARE(form->Text1()->text(), copied ? chosen : QStringLiteral("/typed"));
        QCOMPARE(fixture_->Stores(), before);
        QVERIFY(Boxes().isEmpty());

        Click(*form, QStringLiteral("qnbuttonselect"));
        QVERIFY(form->PathWindow() && form->PathWindow()->isVisible());
        QCOMPARE(form->PathWindow()->Path(), fixture_->ProgramFolder());
    }

    // The mount points are listed with the program's among them; one that has gone shows an
    // empty tree and no error, and choosing a listable one again shows its folders.
    void unlistableMountPoint()
    {
        auto form = Open();
        Click(*form, QStringLiteral("qnbuttonselect"));
        FrmPath* window = form->PathWindow();
        QVERIFY(window);
        QComboBox* drives = window->Drive1();
        const QString own = drives->currentText();
        QVERIFY(drives->count() >= 1);
        QVERIFY(fixture_->ProgramFolder().startsWith(own));

        const QString gone = fixture_->Root() + QStringLiteral("/gone");
        drives->addItem(gone);
        drives->setCurrentText(gone);
        QCOMPARE(window->Dir1()->model()->rowCount(window->Dir1()->rootIndex()), 0);
        QCOMPARE(window->Path(), gone);
        QVERIFY(Boxes().isEmpty());

        drives->setCurrentText(own);
        QVERIFY(qobject_cast<QFileSystemModel*>(window->Dir1()->model()));
        QTRY_VERIFY(window->Dir1()->model()->rowCount(window->Dir1()->rootIndex()) > 0);
        QCOMPARE(window->Path(), QDir::cleanPath(own));
    }
};

QTEST_MAIN(LinksetTest)
#include "linkset_test.moc"
