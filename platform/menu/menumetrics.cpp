/*
 * Builds the 9-point font that pop-ups measure and draw with.
 */
#include "menu/menumetrics.h"

#include <QFont>

QFont MenuFont()
{
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    return font;
}
