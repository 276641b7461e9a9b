// The parameter window: what it shows, the checks of its save, where each name goes and what a
// missing options file or a failed write leaves behind.
#include "msgboxrecorder.h"
#include "readonlyfolder.h"
#include "componentfixture.h"
#include "windowtestcase.h"
#include "core/frmjcpz.h"
#include "forms/msgbox.h"
#include "forms/vbcolor.h"
#include "core/mmain.h"
#include "core/modini.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

const QString kMissing = QStringLiteral("对应的配置文件丢失，机器名称保存失败，请重新安装本软件");

QByteArray Bytes(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

// Replaces the text of a box as typed keys would (keyClicks cannot take Chinese text).
void Type(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    edit->del();
    if (!text.isEmpty())
        QTest::sendKeyEvent(QTest::KeyAction::Click, edit, Qt::Key_unknown, text, Qt::NoModifier);
}

} // namespace

class ParamsTest : public WindowTestCase {
    Q_OBJECT

    std::unique_ptr<ComponentFixture> fixture_;
    MsgBoxRecorder boxes_;

    QString Pz() const { return fixture_->ComponentFolder() + QStringLiteral("/pz.ini"); }
    QString Option(const QString& name) const { return fixture_->ComponentFolder() + QStringLiteral("/option/") + name; }
    QString StoredHospital() const { return ReadIni(QStringLiteral("system"), QStringLiteral("hname"), {}, Pz()); }
    QString StoredMachine(const QString& file) const
    {
        return ReadIni(QStringLiteral("parameter"), QStringLiteral("machine"), {}, file);
    }

    // A loaded window; a null type leaves OpenStatus unset.
    std::unique_ptr<FrmJCpz> Open(const QString& type)
    {
        auto form = std::make_unique<FrmJCpz>();
        if (!type.isNull())
            form->SetOpenStatus(type);
        form->show();
        form->EnsureLoaded();
        return form;
    }
    void Click(FrmJCpz& form, const QString& button)
    {
        ControlSite* site = form.Controls().Site(button);
        QVERIFY2(site && site->Control().Widget(), "the button is missing");
        QTest::mouseClick(site->Control().Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    }

private slots:
    void init()
    {
        fixture_ = std::make_unique<ComponentFixture>(false);
        QVERIFY(QFileInfo(Option(QStringLiteral("options_CR.ini"))).isFile());
        QVERIFY(WriteIni(QStringLiteral("parameter"), QStringLiteral("machine"), QStringLiteral("DR1"),
                         Option(QStringLiteral("options_CR.ini"))));
        gHospitalName = QStringLiteral("人民医院");
        boxes_.clear();
    }
    void cleanup()
    {
        fixture_.reset();
    }

    // The hospital name comes from the process, never from the file; the machine name from the
    // type's options file, found without regard to case, empty when the file, the key or a usable
    // type is missing.
    void load_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("removeKey");
        QTest::addColumn<QString>("machine");
        QTest::newRow("file with the key") << QStringLiteral("CR") << false << QStringLiteral("DR1");
        QTest::newRow("type in other case") << QStringLiteral("cr") << false << QStringLiteral("DR1");
        QTest::newRow("file without the key") << QStringLiteral("CR") << true << QString();
        QTest::newRow("no file of the type") << QStringLiteral("XA") << false << QString();
        QTest::newRow("type never set") << QString() << false << QString();
        QTest::newRow("type leaving the folder") << QStringLiteral("../option/options_CR") << false << QString();
    }
    void load()
    {
        QFETCH(QString, type);
        QFETCH(bool, removeKey);
        QFETCH(QString, machine);
        if (removeKey) {
            QFile file(Option(QStringLiteral("options_CR.ini")));
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("[parameter]\r\nother=1\r\n");
        }
        QVERIFY(WriteIni(QStringLiteral("system"), QStringLiteral("hname"), QStringLiteral("文件里的名称"), Pz()));
        auto form = Open(type);
        QCOMPARE(form->Text1()->text(), QStringLiteral("人民医院"));
        QCOMPARE(form->Text2()->text(), machine);
        QVERIFY(boxes_.isEmpty());
        // The bar took the caption's place: the fields sit below it.
        QCOMPARE(form->Text1()->y(), vb::TwipsToPixels(480) + vb::TwipsToPixels(330));
        QCOMPARE(form->Controls().Site(QStringLiteral("buttonSave"))->Top(), 2400 + 330);
    }

    // Either name empty: one box, nothing written, the window stays.
    void emptyName_data()
    {
        QTest::addColumn<QString>("hospital");
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QString>("message");
        QTest::newRow("hospital") << QString() << QStringLiteral("DR2") << QStringLiteral("医院名称不能为空");
        QTest::newRow("machine") << QStringLiteral("新医院") << QString() << QStringLiteral("机器名称不能为空");
        QTest::newRow("both") << QString() << QString() << QStringLiteral("医院名称不能为空");
    }
    void emptyName()
    {
        QFETCH(QString, hospital);
        QFETCH(QString, machine);
        QFETCH(QString, message);
        const QByteArray pzBefore = Bytes(Pz());
        const QByteArray optionsBefore = Bytes(Option(QStringLiteral("options_CR.ini")));
        auto form = Open(QStringLiteral("CR"));
        Type(form->Text1(), hospital);
        Type(form->Text2(), machine);
        Click(*form, QStringLiteral("buttonSave"));
        QCOMPARE(boxes_.size(), 1);
        QCOMPARE(boxes_[0].prompt, message);
        QCOMPARE(boxes_[0].buttons, vb::vbCritical | vb::vbOKOnly);
        QCOMPARE(boxes_[0].title, QStringLiteral("错误"));
        QCOMPARE(Bytes(Pz()), pzBefore);
        QCOMPARE(Bytes(Option(QStringLiteral("options_CR.ini"))), optionsBefore);
        QCOMPARE(gHospitalName, QStringLiteral("人民医院"));
        QVERIFY(form->IsLoaded());
    }

    // A save writes the hospital name first; the machine name only into an options file that
    // exists, which then closes the window. Without the file the box names the type, the
    // hospital name stays saved and no file is made.
    void save_data()
    {
        QTest::addColumn<QString>("type");      // null: OpenStatus never set
        QTest::addColumn<QString>("written");   // the options file that gets the machine name; empty: none
        QTest::addColumn<QString>("absent");    // a file that must not appear
        QTest::addColumn<QString>("message");   // empty: no box, the window closes
        QTest::newRow("file present") << QStringLiteral("CR") << QStringLiteral("options_CR.ini") << QString()
                                      << QString();
        QTest::newRow("type in other case") << QStringLiteral("cr") << QStringLiteral("options_CR.ini")
                                            << QStringLiteral("options_cr.ini") << QString();
        QTest::newRow("file missing") << QStringLiteral("XA") << QString() << QStringLiteral("options_XA.ini")
                                      << QStringLiteral("XA") + kMissing;
        QTest::newRow("type never set") << QString() << QString() << QStringLiteral("options_.ini") << kMissing;
        QTest::newRow("type leaving the folder") << QStringLiteral("../x") << QString()
                                                 << QStringLiteral("../x.ini") << QStringLiteral("../x") + kMissing;
    }
    void save()
    {
        QFETCH(QString, type);
        QFETCH(QString, written);
        QFETCH(QString, absent);
        QFETCH(QString, message);
        const QByteArray crBefore = Bytes(Option(QStringLiteral("options_CR.ini")));
        auto form = Open(type);
        Type(form->Text1(), QStringLiteral("第一医院"));
        Type(form->Text2(), QStringLiteral("DR-02"));
        Click(*form, QStringLiteral("buttonSave"));

        QCOMPARE(StoredHospital(), QStringLiteral("第一医院"));
        QCOMPARE(gHospitalName, QStringLiteral("第一医院"));
        if (!absent.isEmpty())
            QVERIFY(!QFileInfo::exists(Option(absent)));
        if (message.isEmpty()) {
            QVERIFY(boxes_.isEmpty());
            QCOMPARE(StoredMachine(Option(written)), QStringLiteral("DR-02"));
            QVERIFY(!form->IsLoaded());
            // Opened again, the window shows both new names.
            auto again = Open(type);
            QCOMPARE(again->Text1()->text(), QStringLiteral("第一医院"));
            QCOMPARE(again->Text2()->text(), QStringLiteral("DR-02"));
        } else {
            QCOMPARE(boxes_.size(), 1);
            QCOMPARE(boxes_[0].prompt, message);
            QCOMPARE(boxes_[0].icon(), vb::vbCritical);
            QCOMPARE(boxes_[0].title, QStringLiteral("错误"));
            QCOMPARE(Bytes(Option(QStringLiteral("options_CR.ini"))), crBefore);
            QVERIFY(form->IsLoaded());
            QCOMPARE(form->Text2()->text(), QStringLiteral("DR-02")); // kept for another try
        }
    }

    // Back closes the window and writes nothing.
    void back()
    {
        const QByteArray pzBefore = Bytes(Pz());
        const QByteArray optionsBefore = Bytes(Option(QStringLiteral("options_CR.ini")));
        auto form = Open(QStringLiteral("CR"));
        Type(form->Text1(), QStringLiteral("第一医院"));
        Type(form->Text2(), QStringLiteral("DR-02"));
        Click(*form, QStringLiteral("buttonBack"));
        QVERIFY(!form->IsLoaded());
        QVERIFY(boxes_.isEmpty());
        QCOMPARE(Bytes(Pz()), pzBefore);
        QCOMPARE(Bytes(Option(QStringLiteral("options_CR.ini"))), optionsBefore);
        QCOMPARE(gHospitalName, QStringLiteral("人民医院"));
    }

    // A write that fails shows a box naming the file and keeps the window open; the process-wide
    // name changes only with "pz.ini", and a failed "pz.ini" stops the save before the options file.
    void writeFails_data()
    {
        QTest::addColumn<QString>("blocked");  // "pz" or "options"
        QTest::addColumn<QString>("how");      // "folder", "read-only", "encoding"
        QTest::newRow("pz.ini is a folder") << QStringLiteral("pz") << QStringLiteral("folder");
        QTest::newRow("component folder read-only") << QStringLiteral("pz") << QStringLiteral("read-only");
        QTest::newRow("hospital name outside the code page") << QStringLiteral("pz") << QStringLiteral("encoding");
        QTest::newRow("option folder read-only") << QStringLiteral("options") << QStringLiteral("read-only");
        QTest::newRow("machine name outside the code page") << QStringLiteral("options")
                                                             << QStringLiteral("encoding");
    }
    void writeFails()
    {
        QFETCH(QString, blocked);
        QFETCH(QString, how);
        const QString options = Option(QStringLiteral("options_CR.ini"));
        const QString file = blocked == QStringLiteral("pz") ? Pz() : options;
        QString hospital = QStringLiteral("第一医院"), machine = QStringLiteral("DR-02");
        const QString folder = QFileInfo(file).absolutePath();
        std::optional<ReadOnlyFolder> readOnly;
        if (how == QStringLiteral("folder")) {
            QVERIFY(QFile::remove(file));
            QVERIFY(QDir().mkdir(file));
        } else if (how == QStringLiteral("read-only")) {
            readOnly.emplace(folder);
            QVERIFY2(readOnly->Holds(), qPrintable(readOnly->Failure()));
        } else {
            (blocked == QStringLiteral("pz") ? hospital : machine) += QStringLiteral("😀");
        }
        const QByteArray pzBefore = Bytes(Pz());
        const QByteArray optionsBefore = Bytes(options);

        auto form = Open(QStringLiteral("CR"));
        Type(form->Text1(), hospital);
        Type(form->Text2(), machine);
        Click(*form, QStringLiteral("buttonSave"));
        readOnly.reset();

        QCOMPARE(boxes_.size(), 1);
        QVERIFY2(boxes_[0].prompt.contains(QDir::toNativeSeparators(file)), qPrintable(boxes_[0].prompt));
        QCOMPARE(boxes_[0].icon(), vb::vbCritical);
        QCOMPARE(boxes_[0].title, QStringLiteral("错误"));
        QVERIFY(form->IsLoaded());
        QCOMPARE(Bytes(options), optionsBefore);
        if (blocked == QStringLiteral("pz")) {
            QCOMPARE(gHospitalName, QStringLiteral("人民医院"));
            QCOMPARE(Bytes(Pz()), pzBefore);
        } else {
            QCOMPARE(gHospitalName, hospital);
            QCOMPARE(StoredHospital(), hospital);
        }
    }
};

QTEST_MAIN(ParamsTest)
#include "params_test.moc"
