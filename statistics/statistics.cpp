#include "statistics.h"

#include "core/modadoconnect.h"
#include "core/reportcolumns.h"
#include "forms/msgbox.h"
#include "statformat.h"

#include <QHash>
#include <QLocale>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

const QString kErrorTitle = QStringLiteral("错误");
const QString kNoData = QStringLiteral("没有相关统计数据");

struct Column {
    const char* header;
    int width;
};

// What a query left: rows to read, no rows (told to the user), or a failure that ends the run.
enum class Outcome { Rows, NoRows, Failed };

Outcome Check(const DbResult& result)
{
    if (result.number == 0 && result.data)
        return Outcome::Rows;
    if (result.number == kNoRows) {
        MsgBox(kNoData, vb::vbCritical, kErrorTitle);
        return Outcome::NoRows;
    }
    MsgBox(result.text, vb::vbCritical, kErrorTitle);
    return Outcome::Failed;
}

void SetColumns(StatGrid& grid, const QList<Column>& columns)
{
    grid.Reset(int(columns.size()), 2);
    for (int c = 0; c < columns.size(); ++c)
        grid.SetColumn(c, QString::fromUtf8(columns[c].header), columns[c].width);
}

QString Plain(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

// The texts of one column of a long list, each repeated value (a sex, a department, a physician)
// made once and shared by every cell that holds it. A column whose values keep changing (names,
// numbers) soon stops being remembered.
class SharedTexts {
public:
    QString Text(const ado::QueryReader::Cell& cell)
    {
        if (cell.type == ado::QueryReader::Cell::Type::Null)
            return {};
        if (!remembering_)
            return QString::fromUtf8(cell.text, cell.size);
        const std::string_view bytes(cell.text, size_t(cell.size));
        for (const Entry& entry : entries_)
            if (entry.bytes == bytes)
                return entry.text;
        QString text = QString::fromUtf8(cell.text, cell.size);
        if (entries_.size() < kMostEntries)
            entries_.push_back({std::string(bytes), text});
        else
            remembering_ = ++misses_ < kMostMisses;
        return text;
    }

private:
    static constexpr size_t kMostEntries = 64, kMostMisses = 256;
    struct Entry {
        std::string bytes;
        QString text;
    };
    std::vector<Entry> entries_;
    bool remembering_ = true;
    size_t misses_ = 0;
};

// Statistics 1 and 6: one row per report, then the number of reports and their fees. The rows
// are read one at a time straight into the grid, as many as a hospital's years hold.
bool ListReports(const StatisticsFilter& filter, bool arrears, StatGrid& grid)
{
    SetColumns(grid, {{"ID", 1200},
                      {"病人姓名", 1100},
                      {"性别", 900},
                      {"出生日期", 1300},
                      {"住院号", 1100},
                      {"门诊号", 1100},
                      {"开单科室", 1200},
                      {"开单医师", 1200},
                      {arrears ? "欠费金额" : "收费金额", 1100}});
    // The columns shown, in the grid's order; the fee is the last.
    static const ReportColumn shown[] = {ReportColumn::obligate5,   ReportColumn::brname,    ReportColumn::sex,
                                         ReportColumn::age,         ReportColumn::inpatientid, ReportColumn::obligate3,
                                         ReportColumn::sectionoffice, ReportColumn::utpatientid, ReportColumn::times};
    constexpr int kFee = 8;
    QStringList names;
    for (ReportColumn column : shown)
        names << QString::fromLatin1(ReportColumnName(column));
    ado::QueryReader reader;
    ado::Error error;
    if (!reader.Open(gReportConn,
                     QStringLiteral("select %1 from reports where %2%3 order by ctid")
                         .arg(names.join(QStringLiteral(", ")), filter.where,
                              arrears ? QStringLiteral(" and obligate4 = '是'") : QString()),
                     filter.parameters, &error)) {
        MsgBox(error.description, vb::vbCritical, kErrorTitle);
        return false;
    }

    // Row 0 the headers; the empty row 1 is the first to fill.
    qint64 count = 0, feeTotal = 0;
    SharedTexts texts[kFee];
    QHash<qint64, QString> feeTexts; // fees repeat: one text for each
    while (reader.Step(&error)) {
        if (count > 0)
            grid.AppendRow();
        QStringList& cells = grid.rows.last();
        for (int c = 0; c < kFee; ++c)
            cells[c] = texts[c].Text(reader.Read(c));
        const qint64 fee = FeeCents(reader.Read(kFee)).value_or(0);
        auto known = feeTexts.constFind(fee);
        if (known == feeTexts.constEnd() && feeTexts.size() < 4096)
            known = feeTexts.insert(fee, FormatCents(fee));
        cells[kFee] = known != feeTexts.constEnd() ? *known : FormatCents(fee);
        feeTotal += fee;
        ++count;
    }
    if (error.number != 0) {
        // What was read stays; a failure before the first row leaves the header and one empty row.
        MsgBox(error.description, vb::vbCritical, kErrorTitle);
        return count > 0;
    }
    if (count == 0) {
        MsgBox(kNoData, vb::vbCritical, kErrorTitle);
        return false;
    }
    grid.AppendRow();
    QStringList& totals = grid.rows.last();
    totals[0] = QStringLiteral("合计人次：");
    totals[1] = QString::number(count);
    totals[7] = QStringLiteral("合计金额：");
    totals[8] = FormatCents(feeTotal);
    return true;
}

// Statistics 2, 3 and 4: one row per key with its count and fees, then the totals.
bool GroupReports(const StatisticsFilter& filter, ReportColumn key, const char* header, bool countKey, StatGrid& grid)
{
    SetColumns(grid, {{header, 1500}, {"人次", 1500}, {"金额", 1500}});
    const QString name = QString::fromLatin1(ReportColumnName(key));
    // Fees add up in whole cents, each rounded to the cent; a group without fees sums to Null.
    const DbResult result = QueryReportDatabase(
        QStringLiteral("select %1, count(%2), sum(cast(round(times * 100) as integer)) from reports where %3 "
                       "group by %1 order by %1")
            .arg(name, countKey ? name : QStringLiteral("*"), filter.where),
        filter.parameters);
    if (Check(result) != Outcome::Rows)
        return false;

    ado::Recordset& rows = *result.data;
    grid.SetRowCount(int(rows.RecordCount()) + 2);
    qint64 countTotal = 0, feeTotal = 0;
    int r = 1;
    for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext(), ++r) {
        QStringList& cells = grid.rows[r];
        const QVariant keyValue = rows.Field(0);
        if (key == ReportColumn::rpdate && !keyValue.isNull()) {
            const QDate date = QDate::fromString(keyValue.toString(), Qt::ISODate);
            cells[0] = date.isValid() ? QLocale().toString(date, QLocale::ShortFormat) : keyValue.toString();
        } else {
            cells[0] = Plain(keyValue);
        }
        const qint64 count = rows.Field(1).toLongLong();
        cells[1] = QString::number(count);
        countTotal += count;
        const QVariant cents = rows.Field(2);
        cells[2] = FormatCents(cents.isNull() ? 0 : cents.toLongLong());
        feeTotal += cents.isNull() ? 0 : cents.toLongLong();
    }
    QStringList& totals = grid.rows.last();
    totals[0] = QStringLiteral("合计");
    totals[1] = QString::number(countTotal);
    totals[2] = FormatCents(feeTotal);
    return true;
}

// Statistic 5: counts in row 1, one query each, then the rates from the counts written.
void Workload(const StatisticsFilter& filter, const QString& type, StatGrid& grid)
{
    struct Count {
        int column;
        const char* condition; // nullptr: the filter alone
    };
    QList<Count> counts;
    QList<std::pair<int, int>> rates; // rate column, numerator column (over column 0)
    if (type == QLatin1String("CR")) {
        SetColumns(grid, {{"工作量", 820},
                          {"透视人次", 1020},
                          {"摄片人次", 1020},
                          {"造影人次", 1020},
                          {"X线阳性人次", 1500},
                          {"诊断符合人次", 1500},
                          {"诊断符合率", 1250},
                          {"X线甲片数", 1150},
                          {"X线甲片率", 1150}});
        counts = {{0, nullptr},           {1, "crjcfs = '透视'"}, {2, "crjcfs = '摄片'"}, {3, "crjcfs = '造影'"},
                  {4, "yx = '是'"},       {5, "crfh = '是'"},     {7, "crjp = '是'"}};
        rates = {{6, 5}, {8, 7}};
    } else {
        grid.Reset(3, 2);
        grid.SetColumn(0, type + QStringLiteral("人次"), 1300);
        grid.SetColumn(1, type + QStringLiteral("阳性人次"), 1300);
        grid.SetColumn(2, type + QStringLiteral("阳性率"), 1300);
        counts = {{0, nullptr}, {1, "yx = '是'"}};
        rates = {{2, 1}};
    }
    // Every count in one pass; only when that fails do they run one by one, so that a failing
    // count is told and the counts before it stay written.
    QString together = QStringLiteral("select count(*)");
    for (const Count& count : counts)
        if (count.condition)
            together += QStringLiteral(", coalesce(sum(%1), 0)").arg(QString::fromUtf8(count.condition));
    const DbResult all = QueryReportDatabase(together + QStringLiteral(" from reports where ") + filter.where,
                                             filter.parameters);
    if (all.number == 0 && all.data) {
        all.data->MoveFirst();
        for (int i = 0; i < counts.size(); ++i)
            grid.SetText(1, counts[i].column, QString::number(all.data->Field(i).toLongLong()));
        counts.clear();
    }
    for (const Count& count : counts) {
        QString statement = QStringLiteral("select count(*) from reports where ") + filter.where;
        if (count.condition)
            statement += QStringLiteral(" and ") + QString::fromUtf8(count.condition);
        const DbResult result = QueryReportDatabase(statement, filter.parameters);
        const Outcome outcome = Check(result);
        if (outcome == Outcome::Failed)
            return;
        if (outcome == Outcome::Rows) {
            result.data->MoveFirst();
            grid.SetText(1, count.column, QString::number(result.data->Field(0).toLongLong()));
        }
    }
    const qint64 total = CountOfCell(grid.Text(1, 0));
    for (const auto& [column, numerator] : rates)
        grid.SetText(1, column, RateText(CountOfCell(grid.Text(1, numerator)), total));
}

} // namespace

const QStringList& StatisticNames()
{
    static const QStringList names{QStringLiteral("病人基本信息统计"), QStringLiteral("日期分类汇总统计"),
                                   QStringLiteral("开单科室分类汇总统计"), QStringLiteral("开单医师分类汇总统计"),
                                   QStringLiteral("工作量统计"), QStringLiteral("病人欠费统计")};
    return names;
}

bool RunStatistic(Statistic statistic, const StatisticsFilterInput& input, StatGrid& grid)
{
    const StatisticsFilter filter = BuildStatisticsFilter(input);
    switch (statistic) {
    case Statistic::Patients: return ListReports(filter, false, grid);
    case Statistic::Arrears: return ListReports(filter, true, grid);
    case Statistic::ByDate: return GroupReports(filter, ReportColumn::rpdate, "日期", true, grid);
    case Statistic::ByDepartment: return GroupReports(filter, ReportColumn::sectionoffice, "开单科室", false, grid);
    case Statistic::ByPhysician: return GroupReports(filter, ReportColumn::utpatientid, "开单医师", false, grid);
    case Statistic::Workload: Workload(filter, input.type, grid); return true;
    }
    return false;
}
