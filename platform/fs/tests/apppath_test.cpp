/*
 * Builds a small folder tree once in a temporary directory and checks AppPath against it. Each row
 * of resolve_data gives a path as a program might write it and the spelling expected back,
 * relative to that directory; resolve runs once per row. The rows only compute paths and create
 * nothing, so their order does not matter.
 */
#include "fs/apppath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class AppPathTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QDir root(dir_.path());
        QVERIFY(root.mkpath(QStringLiteral("Option")));
        QVERIFY(root.mkpath(QStringLiteral("img")));
        // Same.ini and same.INI are two files only where file names are case-sensitive, and the
        // last two rows depend on having both.
        for (const char* name : {"pz.ini", "Option/Options_CR.ini", "Same.ini", "same.INI"}) {
            QFile f(root.filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
    }

    void resolve_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("expected"); // relative to the folder
        QTest::newRow("exact") << u"\\pz.ini"_qs << u"pz.ini"_qs;
        QTest::newRow("no leading separator") << u"pz.ini"_qs << u"pz.ini"_qs;
        QTest::newRow("slashes") << u"/Option/Options_CR.ini"_qs << u"Option/Options_CR.ini"_qs;
        QTest::newRow("other case") << u"\\option\\options_cr.INI"_qs << u"Option/Options_CR.ini"_qs;
        QTest::newRow("folder only") << u"\\IMG\\"_qs << u"img"_qs;
        QTest::newRow("new file in found folder") << u"\\option\\grid.ini"_qs << u"Option/grid.ini"_qs;
        QTest::newRow("nothing matches") << u"\\nothere\\x.ini"_qs << u"nothere/x.ini"_qs;
        // Both spellings match here; "S" sorts before "s", so Same.ini is taken.
        QTest::newRow("first match in name order") << u"\\SAME.ini"_qs << u"Same.ini"_qs;
        QTest::newRow("exact spelling wins") << u"\\same.INI"_qs << u"same.INI"_qs;
    }
    void resolve()
    {
        QFETCH(QString, relative);
        QFETCH(QString, expected);
        QCOMPARE(AppPath(dir_.path(), relative), dir_.path() + u'/' + expected);
        // A trailing slash on the folder must not end up doubled in the result.
        QCOMPARE(AppPath(dir_.path() + u'/', relative), dir_.path() + u'/' + expected);
    }

private:
    QTemporaryDir dir_;
};

QTEST_GUILESS_MAIN(AppPathTest)
#include "apppath_test.moc"
