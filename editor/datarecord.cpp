/*
 * Builds the report window in a fixed order: the controls first, then the Connect steps, which
 * work on controls that must already exist. The setters only store a value, and the two
 * DataRecordUi lookups find the controls by label number or as one list of inputs.
 */
#include "datarecord.h"

#include "forms/guardedhandler.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

DataRecord::DataRecord(QWidget* parent) : FormBase(parent)
{
    setObjectName(QStringLiteral("DataRecord"));
    setWindowTitle(QStringLiteral("Lumora Report"));
    BuildControls();
    ConnectEditingAids();
    ConnectReportList();
    ConnectImagePage();
    ConnectCommands();
}

DataRecord::~DataRecord()
{
    // Runs in this class's destructor because virtual calls still reach DataRecord's own overrides
    // here.
    UnloadBeforeDestroy();
}

void DataRecord::SetSavebj(const QString& value)
{
    savebj_ = value;
}

void DataRecord::SetUpdateId(const QString& value)
{
    updateId_ = value;
}

void DataRecord::SetOpenStatus(const QString& value)
{
    openStatus_ = value;
}

void DataRecord::SetEfilmID(const QString& value)
{
    efilmId_ = value;
}

void DataRecord::Guarded(const std::function<void()>& handler)
{
    RunGuarded(handler);
}

QLabel* DataRecordUi::Label(int number) const
{
    const QString name = QStringLiteral("Label%1").arg(number);
    for (QLabel* label : labels)
        if (label->objectName() == name)
            return label;
    // Callers must expect null for a number without a label.
    return nullptr;
}

QList<QWidget*> DataRecordUi::Inputs() const
{
    return {Text1,  Text2,  Text3,  Text4,  Text5,  Text6,  Text7,  Text8,    Text9,     Text10,
            Text11, Text12, Text13, Text14, Text15, Text16, Text17, Text18,   Text19,    Text20,
            Text21, Text22, ComboAge, Combopart, Combojs, Combo4, Combo5, Combo6, Combo7};
}
