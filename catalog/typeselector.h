// The report-type row of the windows that work per report type: a rounded frame "Shape5"
// (&HFFC0C0), its label and the box "CboModality" (white, 宋体 10.5 bold) listing column 1 of
// every ICPModalityConfig row in the order returned. Picking an entry tells Chosen.
//
//     TypeSelector types(this, {QRect(120, 1080, 1695, 315), "Label5", "请先选择报告类别",
//                               QPoint(240, 1140), QRect(1875, 1080, 1695, 330)});
//     if (!types.Load()) return;          // a failed query: its box shown (critical, "错误")
//     types.SetText(openStatus);
//     connect(&types, &TypeSelector::Chosen, this, [this](const QString& type) { ... });
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

struct TypeSelectorDesign {
    QRect shapeTwips;
    QString labelName;
    QString labelText;
    QPoint labelTwips;
    QRect boxTwips;
};

class TypeSelector : public QObject {
    Q_OBJECT
public:
    TypeSelector(QWidget* parent, const TypeSelectorDesign& design);

    // Fills the box from ICPModalityConfig; no rows leave it empty. A failure shows the error text
    // (critical, "错误") and returns false.
    bool Load();
    QString Text() const { return box_->currentText(); }
    void SetText(const QString& type);

    QWidget* Shape() const { return shape_; }
    QLabel* Label() const { return label_; }
    QComboBox* Box() const { return box_; }
    QList<QWidget*> Widgets() const { return {shape_, label_, box_}; }

signals:
    void Chosen(const QString& type);

private:
    QWidget* shape_;
    QLabel* label_;
    QComboBox* box_;
};
