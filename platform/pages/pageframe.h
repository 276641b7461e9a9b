// The frame that shows a control's property pages at design time: one tab per page, OK, Cancel
// and Apply, the pages' changed flags and the selection they edit.
#pragma once

#include "pages/propertypage.h"

#include <QDialog>
#include <QList>

class QPushButton;
class QTabWidget;

class PropertyPageFrame : public QDialog {
    Q_OBJECT
public:
    explicit PropertyPageFrame(QWidget* parent = nullptr);
    ~PropertyPageFrame() override;

    // Adds a tab with the page's caption; the frame owns the page. A page added after
    // SetSelection gets the selection at once.
    void AddPage(PropertyPage* page);
    QList<PropertyPage*> Pages() const { return pages_; }

    // The controls the pages edit (the first is the one they show and apply to). The frame holds
    // a reference to each while they are its selection and hands the list to every page.
    void SetSelection(const QList<IDispatch*>& selection);
    const QList<IDispatch*>& Selection() const { return selection_; }

    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    QPushButton* ApplyButton() const { return apply_; }

public slots:
    // Applies the changed pages, then closes unless one of them is still changed (it refused).
    void Ok();
    // Applies the changed pages; the frame stays open.
    void Apply();

private:
    // Every changed page in tab order gets ApplyChanges. A page clears its flag when its values
    // reached the control; one still changed afterwards has failed. False when one failed (its
    // tab is then shown).
    bool ApplyChangedPages();
    void UpdateApplyButton();
    void ReleaseSelection();

    QTabWidget* tabs_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* apply_;
    QList<PropertyPage*> pages_;
    QList<IDispatch*> selection_;
};
