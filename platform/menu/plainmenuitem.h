// Separators and string items that are not owner-drawn, in a plain classic style: a check-mark
// column, the caption left with its "&" mnemonic underlined, the text after a tab right-aligned.
#pragma once

#include "win/wndproc.h"

#include <QChar>
#include <QRect>
#include <QSize>
#include <QString>

class QFontMetrics;
class QPainter;

QSize PlainItemSize(const QFontMetrics& metrics, UINT type, const QString& text);
void PaintPlainItem(QPainter& painter, const QRect& rect, UINT type, UINT state, bool highlighted,
                    const QString& text);

// The upper-cased character after the first "&" of a caption ("&&" is a literal "&"); null when
// the caption has none.
QChar MnemonicOf(const QString& caption);
