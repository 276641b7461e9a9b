// The road through the setup tool: an installation that nothing has connected yet is connected
// with linkset (its folder window and its file dialog), and the workstation, started afresh,
// loads the plug-in named in the registry and opens a report for a demo study through the data
// source linkset registered. Without that data source the report window does not open.
#include "frmpath.h"
#include "frmpz.h"
#include "installation.h"

#include "com/com.h"
#include "forms/fonts.h"
#include "formtesting.h"
#include "msgboxrecorder.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

class LinksetRoadTest : public QObject {
    Q_OBJECT
    Installation installation_;

    // Opens the setup window, picks folder through the folder window and the plug-in through
    // the file dialog, saves, and returns the box the save showed.
    QString Connect(const QString& folder)
    {
        MsgBoxRecorder boxes;
        SetFileDialogHook([](const FileDialogRequest& request) {
            return request.folder.isEmpty() ? QString() : Installation::Plugin();
        });
        Frmpz form(installation_.Component());
        form.show();
        form.EnsureLoaded();
        [&] {
            QVERIFY(testing::ClickControl(form.Controls(), QStringLiteral("qnbuttonselect")));
            QVERIFY(form.PathWindow());
            form.PathWindow()->SetPath(folder);
            QTest::mouseClick(form.PathWindow()->Command1(), Qt::LeftButton);
            QCOMPARE(form.Text1()->text(), folder);
            QVERIFY(testing::ClickControl(form.Controls(), QStringLiteral("qnbuttondll")));
            QCOMPARE(form.Text2()->text(), Installation::Plugin());
            QVERIFY(testing::ClickControl(form.Controls(), QStringLiteral("buttonSave")));
        }();
        SetFileDialogHook(nullptr);
        return boxes.Boxes().size() == 1 ? boxes.Boxes()[0].prompt : QStringLiteral("%1 boxes").arg(boxes.Boxes().size());
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(CoInitialize(nullptr), S_OK);
        RegisterFontSubstitutes();
        QString error;
        QVERIFY2(installation_.SetUp(&error), qPrintable(error));
    }
    void cleanupTestCase() { CoUninitialize(); }

    void connectsTheWorkstation()
    {
        const QString shot = installation_.Component() + QStringLiteral("/../report.png");

        // Nothing connected: the workstation finds no plug-in.
        ProgramRun run = installation_.RunWorkstation(kDemoStudy, shot, QStringLiteral("offscreen"));
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(QStringLiteral("not registered")), qPrintable(run.err));

        // A folder without the database: the plug-in is registered but the report cannot reach
        // the studies, so its window does not open.
        const QString empty = QDir(installation_.Home()).filePath(QStringLiteral("../empty"));
        QVERIFY(QDir().mkpath(empty));
        QCOMPARE(Connect(QDir::cleanPath(empty)),
                 QStringLiteral("未找到此目录下“/database/DICOMdb.mdb”文件,efilm数据库未连接"));
        run = installation_.RunWorkstation(kDemoStudy, shot, QStringLiteral("offscreen"));
        QVERIFY2(run.out.contains(QStringLiteral("plugin: ") + Installation::Plugin()), qPrintable(run.out));
        QVERIFY2(!run.out.contains(QStringLiteral("closing DataRecord")), qPrintable(run.out));
        QVERIFY(!QFileInfo::exists(shot));
        QVERIFY2(run.out.contains(QStringLiteral("与数据库连接失败")), qPrintable(run.out));

        // The workstation's folder: the data source is registered and the report window opens.
        QCOMPARE(Connect(installation_.Home()), QStringLiteral("数据已经保存,与efilm数据库连接成功"));
        run = installation_.RunWorkstation(kDemoStudy, shot, QStringLiteral("offscreen"));
        QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
        QVERIFY2(run.out.contains(QStringLiteral("plugin: ") + Installation::Plugin()), qPrintable(run.out));
        QVERIFY2(run.out.contains(QStringLiteral("closing DataRecord")), qPrintable(run.out));
        QVERIFY(QFileInfo(shot).size() > 0);
    }
};

QTEST_MAIN(LinksetRoadTest)
#include "linkset_road_test.moc"
