/*
 * Keeps the chosen index in chosen_ apart from the current index of QComboBox, so typed text can
 * equal an entry without choosing it. A pick in the list and the lookups by id or text end in
 * Choose, the one place that emits EntryChosen. SetEntries and SetText work silently and leave
 * none chosen.
 */
#include "pickbox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

PickBox::PickBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    connect(this, &QComboBox::activated, this, [this](int index) { Choose(index); });
    // textEdited fires for the user's typing, not for setEditText, so the text written by Choose
    // does not undo the choice.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { chosen_ = -1; });
    lineEdit()->installEventFilter(this);
}

void PickBox::SetEntries(const std::vector<std::pair<QString, QVariant>>& entries)
{
    const QSignalBlocker quiet(this);
    const QString text = currentText();
    clear();
    for (const auto& [entry, id] : entries)
        addItem(entry, id);
    chosen_ = -1;
    setCurrentIndex(-1);
    // clear() empties the text and the first addItem into an empty box makes that entry current,
    // so the saved text goes back last.
    setEditText(text);
}

void PickBox::Choose(int index)
{
    {
        const QSignalBlocker quiet(this);
        chosen_ = index >= 0 && index < count() ? index : -1;
        setCurrentIndex(chosen_);
        if (chosen_ >= 0)
            setEditText(itemText(chosen_));
    }
    // Emitted after the blocker's scope has ended; inside it the signal would be lost.
    emit EntryChosen(chosen_);
}

bool PickBox::ChooseData(const QVariant& id)
{
    if (!id.isValid() || id.isNull())
        return false;
    for (int i = 0; i < count(); ++i)
        if (itemData(i) == id) {
            Choose(i);
            return true;
        }
    return false;
}

bool PickBox::ChooseText(const QString& text, bool last)
{
    int found = -1;
    for (int i = 0; i < count(); ++i)
        if (itemText(i) == text) {
            found = i;
            if (!last)
                break;
        }
    if (found < 0)
        return false;
    Choose(found);
    return true;
}

void PickBox::SetText(const QString& text)
{
    const QSignalBlocker quiet(this);
    chosen_ = -1;
    setCurrentIndex(-1);
    setEditText(text);
}

void PickBox::SetLocked(bool locked)
{
    locked_ = locked;
    lineEdit()->setReadOnly(locked);
}

void PickBox::showPopup()
{
    if (!locked_)
        QComboBox::showPopup();
}

void PickBox::keyPressEvent(QKeyEvent* event)
{
    if (locked_) {
        // An ignored key event goes on to the parent widget.
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void PickBox::wheelEvent(QWheelEvent* event)
{
    if (!locked_)
        QComboBox::wheelEvent(event);
}

bool PickBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return QComboBox::eventFilter(watched, event);
}
