// The report window. For now it carries what its openers use: the public values, the fields the
// entry fills for a new report, the load on the first touch of a field and the modal show.
#pragma once

#include "forms/formbase.h"

#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;

class DataRecord : public FormBase {
    Q_OBJECT
    Q_PROPERTY(QString OpenStatus READ OpenStatus)
    Q_PROPERTY(QString Savebj READ Savebj)
    Q_PROPERTY(QString UpdateIdout READ UpdateIdout)
    Q_PROPERTY(QString EfilmID READ EfilmID)
    Q_PROPERTY(QStringList Trace READ Trace)
public:
    explicit DataRecord(QWidget* parent = nullptr);
    ~DataRecord() override;

    // Public values; setting them does not load the window.
    void SetOpenStatus(const QString& value);
    void SetSavebj(const QString& value);
    void SetUpdateId(const QString& value);
    void SetEfilmID(const QString& value);
    QString UpdateIdout() const { return updateId_; }

    // Fields; the first touch loads the window.
    QLineEdit* Text1() { return Touch(text1_); }
    QLineEdit* Text2() { return Touch(text2_); }
    QComboBox* Text3() { return Touch(text3_); }
    QComboBox* Text4() { return Touch(text4_); }
    QLineEdit* Text9() { return Touch(text9_); }
    QLineEdit* Text20() { return Touch(text20_); }

    QString OpenStatus() const { return openStatus_; }
    QString Savebj() const { return savebj_; }
    QString EfilmID() const { return efilmId_; }
    // What the window saw, in order: each public value set, and the load with the values it found.
    QStringList Trace() const { return trace_; }

protected:
    void Form_Load() override;
    void Form_Unload() override;

private:
    void SetPublicValue(QString& member, const char* name, const QString& value);

    QString openStatus_;
    QString savebj_;
    QString updateId_;
    QString efilmId_;
    QStringList trace_;

    QLineEdit* text1_;
    QLineEdit* text2_;
    QComboBox* text3_;
    QComboBox* text4_;
    QLineEdit* text9_;
    QLineEdit* text20_;
    QLineEdit* text23_;
    QLabel* label41_;
};
