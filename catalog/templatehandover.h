// The hand-over of a template into the open report: each of the template's four texts is appended
// to its report field, after a separator when the field already holds text.
#pragma once

#include "core/templatefields.h"

#include <QString>

struct TemplateTexts {
    QString bodyPart;  // the body part box
    QString examName;  // the examination name
    QString findings;  // CR LF line breaks
    QString diagnosis; // CR LF line breaks
};

// The separator between a report field's text and an appended template text: two blanks for the
// body part and the examination name, an empty line for the findings, a line break for the diagnosis.
QString TemplateSeparator(TemplateFields::Field field);

// The field's text with added appended: added alone when text is empty, else text, the separator and added.
QString AppendTemplateText(TemplateFields::Field field, const QString& text, const QString& added);

// Appends the four texts to the report's fields, in the order body part, examination name,
// findings, diagnosis.
void HandOverTemplate(const TemplateTexts& texts, TemplateFields& report);
