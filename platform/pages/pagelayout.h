// Placing the fields of a property page from its layout in twips.
#pragma once

#include "forms/vbcolor.h"

#include <QLabel>
#include <QString>
#include <QWidget>

template <class W>
W* PlaceTwips(W* widget, const char* name, int left, int top, int width, int height)
{
    constexpr int k = vb::kTwipsPerPixel;
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(left / k, top / k, width / k, height / k);
    return widget;
}

inline QLabel* TwipsLabel(QWidget* page, const char* name, const char* text, int left, int top, int width, int height)
{
    return PlaceTwips(new QLabel(QString::fromUtf8(text), page), name, left, top, width, height);
}
