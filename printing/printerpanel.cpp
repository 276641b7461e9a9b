/*
 * Fills a dialog's printer controls and translates between list positions and the values behind
 * them. Choosing a printer runs SelectPrinter, which changes the process's current printer and
 * then has FillPaperList rebuild the papers from it. The colour, orientation and quality lists
 * pair with code tables by position, while a paper entry carries its code as item data. The font
 * and colour dialogs can be replaced by hooks shared by the whole process.
 */
#include "printerpanel.h"

#include "fontchoicedialog.h"
#include "forms/guardedhandler.h"
#include "forms/msgbox.h"
#include "forms/vbcolor.h"
#include "print/currentprinter.h"
#include "print/printercatalog.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>

namespace {

// The static is built on first use and belongs to the process, so SetPickers affects panels that
// already exist as well as later ones.
PrinterPanel::FontPicker& FontPickerHook()
{
    static PrinterPanel::FontPicker hook;
    return hook;
}

PrinterPanel::ColorPicker& ColorPickerHook()
{
    static PrinterPanel::ColorPicker hook;
    return hook;
}

// The hourglass from construction until Restore() or the end of the scope, whichever is first.
class Hourglass {
public:
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { Restore(); }
    void Restore()
    {
        // Qt stacks override cursors, so one set must be matched by one restore. The flag keeps
        // the destructor from popping an outer cursor after an early Restore().
        if (on_) {
            QApplication::restoreOverrideCursor();
            on_ = false;
        }
    }

private:
    bool on_ = true;
};

} // namespace

void PrinterPanel::SetPickers(FontPicker font, ColorPicker color)
{
    FontPickerHook() = std::move(font);
    ColorPickerHook() = std::move(color);
}

PrinterPanel::PrinterPanel(const Controls& controls) : c_(controls)
{
    if (c_.cboPrinter) {
        // activated reports the user's picks, not setCurrentIndex, so code that changes the
        // selection has to call SelectPrinter itself. The lambda holds this: the panel must stay
        // at its address while the combo box can signal.
        QObject::connect(c_.cboPrinter, qOverload<int>(&QComboBox::activated), c_.cboPrinter,
                         [this](int) { RunGuarded([this] { SelectPrinter(); }); });
    }
}

void PrinterPanel::FillOptionLists()
{
    FillPrinterList();
    c_.ComboColor->addItems({QStringLiteral("单色输出"), QStringLiteral("彩色输出")});
    c_.ComboDirection->addItems({QStringLiteral("纵向打印"), QStringLiteral("横向打印")});
    c_.ComboQuality->addItems({QStringLiteral("草稿打印质量"), QStringLiteral("低级打印质量"), QStringLiteral("中等打印质量"),
                               QStringLiteral("高级打印质量")});
}

void PrinterPanel::InitPrinterCodes()
{
    // Entry k here is the code of text k in FillOptionLists, so the two must change together: code
    // 2 in ColorCodes sits at position 1, the second colour text. Until this runs the tables hold
    // zeros and SelectCode finds none of these codes.
    ColorCodes = {1, 2};
    DirectionCodes = {1, 2};
    QualityCodes = {-1, -2, -3, -4};
}

void PrinterPanel::FillPrinterList()
{
    c_.cboPrinter->clear();
    for (const PrinterDevice& device : InstalledPrinters().Printers())
        c_.cboPrinter->addItem(device.deviceName);
    // A combo box selects the first item added to an empty list; this undoes it, so that no
    // printer looks chosen before one is.
    c_.cboPrinter->setCurrentIndex(-1);
}

void PrinterPanel::FillPaperList()
{
    Hourglass hourglass;
    PrinterState& printer = CurrentPrinter();
    const QString device = printer.DeviceName();
    const uint16_t current = printer.PaperSize();
    // Three outcomes follow: nullopt for no current device or a failed query, an empty list for a
    // printer that reports no papers, and the papers themselves.
    const auto papers = device.isEmpty() ? std::nullopt : InstalledPrinters().Papers(device);
    c_.ComboPaper->clear();
    if (!papers)
        return; // the platform failed: an empty list, no message
    if (papers->isEmpty()) {
        // The message box is modal and would otherwise wait for its answer under the hourglass.
        hourglass.Restore();
        MsgBox(QStringLiteral("该打印机无有效的打印纸张大小"), vb::vbInformation, QStringLiteral("打印"));
        return;
    }
    for (const PaperInfo& paper : *papers)
        c_.ComboPaper->addItem(paper.name, QVariant::fromValue<uint>(paper.code));
    c_.ComboPaper->setCurrentIndex(-1);
    // When the printer's current paper is not among those listed, the list stays without a
    // selection and SelectedPaper gives nullopt.
    SelectPaper(current);
}

void PrinterPanel::SelectPrinter()
{
    const int position = Index(c_.cboPrinter);
    const QList<PrinterDevice> devices = InstalledPrinters().Printers();
    // The combo box was filled in the order of Printers(), so its position indexes a fresh list;
    // the upper bound covers a list that has since become shorter. With no valid position the
    // current printer stays and its papers are listed again.
    if (position >= 0 && position < devices.size())
        CurrentPrinter().Select(devices[position].deviceName);
    FillPaperList();
}

bool PrinterPanel::SelectPrinterNamed(const QString& name)
{
    for (int i = 0; i < c_.cboPrinter->count(); ++i)
        if (c_.cboPrinter->itemText(i) == name) {
            c_.cboPrinter->setCurrentIndex(i);
            SelectPrinter();
            return true;
        }
    return false;
}

bool PrinterPanel::SelectPaper(uint32_t code)
{
    for (int i = 0; i < c_.ComboPaper->count(); ++i)
        if (c_.ComboPaper->itemData(i).toUInt() == code) {
            c_.ComboPaper->setCurrentIndex(i);
            return true;
        }
    return false;
}

std::optional<uint16_t> PrinterPanel::SelectedPaper() const
{
    const int k = Index(c_.ComboPaper);
    if (k < 0)
        return std::nullopt;
    return uint16_t(c_.ComboPaper->itemData(k).toUInt());
}

int PrinterPanel::Index(const QComboBox* list)
{
    // A text typed into an editable list is no selection.
    const int k = list->currentIndex();
    if (k >= 0 && list->isEditable() && list->lineEdit() && list->lineEdit()->text() != list->itemText(k))
        return -1;
    return k;
}

void PrinterPanel::SetLineColor(uint32_t vbColor)
{
    lineColor_ = vbColor;
    if (c_.Tlinecolor) {
        c_.Tlinecolor->setAutoFillBackground(true);
        QPalette palette = c_.Tlinecolor->palette();
        // A text field paints its background with Base and a plain widget with Window, so setting
        // both colours the swatch in either case.
        palette.setColor(QPalette::Base, vb::ToQColor(vbColor));
        palette.setColor(QPalette::Window, vb::ToQColor(vbColor));
        c_.Tlinecolor->setPalette(palette);
    }
}

void PrinterPanel::PickLineColor()
{
    QWidget* parent = c_.cboPrinter ? c_.cboPrinter->window() : nullptr;
    std::optional<uint32_t> chosen;
    if (ColorPickerHook()) {
        chosen = ColorPickerHook()(lineColor_, parent);
    } else {
        const QColor colour = QColorDialog::getColor(vb::ToQColor(lineColor_), parent);
        // An invalid colour means the dialog was cancelled; chosen stays empty and the old colour
        // and swatch remain.
        if (colour.isValid())
            chosen = vb::FromQColor(colour);
    }
    if (chosen)
        SetLineColor(*chosen);
}

bool PrinterPanel::PickPrintFont(PrintFont& font)
{
    QWidget* parent = c_.cboPrinter ? c_.cboPrinter->window() : nullptr;
    const std::optional<PrintFont> chosen =
        FontPickerHook() ? FontPickerHook()(font, parent) : FontChoiceDialog::GetFont(font, parent);
    if (!chosen)
        return false;
    font = *chosen;
    return true;
}
