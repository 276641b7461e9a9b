#include "datarecord.h"

#include "core/modadoconnect.h"

#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
QLineEdit* MakeEdit(const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setEnabled(false);
    return edit;
}

QComboBox* MakeCombo(const char* name, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setEnabled(false);
    return combo;
}
} // namespace

DataRecord::DataRecord(QWidget* parent) : FormBase(parent)
{
    setObjectName(QStringLiteral("DataRecord"));
    setWindowTitle(QStringLiteral("Lumora Report"));
    resize(1016, 734); // 15240 x 11010 twips

    QFont fieldFont(QStringLiteral("宋体"), 12);
    fieldFont.setBold(true);
    setFont(fieldFont);

    text1_ = MakeEdit("Text1", this);
    text2_ = MakeEdit("Text2", this);
    text3_ = MakeCombo("Text3", this);
    text4_ = MakeCombo("Text4", this);
    text9_ = MakeEdit("Text9", this);
    text20_ = MakeEdit("Text20", this);
    text23_ = new QLineEdit(this);
    text23_->setObjectName(QStringLiteral("Text23"));
    text23_->setReadOnly(true);
    text23_->setAlignment(Qt::AlignCenter);
    text23_->setStyleSheet(QStringLiteral("color: red; background: #404040;"));
    label41_ = new QLabel(this);
    label41_->setObjectName(QStringLiteral("Label41"));
    label41_->hide();

    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("报告类别"), text23_);
    layout->addRow(QStringLiteral("病人编号"), text1_);
    layout->addRow(QStringLiteral("病人姓名"), text2_);
    layout->addRow(QStringLiteral("性　　别"), text3_);
    layout->addRow(QStringLiteral("出生时间"), text4_);
    layout->addRow(QStringLiteral("检查日期"), text9_);
    layout->addRow(QStringLiteral("检查时间"), text20_);
}

DataRecord::~DataRecord()
{
    UnloadBeforeDestroy();
}

void DataRecord::SetPublicValue(QString& member, const char* name, const QString& value)
{
    member = value;
    trace_ << QString::fromLatin1(name) + u'=' + value;
}

void DataRecord::SetOpenStatus(const QString& value)
{
    SetPublicValue(openStatus_, "OpenStatus", value);
}

void DataRecord::SetSavebj(const QString& value)
{
    SetPublicValue(savebj_, "Savebj", value);
}

void DataRecord::SetUpdateId(const QString& value)
{
    SetPublicValue(updateId_, "UpdateId", value);
}

void DataRecord::SetEfilmID(const QString& value)
{
    SetPublicValue(efilmId_, "EfilmID", value);
}

void DataRecord::Form_Load()
{
    trace_ << QStringLiteral("load OpenStatus=%1 Savebj=%2 UpdateId=%3 EfilmID=%4 Text1=%5")
                  .arg(openStatus_, savebj_, updateId_, efilmId_, text1_->text());
    text3_->addItems({QStringLiteral("男"), QStringLiteral("女")});
    text3_->setCurrentText(QStringLiteral("男"));
    text4_->addItems({QStringLiteral("岁"), QStringLiteral("月"), QStringLiteral("天")});
    text4_->setCurrentText(QStringLiteral("岁"));
    text23_->setText(openStatus_);
    label41_->setText(efilmId_);
    const bool editing = savebj_ == u"insert";
    for (QWidget* field : {static_cast<QWidget*>(text1_), static_cast<QWidget*>(text2_),
                           static_cast<QWidget*>(text3_), static_cast<QWidget*>(text4_),
                           static_cast<QWidget*>(text9_), static_cast<QWidget*>(text20_)})
        field->setEnabled(editing);
    const QDateTime now = QDateTime::currentDateTime();
    text9_->setText(now.toString(QStringLiteral("yyyy-MM-dd")));
    text20_->setText(now.toString(QStringLiteral("hh:mm:ss")));
}

void DataRecord::Form_Unload()
{
    CloseAllDb();
}
