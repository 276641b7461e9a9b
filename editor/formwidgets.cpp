/*
 * Draws and drives three small controls. The label turns a left-button release inside its bounds
 * into a signal, the shape paints itself from a kind and a packed colour fixed at construction,
 * and the date picker joins a check box to a date edit, the box deciding whether the date counts.
 */
#include "formwidgets.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

void ClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

ShapeWidget::ShapeWidget(Kind kind, uint32_t vbColour, QWidget* parent) : QWidget(parent), kind_(kind), colour_(vbColour)
{
}

void ShapeWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Red sits in the low byte: 0x0080FF gives red 255, green 128, blue 0.
    const QColor colour(int(colour_ & 0xFF), int((colour_ >> 8) & 0xFF), int((colour_ >> 16) & 0xFF));
    switch (kind_) {
    case Kind::Line:
        p.fillRect(rect(), colour);
        break;
    case Kind::Rectangle:
        p.fillRect(rect(), colour);
        break;
    case Kind::RoundedTop:
    case Kind::RoundedBottom: {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        // All four corners are rounded, then one half is filled square: at height 25 a rounded top
        // keeps 12 rows.
        const int r = qMin(width(), height()) / 2;
        p.drawRoundedRect(rect(), r, r);
        if (kind_ == Kind::RoundedTop)
            p.fillRect(QRect(0, height() / 2, width(), height() - height() / 2), colour);
        else
            p.fillRect(QRect(0, 0, width(), height() / 2), colour);
        break;
    }
    }
}

NullableDateEdit::NullableDateEdit(QWidget* parent) : QWidget(parent), check_(new QCheckBox(this)), edit_(new QDateEdit(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(check_);
    layout->addWidget(edit_, 1);
    edit_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit_->setCalendarPopup(true);
    edit_->setEnabled(false);
    connect(check_, &QCheckBox::toggled, this, [this](bool on) {
        edit_->setEnabled(on);
        emit dateChanged(date());
    });
    connect(edit_, &QDateEdit::dateChanged, this, [this] {
        if (check_->isChecked())
            emit dateChanged(date());
    });
}

QDate NullableDateEdit::date() const
{
    return check_->isChecked() ? edit_->date() : QDate();
}

void NullableDateEdit::setDate(const QDate& date)
{
    // The date goes in before the box is checked, so an unchecked picker signals once, with the
    // new date.
    if (date.isValid())
        edit_->setDate(date);
    check_->setChecked(date.isValid());
}
