// The menu control as the report window stores it: the properties it sets, with the control's own
// defaults. itemHeightName lets a test store the height under another spelling (the store may
// hold lower case).
#pragma once

#include "activex/propertybag.h"

#include <QString>

inline PropertyBag ReportWindowBag(const QString& itemHeightName = QStringLiteral("ItemHeight"))
{
    PropertyBag bag;
    bag.Write(itemHeightName, int16_t(26), int16_t(24)).Check();
    bag.Write(QStringLiteral("ColorLeft"), int32_t(0xD28E00), int32_t(0xFF8080)).Check();
    bag.Write(QStringLiteral("ColorLeftSel"), int32_t(0xDBDBDB), int32_t(0xE0E0E0)).Check();
    bag.Write(QStringLiteral("ColorRight"), int32_t(0xF0F0F0), int32_t(0xE0E0E0)).Check();
    bag.Write(QStringLiteral("ColorRightSel"), int32_t(0xFFE8D0), int32_t(0x8080FF)).Check();
    bag.Write(QStringLiteral("ColorForeSel"), int32_t(0x0000FF), int32_t(0xC00000)).Check();
    bag.Write(QStringLiteral("BorderColor"), int32_t(0x804000), int32_t(0x800000)).Check();
    bag.Write(QStringLiteral("BorderSytleSel"), int32_t(4), int32_t(1)).Check();
    return bag;
}
