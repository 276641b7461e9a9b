// Small widgets the report window's design needs that Qt does not have as such: a label that
// reports clicks, a shape or line, and a date picker that may hold no date.
#pragma once

#include <QDate>
#include <QLabel>
#include <QWidget>
#include <cstdint>

class QCheckBox;
class QDateEdit;

// A label that takes mouse clicks (a transparent label over a side tab).
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();
protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// A filled shape or a line in the manner of VB's Shape and Line controls.
class ShapeWidget : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Rectangle, RoundedTop, RoundedBottom, Line };
    ShapeWidget(Kind kind, uint32_t vbColour, QWidget* parent = nullptr);
    Kind kind() const { return kind_; }
    uint32_t colour() const { return colour_; } // 0x00BBGGRR
protected:
    void paintEvent(QPaintEvent* event) override;
private:
    Kind kind_;
    uint32_t colour_;
};

// A date picker with a check box: unchecked, it holds no date.
class NullableDateEdit : public QWidget {
    Q_OBJECT
public:
    explicit NullableDateEdit(QWidget* parent = nullptr);
    // Null when no date is held.
    QDate date() const;
    // A null date clears the picker.
    void setDate(const QDate& date);
    bool hasDate() const { return !date().isNull(); }
    QCheckBox* checkBox() const { return check_; }
    QDateEdit* dateEdit() const { return edit_; }
signals:
    void dateChanged(const QDate& date);
private:
    QCheckBox* check_;
    QDateEdit* edit_;
};
