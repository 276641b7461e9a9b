// The pop-up window of a tracked menu. It reads the menu's items when it opens, has the owner
// measure and draw the owner-drawn ones through the owner's procedure chain, and closes on a
// choice, Escape or Left, MNC_CLOSE, or a click outside it.
#pragma once

#include "menu/hmenu.h"

#include <QList>
#include <QRect>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class MenuPopup : public QWidget
{
public:
    MenuPopup(HMENU menu, HWND owner, UINT flags, QWidget* parent);

    // Reads the items and lays them out, sending WM_MEASUREITEM for the owner-drawn ones. False
    // when the menu has no items.
    bool Prepare();
    std::optional<UINT> Chosen() const { return chosen_; }
    void SetOnHidden(std::function<void()> onHidden) { onHidden_ = std::move(onHidden); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Entry {
        UINT type = 0;
        UINT id = 0;
        HMENU subMenu = 0;
        uintptr_t data = 0;
        QString text;
        QRect rect;
    };

    UINT StateOf(int index) const;
    bool IsSeparator(int index) const;
    bool IsDisabled(int index) const;
    bool CanChoose(int index) const;
    int ItemAt(QPoint position) const;
    bool MenuGone();

    void Highlight(int index);
    void SetHiliteState(int index, bool on);
    void MoveHighlight(int step);
    void Choose(int index);
    void TypeCharacter(QChar character);
    void ApplyOwnMnemonic(QChar character);

    void PaintFrame(QPainter& painter) const;
    void PaintOwnerDrawn(QPainter& painter, int index, UINT action);

    HMENU menu_;
    HWND owner_;
    UINT flags_;
    QList<Entry> entries_;
    int highlighted_ = -1;
    QSet<int> highlightChanged_; // items to be drawn with ODA_SELECT at the next paint
    std::optional<UINT> chosen_;
    std::function<void()> onHidden_;
};
