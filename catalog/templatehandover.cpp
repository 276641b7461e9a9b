/*
 * Joins a template's texts onto the report: HandOverTemplate reads each field through
 * TemplateFields, has AppendTemplateText build the new text and writes it back.
 */
#include "templatehandover.h"

QString TemplateSeparator(TemplateFields::Field field)
{
    switch (field) {
    case TemplateFields::BodyPart:
    case TemplateFields::ExamName: return QStringLiteral("  ");
    case TemplateFields::Findings: return QStringLiteral("\r\n\r\n");
    case TemplateFields::Diagnosis: return QStringLiteral("\r\n");
    }
    return {};
}

QString AppendTemplateText(TemplateFields::Field field, const QString& text, const QString& added)
{
    // For the findings, "A" and "B" give "A", an empty line and "B"; an empty added text still
    // leaves the separator behind "A".
    return text.isEmpty() ? added : text + TemplateSeparator(field) + added;
}

void HandOverTemplate(const TemplateTexts& texts, TemplateFields& report)
{
    const struct {
        TemplateFields::Field field;
        const QString& added;
    } order[] = {{TemplateFields::BodyPart, texts.bodyPart},
                 {TemplateFields::ExamName, texts.examName},
                 {TemplateFields::Findings, texts.findings},
                 {TemplateFields::Diagnosis, texts.diagnosis}};
    for (const auto& step : order)
        report.SetFieldText(step.field, AppendTemplateText(step.field, report.FieldText(step.field), step.added));
}
