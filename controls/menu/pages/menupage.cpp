#include "controls/menu/pages/menupage.h"

#include "controls/menu/menuproxy.h"
#include "forms/msgbox.h"
#include "pages/pagelayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// An editable list whose entry positions are the style numbers; it starts with no entry chosen.
QComboBox* StyleList(QWidget* page, const char* name, const QStringList& entries, int left, int top, int width,
                     int height)
{
    auto* list = PlaceTwips(new QComboBox(page), name, left, top, width, height);
    list->setEditable(true);
    list->setInsertPolicy(QComboBox::NoInsert);
    list->addItems(entries);
    list->setCurrentIndex(-1);
    list->setEditText(QStringLiteral("Combo1"));
    return list;
}

// -1 chooses no entry; any other position outside the list is an invalid property value.
void Choose(QComboBox* list, int32_t position)
{
    if (position < -1 || position >= list->count())
        throw vb::MakeError(vb::kErrInvalidPropertyValue);
    list->setCurrentIndex(position);
    if (position == -1)
        list->setEditText(QString());
}

// The chosen entry's position; typed text that is no entry chooses none (-1).
int32_t Chosen(const QComboBox* list)
{
    return list->findText(list->currentText(), Qt::MatchExactly);
}

} // namespace

MenuPage::MenuPage(QWidget* parent)
    : PropertyPage(parent)
{
    setFont(QFont(QStringLiteral("宋体"), 9));
    resize(vb::TwipsToPixels(5925), vb::TwipsToPixels(3495));

    // Created in tab order.
    TwipsLabel(this, "lblBitmapWidth", "BitmapWidth:(菜单图标的宽度，一般为16)", 90, 120, 3645, 240);
    txtBitmapWidth_ = PlaceTwips(new QLineEdit(this), "txtBitmapWidth", 90, 370, 2700, 330);
    TwipsLabel(this, "lblItemHeight", "ItemHeight:(菜单项的高度，一般要大于BitmapWidth)", 90, 765, 4365, 240);
    txtItemHeight_ = PlaceTwips(new QLineEdit(this), "txtItemHeight", 90, 1020, 2700, 330);
    TwipsLabel(this, "lblBorderSytleSel", "BorderSytleSel:(高亮度显示被选中菜单的边框样式)", 90, 1440, 4845, 240);
    TwipsLabel(this, "lblColSytleSel", "ColSytleSel:(高亮度显示被选中菜单的颜色填充样式)", 90, 2070, 5085, 240);
    chkSetFont_ = PlaceTwips(new QCheckBox(QStringLiteral("SetFont(是否把窗体的FONT属性应用于菜单文字)"), this),
                        "chkSetFont", 90, 2720, 5085, 285);
    txtBorderSytleSel_ = StyleList(this, "txtBorderSytleSel",
                                   {QStringLiteral("0 - 无边框"), QStringLiteral("1 - FLAT边框"),
                                    QStringLiteral("2 - 3D凸边框"), QStringLiteral("3 - 3D凹边框"),
                                    QStringLiteral("4 - 3D凸边框+FLAT边框"), QStringLiteral("5 - 3D凹边框+FLAT边框")},
                                   120, 1680, 2775, 300);
    txtColSytleSel_ = StyleList(this, "txtColSytleSel",
                                {QStringLiteral("0 - 直接填充"), QStringLiteral("1 - 左右渐变填充"),
                                 QStringLiteral("2 - 上下渐变填充"), QStringLiteral("3 - 上下到中间渐变填充"),
                                 QStringLiteral("4 - 左右到中间渐变填充")},
                                120, 2280, 2775, 300);

    setTabOrder(txtBitmapWidth_, txtItemHeight_);
    setTabOrder(txtItemHeight_, chkSetFont_);
    setTabOrder(chkSetFont_, txtBorderSytleSel_);
    setTabOrder(txtBorderSytleSel_, txtColSytleSel_);

    // A changed text, typed or chosen from the list, also while loading, marks the page changed.
    const auto mark = [this] { SetChanged(true); };
    for (QLineEdit* edit : {txtBitmapWidth_, txtItemHeight_})
        connect(edit, &QLineEdit::textChanged, this, mark);
    for (QComboBox* list : {txtBorderSytleSel_, txtColSytleSel_})
        connect(list, &QComboBox::editTextChanged, this, mark);
    connect(chkSetFont_, &QCheckBox::stateChanged, this, mark);
}

void MenuPage::SelectionChanged(const QList<IDispatch*>& selection)
{
    menu_ = DispatchRef(selection.isEmpty() ? nullptr : selection.first());
    if (!menu_)
        return;
    const MenuProxy menu(menu_);
    try {
        chkSetFont_->setCheckState(menu.SetFont() ? Qt::Checked : Qt::Unchecked);
        Choose(txtColSytleSel_, menu.ColSytleSel());
        Choose(txtBorderSytleSel_, menu.BorderSytleSel());
        txtItemHeight_->setText(QString::number(menu.ItemHeight()));
        txtBitmapWidth_->setText(QString::number(menu.BitmapWidth()));
    } catch (const vb::Error& error) {
        // The editors after the refused value keep what they showed.
        MsgBox(error.description, vb::vbCritical, Caption());
    }
}

void MenuPage::ApplyChanges()
{
    if (!menu_)
        return;
    const MenuProxy menu(menu_);
    try {
        menu.SetSetFont(chkSetFont_->checkState() == Qt::Checked);
        // No range check here: -1 and any position go to the control as they are.
        menu.SetColSytleSel(Chosen(txtColSytleSel_));
        menu.SetBorderSytleSel(Chosen(txtBorderSytleSel_));
        // Integer conversion of the text: letters are a type mismatch, beyond 16 bits an overflow.
        menu.SetItemHeight(vb::CInt(VbVariant(txtItemHeight_->text())));
        menu.SetBitmapWidth(vb::CInt(VbVariant(txtBitmapWidth_->text())));
    } catch (const vb::Error& error) {
        MsgBox(error.description, vb::vbCritical, Caption());
        return;
    }
    SetChanged(false);
}
