/*
 * Reads, sets and selects the text of a control by trying its class with qobject_cast; a widget of
 * another class reads as empty and ignores the rest. SetTextOf hands a drop-down list to
 * SetListText, which marks its extra entry through the item data to find it again.
 */
#include "vbcontrols.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {
// The extra entry of a drop-down list that shows a value outside its entries.
const char* const kForeignEntry = "vbForeignEntry";

// Reduces all breaks to LF first, so that an existing CR LF is not doubled: "a\r\nb\nc" becomes
// "a\nb\nc", then "a\r\nb\r\nc".
QString ToCrLf(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return text;
}

QString FromCrLf(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}
} // namespace

QString TextOf(const QWidget* control)
{
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (auto* box = qobject_cast<const QPlainTextEdit*>(control))
        return ToCrLf(box->toPlainText());
    if (auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentText();
    return {};
}

void SetTextOf(QWidget* control, const QString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
    } else if (auto* box = qobject_cast<QPlainTextEdit*>(control)) {
        const QString shown = FromCrLf(text);
        // Setting the text resets the cursor and the undo history, so an unchanged text is left
        // alone.
        if (box->toPlainText() != shown)
            box->setPlainText(shown);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        if (combo->isEditable())
            combo->setEditText(text);
        else
            SetListText(combo, text);
    }
}

void SelectAllOf(QWidget* control)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->selectAll();
    else if (auto* box = qobject_cast<QPlainTextEdit*>(control))
        box->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
}

void SetListText(QComboBox* list, const QString& text)
{
    const int foreign = list->findData(QString::fromLatin1(kForeignEntry), Qt::UserRole + 1);
    int index = -1;
    // The extra entry is passed over here; if it already shows this text, it is reused below.
    for (int i = 0; i < list->count(); ++i)
        if (i != foreign && list->itemText(i) == text) {
            index = i;
            break;
        }
    if (index < 0 && !text.isEmpty()) {
        if (foreign >= 0) {
            list->setItemText(foreign, text);
            index = foreign;
        } else {
            list->addItem(text);
            index = list->count() - 1;
            list->setItemData(index, QString::fromLatin1(kForeignEntry), Qt::UserRole + 1);
        }
    }
    // Select before removing: taking out the old extra entry first could shift index. An empty
    // text without an entry of its own leaves -1, no selection.
    list->setCurrentIndex(index);
    const int stale = list->findData(QString::fromLatin1(kForeignEntry), Qt::UserRole + 1);
    if (stale >= 0 && stale != index)
        list->removeItem(stale);
}
