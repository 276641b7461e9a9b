// The hand-over of a template into a report: each text appended after its field's separator, or
// alone into an empty field.
#include "catalog/templatehandover.h"

#include <QMap>
#include <QtTest>

namespace {

// Stands in for a report by keeping its texts in memory. A field that was never set reads as an
// empty string, which is how the tests get an empty field. Each write is stored and also noted in
// written, so both the final texts and the order of the writes can be compared.
class FakeReport : public TemplateFields {
public:
    QMap<Field, QString> texts;
    QList<Field> written;
    QString FieldText(Field field) const override { return texts.value(field); }
    void SetFieldText(Field field, const QString& text) override
    {
        texts[field] = text;
        written << field;
    }
};

} // namespace

class TemplateHandoverTest : public QObject {
    Q_OBJECT
private slots:
    void appends_data();
    void appends();
    void writesInOrder();
};

void TemplateHandoverTest::appends_data()
{
    // The field travels as an int, which QTest can store without the enum being registered as a
    // meta type; appends casts it back.
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("added");
    QTest::addColumn<QString>("expected");
    QTest::newRow("body part, empty") << int(TemplateFields::BodyPart) << "" << "肺" << "肺";
    QTest::newRow("body part, two blanks") << int(TemplateFields::BodyPart) << "胸部" << "肺" << "胸部  肺";
    QTest::newRow("exam name, empty") << int(TemplateFields::ExamName) << "" << "胸片" << "胸片";
    QTest::newRow("exam name, two blanks") << int(TemplateFields::ExamName) << "CT" << "胸片" << "CT  胸片";
    QTest::newRow("findings, empty") << int(TemplateFields::Findings) << "" << "新" << "新";
    // Findings are parted by two CR LF pairs, which leaves one empty line between the old and the
    // new text. The diagnosis below gets a single pair, so its new text starts on the next line.
    QTest::newRow("findings, an empty line") << int(TemplateFields::Findings) << "旧" << "新" << "旧\r\n\r\n新";
    QTest::newRow("findings, lines kept") << int(TemplateFields::Findings) << "a\r\nb" << "c\r\nd"
                                          << "a\r\nb\r\n\r\nc\r\nd";
    QTest::newRow("diagnosis, empty") << int(TemplateFields::Diagnosis) << "" << "诊" << "诊";
    QTest::newRow("diagnosis, a line break") << int(TemplateFields::Diagnosis) << "旧诊" << "诊" << "旧诊\r\n诊";
    // Only a string of length zero counts as empty. A single blank is kept as text and gets the
    // separator after it.
    QTest::newRow("a blank is text") << int(TemplateFields::Diagnosis) << " " << "诊" << " \r\n诊";
    // The separator depends on the report's text alone: adding an empty text to 胸部 still leaves
    // the two blanks behind it.
    QTest::newRow("empty template text") << int(TemplateFields::BodyPart) << "胸部" << "" << "胸部  ";
}

void TemplateHandoverTest::appends()
{
    QFETCH(int, field);
    QFETCH(QString, report);
    QFETCH(QString, added);
    QFETCH(QString, expected);
    QCOMPARE(AppendTemplateText(TemplateFields::Field(field), report, added), expected);
}

void TemplateHandoverTest::writesInOrder()
{
    FakeReport report;
    // Two fields start with text and two without, so one hand-over covers both the separated and
    // the plain case.
    report.texts = {{TemplateFields::BodyPart, "胸部"}, {TemplateFields::Findings, "旧"}};
    HandOverTemplate({"肺", "胸片", "新", "诊"}, report);
    // Comparing the whole list makes the test fail on a field that is skipped, written twice or
    // written out of turn.
    QCOMPARE(report.written, (QList<TemplateFields::Field>{TemplateFields::BodyPart, TemplateFields::ExamName,
                                                          TemplateFields::Findings, TemplateFields::Diagnosis}));
    QCOMPARE(report.texts.value(TemplateFields::BodyPart), QString("胸部  肺"));
    QCOMPARE(report.texts.value(TemplateFields::ExamName), QString("胸片"));
    QCOMPARE(report.texts.value(TemplateFields::Findings), QString("旧\r\n\r\n新"));
    QCOMPARE(report.texts.value(TemplateFields::Diagnosis), QString("诊"));
}

// No application object is created; the tests handle strings only.
QTEST_APPLESS_MAIN(TemplateHandoverTest)
#include "templatehandover_test.moc"
