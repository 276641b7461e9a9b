/*
 * Lets the user edit the settings of one colour button. SelectionChanged fills the fields from the
 * button through HueButtonProxy, edits mark the page as changed, and ApplyChanges writes the
 * fields back and clears the mark when every put has succeeded. The lists carry their values as
 * entry positions, so reordering or inserting entries changes what is stored. In both directions a
 * vb::Error stops the transfer at that field and is shown in a message box.
 */
#include "controls/button/pages/buttonpage.h"

#include "controls/button/huebtnproxy.h"
#include "forms/msgbox.h"
#include "pages/pagelayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// Makes a list whose entry position is the property value itself; the number at the start of each
// text is only for the reader.
QComboBox* List(QWidget* page, const char* name, const QStringList& entries, int left, int top, int width, int height)
{
    auto* list = PlaceTwips(new QComboBox(page), name, left, top, width, height);
    list->addItems(entries); // entry n stands for value n
    // Adding entries to an empty combo box selects the first one, which would look like a value
    // read from the button.
    list->setCurrentIndex(-1);
    return list;
}

// A value with no entry cannot be chosen: invalid property value.
void Choose(QComboBox* list, int32_t value)
{
    // The style list has two entries, so 0 and 1 pass and 2 throws; a border list goes up to 5.
    // Without the check, Qt would quietly clear the selection instead of reporting the value.
    if (value < 0 || value >= list->count())
        throw vb::MakeError(vb::kErrInvalidPropertyValue);
    list->setCurrentIndex(value);
}

} // namespace

ButtonPage::ButtonPage(QWidget* parent)
    : PropertyPage(parent)
{
    setFont(QFont(QStringLiteral("宋体"), 9));
    // At 96 dpi a pixel is 15 twips, which makes the page 395 x 233 pixels.
    resize(vb::TwipsToPixels(5925), vb::TwipsToPixels(3495));

    // Shared by the three border lists, so that a position means the same border style in each.
    const QStringList borders = {QStringLiteral("0 - 无边框"), QStringLiteral("1 - FLAT边框"),
                                 QStringLiteral("2 - 3D凸边框"), QStringLiteral("3 - 3D凹边框"),
                                 QStringLiteral("4 - 3D凸边框+FLAT边框"), QStringLiteral("5 - 3D凹边框+FLAT边框")};

    TwipsLabel(this, "lblPersent", "Persent:(图形部分所占百分比)", 90, 120, 2565, 240);
    txtPersent_ = PlaceTwips(new QLineEdit(this), "txtPersent", 90, 375, 2445, 330);
    TwipsLabel(this, "lblStyle", "Style:(图标和文字的布局)", 90, 765, 2565, 240);
    txtStyle_ = List(this, "txtStyle", {QStringLiteral("0 - 左右"), QStringLiteral("1 - 上下")}, 90, 1035, 2445, 300);
    TwipsLabel(this, "lblImageSize", "ImageSize:(bmp为图标的大小)", 90, 1425, 2700, 240);
    txtImageSize_ = PlaceTwips(new QLineEdit(this), "txtImageSize", 90, 1665, 2445, 330);
    TwipsLabel(this, "lblCaption", "Caption:(按扭文字)", 90, 2070, 2700, 240);
    txtCaption_ = PlaceTwips(new QLineEdit(this), "txtCaption", 90, 2325, 2445, 330);
    TwipsLabel(this, "lblKeys", "Keys:(快捷键)", 120, 2760, 3180, 240);
    txtKeys_ = PlaceTwips(new QLineEdit(this), "txtKeys", 120, 3000, 2445, 330);
    TwipsLabel(this, "lblBorderStyleOut", "BorderStyleOut: (常态下边框样式)", 2760, 120, 3060, 240);
    txtBorderStyleOut_ = List(this, "txtBorderStyleOut", borders, 2760, 390, 2895, 300);
    TwipsLabel(this, "lblBorderStyleMove", "BorderStyleMove:(得到焦点边框样式)", 2760, 765, 3060, 360);
    txtBorderStyleMove_ = List(this, "txtBorderStyleMove", borders, 2760, 1035, 2895, 300);
    TwipsLabel(this, "lblBorderStyleDown", "BorderStyleDown:(鼠标按下边框样式)", 2760, 1440, 3060, 360);
    txtBorderStyleDown_ = List(this, "txtBorderStyleDown", borders, 2760, 1680, 2895, 300);
    TwipsLabel(this, "lblToolTipText", "ToolTipText:(按扭说明文字)", 2760, 2085, 2700, 240);
    txtTipText_ = PlaceTwips(new QLineEdit(this), "txtTipText", 2760, 2325, 2865, 330);
    chkEnabled_ = PlaceTwips(new QCheckBox(QStringLiteral("是否有效"), this), "chkEnabled", 2760, 3000, 2340, 285);

    // The tab order differs from the order of creation: txtStyle_ is made second but comes ninth
    // here.
    const QList<QWidget*> tabOrder = {txtPersent_, txtImageSize_, txtCaption_, chkEnabled_, txtTipText_,
                                      txtBorderStyleOut_, txtBorderStyleMove_, txtBorderStyleDown_, txtStyle_,
                                      txtKeys_};
    // Each call puts the second widget after the first, so the pairs have to be linked from front
    // to back.
    for (int i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    // Connected after the fields are built, because filling the lists moves their current index
    // and would already mark the page.
    const auto mark = [this] { SetChanged(true); };
    for (QLineEdit* edit : {txtPersent_, txtImageSize_, txtCaption_, txtKeys_, txtTipText_})
        connect(edit, &QLineEdit::textChanged, this, mark);
    for (QComboBox* list : {txtStyle_, txtBorderStyleOut_, txtBorderStyleMove_, txtBorderStyleDown_})
        connect(list, &QComboBox::currentIndexChanged, this, mark);
    connect(chkEnabled_, &QCheckBox::stateChanged, this, mark);
}

void ButtonPage::SelectionChanged(const QList<IDispatch*>& selection)
{
    // Only the first of several selected objects is shown and edited. An empty selection leaves a
    // null reference, which also turns ApplyChanges into a no-op, while the fields keep their last
    // contents.
    button_ = DispatchRef(selection.isEmpty() ? nullptr : selection.first());
    if (!button_)
        return;
    const HueButtonProxy button(button_);
    // The reading order decides what is left over after an error. If BorderStyleMove is 6, Choose
    // throws: keys, tip text, enabled state and BorderStyleDown are already new, while
    // BorderStyleMove, BorderStyleOut, caption, image size, style and percentage still show their
    // previous contents.
    try {
        txtKeys_->setText(button.Keys());
        txtTipText_->setText(button.TipText());
        chkEnabled_->setCheckState(button.Enabled() ? Qt::Checked : Qt::Unchecked);
        Choose(txtBorderStyleDown_, button.BorderStyleDown());
        Choose(txtBorderStyleMove_, button.BorderStyleMove());
        Choose(txtBorderStyleOut_, button.BorderStyleOut());
        txtCaption_->setText(button.Caption());
        txtImageSize_->setText(QString::number(button.ImageSize()));
        Choose(txtStyle_, button.Style());
        txtPersent_->setText(QString::number(button.Persent()));
    } catch (const vb::Error& error) {
        // The fields after the refused one keep what they showed.
        MsgBox(error.description, vb::vbCritical, Caption());
    }
}

void ButtonPage::ApplyChanges()
{
    if (!button_)
        return;
    const HueButtonProxy button(button_);
    // Each put takes effect by itself and none is rolled back. If the image size text is not a
    // number, its conversion throws after the caption has been written, and style and percentage
    // are not reached.
    try {
        button.SetKeys(txtKeys_->text());
        button.SetTipText(txtTipText_->text());
        button.SetEnabled(chkEnabled_->checkState() == Qt::Checked);
        button.SetBorderStyleDown(txtBorderStyleDown_->currentIndex());
        button.SetBorderStyleMove(txtBorderStyleMove_->currentIndex());
        button.SetBorderStyleOut(txtBorderStyleOut_->currentIndex());
        button.SetCaption(txtCaption_->text());
        button.SetImageSize(vb::CLng(VbVariant(txtImageSize_->text())));
        button.SetStyle(txtStyle_->currentIndex());
        button.SetPersent(vb::CLng(VbVariant(txtPersent_->text())));
    } catch (const vb::Error& error) {
        // What was written before the refused value stays written; the page stays changed.
        MsgBox(error.description, vb::vbCritical, Caption());
        return;
    }
    // Skipped by the return above after an error, so the user can correct the value and apply
    // again; the earlier fields are then simply written once more.
    SetChanged(false);
}
