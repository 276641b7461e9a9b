/*
 * Fills the reports table with generated patients, to give benchmarks a large and repeatable
 * amount of data. InsertBenchReports() draws each row from the lists at the top with a generator
 * of fixed seed, while the small functions hand out a surname that is common in those rows, a name
 * that is absent from them and the report types in use. The lists and these functions therefore
 * have to change together. A database error caught by Check() ends the program.
 */
#include "benchdata.h"

#include "componentfixture.h"

#include <QDate>
#include <QStringList>
#include <random>
#include <sqlite3.h>

namespace {

// The common surname first; the others share the remaining four fifths.
const QString kSurnames = QStringLiteral("王李张刘陈杨赵黄周吴徐孙胡朱高林何郭马罗梁宋郑谢韩唐冯于董萧程曹袁邓许傅沈曾彭吕");
const QString kGiven = QStringLiteral("伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超秀兰霞平刚桂英华玉兰萍红");
// The rows pick from this list and the two below it with the lengths written out as 4, 8 and 6, so
// a list that gains or loses an entry needs its number changed too.
const char* const kTypes[] = {"CR", "CT", "MR", "DR"};
const char* const kDepartments[] = {"内科", "外科", "急诊科", "骨科", "儿科", "神经内科", "呼吸内科", "体检中心"};
const char* const kParts[] = {"胸部", "头颅", "腹部", "腰椎", "颈椎", "膝关节"};
const QString kFindings = QStringLiteral("双肺纹理清晰，走行自然，肺野内未见明显实质性病变。纵隔居中，心影大小形态未见异常。"
                                         "双侧膈面光整，肋膈角锐利。所见骨质结构未见明显异常。");
const QString kDiagnosis = QStringLiteral("心肺膈未见明显异常。");

void Check(sqlite3* db, int rc, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        qFatal("bench data: %s: %s", what, sqlite3_errmsg(db));
}

} // namespace

bool BenchSmallRun()
{
    return !qEnvironmentVariableIsEmpty("REPCORE_BENCH_SMALL");
}

// The small run comes first and gives 400 whatever else is set. After that a positive number in
// REPCORE_BENCH_REPORTS wins; zero, a negative number or other text falls back to fullCount.
int BenchReportCount(int fullCount)
{
    if (BenchSmallRun()) return 400;
    bool ok = false;
    const int wanted = qEnvironmentVariableIntValue("REPCORE_BENCH_REPORTS", &ok);
    return ok && wanted > 0 ? wanted : fullCount;
}

QString BenchCommonSurname()
{
    return kSurnames.left(1);
}

// Four characters long, while generated names have three, and its first character is not among the
// surnames.
QString BenchAbsentName()
{
    return QStringLiteral("欧阳无名");
}

QStringList BenchReportTypes()
{
    QStringList types;
    for (const char* type : kTypes) types << QString::fromLatin1(type);
    return types;
}

void InsertBenchReports(const QString& database, int count)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(database.toUtf8().constData(), &db) != SQLITE_OK) qFatal("cannot open %s", qPrintable(database));
    Check(db, sqlite3_exec(db, "begin", nullptr, nullptr, nullptr), "begin");
    sqlite3_stmt* insert = nullptr;
    Check(db,
          sqlite3_prepare_v2(db,
                             "insert into reports (brname, sex, age, ageunit, bedid, sectionoffice, utpatientid, "
                             "inpatientid, pgdate, pgtime, rpdate, pgdr, rpdr, facility, times, part, checktechnique, "
                             "checkname, checksymptom, checkconclusion, obligate1, obligate2, obligate3, obligate4, "
                             "obligate5, StudyInstanceUID, Modality, pic1, jcmc, xl, yx) values (?, ?, '岁', ?, ?, ?, "
                             "?, ?, ?, ?, ?, '张主任', '王医生', ?, ?, ?, '平扫', '建议复查', ?, ?, 1, ?, ?, '否', ?, "
                             "?, ?, ?, ?, ?, '否')",
                             -1, &insert, nullptr),
          "prepare");
    // The fixed seed makes the draws repeat from run to run. Adding, removing or reordering a
    // pick() call shifts the draws after it and so changes the data.
    std::mt19937 random(20240101u);
    const auto pick = [&random](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
    const QDate today = QDate::currentDate();
    const auto text = [insert](int index, const QString& value) {
        const QByteArray utf8 = value.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is gone when
        // the lambda returns.
        sqlite3_bind_text(insert, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    };
    for (int i = 0; i < count; ++i) {
        // Surname, type and date each from a draw of their own.
        const QString surname = pick(5) == 0 ? kSurnames.left(1) : kSurnames.mid(1 + pick(int(kSurnames.size()) - 1), 1);
        const QString type = QString::fromLatin1(kTypes[pick(4)]);
        const QString day = today.addDays(-pick(365)).toString(QStringLiteral("yyyy-MM-dd"));
        // The part after the type comes from i alone, so numbers are unique whatever the type: i =
        // 7 with CT gives CT100007.
        const QString number = type + QString::number(100000 + i);
        // SQLite numbers parameters from 1, and at moves on with each bind, so the binds must
        // follow the order of the question marks above; columns given there as literals take no
        // number.
        int at = 1;
        text(at++, surname + kGiven.mid(pick(int(kGiven.size())), 1) + kGiven.mid(pick(int(kGiven.size())), 1));
        text(at++, pick(2) ? QStringLiteral("男") : QStringLiteral("女"));
        text(at++, QString::number(1 + pick(90)));
        text(at++, QStringLiteral("138%1").arg(10000000 + pick(89999999)));
        text(at++, QString::fromUtf8(kDepartments[pick(8)]));
        text(at++, QStringLiteral("李医生"));
        text(at++, pick(3) == 0 ? QStringLiteral("Z%1").arg(i) : QString());
        text(at++, day);
        // Hours run from 08 to 17, and both parts are padded to two digits: hour 9 and minute 5
        // give 09:05:00.
        text(at++, QStringLiteral("%1:%2:00").arg(8 + pick(10), 2, 10, QLatin1Char('0')).arg(pick(60), 2, 10, QLatin1Char('0')));
        text(at++, day);
        text(at++, type + QStringLiteral("-1"));
        sqlite3_bind_double(insert, at++, 50 + pick(400) / 2.0);
        text(at++, QString::fromUtf8(kParts[pick(6)]));
        text(at++, kFindings);
        text(at++, kDiagnosis);
        text(at++, QString::number(1 + pick(40)));
        text(at++, QStringLiteral("M%1").arg(i));
        text(at++, number);
        text(at++, QStringLiteral("1.2.840.%1").arg(i));
        text(at++, type);
        text(at++, QStringLiteral("%1|img\\%2-1.jpg|512").arg(i).arg(number));
        text(at++, type + QStringLiteral("平扫"));
        text(at++, QStringLiteral("常规"));
        Check(db, sqlite3_step(insert), "insert");
        // The reset makes the statement ready to run again; it keeps the old bindings, which the
        // next row overwrites one by one.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Check(db, sqlite3_exec(db, "commit", nullptr, nullptr, nullptr), "commit");
    sqlite3_close(db);
}
