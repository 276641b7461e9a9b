/*
 * Builds the fields at fixed twip positions and copies their values from and to the first bar of
 * the selection. Showing a selection keeps a reference to that bar and reads its properties into
 * the fields; applying writes them back to the same bar in the same order, the size last. Either
 * way stops at the first vb::Error and shows it in a message box. A changed field raises the
 * changed flag, even while a selection is being shown, and an apply that runs through lowers it.
 */
#include "controls/titlebar/pages/titlebarpage.h"

#include "controls/titlebar/titlebarproxy.h"
#include "forms/msgbox.h"
#include "pages/pagelayout.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

TitleBarPage::TitleBarPage(QWidget* parent)
    : PropertyPage(parent)
{
    setFont(QFont(QStringLiteral("宋体"), 9));
    resize(vb::TwipsToPixels(5925), vb::TwipsToPixels(3495));

    // Created in tab order.
    lblBtnsize_ = PlaceTwips(new QLabel(QStringLiteral("Btnsize:(标题栏图标的大小)"), this), "lblBtnsize",
                        1530, 240, 2700, 240);
    txtBtnsize_ = PlaceTwips(new QLineEdit(this), "txtBtnsize", 1530, 495, 2700, 330);
    chkbMin_ = PlaceTwips(new QCheckBox(QStringLiteral("bMin(标题栏是否有最小化按扭)"), this), "chkbMin",
                     1560, 1920, 3660, 285);
    chkbMax_ = PlaceTwips(new QCheckBox(QStringLiteral("bMax(标题栏是否有最大化按扭)"), this), "chkbMax",
                     1560, 2400, 3660, 285);
    lblCaption_ = PlaceTwips(new QLabel(QStringLiteral("Caption:(标题栏文字)"), this), "lblCaption",
                        1560, 1080, 2700, 240);
    txtCaption_ = PlaceTwips(new QLineEdit(this), "txtCaption", 1530, 1320, 2700, 330);
    chkbClose_ = PlaceTwips(new QCheckBox(QStringLiteral("bClose(标题栏是否有关闭按扭)"), this), "chkbClose",
                       1560, 2880, 3660, 285);

    // The caption comes after the maximize box although it stands above both check boxes, so the
    // order cannot be read off the positions.
    setTabOrder(txtBtnsize_, chkbMin_);
    setTabOrder(chkbMin_, chkbMax_);
    setTabOrder(chkbMax_, txtCaption_);
    setTabOrder(txtCaption_, chkbClose_);

    // Every change of a field, also while a selection is shown, marks the page changed.
    const auto mark = [this] { SetChanged(true); };
    for (QLineEdit* edit : {txtBtnsize_, txtCaption_})
        connect(edit, &QLineEdit::textChanged, this, mark);
    for (QCheckBox* box : {chkbMin_, chkbMax_, chkbClose_})
        connect(box, &QCheckBox::stateChanged, this, mark);
}

void TitleBarPage::SelectionChanged(const QList<IDispatch*>& selection)
{
    // Replaced before anything is read: with an empty selection the fields keep their old
    // contents, but ApplyChanges then finds no bar and writes nothing.
    bar_ = DispatchRef(selection.isEmpty() ? nullptr : selection.first());
    if (!bar_)
        return;
    const TitleBarProxy bar(bar_);
    // Qt signals no change when the state is already the one set, so a box that shows the right
    // value does not raise the flag.
    const auto tick = [](QCheckBox* box, bool on) { box->setCheckState(on ? Qt::Checked : Qt::Unchecked); };
    try {
        tick(chkbClose_, bar.BClose());
        txtCaption_->setText(bar.Caption());
        tick(chkbMax_, bar.BMax());
        tick(chkbMin_, bar.BMin());
        txtBtnsize_->setText(QString::number(bar.Btnsize()));
    } catch (const vb::Error& error) {
        MsgBox(error.description, vb::vbCritical, Caption());
    }
}

void TitleBarPage::ApplyChanges()
{
    if (!bar_)
        return;
    const TitleBarProxy bar(bar_);
    try {
        // A grey box counts as cleared.
        bar.SetBClose(chkbClose_->checkState() == Qt::Checked);
        bar.SetCaption(txtCaption_->text());
        bar.SetBMax(chkbMax_->checkState() == Qt::Checked);
        bar.SetBMin(chkbMin_->checkState() == Qt::Checked);
        // Automation's conversion of a text: a fraction rounds to even, letters are a type mismatch.
        bar.SetBtnsize(vb::CLng(VbVariant(txtBtnsize_->text())));
    } catch (const vb::Error& error) {
        // The properties written before the refused one stay written; nothing is rolled back.
        MsgBox(error.description, vb::vbCritical, Caption());
        return; // what was refused stays to be applied
    }
    SetChanged(false);
}
