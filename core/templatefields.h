// The report fields a template is written into: the body part, the examination name, the
// findings and the diagnosis of the open report. The report window provides them; the template
// manager appends a template to them without knowing the window.
#pragma once

#include <QString>

class TemplateFields {
public:
    enum Field { BodyPart, ExamName, Findings, Diagnosis };

    virtual ~TemplateFields() = default;
    // Texts with CR LF line breaks, as reports store them.
    virtual QString FieldText(Field field) const = 0;
    virtual void SetFieldText(Field field, const QString& text) = 0;
};
