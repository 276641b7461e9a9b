/*
 * Drives a set of property pages through one shared selection and one Apply button. SetSelection
 * and AddPage hand the selection to the pages, and each page reports edits through ChangedChanged,
 * which recomputes the button. OK and Apply both go through ApplyChangedPages, which judges
 * success by the pages' changed flags after the call, so a page must clear its flag once its
 * values are stored.
 */
#include "pages/pageframe.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <utility>

PropertyPageFrame::PropertyPageFrame(QWidget* parent)
    : QDialog(parent)
    , tabs_(new QTabWidget(this))
    , ok_(new QPushButton(QStringLiteral("确定"), this))
    , cancel_(new QPushButton(QStringLiteral("取消"), this))
    , apply_(new QPushButton(QStringLiteral("应用(&A)"), this))
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    buttons->addWidget(apply_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addLayout(buttons);

    ok_->setDefault(true);
    apply_->setEnabled(false);
    connect(ok_, &QPushButton::clicked, this, &PropertyPageFrame::Ok);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(apply_, &QPushButton::clicked, this, &PropertyPageFrame::Apply);
}

PropertyPageFrame::~PropertyPageFrame()
{
    ReleaseSelection();
}

void PropertyPageFrame::AddPage(PropertyPage* page)
{
    pages_.append(page);
    tabs_->addTab(page, page->Caption());
    connect(page, &PropertyPage::ChangedChanged, this, &PropertyPageFrame::UpdateApplyButton);
    if (!selection_.isEmpty())
        page->SelectionChanged(selection_);
    // Covers a page that was already changed before the signal was connected.
    UpdateApplyButton();
}

void PropertyPageFrame::SetSelection(const QList<IDispatch*>& selection)
{
    // New references are taken before the old ones go: a control in both lists could otherwise
    // drop to zero and be destroyed in between.
    for (IDispatch* object : selection)
        if (object) object->AddRef();
    ReleaseSelection();
    selection_ = selection;
    // Nulls got no AddRef and must not stay, because ReleaseSelection calls Release on each entry
    // unchecked.
    selection_.removeAll(nullptr);
    for (PropertyPage* page : pages_)
        page->SelectionChanged(selection_);
    UpdateApplyButton();
}

void PropertyPageFrame::ReleaseSelection()
{
    const QList<IDispatch*> held = std::exchange(selection_, {});
    for (IDispatch* object : held)
        object->Release();
}

void PropertyPageFrame::Ok()
{
    if (ApplyChangedPages())
        accept();
}

void PropertyPageFrame::Apply()
{
    ApplyChangedPages();
}

bool PropertyPageFrame::ApplyChangedPages()
{
    PropertyPage* failed = nullptr;
    if (!selection_.isEmpty()) {
        for (PropertyPage* page : pages_) {
            if (!page->Changed()) continue;
            page->ApplyChanges();
            // A refusal does not stop the later pages; the first one that failed is the tab shown.
            if (page->Changed() && !failed) failed = page;
        }
    }
    UpdateApplyButton();
    if (failed) {
        tabs_->setCurrentWidget(failed);
        return false;
    }
    return true;
}

void PropertyPageFrame::UpdateApplyButton()
{
    bool any = false;
    for (const PropertyPage* page : pages_)
        any = any || page->Changed();
    apply_->setEnabled(any);
}
