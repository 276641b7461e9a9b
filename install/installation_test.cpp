// The installation data as built into the component folder: database, layouts, pz.ini, the
// guide; and what `cmake --install` lays out of it.
#include "ado/ado.h"
#include "ini/profile.h"
#include "text/cp936.h"

#include <QFile>
#include <QProcess>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

#include <sys/stat.h>

using namespace ado;

namespace {

// The path is built from the environment at each call, so it names the build tree's component
// folder, not an installed one. initTestCase fails first when BUILD_DIR is missing.
QString ComponentFile(const QString& name)
{
    return qEnvironmentVariable("BUILD_DIR") + QStringLiteral("/component/") + name;
}

// An unreadable file gives an empty string, which initTestCase rejects before it tries to connect.
QString ShippedPassword()
{
    QFile file(ComponentFile(QStringLiteral("dbpassword")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    // Trailing line ends are dropped just as mkdatadb drops them when it sets the password;
    // otherwise the two strings would differ. "abc\r\n" becomes "abc", while spaces are kept.
    QString password = QString::fromUtf8(file.readAll());
    while (password.endsWith(QLatin1Char('\n')) || password.endsWith(QLatin1Char('\r'))) password.chop(1);
    return password;
}

QString ConnectionString(const QString& password)
{
    // The braces let a password hold a semicolon without ending the PWD value. Both values go into
    // one arg call, so a "%2" inside the path is not taken for a placeholder.
    return QStringLiteral("DRIVER={Microsoft Access Driver (*.mdb)};DBQ=%1;PWD={%2};")
        .arg(ComponentFile(QStringLiteral("data.mdb")), password);
}

// Report record column printed for each report item 1..27.
const int kItemColumn[28] = {0,  25, 1,  2,  3,  4,  5,  6,  7,  22, 8,  23, 24, 9,
                             10, 21, 13, 12, 15, 16, 17, 33, 32, 19, 20, 18, 11, 14};

// Sections and keys of a CP936 INI file with CR LF lines, by a plain reading of its lines.
QMap<QString, QStringList> KeysOf(const QByteArray& bytes)
{
    // Keys are listed per section in file order, with duplicates kept, so a caller can compare
    // both the order and the exact set. Names are not trimmed, and keys before the first header go
    // under an empty section name.
    QMap<QString, QStringList> keys;
    QString section;
    for (const QString& line : ansi::Decode(bytes).split(QStringLiteral("\r\n"))) {
        // For "[system]" the closing bracket is at index 7, so mid(1, 6) gives "system". The
        // bracket is tested before the equals sign, so a header that contains "=" is still a
        // header.
        if (line.startsWith(QLatin1Char('['))) section = line.mid(1, line.indexOf(QLatin1Char(']')) - 1);
        else if (line.contains(QLatin1Char('='))) keys[section] << line.left(line.indexOf(QLatin1Char('=')));
    }
    return keys;
}

} // namespace

// Qt Test runs initTestCase first and skips the other tests if it fails, so they can rely on an
// open db_. A slot ending in _data supplies the rows for the slot of the same name, which runs
// once for each row.
class InstallationTest : public QObject {
    Q_OBJECT

private:
    // One connection serves the whole run. A test that writes through it must undo its changes, or
    // later tests will see them.
    std::shared_ptr<Connection> db_;

    // A failed open is only logged, with its SQL and the error text. The set is returned all the
    // same, so the calling test has to judge what it holds.
    std::shared_ptr<Recordset> Query(const QString& sql, const QVariantList& parameters = {})
    {
        auto set = Recordset::Create();
        Error error;
        if (!set->Open(sql, parameters, db_, CursorType::Keyset, LockType::Optimistic, 32, &error))
            qWarning("%s: %s", qPrintable(sql), qPrintable(error.description));
        return set;
    }
    // Gathers one column, counted from zero, as text in the order the rows arrive. With "select *
    // from ICPModalityConfig", position 1 is Modality.
    QStringList Column(const QString& sql, int position = 0, const QVariantList& parameters = {})
    {
        QStringList values;
        auto set = Query(sql, parameters);
        for (; !set->Eof(); set->MoveNext()) values << set->Text(position);
        return values;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(!qEnvironmentVariableIsEmpty("BUILD_DIR"));
        const QString password = ShippedPassword();
        QVERIFY(!password.isEmpty());
        db_ = Connection::Create();
        Error error;
        // The open without a password must fail; this shows that the database is really protected,
        // which a successful open with the password alone would not prove.
        QVERIFY(!db_->Open(ConnectionString(QString()), {}, {}, -1, &error));
        QVERIFY2(db_->Open(ConnectionString(password), {}, {}, -1, &error), qPrintable(error.description));
    }

    void tables_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QString>("autonumber"); // INTEGER PRIMARY KEY AUTOINCREMENT, or empty
        // The order of these names is part of the test. The values in kItemColumn are zero-based
        // positions in this list: item 26, the report date, maps to 11, which is rpdate, and item
        // 23 maps to 19, checksymptom.
        QTest::newRow("reports") << "reports"
                                 << QStringList{"ctid",        "brname",      "sex",           "age",
                                                "ageunit",     "bedid",       "sectionoffice", "utpatientid",
                                                "inpatientid", "pgdate",      "pgtime",        "rpdate",
                                                "pgdr",        "rpdr",        "facility",      "times",
                                                "part",        "checktechnique", "checkname",  "checksymptom",
                                                "checkconclusion", "obligate1", "obligate2",   "obligate3",
                                                "obligate4",   "obligate5",   "StudyInstanceUID", "Modality",
                                                "pic1",        "pic2",        "pic3",          "pic4",
                                                "jcmc",        "xl",          "crjcfs",        "crjp",
                                                "crfh",        "yx"}
                                 << "ctid";
        QTest::newRow("user") << "user" << QStringList{"userid", "username", "userpassword"} << "";
        QTest::newRow("ICPModalityConfig") << "ICPModalityConfig" << QStringList{"id", "Modality"} << "id";
        QTest::newRow("bgxm") << "bgxm" << QStringList{"xmid", "xmmc", "xmlx", "bglx"} << "";
        QTest::newRow("zymc") << "zymc" << QStringList{"id", "name", "fl"} << "id";
        QTest::newRow("section") << "section" << QStringList{"ksid", "ksname"} << "";
        QTest::newRow("doctor") << "doctor" << QStringList{"dcid", "dcname", "ksid"} << "";
        QTest::newRow("checkjs") << "checkjs" << QStringList{"smjsid", "smjs"} << "";
        QTest::newRow("checkxl") << "checkxl" << QStringList{"xlid", "xlname"} << "";
        QTest::newRow("bodypart") << "bodypart" << QStringList{"partid", "partname", "Modality"} << "partid";
        QTest::newRow("assortpart") << "assortpart" << QStringList{"assortid", "assortname", "partid"} << "assortid";
        QTest::newRow("templet") << "templet"
                                 << QStringList{"mbid",         "assortid",        "reserve1",  "reserve2", "checkname",
                                                "checksymptom", "checkconclusion", "obligate1", "reserve3"}
                                 << "mbid";
    }
    void tables()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        QFETCH(QString, autonumber);
        QCOMPARE(Column(QStringLiteral("select name from pragma_table_info(?) order by cid"), 0, {table}), columns);
        // select * returns the same order: rows are read by position.
        auto all = Query(QStringLiteral("select * from \"%1\"").arg(table));
        QCOMPARE(all->FieldCount(), columns.size());
        const QString ddl = Column(QStringLiteral("select sql from sqlite_master where name = ?"), 0, {table}).value(0);
        if (!autonumber.isEmpty()) {
            // The word boundary keeps "id" from matching the end of a longer name such as "ksid".
            // The pattern expects white space straight after the name, so a quoted column name
            // would not match.
            const QRegularExpression key(QStringLiteral("\\b%1\\s+INTEGER PRIMARY KEY AUTOINCREMENT").arg(autonumber),
                                         QRegularExpression::CaseInsensitiveOption);
            QVERIFY2(key.match(ddl).hasMatch(), qPrintable(ddl));
        }
    }

    void reportColumnTypes()
    {
        auto info = Query(QStringLiteral("select name, type from pragma_table_info('reports')"));
        for (; !info->Eof(); info->MoveNext()) {
            const QString name = info->Text(0);
            // The two numeric columns besides the key belong to the numeric report items:
            // kItemColumn sends item 15 to 21, obligate1, and item 18 to 15, times.
            const QString expected = name == QLatin1String("ctid") || name == QLatin1String("obligate1") ? "INTEGER"
                                     : name == QLatin1String("times")                                   ? "REAL"
                                                                                                        : "TEXT";
            QCOMPARE(info->Text(1), expected);
        }
    }

    void reportTypesAndItems()
    {
        const QStringList types = Column(QStringLiteral("select * from ICPModalityConfig"), 1);
        // The comparison includes order, and the query has no "order by", so the types are
        // expected in the order in which the table yields them.
        QCOMPARE(types, (QStringList{"CR", "CT", "MR", "DR"}));
        for (const QString& type : types) {
            auto items = Query(QStringLiteral("select xmid, xmmc, xmlx from bgxm where bglx = ? order by xmid"), {type});
            QCOMPARE(items->RecordCount(), 27L);
            // The counter runs beside the rows, so a gap or a repeated number shows up at once.
            // Sorting xmid as text works because the numbers are padded to two digits: "02" comes
            // before "10", where "2" would not.
            for (int item = 1; !items->Eof(); items->MoveNext(), ++item) {
                QCOMPARE(items->Text(0), QStringLiteral("%1").arg(item, 2, 10, QLatin1Char('0')));
                QVERIFY(!items->Text(1).trimmed().isEmpty());
                // Items 15 and 18 must be numbers and item 26 a date, in line with the types of
                // the columns they print; the rest are text.
                const QString kind = item == 15 || item == 18 ? "数字" : item == 26 ? "日期" : "文本";
                QCOMPARE(items->Text(2), kind);
            }
            const QStringList captions =
                Column(QStringLiteral("select xmmc from bgxm where bglx = ? order by xmid"), 0, {type});
            // List positions start at zero and items at one, so value(3) is the caption of item 4
            // and value(26) that of item 27.
            QCOMPARE(captions.value(3), QStringLiteral("出生日期"));
            QCOMPARE(captions.value(4), QStringLiteral("出生时间"));
            QCOMPARE(captions.value(22), QStringLiteral("检查所见"));
            QCOMPARE(captions.value(25), QStringLiteral("报告日期"));
            QCOMPARE(captions.value(26), QStringLiteral("机器名称"));
        }
    }

    void initialUser()
    {
        // typeof tells a NULL password from an empty one: NULL gives "null", while an empty string
        // would give "text".
        auto users = Query(QStringLiteral("select userid, username, typeof(userpassword) from \"user\""));
        QCOMPARE(users->RecordCount(), 1L);
        QCOMPARE(users->Text(0), QStringLiteral("1"));
        QVERIFY(!users->Text(1).isEmpty());
        QCOMPARE(users->Text(2), QStringLiteral("null"));
        QCOMPARE(Query(QStringLiteral("select * from reports"))->RecordCount(), 0L);
    }

    void constraints_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("accepted");
        // Both rows are in one statement, so the case needs no existing user: the second id
        // clashes with the first only if the comparison ignores case.
        QTest::newRow("user id in another case") << "insert into \"user\" values ('X', 'a', null), ('x', 'b', null)"
                                                 << false;
        QTest::newRow("user without id") << "insert into \"user\" (username) values ('a')" << false;
        // This relies on the seeded item 01 of CT. The next row repeats the number under a type
        // that has no items and must pass, so uniqueness covers number and type together.
        QTest::newRow("second item 01") << "insert into bgxm values ('01', 'x', '文本', 'CT')" << false;
        QTest::newRow("item 01 of a new type") << "insert into bgxm values ('01', 'x', '文本', 'XA')" << true;
        QTest::newRow("ISO report date") << "insert into reports (rpdate) values ('2024-01-05')" << true;
        QTest::newRow("other date form") << "insert into reports (rpdate) values ('2024/1/5')" << false;
    }
    void constraints()
    {
        QFETCH(QString, sql);
        QFETCH(bool, accepted);
        Error error;
        QVERIFY(db_->BeginTrans(&error));
        // The result is kept and compared only after the rollback. A failing QCOMPARE leaves the
        // slot at once, and placed here it would leave the transaction open for the next row.
        const bool ok = db_->Execute(sql, {}, nullptr, &error);
        QVERIFY(db_->RollbackTrans(&error)); // the shipped file stays as built
        QCOMPARE(ok, accepted);
    }

    void lookupsUseIndexes_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("index");
        QTest::newRow("by study") << "select ctid, Modality from reports where StudyInstanceUID = ? order by ctid"
                                  << "reports_by_study";
        QTest::newRow("today's list") << "select * from reports where Modality = ? and rpdate = ? order by ctid"
                                      << "reports_by_type_date";
    }
    void lookupsUseIndexes()
    {
        QFETCH(QString, sql);
        QFETCH(QString, index);
        // One dummy value is bound for each question mark: one for "by study", two for "today's
        // list". The values do not matter, because the statement is only planned, not run.
        const int marks = int(sql.count(QLatin1Char('?')));
        QVariantList parameters;
        for (int i = 0; i < marks; ++i) parameters << QStringLiteral("x");
        // Column 3 of SQLite's query plan output is the readable detail text; the columns before
        // it are numbers.
        const QString plan = Column(QStringLiteral("explain query plan ") + sql, 3, parameters).join(QLatin1Char('\n'));
        // SQLite writes "USING COVERING INDEX" when the index alone answers the query, and that
        // would not match here. Adding columns to an index can therefore fail this check.
        QVERIFY2(plan.contains(QStringLiteral("USING INDEX ") + index), qPrintable(plan));
        // Entries with equal index keys are stored in rowid order, and ctid, as INTEGER PRIMARY
        // KEY, is the rowid. Fixing every indexed column with "=" thus already yields ctid order.
        QVERIFY2(!plan.contains(QLatin1String("TEMP B-TREE")), qPrintable(plan)); // no sort for "order by ctid"
    }

    void privateFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("database") << "data.mdb";
        QTest::newRow("password") << "dbpassword";
    }
    void privateFiles()
    {
        QFETCH(QString, name);
        struct stat info {};
        QCOMPARE(::stat(ComponentFile(name).toUtf8().constData(), &info), 0);
        // The mask removes the file type bits, so a regular file's 0100600 becomes 0600. The match
        // is exact: a stricter mode such as 0400 fails too.
        QCOMPARE(unsigned(info.st_mode & 0777), 0600u);
    }

    void layoutFiles()
    {
        // Each entry is "section/key" and must have a value that is not empty in every layout
        // file. The loop below adds seven keys for each of nine fonts, 63 in all, from
        // "font1/mFontname" on.
        QStringList required = {"parameter/bTop",     "parameter/bBotton",  "parameter/bLeft",   "parameter/bRight",
                                "parameter/hjj",      "parameter/hjj2",     "parameter/djj1",    "parameter/djj2",
                                "parameter/djj3",     "parameter/djj4",     "parameter/PicWidth", "parameter/PicHeight",
                                "parameter/Zoom",     "parameter/bpic",     "parameter/bjy",     "parameter/LineColor",
                                "parameter/rpthead",  "parameter/rptfoot",  "parameter/machine", "printer/mPaper",
                                "printer/mColor",     "printer/mDirection", "printer/mQuality"};
        for (int f = 1; f <= 9; ++f)
            for (const char* key : {"mFontname", "mFontsize", "mforecolor", "mFontBold", "mFontItalic",
                                    "mFontStrikethru", "mFontUnderline"})
                required << QStringLiteral("font%1/%2").arg(f).arg(QLatin1String(key));
        // These are bare key names without a section, so the single entry mFontsize covers all
        // nine font sections. A required key not named here only has to be filled.
        const QStringList numeric = {"bTop", "bBotton", "bLeft", "bRight", "hjj", "hjj2", "djj1", "djj2", "djj3",
                                     "djj4", "PicWidth", "PicHeight", "Zoom", "bpic", "bjy", "LineColor", "mPaper",
                                     "mColor", "mDirection", "mQuality", "mFontsize", "mforecolor"};

        for (const QString& type : Column(QStringLiteral("select * from ICPModalityConfig"), 1)) {
            const QString file = ComponentFile(QStringLiteral("option/options_%1.ini").arg(type));
            QFile raw(file);
            QVERIFY2(raw.open(QIODevice::ReadOnly), qPrintable(file));
            const QByteArray bytes = raw.readAll();
            // Every CR LF pair holds one LF, so the counts differ as soon as one LF stands without
            // its CR.
            QCOMPARE(bytes.count('\n'), bytes.count("\r\n")); // CR LF only

            const QMap<QString, QStringList> keys = KeysOf(bytes);
            // The printer name and the slots below may be empty, so only the presence of their
            // keys is checked, through the parsed key list and not through their values.
            QVERIFY(keys.value(QStringLiteral("printer")).contains(QStringLiteral("mPrinter")));
            for (int n = 1; n <= 28; ++n) {
                QVERIFY(keys.value(QStringLiteral("rptxm")).contains(QStringLiteral("xm%1").arg(n)));
                QVERIFY(keys.value(QStringLiteral("rptxm")).contains(QStringLiteral("id%1").arg(n)));
            }
            for (const QString& path : required) {
                const QString section = path.section(QLatin1Char('/'), 0, 0);
                const QString key = path.section(QLatin1Char('/'), 1, 1);
                const QString value = ansi::Decode(profile::ReadString(section, key, file, 144));
                QVERIFY2(!value.isEmpty(), qPrintable(type + QLatin1Char(' ') + path));
                if (numeric.contains(key)) {
                    bool isNumber = false;
                    // The converted number is dropped; only the success flag counts.
                    value.toFloat(&isNumber);
                    QVERIFY2(isNumber, qPrintable(type + QLatin1Char(' ') + path + QLatin1Char('=') + value));
                }
            }
            QVERIFY(ansi::Decode(profile::ReadString(QStringLiteral("parameter"), QStringLiteral("rpthead"), file, 144))
                        .startsWith(type));
            // Each slot prints the column of its item; content and signature slots are filled.
            for (int n = 1; n <= 28; ++n) {
                const QByteArray xm = profile::ReadString(QStringLiteral("rptxm"), QStringLiteral("xm%1").arg(n), file, 144);
                const QByteArray id = profile::ReadString(QStringLiteral("rptxm"), QStringLiteral("id%1").arg(n), file, 144);
                // A slot is either wholly empty or wholly filled; an item without its column, or
                // the reverse, fails.
                QCOMPARE(xm.isEmpty(), id.isEmpty());
                if (xm.isEmpty()) continue;
                // Text that is not a number converts to 0, which the range check rejects. That
                // check must come before kItemColumn is indexed, as the table ends at 27. For
                // example, xm 26 requires id 11.
                const int item = xm.toInt();
                QVERIFY(item >= 1 && item <= 27);
                QCOMPARE(id.toInt(), kItemColumn[item]);
            }
            // The loop above skips empty slots, so those that must be filled need this separate
            // check.
            for (int n : {1, 2, 21, 22, 26, 27, 28})
                QVERIFY(!profile::ReadString(QStringLiteral("rptxm"), QStringLiteral("xm%1").arg(n), file, 144).isEmpty());
        }
    }

    // The guide is readable text (UTF-8, as the desktop's text viewer takes it) that covers the
    // window's fields, its commands with their hot keys, the image page, backup and restore.
    void guide_data()
    {
        QTest::addColumn<QString>("topic");
        // Each topic also serves as its row's name, so a failure shows which subject the guide
        // lacks.
        for (const char* topic : {"检查所见", "诊断意见", "病人姓名", "F2", "F3", "F5", "Del", "F8", "F9", "F10", "Esc",
                                  "Ctrl+E", "Alt+R", "Ctrl+F1", "图像信息", "加入报告图像", "备份数据", "还原数据"})
            QTest::newRow(topic) << QString::fromUtf8(topic);
    }
    void guide()
    {
        QFETCH(QString, topic);
        QFile file(ComponentFile(QStringLiteral("help.txt")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QStringDecoder utf8(QStringDecoder::Utf8);
        // The decoder converts only when its result is assigned to a QString. With "auto" here,
        // hasError would be asked before any byte had been decoded.
        const QString text = utf8(file.readAll());
        QVERIFY(!utf8.hasError());
        QVERIFY2(text.contains(topic), qPrintable(topic));
    }

    void installLaysOutTheGuide()
    {
        // The temporary folder is removed when the test ends, so nothing is installed into the
        // real prefix.
        QTemporaryDir prefix;
        QProcess install;
        install.start(QStringLiteral("cmake"), {QStringLiteral("--install"), qEnvironmentVariable("BUILD_DIR"),
                                                QStringLiteral("--prefix"), prefix.path()});
        // This is false both when cmake cannot be started and when it runs longer than two
        // minutes, so the exit code is read only after a finished run.
        QVERIFY(install.waitForFinished(120000));
        QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());
        QFile installed(prefix.path() + QStringLiteral("/component/help.txt")), built(ComponentFile(QStringLiteral("help.txt")));
        QVERIFY(installed.open(QIODevice::ReadOnly) && built.open(QIODevice::ReadOnly));
        QCOMPARE(installed.readAll(), built.readAll());
    }

    void settingsFile()
    {
        const QString file = ComponentFile(QStringLiteral("pz.ini"));
        QFile raw(file);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        const QByteArray bytes = raw.readAll();
        QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
        // The list must match exactly, so an added, missing or moved key in this section fails.
        QCOMPARE(KeysOf(bytes).value(QStringLiteral("system")), (QStringList{"hname", "Modality", "path"}));
        QCOMPARE(ansi::Decode(profile::ReadString(QStringLiteral("system"), QStringLiteral("hname"), file, 144)),
                 QStringLiteral("示范人民医院"));
        const QString type = ansi::Decode(profile::ReadString(QStringLiteral("system"), QStringLiteral("Modality"), file, 144));
        // The configured type must be one that the database knows, or it would have no report
        // items or layout file.
        QVERIFY(Column(QStringLiteral("select * from ICPModalityConfig"), 1).contains(type));
        // The key list above has already shown that "path" exists, so an empty result here means a
        // key without a value.
        QVERIFY(profile::ReadString(QStringLiteral("system"), QStringLiteral("path"), file, 144).isEmpty());
    }
};

// The guiless main creates a QCoreApplication, so the tests need no display. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(InstallationTest)
#include "installation_test.moc"
