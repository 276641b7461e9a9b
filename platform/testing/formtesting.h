// Tests of windows: a click on a control by its name, text put into a line edit as typed keys
// would put it (QTest::keyClicks cannot take Chinese text), and the entries of a list. Header only.
#pragma once

#include "activex/controlcontainer.h"
#include "activex/controlsite.h"

#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QTest>

namespace testing {

// A left click near the top left corner of the control's widget; false when there is none.
inline bool ClickControl(const ControlContainer& controls, const QString& name)
{
    ControlSite* site = controls.Site(name);
    if (!site || !site->Control().Widget())
        return false;
    QTest::mouseClick(site->Control().Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    return true;
}

// Replaces the text of the box.
inline void TypeText(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    edit->del();
    if (!text.isEmpty())
        QTest::sendKeyEvent(QTest::KeyAction::Click, edit, Qt::Key_unknown, text, Qt::NoModifier);
}

// The entries of a list, in order.
inline QStringList Items(const QComboBox* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

} // namespace testing
