// linkset on an X server, driven by another client (xdotool) as a user drives it: it opens with
// the stored values, the workstation's folder is picked in the folder window and the plug-in in
// the file dialog, Save gives its success box, and the workstation started afresh opens a report
// through what was saved. Screenshots of the windows are kept in the build's tests folder.
#include "installation.h"
#include "modreg.h"
#include "frmpz.h"

#include "ini/profile.h"
#include "odbc/odbcinst.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QThread>

namespace {

QString Shot(const QString& name)
{
    return qEnvironmentVariable("BUILD_DIR") + QStringLiteral("/tests/") + name;
}

// xdotool's output; empty when it failed or did not answer within timeoutSeconds.
QString Xdotool(const QStringList& arguments, int timeoutSeconds = 20)
{
    QProcess process;
    process.start(QStringLiteral("timeout"), QStringList{QString::number(timeoutSeconds), QStringLiteral("xdotool")} + arguments);
    if (!process.waitForFinished((timeoutSeconds + 5) * 1000) || process.exitCode() != 0)
        return QString();
    QThread::msleep(300); // the program takes the events in
    const QString out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    return out.isEmpty() ? QStringLiteral("ok") : out;
}

// The id of the visible window of that title, waiting for it to appear.
QString Window(const QString& title)
{
    return Xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                    u'^' + title + u'$'})
        .section(u'\n', 0, 0);
}

// A click at x, y pixels within the window.
bool ClickIn(const QString& window, int x, int y)
{
    return !Xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x), QString::number(y),
                     QStringLiteral("click"), QStringLiteral("1")})
                .isEmpty();
}

// Keys go to the window under the pointer (there is no window manager to give the focus).
bool Keys(const QString& window, const QStringList& keys)
{
    return !Xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("5"), QStringLiteral("5")}).isEmpty() &&
           !Xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80")} + keys).isEmpty();
}
bool Type(const QString& window, const QString& text)
{
    return !Xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("5"), QStringLiteral("5")}).isEmpty() &&
           !Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text}).isEmpty();
}

bool Screenshot(const QString& file)
{
    return QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file}) == 0;
}

// The centre of a control of the design (twips), below the title bar where the window has one.
int Px(int twips) { return (twips + 7) / 15; }
constexpr int kBar = 330;

} // namespace

class LinksetX11Test : public QObject {
    Q_OBJECT
    Installation installation_;

private slots:
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariable("DISPLAY").isEmpty(), "needs an X server (xvfb-run)");
        QString error;
        QVERIFY2(installation_.SetUp(&error), qPrintable(error));
    }

    void drivenByAnotherClient()
    {
        // What an earlier save left.
        QVERIFY(profile::WriteString(QStringLiteral("system"), QStringLiteral("path"), QStringLiteral("/srv/old-efilm"),
                                     installation_.Component() + QStringLiteral("/pz.ini")));
        QVERIFY(WriteRegString(Hive::LocalMachine, kEfilmKey, kEfilmValue, QStringLiteral("/old/libhostbridge.so")));

        QProcess linkset;
        linkset.setProcessEnvironment(installation_.Environment(QStringLiteral("xcb")));
        linkset.start(Installation::Bin(QStringLiteral("linkset")), {});
        QVERIFY(linkset.waitForStarted());
        const QString main = Window(QStringLiteral("Efilm接口配置"));
        QVERIFY2(!main.isEmpty(), "the setup window did not appear");
        QVERIFY(Screenshot(Shot(QStringLiteral("linkset-start.png"))));

        // The folder window opens at the program's folder, the component folder; the
        // workstation's folder is its sibling: up one level, then its name typed.
        QVERIFY(ClickIn(main, Px(4680 + 247), Px(480 + kBar + 180)));
        const QString folders = Window(QStringLiteral("查找目录"));
        QVERIFY2(!folders.isEmpty(), "the folder window did not appear");
        QVERIFY(Keys(folders, {QStringLiteral("Tab"), QStringLiteral("Left")}));
        QVERIFY(Type(folders, QStringLiteral("workstation")));
        QVERIFY(Screenshot(Shot(QStringLiteral("linkset-windows.png"))));
        QVERIFY(ClickIn(folders, Px(3240 + 547), Px(2400 + 187)));

        // The file dialog: the plug-in's path typed into its name field.
        QVERIFY(ClickIn(main, Px(4680 + 247), Px(1240 + kBar + 180)));
        const QString dialog = Window(QStringLiteral("Open"));
        QVERIFY2(!dialog.isEmpty(), "the file dialog did not appear");
        QVERIFY(Keys(dialog, {QStringLiteral("ctrl+a")}));
        QVERIFY(Type(dialog, Installation::Plugin()));
        QVERIFY(Keys(dialog, {QStringLiteral("Return")}));

        QVERIFY(ClickIn(main, Px(3120 + 750), Px(1920 + kBar + 247)));
        const QString box = Window(QStringLiteral("提示"));
        QVERIFY2(!box.isEmpty(), "no box after the save");
        QVERIFY(Screenshot(Shot(QStringLiteral("linkset-saved.png"))));
        QVERIFY(Keys(box, {QStringLiteral("Return")}));

        // The title bar's close button ends the program.
        QVERIFY(ClickIn(main, Px(5415) - 12, 11));
        if (!linkset.waitForFinished(10000)) {
            linkset.kill();
            linkset.waitForFinished();
            QFAIL("linkset did not end at its close button");
        }
        QCOMPARE(linkset.exitCode(), 0);

        QCOMPARE(ReadRegString(Hive::LocalMachine, kEfilmKey, kEfilmValue), Installation::Plugin());
        QCOMPARE(profile::ReadText(QStringLiteral("system"), QStringLiteral("path"), QString(),
                                   installation_.Component() + QStringLiteral("/pz.ini")),
                 installation_.Home());
        const auto source = FindDataSource(kEfilmDataSource);
        QVERIFY(source);
        QCOMPARE(source->dbq, installation_.Home() + QStringLiteral("/database/DICOMdb.mdb"));

        const QString report = Shot(QStringLiteral("linkset-report.png"));
        QFile::remove(report);
        const ProgramRun run = installation_.RunWorkstation(kDemoStudy, report, QStringLiteral("xcb"));
        QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
        QVERIFY2(run.out.contains(QStringLiteral("plugin: ") + Installation::Plugin()), qPrintable(run.out));
        QVERIFY2(run.out.contains(QStringLiteral("closing DataRecord")), qPrintable(run.out));
        QVERIFY(QFileInfo(report).size() > 0);
    }
};

QTEST_GUILESS_MAIN(LinksetX11Test)
#include "linkset_x11_test.moc"
