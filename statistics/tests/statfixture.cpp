/*
 * Fills the reports table with the eight rows that the statistics tests count. The rows are
 * flattened into one list of parameters, beside one group of placeholders per row, and a single
 * insert sends them together. Column names, placeholders and values must agree in number and
 * order: 17 to a row, 136 parameters in total.
 */
#include "statfixture.h"

#include "componentfixture.h"

#include <QStringList>
#include <QVariant>

void AddStatisticsReports(ComponentFixture& fixture)
{
    const QVariant null;
    // The CR dates sit on the edges of March 2024: reports on the 1st and the 31st, and one on 1
    // April just outside.
    const QList<QVariantList> rows{
        {1, "P001", "张三", "男", "岁", "Z1", "M1", "内科", "李医生", "2024-03-01", 120, "否", "CR", "摄片", "是", "是", "是"},
        {2, "P002", "李四", "女", "岁", "Z2", "M2", "外科", "王医生", "2024-03-01", null, "是", "CR", "透视", "否", "是", "否"},
        {3, null, "王五", "男", "月", null, "M3", "内科", "王医生", "2024-03-02", 80.5, "是", "CR", "摄片", "是", "否", "是"},
        {4, "P004", "赵六", "女", "天", "Z4", null, "内科", "李医生", "2024-03-31", 35.25, "否", "CR", "造影", "否", "是", "否"},
        {5, "P005", "钱七", "男", "岁", "Z5", "M5", "外科", "李医生", "2024-04-01", 50, "是", "CR", "摄片", "是", "是", "是"},
        {6, "P006", "孙八", "女", "岁", "Z6", "M6", "内科", "王医生", "2024-03-02", 60, "是", "CT", null, null, null, "是"},
        {7, "P007", "周九", "男", "岁", "Z7", "M7", "内科", "李医生", "2024-03-15", 40, "否", "CT", null, null, null, "否"},
        {8, "P008", "吴十", "女", "岁", "Z8", "M8", "外科", "李医生", "2024-03-15", 100, "否", "CT", null, null, null, "否"},
    };
    // One statement: every statement of the fixture is a transaction of its own on disk.
    QStringList values;
    QVariantList parameters;
    for (const QVariantList& row : rows) {
        values << QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // Appends the row's 17 values one after another, not the row as a single nested value.
        parameters << row;
    }
    fixture.ExecReport(QStringLiteral("insert into reports (ctid, obligate5, brname, sex, age, inpatientid, obligate3, "
                                      "sectionoffice, utpatientid, rpdate, times, obligate4, Modality, crjcfs, crjp, "
                                      "crfh, yx) values ") + values.join(QStringLiteral(", ")),
                       parameters);
}
