// The printer panel of both print settings dialogs (the report layout and the statistics): the
// printer list, the current printer's papers, the colour, orientation and quality lists with the
// codes behind their entries, the line colour with its swatch, and the font choice. A dialog
// makes its own controls (named cboPrinter, ComboPaper, ComboColor, ComboDirection, ComboQuality,
// Tlinecolor) and binds a panel to them:
//
//   PrinterPanel panel({cboPrinter, comboPaper, comboColor, comboDirection, comboQuality, swatch});
//   panel.FillOptionLists();   // printers, then the option texts
//   panel.InitPrinterCodes();
//   panel.SelectPrinterNamed(stored);   // makes it current and lists its papers
//   panel.SelectPaper(9);
//   PrinterPanel::SelectCode(comboColor, panel.ColorCodes, 2);
//   std::optional<int> colour = PrinterPanel::SelectedCode(comboColor, panel.ColorCodes);
//   panel.PickLineColor();     // LineSet's click
//   panel.PickPrintFont(font); // a font button's click
//
// Choosing a printer (the user's pick in cboPrinter or SelectPrinter) makes it the process's
// current printer at once; nothing undoes that when the dialog is left without saving.
#pragma once

#include "print/printfont.h"

#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class QComboBox;
class QWidget;

class PrinterPanel {
public:
    struct Controls {
        QComboBox* cboPrinter = nullptr;
        QComboBox* ComboPaper = nullptr;
        QComboBox* ComboColor = nullptr;
        QComboBox* ComboDirection = nullptr;
        QComboBox* ComboQuality = nullptr;
        QWidget* Tlinecolor = nullptr; // the line colour's swatch
    };
    // The common dialogs; tests replace them to answer OK or Cancel without a modal window.
    using FontPicker = std::function<std::optional<PrintFont>(const PrintFont& initial, QWidget* parent)>;
    using ColorPicker = std::function<std::optional<uint32_t>(uint32_t initial, QWidget* parent)>;
    static void SetPickers(FontPicker font, ColorPicker color); // empty: the real dialogs

    // Binds the panel; a pick in cboPrinter runs SelectPrinter.
    explicit PrinterPanel(const Controls& controls);

    const Controls& Combos() const { return c_; }
    std::array<int, 2> ColorCodes{};
    std::array<int, 2> DirectionCodes{};
    std::array<int, 4> QualityCodes{};

    void FillOptionLists();
    void InitPrinterCodes();
    void FillPrinterList();
    void FillPaperList();
    // Makes the printer at cboPrinter's selected position current, then refills the papers.
    void SelectPrinter();
    // Selects the first entry of cboPrinter equal to name and runs SelectPrinter; false when
    // there is none (the selection stays).
    bool SelectPrinterNamed(const QString& name);
    // Selects the position of the list whose code is code; false (selection unchanged) when the
    // code is not in the table.
    template <size_t N>
    static bool SelectCode(QComboBox* list, const std::array<int, N>& codes, int code);
    // The code at the list's selected position; nullopt when nothing is selected.
    template <size_t N>
    static std::optional<int> SelectedCode(const QComboBox* list, const std::array<int, N>& codes);
    // Selects the first paper whose code is code; false when none.
    bool SelectPaper(uint32_t code);
    std::optional<uint16_t> SelectedPaper() const;

    uint32_t LineColor() const { return lineColor_; }
    void SetLineColor(uint32_t vbColor);
    void PickLineColor();
    // Edits the record in the font dialog; true on OK (the record takes the dialog's values).
    bool PickPrintFont(PrintFont& font);

private:
    static bool SelectIndex(QComboBox* list, int index);
    static int Index(const QComboBox* list);
    Controls c_;
    uint32_t lineColor_ = 0;
};

#include <QComboBox>

template <size_t N>
bool PrinterPanel::SelectCode(QComboBox* list, const std::array<int, N>& codes, int code)
{
    for (size_t k = 0; k < N; ++k)
        if (codes[k] == code && int(k) < list->count()) {
            list->setCurrentIndex(int(k));
            return true;
        }
    return false;
}

template <size_t N>
std::optional<int> PrinterPanel::SelectedCode(const QComboBox* list, const std::array<int, N>& codes)
{
    const int k = Index(list);
    if (k < 0 || k >= int(N))
        return std::nullopt;
    return codes[size_t(k)];
}
