// Design-time property pages: a control's own page and the stock colour, picture and font pages,
// shown in a page frame with OK, Cancel and Apply.
#pragma once

#include "com/com.h"

#include <QList>
#include <QString>
#include <QWidget>

// One page of a frame. The frame gives it the selected controls (their dispatch interfaces, the
// first is the one the page shows and applies to), and calls ApplyChanges on OK and Apply while
// the page is changed.
class PropertyPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual QString Caption() const = 0;
    // The page reads the first control's values into its fields (its SelectionChanged handling).
    virtual void SelectionChanged(const QList<IDispatch*>& selection) = 0;
    // The page writes its fields to the first control (its ApplyChanges handling). A value the
    // control refuses reaches the user as a message box; the page then stays changed.
    virtual void ApplyChanges() = 0;

    bool Changed() const { return changed_; }
    void SetChanged(bool changed)
    {
        if (changed_ == changed) return;
        changed_ = changed;
        emit ChangedChanged(changed);
    }

signals:
    void ChangedChanged(bool changed);

private:
    bool changed_ = false;
};
