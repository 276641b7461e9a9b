/*
 * Measures and paints menu items that the owner does not draw, and finds their mnemonics.
 * PlainItemSize() and PaintPlainItem() split the caption at its tab and use the same margins and
 * text flags, so a change to one has to be matched in the other or text will no longer fit its
 * rectangle.
 */
#include "menu/plainmenuitem.h"

#include "gdi/system.h"
#include "menu/hmenu.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace {

// Least distance in pixels between caption and shortcut.
constexpr int kShortcutGap = 16;
constexpr int kTextFlags = Qt::TextSingleLine | Qt::TextShowMnemonic | Qt::AlignVCenter;

int CheckWidth() { return GetSystemMetrics(SM_CXMENUCHECK); }
int TextLeft() { return CheckWidth() + 6; }  // caption start, after the check-mark column
int TextRight() { return CheckWidth() + 6; } // room right of the shortcut

QColor SystemColor(int index) { return ColorRefToQColor(GetSysColor(index)); }

// Caption and shortcut, split at the first tab; tabs never reach Qt's text layout.
std::pair<QString, QString> SplitAtTab(const QString& text)
{
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    if (tab < 0)
        return {text, QString()};
    // "Open\tCtrl\tO" gives "Open" and "Ctrl O".
    return {text.left(tab), text.mid(tab + 1).replace(QLatin1Char('\t'), QLatin1Char(' '))};
}

void PaintCheckMark(QPainter& painter, const QRect& rect, const QColor& color)
{
    // Centres a 7 by 7 pixel mark in the check column, which starts 3 pixels in: a column 13 wide
    // puts it at left + 3 + 3.
    const int x = rect.left() + 3 + (CheckWidth() - 7) / 2;
    const int y = rect.top() + (rect.height() - 7) / 2;
    // Each pass draws a one-pixel tick, three pixels down to the right and four up, one row lower
    // than the last. Three passes make the strokes three pixels thick and fill rows y to y + 6.
    for (int i = 0; i < 3; ++i) {
        painter.fillRect(QRect(x, y + 2 + i, 1, 1), color);
        painter.fillRect(QRect(x + 1, y + 3 + i, 1, 1), color);
        painter.fillRect(QRect(x + 2, y + 4 + i, 1, 1), color);
        for (int k = 1; k <= 4; ++k)
            painter.fillRect(QRect(x + 2 + k, y + 4 + i - k, 1, 1), color);
    }
}

} // namespace

QSize PlainItemSize(const QFontMetrics& metrics, UINT type, const QString& text)
{
    // A separator asks for no width of its own and half a menu row in height.
    if (type & MFT_SEPARATOR)
        return {0, GetSystemMetrics(SM_CYMENU) / 2};
    const auto [caption, shortcut] = SplitAtTab(text);
    // With a check mark 13 wide, each margin is 19, so a caption of 40 needs 78; a shortcut of 30
    // adds 16 + 30, making 124.
    int width = TextLeft() + metrics.size(kTextFlags, caption).width() + TextRight();
    if (!shortcut.isEmpty())
        width += kShortcutGap + metrics.size(kTextFlags, shortcut).width();
    return {width, std::max(GetSystemMetrics(SM_CYMENU) - 2, metrics.height() + 4)};
}

void PaintPlainItem(QPainter& painter, const QRect& rect, UINT type, UINT state, bool highlighted,
                    const QString& text)
{
    if (type & MFT_SEPARATOR) {
        // A dark line above a light one looks engraved; in a row 10 high they fall on top + 4 and
        // top + 5.
        const int y = rect.top() + rect.height() / 2 - 1;
        painter.fillRect(QRect(rect.left() + 1, y, rect.width() - 2, 1), SystemColor(COLOR_BTNSHADOW));
        painter.fillRect(QRect(rect.left() + 1, y + 1, rect.width() - 2, 1), SystemColor(COLOR_BTNHIGHLIGHT));
        return;
    }
    const bool disabled = state & (MF_GRAYED | MF_DISABLED);
    painter.fillRect(rect, SystemColor(highlighted ? COLOR_HIGHLIGHT : COLOR_MENU));
    QColor ink = SystemColor(highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    // Grey replaces the highlighted text colour too, so a disabled item stays recognisable under
    // the highlight.
    if (disabled)
        ink = SystemColor(COLOR_GRAYTEXT);
    // Bitmap items get only their background.
    if (type & MFT_BITMAP)
        return;

    const auto [caption, shortcut] = SplitAtTab(text);
    const QRect textRect = rect.adjusted(TextLeft(), 0, -TextRight(), 0);
    auto paintText = [&](const QRect& area, const QColor& color) {
        painter.setPen(color);
        painter.drawText(area, kTextFlags | Qt::AlignLeft, caption);
        if (!shortcut.isEmpty())
            painter.drawText(area, kTextFlags | Qt::AlignRight, shortcut);
        // Shifting the area back by TextLeft() restores the item's left edge, which the mark is
        // placed from. Its width is then too small, but the mark does not use it.
        if (state & MFS_CHECKED)
            PaintCheckMark(painter, area.translated(-TextLeft(), 0), color);
    };
    // The light copy, one pixel down and right, has to be painted first so that the grey text lies
    // over it and looks embossed. On the highlight colour it is left out.
    if (disabled && !highlighted)
        paintText(textRect.translated(1, 1), SystemColor(COLOR_BTNHIGHLIGHT));
    paintText(textRect, ink);
}

QChar MnemonicOf(const QString& caption)
{
    // Stopping one short of the end makes reading i + 1 valid and ignores a trailing "&". In "A &&
    // &b" the pair is skipped and the result is 'B'; without a mnemonic it is a null character.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&'))
            continue;
        if (caption[i + 1] != QLatin1Char('&'))
            return caption[i + 1].toUpper();
        ++i; // "&&" shows one "&"
    }
    return {};
}
