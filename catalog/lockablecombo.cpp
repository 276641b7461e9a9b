/*
 * Keeps chosen_ apart from the combo's own current index, so that typed text does not count as an
 * entry. A pick from the list arrives through activated and goes to Choose, the one place that
 * emits chosen; typing, SetText and ClearAll set chosen_ to -1 silently. The lock is set on the
 * edit part and checked again for the list, keys and wheel.
 */
#include "lockablecombo.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QWheelEvent>

LockableCombo::LockableCombo(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (!locked_)
            Choose(index);
    });
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { chosen_ = -1; });
}

void LockableCombo::SetLocked(bool locked)
{
    locked_ = locked;
    lineEdit()->setReadOnly(locked);
}

void LockableCombo::Choose(int index)
{
    chosen_ = index >= 0 && index < count() ? index : -1;
    {
        // Silences every signal of this object, chosen included, so it must end with this block,
        // before the emit below.
        const QSignalBlocker quiet(this);
        setCurrentIndex(chosen_);
        if (chosen_ >= 0)
            setEditText(itemText(chosen_));
    }
    emit chosen(chosen_);
}

void LockableCombo::ClearAll()
{
    const QSignalBlocker quiet(this);
    clear();
    setEditText(QString());
    chosen_ = -1;
}

void LockableCombo::SetText(const QString& text)
{
    const QSignalBlocker quiet(this);
    setCurrentIndex(-1);
    setEditText(text);
    chosen_ = -1;
}

void LockableCombo::showPopup()
{
    if (!locked_)
        QComboBox::showPopup();
}

void LockableCombo::keyPressEvent(QKeyEvent* event)
{
    if (!locked_) {
        QComboBox::keyPressEvent(event);
        return;
    }
    // Locked: only moving the focus on passes.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
        QComboBox::keyPressEvent(event);
    else
        event->ignore();
}

void LockableCombo::wheelEvent(QWheelEvent* event)
{
    if (locked_)
        event->ignore();
    else
        QComboBox::wheelEvent(event);
}
