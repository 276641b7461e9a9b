// The VB ".Text" of the report window's input controls, whatever their Qt class: line edits,
// multi-line boxes (whose text is handed out with CR LF line breaks, the form the reports store,
// and shown with plain line breaks) and combo boxes (an editable one shows any text; a drop-down
// list shows a value that is none of its entries as it is, through an extra entry that goes
// again once another value is set).
#pragma once

#include <QString>

class QComboBox;
class QWidget;

QString TextOf(const QWidget* control);
void SetTextOf(QWidget* control, const QString& text);

// Selects the whole text of a line edit, multi-line box or editable combo box.
void SelectAllOf(QWidget* control);

// Drop-down lists: the entries, and the text shown.
void SetListText(QComboBox* list, const QString& text);
